#pragma once
// The transient program's sources form ("AVOTI") as data: lines of 45
// characters whose values are typed from column 15 behind their labels.
//   1 "Aprēķina zars"   kc, one digit in column 18
//   2 "Avotu zari"      the branches of the sources, in source order
//   3 " Eo "            DC sources, one value each
//   4 "Em T to "        sinusoidal sources, three values each
//   5 "F1(p)/F2(p)"     one source in operator form: numerator / denominator
//   6 "t_max"           the end time (a 16-character field)
//   7 "t_nob t_sak"     the time shift τ, the start of the time axis t0, a third value
//   8 "          uzspiestais režīms"   ENTER here selects the forced mode
//   9 ... "uC" + k + "(-0)= " and "iL" + k + "(-0)= ": the initial capacitor
//       voltages and inductor currents, in branch order (the uC line of a
//       branch before its iL line); column 32 on (13 characters) receives the
//       value at the end time when the state is carried over.
// The form holds 20 lines, so at most 12 initial-condition lines: a circuit
// that needs more is refused.

#include <array>
#include <string>
#include <string_view>

#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"

namespace jcalc::package::circuits {

inline constexpr int kSourcesFormWidth = 45;
inline constexpr int kSourcesValueColumn = 15;
inline constexpr int kBranchDigitColumn = 18;
inline constexpr int kTmaxFieldWidth = 16;
inline constexpr int kEndValueColumn = 32;
inline constexpr int kEndValueWidth = 13;
inline constexpr int kSourcesFormLines = 20;
inline constexpr int kFixedSourcesLines = 8;
inline constexpr int kMaxConditionLines = kSourcesFormLines - kFixedSourcesLines;

enum SourcesFormLine : int {
  kBranchLine = 1,
  kSourceBranchesLine = 2,
  kDcLine = 3,
  kSinusoidLine = 4,
  kOperatorLine = 5,
  kTmaxLine = 6,
  kShiftLine = 7,
  kForcedLine = 8,
};

enum class ConditionKind { kCapacitorVoltage, kInductorCurrent };

struct ConditionLine {
  int branch = 0;  // 1-based
  ConditionKind kind = ConditionKind::kCapacitorVoltage;
};

struct SourcesForm {
  int line_count = kFixedSourcesLines;
  std::array<std::string, kSourcesFormLines> lines{};  // code page bytes, 45 each
  int condition_count = 0;
  std::array<ConditionLine, kMaxConditionLines> conditions{};  // form line 8 + i + 1

  // 1-based form line.
  const std::string& line(int number) const { return lines[static_cast<std::size_t>(number - 1)]; }
  std::string& line(int number) { return lines[static_cast<std::size_t>(number - 1)]; }
  // The form line of an initial condition, 0 when the branch has none of that kind.
  int condition_line(int branch, ConditionKind kind) const;
  // Writes text (code page bytes) from a column, cut at the line's end.
  void write(int number, int column, std::string_view text);
};

// The form for a circuit whose characteristic is built (has-C and has-L
// flags set). When previous is given, its lines 1 to 8 and the lines of the
// initial conditions that still exist are kept.
Outcome<SourcesForm> make_sources_form(const TransientCircuit& circuit,
                                       const SourcesForm* previous = nullptr);

// The F2 key: the t_max field is copied into the value of line 7 and, in
// every initial-condition line, the end value (columns 32 on) into the
// initial-value field (columns 15 to 31); an empty end value copies blanks.
void copy_end_values(SourcesForm& form);

}  // namespace jcalc::package::circuits
