#pragma once
// SolveSteadyState: the node-potential method on a parsed circuit. The
// branch admittances Y = 1/Z and the sources' currents build the node
// equations A V = B (A the node admittance matrix, B the node currents),
// solved by the complex linear solver; then the branch voltages
// U = V(from) - V(to) + E, the currents I = Y U, the powers of the
// impedances (U conj I), of the EMFs (E conj I) and of the current sources
// ((V(to) - V(from)) conj J), and their balance. With a load branch kL the
// equations are solved twice: first with the load branch open (Y = 0) for the
// open-circuit voltage Ut, then with it in place; the two-terminal network
// seen by the load is Zin = Ut / I(kL) - Z(kL) and Iīs = Ut / Zin.
//
// Arithmetic is single precision (each operation in double, rounded to
// float). Differences from the textbook stamping, on purpose:
// - a branch from a node to the same node joins nothing: it leaves A and B
//   as they are (its voltage is its EMF and its current E/Z), where a stamp
//   of its admittance onto that node's diagonal would treat it as a branch to
//   the base node and give wrong potentials for the whole circuit;
// - a pivot counts as zero relative to its row (numeric/solve_system.h), so
//   a ladder of 20 MΩ branches solves as well as one of 8 MΩ;
// - Zin subtracts the load branch's own impedance Z(kL) from Ut / I(kL),
//   which is the impedance of the network with the load removed whatever
//   the plot's load impedance Zsl is (the two agree when Zsl = Z(kL)).

#include <array>

#include "expr/complex_value.h"
#include "package/circuits/steady_circuit.h"
#include "package/core/input_error.h"
#include "package/core/report.h"
#include "package/numeric/solve_system.h"

namespace jcalc::package::circuits {

// What became of the two-terminal results.
enum class TwoTerminal {
  kNone,                // no load branch
  kComputed,            // Ut, Zin, Iīs and the plot
  kZeroVoltage,         // Ut exactly 0: no results and no plot, as if kL were 0
  kZeroLoadCurrent,     // I(kL) exactly 0: Zin would be infinite; none given
  kZeroInputImpedance,  // Zin exactly 0: Iīs would be infinite; none given
};

struct SteadyState {
  int n = 0;  // independent nodes
  // The node equations as built (the loaded pass), kept for the listing;
  // element (i, j) at numeric::matrix_index(i, j, n).
  numeric::SystemMatrix matrix{};
  numeric::SystemVector rhs{};
  std::array<expr::ComplexValue, kMaxSteadyNodes> potentials{};  // V(1..n) at 0..n-1
  std::array<expr::ComplexValue, kMaxSteadyBranches> emf{};      // E as parsed
  std::array<expr::ComplexValue, kMaxSteadyBranches> admittance{};
  std::array<expr::ComplexValue, kMaxSteadyBranches> voltage{};
  std::array<expr::ComplexValue, kMaxSteadyBranches> current{};
  std::array<expr::ComplexValue, kMaxSteadyBranches> impedance_power{};  // Sz
  std::array<expr::ComplexValue, kMaxSteadyBranches> emf_power{};        // Se
  std::array<expr::ComplexValue, kMaxCurrentSources> source_power{};     // Sj
  expr::ComplexValue balance;                                            // P = Sz(1) + ... + Sz(nb)
  // Every branch current real to within 2^-23: the listing shows the matrix.
  bool dc = false;

  TwoTerminal two_terminal = TwoTerminal::kNone;
  int load = 0;
  expr::ComplexValue load_impedance;   // Zsl as given
  expr::ComplexValue open_voltage;     // Ut
  expr::ComplexValue input_impedance;  // Zin
  expr::ComplexValue short_circuit;    // Iīs
};

// "  vienādojumu sistēmai nav atrisinājuma !" for singular node equations;
// an arithmetic failure (a zero impedance, an overflow) as the shell reports
// it; the counts or a node outside 0..n refused as check_steady_counts does.
Outcome<SteadyState> solve_steady_state(const SteadyCircuit& circuit);

// The 101 points of the load current against the load impedance:
// Zi = Zsl (i - 1) 0.25, Ii = Ut / (Zin + Zi), the abscissa |Zi|; label
// "  I(Zsl) ", argument letter Z. Only for TwoTerminal::kComputed.
inline constexpr int kLoadCurvePoints = 101;
Outcome<PlotCurve> load_current_curve(const SteadyState& state);

}  // namespace jcalc::package::circuits
