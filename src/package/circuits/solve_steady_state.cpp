/*
 * Solves a circuit's node equations and derives voltages, currents, powers and the two-terminal
 * results from them. solve_steady_state writes the admittances into the SteadyState, and
 * NodeSolver reads them from there and writes its results back, so opening the load only takes
 * zeroing one admittance before a pass. The second pass overwrites what the first one left, except
 * the open voltage saved between them. Arithmetic failures gather in one guard that is read at
 * fixed points, while singular equations end the work at once. load_current_curve later works from
 * the finished state with a guard of its own.
 */
#include "package/circuits/solve_steady_state.h"

#include <algorithm>
#include <cmath>

#include "expr/single_complex.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using expr::ComplexValue;
using numeric::matrix_index;
// The steady-state tables keep the first arithmetic failure and finish.
using SingleComplex = expr::single::Checked;

// An absolute bound on the imaginary part, not one relative to the size of the current.
constexpr float kRealCurrentLimit = expr::single::kEpsilonFloat;

// Node numbers index the matrix and the potentials at node - 1 with no further check, so this must
// pass before a NodeSolver runs. The counts bound both loops and have to be checked earlier still.
bool nodes_in_range(const SteadyCircuit& circuit) {
  const int n = circuit.counts.independent_nodes();
  const auto in_range = [n](int node) { return node >= 0 && node <= n; };
  for (int k = 0; k < circuit.counts.branches; ++k) {
    const SteadyBranch& b = circuit.branches[static_cast<std::size_t>(k)];
    if (!in_range(b.from) || !in_range(b.to)) return false;
  }
  for (int m = 0; m < circuit.counts.sources; ++m) {
    const CurrentSource& s = circuit.sources[static_cast<std::size_t>(m)];
    if (!in_range(s.from) || !in_range(s.to)) return false;
  }
  return true;
}

// Keeps references to the circuit, the state and the arithmetic, which must outlive it. The
// admittances are read afresh in each pass, so the caller may change them in between.
class NodeSolver {
 public:
  NodeSolver(const SteadyCircuit& circuit, SteadyState& state, SingleComplex& arithmetic)
      : m_circuit(circuit), m_state(state), m_s(arithmetic), m_n(circuit.counts.independent_nodes()) {}

  // One pass: equations, solution, voltages and currents. False when the
  // equations are singular.
  bool pass() {
    build();
    if (!solve()) return false;
    for (int k = 0; k < m_circuit.counts.branches; ++k) {
      const SteadyBranch& b = branch(k);
      const auto i = static_cast<std::size_t>(k);
      // With the load open its admittance is 0, so its current comes out 0 while this voltage is
      // the open-circuit voltage.
      m_state.voltage[i] = m_s.add(m_s.subtract(potential(b.from), potential(b.to)), b.e);
      m_state.current[i] = m_s.multiply(m_state.admittance[i], m_state.voltage[i]);
    }
    return true;
  }

  // Node 0 is the base node: it has no equation and its potential is zero by definition.
  ComplexValue potential(int node) const {
    return node == 0 ? ComplexValue{} : m_state.potentials[static_cast<std::size_t>(node - 1)];
  }

 private:
  const SteadyBranch& branch(int k) const { return m_circuit.branches[static_cast<std::size_t>(k)]; }
  // Nodes count from 1 here; callers must skip node 0, which has no row.
  ComplexValue& a(int i, int j) { return m_a[matrix_index(i, j, m_n)]; }
  ComplexValue& b(int i) { return m_b[static_cast<std::size_t>(i - 1)]; }

  // A branch from 1 to 2 with y = 2 and e = 3 gives jk = 6: A(1,2) and A(2,1) lose 2, A(1,1) and
  // A(2,2) gain 2, B(1) loses 6 and B(2) gains 6. An end at the base node is left out.
  void build() {
    m_a.fill(ComplexValue{});
    m_b.fill(ComplexValue{});
    for (int m = 0; m < m_circuit.counts.sources; ++m) {
      const CurrentSource& source = m_circuit.sources[static_cast<std::size_t>(m)];
      if (source.from != 0) b(source.from) = m_s.subtract(b(source.from), source.j);
      if (source.to != 0) b(source.to) = m_s.add(b(source.to), source.j);
    }
    for (int k = 0; k < m_circuit.counts.branches; ++k) {
      const SteadyBranch& br = branch(k);
      // A branch from a node to itself joins nothing.
      if (br.from == br.to) continue;
      const ComplexValue y = m_state.admittance[static_cast<std::size_t>(k)];
      const ComplexValue jk = m_s.multiply(br.e, y);
      const int from = br.from;
      const int to = br.to;
      if (from != 0 && to != 0) {
        a(from, to) = m_s.subtract(a(from, to), y);
        a(to, from) = a(from, to);
      }
      if (to != 0) {
        a(to, to) = m_s.add(a(to, to), y);
        b(to) = m_s.add(b(to), jk);
      }
      if (from != 0) {
        a(from, from) = m_s.add(a(from, from), y);
        b(from) = m_s.subtract(b(from), jk);
      }
    }
    // Copied before solve() runs, so the state holds the equations as stamped.
    m_state.matrix = m_a;
    m_state.rhs = m_b;
  }

  bool solve() {
    numeric::SystemVector v = m_b;
    // One node leaves a scalar equation. Testing for zero first reports it as having no solution
    // instead of failing the guard by a division.
    if (m_n == 1) {
      if (SingleComplex::is_zero(m_a[0])) return false;
      v[0] = m_s.divide(v[0], m_a[0]);
    } else if (numeric::solve_system(m_a, v, m_n).status != numeric::SolveStatus::kSuccess) {
      return false;
    }
    for (int i = 0; i < m_n; ++i)
      m_state.potentials[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
    return true;
  }

  const SteadyCircuit& m_circuit;
  SteadyState& m_state;
  SingleComplex& m_s;
  int m_n;
  numeric::SystemMatrix m_a{};
  numeric::SystemVector m_b{};
};

}  // namespace

