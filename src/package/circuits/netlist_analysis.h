#pragma once
// A netlist solved: its elements turned into the branches of the modified
// nodal analysis at one frequency (modified_nodal.h), the frequencies of its
// sweep, and the two-terminal network seen by a load element.
//
// At DC (.op, or a frequency of 0) inductors are shorts and capacitors open;
// the sources give their DC values. At a frequency f > 0 (omega = 2 pi f),
// Z_L = j omega L and Y_C = j omega C, and the sources give their AC phasors.
// A resistor of 0 ohm and an inductor of 0 H are shorts, a capacitor of 0 F is
// open. R, L and C run from n1 to n2; a voltage source is the branch from n-
// to n+ with its value as the EMF (so its current is the one through it from
// n- to n+); a current source drives its current out of n+ into n-.

#include <complex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "package/circuits/modified_nodal.h"
#include "package/circuits/netlist.h"

namespace jcalc::package::circuits {

// The frequencies an .ac line asks for: lin N points from fstart to fstop
// inclusive; dec and oct N points per decade or octave, f = fstart 10^(k/N)
// (2^(k/N)) while f <= fstop (1 + 1e-9).
std::vector<double> sweep_frequencies(const AcSweep& sweep);

// The frequencies of the netlist's analysis; .op is one point at 0 Hz.
std::vector<double> analysis_frequencies(const Netlist& netlist);

struct NetlistSolution {
  double frequency = 0.0;                        // 0: DC
  std::vector<std::complex<double>> potentials;  // V(0..N)
  std::vector<std::complex<double>> currents;    // per element, in its branch direction
  std::vector<std::complex<double>> voltages;    // per element, U = V(from) - V(to) + E
  std::vector<std::complex<double>> emfs;        // per element: a voltage source's value, else 0
};

// A fault of the circuit, in words (UTF-8), with no line of the file.
struct NetlistFault {
  std::string message;
};

std::variant<NetlistSolution, NetlistFault> solve_netlist(const Netlist& netlist, double frequency);

// The same for one frequency after another, its working storage kept.
class NetlistSolver {
 public:
  explicit NetlistSolver(const Netlist& netlist) : m_netlist(netlist) {}
  std::variant<NetlistSolution, NetlistFault> solve(double frequency);

 private:
  const Netlist& m_netlist;
  NodalSolver m_nodal;
  std::vector<NodalBranch> m_branches;
};

// The impedance of an R, L or C at a frequency; nullopt when it is infinite
// (a capacitor at DC or of 0 F).
std::optional<std::complex<double>> element_impedance(const NetlistElement& e, double frequency);

// The two-terminal network seen by the load element: the open-circuit
// voltage across its terminals (load removed), its impedance Zsl, and the
// network's Zin = Ut / I(load) - Zsl with Iis = Ut / Zin, I(load) from the
// full solution. Refused: a load that is not R, L or C, Zsl of 0 or infinite.
struct TwoTerminalNetwork {
  std::complex<double> load_impedance;  // Zsl
  std::complex<double> open_voltage;    // Ut
  std::complex<double> load_current;    // I(load), the loaded circuit
};
std::variant<TwoTerminalNetwork, NetlistFault> two_terminal_network(const Netlist& netlist, int load,
                                                                    double frequency,
                                                                    const NetlistSolution& loaded);

}  // namespace jcalc::package::circuits
