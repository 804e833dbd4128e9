/*
 * Turns each netlist element into one nodal branch at the same index, so the currents and voltages
 * that come back, and the branch indexes in a failure, are read directly as element indexes. The
 * solver does this for one frequency and words a failure as a sentence. The two-terminal network
 * needs a second solve with the load's branch made open, and combines it with the load current of
 * a solution the caller already has. A frequency of exactly 0 selects the DC rules in both.
 */
#include "package/circuits/netlist_analysis.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "package/circuits/modified_nodal.h"
#include "package/core/input_error.h"

namespace jcalc::package::circuits {
namespace {

using Complex = std::complex<double>;

const double kPi = std::acos(-1.0);

// The element as a branch of the nodal analysis.
NodalBranch branch_of(const NetlistElement& e, double frequency) {
  // The comparison is exact, so a 0 Hz point takes the DC source values even inside an .ac sweep,
  // while a tiny positive frequency is already AC.
  const bool dc = frequency == 0.0;
  const double omega = 2.0 * kPi * frequency;
  NodalBranch b;
  b.from = e.first;
  b.to = e.second;
  switch (e.kind) {
    case ElementKind::kResistor:
      if (e.value == 0.0) {
        b.kind = BranchKind::kIdeal;
      } else {
        b.y = 1.0 / e.value;
      }
      break;
    case ElementKind::kInductor:
      if (dc || e.value == 0.0) {
        // An ideal branch, its EMF left at 0, makes the current an unknown of its own, so a short
        // still gets a current. An admittance would be infinite here.
        b.kind = BranchKind::kIdeal;
      } else {
        // Since 1 / (j x) = -j / x, a reactance of 4 ohm gives -0.25j.
        b.y = Complex(0.0, -1.0 / (omega * e.value));  // 1 / (j omega L)
      }
      break;
    case ElementKind::kCapacitor:
      b.y = dc ? Complex{} : Complex(0.0, omega * e.value);
      break;
    case ElementKind::kVoltageSource:
      b.kind = BranchKind::kIdeal;
      // The ends are swapped because an ideal branch satisfies V(from) - V(to) + E = 0: with from
      // = n- and to = n+, an EMF of 5 gives V(n+) - V(n-) = 5.
      b.from = e.second;
      b.to = e.first;
      b.e = dc ? Complex(e.dc) : e.ac;
      break;
    case ElementKind::kCurrentSource:
      b.kind = BranchKind::kCurrentSource;
      // No swap here: the nodal source already drives j out of its first node, which is n+.
      b.j = dc ? Complex(e.dc) : e.ac;
      break;
  }
  return b;
}

// Joins the names as "A", "A and B" or "A, B and C".
std::string names(const Netlist& netlist, const std::vector<int>& indexes) {
  std::string out;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    if (i > 0) out += i + 1 == indexes.size() ? " and " : ", ";
    out += netlist.elements[static_cast<std::size_t>(indexes[i])].name;
  }
  return out;
}

std::string hertz(double frequency) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", frequency);
  return text;
}

bool holds(const Netlist& netlist, ElementKind kind) {
  for (const NetlistElement& e : netlist.elements) {
    if (e.kind == kind) return true;
  }
  return false;
}

// The node and branch indexes of the failure are looked up in the netlist itself, so it must be
// the one the failed branches were built from. The hints on capacitors and inductors appear only
// if the circuit holds such an element.
NetlistFault fault_text(const Netlist& netlist, const NodalFailure& failure, double frequency) {
  // At DC the message says why a capacitor did not join or an inductor closed a loop.
  const bool open_capacitors = frequency == 0.0 && holds(netlist, ElementKind::kCapacitor);
  const bool shorted_inductors = frequency == 0.0 && holds(netlist, ElementKind::kInductor);
  const std::string node = netlist.node_name(failure.node);
  switch (failure.fault) {
    case NodalFault::kFloating:
      return {"node " + node + " is floating: no element joins it to the reference node 0" +
              (open_capacitors ? " (capacitors are open at DC)" : "")};
    case NodalFault::kCurrentCutSet:
      return {"the current source" + std::string(failure.branches.size() > 1 ? "s " : " ") +
              names(netlist, failure.branches) + (failure.branches.size() > 1 ? " form" : " forms") +
              " a cut-set: node " + node + " has no other path to the reference node 0" +
              (open_capacitors ? " (capacitors are open at DC)" : "")};
    case NodalFault::kIdealLoop:
      return {names(netlist, failure.branches) +
              " closes a loop of voltage sources and zero-impedance elements" +
              (shorted_inductors ? " (inductors are shorts at DC)" : "")};
    // This fault names no node or branch, so the message falls back to a general one, with the
    // frequency added only for a sweep.
    case NodalFault::kSingular:
      break;
  }
  std::string message = "the circuit equations have no solution";
  if (netlist.analysis == Analysis::kAc) message += " at " + hertz(frequency) + " Hz";
  return {message};
}

}  // namespace