Outcome<SteadyState> solve_steady_state(const SteadyCircuit& circuit) {
  if (auto refused = check_steady_counts(circuit.counts)) return *refused;
  if (!nodes_in_range(circuit)) return program_message(text::tr_mark("  mezgla numurs ārpus robežām !"));
  const SteadyCounts& counts = circuit.counts;
  ArithmeticGuard guard;
  SingleComplex s(guard);
  SteadyState state;
  state.n = counts.independent_nodes();
  state.load = counts.load;
  state.load_impedance = counts.load_impedance;

  for (int k = 0; k < counts.branches; ++k) {
    state.emf[static_cast<std::size_t>(k)] = circuit.branches[static_cast<std::size_t>(k)].e;
    state.admittance[static_cast<std::size_t>(k)] =
        s.divide(ComplexValue{1.0f, 0.0f}, circuit.branches[static_cast<std::size_t>(k)].z);
  }
  // A zero impedance has failed the guard by now; reporting it here keeps an unusable admittance
  // out of the matrix.
  if (guard.failed()) return guard.error();

  NodeSolver solver(circuit, state, s);
  // The load is numbered from 1 and 0 means none; the index is then meaningless and is used only
  // behind the checks on counts.load.
  const auto load = static_cast<std::size_t>(counts.load - 1);
  if (counts.load != 0) {
    // The open pass: the load branch taken out.
    state.admittance[load] = ComplexValue{};
    if (!solver.pass()) return program_message(kNoSolution);
    // Must be saved now, because the loaded pass overwrites the voltages.
    state.open_voltage = state.voltage[load];
    state.admittance[load] = s.divide(ComplexValue{1.0f, 0.0f}, circuit.branches[load].z);
  }
  if (!solver.pass()) return program_message(kNoSolution);

  if (counts.load != 0) {
    const ComplexValue load_current = state.current[load];
    // The order of these tests keeps a zero out of each divisor; a division by zero would fail the
    // shared guard and lose the whole state, not just these results. With Ut = 10, a load current
    // of 2 and a load of 3, Zin is 10 / 2 - 3 = 2 and the short-circuit current 10 / 2 = 5.
    if (SingleComplex::is_zero(state.open_voltage)) {
      state.two_terminal = TwoTerminal::kZeroVoltage;
    } else if (SingleComplex::is_zero(load_current)) {
      state.two_terminal = TwoTerminal::kZeroLoadCurrent;
    } else {
      state.input_impedance =
          s.subtract(s.divide(state.open_voltage, load_current), circuit.branches[load].z);
      if (SingleComplex::is_zero(state.input_impedance)) {
        state.two_terminal = TwoTerminal::kZeroInputImpedance;
      } else {
        state.short_circuit = s.divide(state.open_voltage, state.input_impedance);
        state.two_terminal = TwoTerminal::kComputed;
      }
    }
  }

  ComplexValue balance;
  // Starts at the limit and so never falls below it; the comparison that sets dc has to accept
  // equality.
  float largest_imaginary = kRealCurrentLimit;
  for (int k = 0; k < counts.branches; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const ComplexValue conj_i = SingleComplex::conjugate(state.current[i]);
    state.impedance_power[i] = s.multiply(state.voltage[i], conj_i);
    state.emf_power[i] = s.multiply(circuit.branches[i].e, conj_i);
    balance = s.add(balance, state.impedance_power[i]);
    largest_imaginary = std::max(largest_imaginary, std::fabs(state.current[i].im));
  }
  for (int m = 0; m < counts.sources; ++m) {
    const CurrentSource& source = circuit.sources[static_cast<std::size_t>(m)];
    // Positive real power means the source drives its current towards the higher potential.
    // potential() is used because either end may be the base node.
    state.source_power[static_cast<std::size_t>(m)] =
        s.multiply(s.subtract(solver.potential(source.to), solver.potential(source.from)),
                   SingleComplex::conjugate(source.j));
  }
  state.balance = balance;
  state.dc = largest_imaginary <= kRealCurrentLimit;
  // Catches a failure from either pass or from the powers; no partly valid state is returned.
  if (guard.failed()) return guard.error();
  return state;
}

Outcome<PlotCurve> load_current_curve(const SteadyState& state) {
  if (state.two_terminal != TwoTerminal::kComputed) {
    return program_message(text::tr_mark("  divpola rezultātu nav !"));
  }
  ArithmeticGuard guard;
  SingleComplex s(guard);
  PlotCurve curve;
  curve.argument = 'Z';
  curve.label = text::cp(text::tr("  I(Zsl) "));
  for (int i = 1; i <= kLoadCurvePoints; ++i) {
    // Point 1 is the short circuit (Zi = 0), point 5 is Zsl itself and point 101 is 25 Zsl. If Zin
    // + Zi is zero at some point, as with Zin = 2j and Zsl = -2j at point 5, the guard fails and
    // the whole curve is refused.
    const ComplexValue zi = s.scale(state.load_impedance, static_cast<double>(i - 1) * 0.25);
    const ComplexValue current = s.divide(state.open_voltage, s.add(state.input_impedance, zi));
    curve.abscissa.push_back(ComplexValue{s.modulus(zi), 0.0f});
    curve.ordinate.push_back(current);
  }
  if (guard.failed()) return guard.error();
  return curve;
}

}  // namespace jcalc::package::circuits
