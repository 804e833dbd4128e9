#pragma once
// The input files of `jcalc run steady` and `jcalc run transient`: the values
// of the programs' forms as `name = value` lines and the lines typed into
// their editors (without the fixed "k. zars " prefix), read and run through
// the same cores as the screens, giving the listing the printer would get.
// The file itself is read by the command line; here it is text in, report or
// failure out. Lines that start with "#" are comments; blank lines are
// skipped; a line whose text before its first "=" is a name (a letter, then
// letters, digits, blanks, "_" or "/") is a setting, every other line an
// editor line, in order (kCircuitRunRules, package/core/run_input.h).
//
// steady: `branches = nb`, `nodes = N`, `sources = nJ` (0 when absent),
// `load = kL` and, with a load, `impedance = Zsl`; nb branch lines, then nJ
// current-source lines. Output: the listing.
//
// transient: `branches = nb`, `nodes = N`; nb branch lines; the sources form
// as `branch = kc`, `source branches = ...`, `Eo = ...`, `Em T to = ...`,
// `F1/F2 = num / den`, `t_max = ...`, `t_nob t_sak = ...`, `uC<k> = ...`,
// `iL<k> = ...` (all but `branch` optional, each value typed as in the
// form's field), and `action = transient | forced | sources | carry`
// (transient when absent). Output:
// - transient: the report, the roots and coefficients table and the tmax
//   line (t_max, or the default end time when t_max is 0 or absent);
// - forced: the title of the forced component, the roots of the source
//   denominators with their coefficients, and the table of the curves the
//   screen would plot (t, i, uR, uL, uC), or a line saying there is none;
// - sources: the table of every source branch's EMF e_b(t);
// - carry: the sources form as it stands after the state is carried over
//   (the values at t_max from column 32 of the initial-condition lines).
// Tables have 101 rows: t and the real part of each curve.

#include <span>
#include <string>
#include <variant>

#include "package/circuits/steady_circuit.h"
#include "package/core/report.h"
#include "package/core/run_input.h"

namespace jcalc::package::circuits {

using package::kNoFileLine;
using package::RunFileLine;

// How the circuit programs' files are split into settings and editor lines.
inline constexpr RunFileRules kCircuitRunRules{RunFileRules::BlankLines::kSkipped,
                                               RunFileRules::SettingPlace::kAnywhere,
                                               RunFileRules::SettingNames::kFormLabel};

struct RunFileFailure {
  int file_line = kNoFileLine;
  std::string message;  // UTF-8
};

using RunFileResult = std::variant<Report, RunFileFailure>;

// The steady file's circuit as read, for writing it in another form.
std::variant<SteadyCircuit, RunFileFailure> read_steady_circuit(const RunFile& file);

RunFileResult run_steady_file(const RunFile& file, int digits);
RunFileResult run_transient_file(const RunFile& file, int digits);

// The same on the file's lines, split by kCircuitRunRules.
std::variant<SteadyCircuit, RunFileFailure> read_steady_circuit(std::span<const RunFileLine> lines);
RunFileResult run_steady_file(std::span<const RunFileLine> lines, int digits);
RunFileResult run_transient_file(std::span<const RunFileLine> lines, int digits);

}  // namespace jcalc::package::circuits