std::vector<double> sweep_frequencies(const AcSweep& sweep) {
  std::vector<double> out;
  if (sweep.kind == SweepKind::kLinear) {
    // A single point is returned early, since the formula below would divide by points - 1 = 0.
    if (sweep.points == 1) return {sweep.start};
    for (int k = 0; k < sweep.points; ++k) {
      // The product is formed in double before the division, so no integer division occurs: 10 to
      // 20 in 5 points gives 10, 12.5, 15, 17.5, 20.
      out.push_back(sweep.start + (sweep.stop - sweep.start) * k / (sweep.points - 1));
    }
    return out;
  }
  const double base = sweep.kind == SweepKind::kDecade ? 10.0 : 2.0;
  // The margin keeps the last point when rounding in pow puts it just above stop.
  const double limit = sweep.stop * (1.0 + 1e-9);
  // The cap on the size also ends the loop when f does not grow, as with a start of 0.
  for (int k = 0; static_cast<int>(out.size()) < kMaxSweepPoints; ++k) {
    // Each point is computed from k, not from the point before, so rounding errors do not pile up.
    // From 100 Hz with 2 points per decade: 100, 316.2, 1000.
    const double f = sweep.start * std::pow(base, static_cast<double>(k) / sweep.points);
    if (f > limit) break;
    out.push_back(f);
  }
  return out;
}

std::vector<double> analysis_frequencies(const Netlist& netlist) {
  if (netlist.analysis == Analysis::kAc) return sweep_frequencies(netlist.sweep);
  return {0.0};
}

std::variant<NetlistSolution, NetlistFault> solve_netlist(const Netlist& netlist, double frequency) {
  return NetlistSolver(netlist).solve(frequency);
}

// The solver holds the netlist by reference, so the netlist must outlive it. Clearing the branch
// list keeps its memory for the next frequency.
std::variant<NetlistSolution, NetlistFault> NetlistSolver::solve(double frequency) {
  const Netlist& netlist = m_netlist;
  std::vector<NodalBranch>& branches = m_branches;
  branches.clear();
  for (const NetlistElement& e : netlist.elements) branches.push_back(branch_of(e, frequency));
  // The node names leave out the reference, so their count is also the highest node index N.
  NodalResult result = m_nodal.solve(static_cast<int>(netlist.nodes.size()), branches);
  if (const auto* failure = std::get_if<NodalFailure>(&result)) {
    return fault_text(netlist, *failure, frequency);
  }
  NodalSolution& nodal = std::get<NodalSolution>(result);
  NetlistSolution solution;
  solution.frequency = frequency;
  solution.potentials = std::move(nodal.potentials);
  solution.currents = std::move(nodal.currents);
  solution.voltages = std::move(nodal.voltages);
  solution.emfs.reserve(branches.size());
  for (std::size_t k = 0; k < branches.size(); ++k) {
    // The EMF is read back from the branch, which already holds the DC or AC value chosen for this
    // frequency.
    const bool emf = netlist.elements[k].kind == ElementKind::kVoltageSource;
    solution.emfs.push_back(emf ? branches[k].e : Complex{});
  }
  return solution;
}

std::optional<Complex> element_impedance(const NetlistElement& e, double frequency) {
  const double omega = 2.0 * kPi * frequency;
  switch (e.kind) {
    case ElementKind::kResistor:
      return Complex(e.value);
    case ElementKind::kInductor:
      return Complex(0.0, omega * e.value);
    case ElementKind::kCapacitor:
      // Returned before the division by j omega C, which would be by 0. Shorts, in contrast, are
      // returned as an impedance of 0.
      if (frequency == 0.0 || e.value == 0.0) return std::nullopt;
      return 1.0 / Complex(0.0, omega * e.value);
    case ElementKind::kVoltageSource:
    case ElementKind::kCurrentSource:
      break;
  }
  return std::nullopt;
}

std::variant<TwoTerminalNetwork, NetlistFault> two_terminal_network(const Netlist& netlist, int load,
                                                                    double frequency,
                                                                    const NetlistSolution& loaded) {
  // The load must be a valid element index, and the loaded solution must be of this netlist at
  // this frequency.
  const NetlistElement& element = netlist.elements[static_cast<std::size_t>(load)];
  if (element.kind == ElementKind::kVoltageSource || element.kind == ElementKind::kCurrentSource) {
    return NetlistFault{"the load " + element.name + " is a source; it must be an R, L or C"};
  }
  const std::optional<Complex> z = element_impedance(element, frequency);
  // An open load carries no current, so Ut / I(load) would have nothing to divide by.
  if (!z) return NetlistFault{"the load " + element.name + " is open (an infinite impedance)"};
  if (*z == Complex{}) return NetlistFault{"the load " + element.name + " has an impedance of 0"};

  // The open pass: the load taken out.
  std::vector<NodalBranch> branches;
  for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
    NodalBranch b = branch_of(netlist.elements[k], frequency);
    if (static_cast<int>(k) == load) {
      // The branch stays in the list with a zero admittance, which joins nothing, so the other
      // indexes do not shift and the solve still reports the voltage across the open terminals at
      // the load's index.
      b.kind = BranchKind::kAdmittance;
      b.y = Complex{};
    }
    branches.push_back(b);
  }
  const NodalResult open = solve_nodal(static_cast<int>(netlist.nodes.size()), branches);
  // This solve can fail although the loaded one succeeded: a node joined to the rest only by the
  // load is now floating.
  if (const auto* failure = std::get_if<NodalFailure>(&open)) {
    NetlistFault f = fault_text(netlist, *failure, frequency);
    f.message = "with the load " + element.name + " taken out, " + f.message;
    return f;
  }
  TwoTerminalNetwork network;
  network.load_impedance = *z;
  network.open_voltage = std::get<NodalSolution>(open).voltages[static_cast<std::size_t>(load)];
  // Current and open voltage both run from n1 to n2, so their quotient has the right sign.
  network.load_current = loaded.currents[static_cast<std::size_t>(load)];
  return network;
}

}  // namespace jcalc::package::circuits
