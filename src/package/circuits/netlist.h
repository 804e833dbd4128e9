#pragma once
// A circuit read from a netlist, as data: its title, its nodes (numbered from
// 1 in the order they first appear; 0 is the reference node, written "0" or
// "gnd"), its elements in netlist order, the analysis asked for and the
// quantities its .print line names. netlist_reader.h builds it from text;
// netlist_analysis.h solves it.
//
// Elements are two-terminal: resistors, inductors and capacitors with their
// values in ohm, henry and farad; independent voltage and current sources
// with a DC value and an AC phasor (magnitude and phase, taken as an RMS
// value). A voltage source keeps V(n+) - V(n-) at its value; a current
// source drives its current from n+ through itself to n-.

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace jcalc::package::circuits {

// What the netlist path takes; beyond the 20 branches of the branch lines.
inline constexpr std::size_t kMaxNetlistElements = 1000;
inline constexpr std::size_t kMaxNetlistNodes = 500;  // the reference node not counted
inline constexpr int kMaxSweepPoints = 100000;

enum class ElementKind { kResistor, kInductor, kCapacitor, kVoltageSource, kCurrentSource };

struct NetlistElement {
  ElementKind kind = ElementKind::kResistor;
  std::string name;         // as written ("R1")
  int first = 0;            // node index: n1, or n+ of a source
  int second = 0;           // n2, or n-
  double value = 0.0;       // R, L or C
  double dc = 0.0;          // sources: the DC value
  std::complex<double> ac;  // sources: the AC phasor
  int file_line = 0;
};

enum class Analysis { kNone, kOperatingPoint, kAc };
enum class SweepKind { kLinear, kDecade, kOctave };

struct AcSweep {
  SweepKind kind = SweepKind::kLinear;
  int points = 1;  // lin: points in all; dec, oct: points per decade or octave
  double start = 0.0;
  double stop = 0.0;
};

// A quantity of .print ac.
enum class PrintKind {
  kVoltage,    // v(n) or v(n1,n2): real and imaginary parts
  kMagnitude,  // vm
  kPhase,      // vp, in degrees
  kDecibel,    // vdb: 20 log10 |v|
  kReal,       // vr
  kImaginary,  // vi
  kCurrent,    // i(name): real and imaginary parts
};

struct PrintItem {
  PrintKind kind = PrintKind::kVoltage;
  int node = 0;       // the node, or the first of v(n1,n2)
  int other = 0;      // the second node (0: the reference)
  int element = -1;   // kCurrent: index into elements
  std::string label;  // as the table heads it, lower case ("vm(out)")
};

struct Netlist {
  std::string title;
  std::vector<std::string> nodes;  // names of nodes 1..N at 0..N-1, lower case
  std::vector<NetlistElement> elements;
  Analysis analysis = Analysis::kNone;
  AcSweep sweep;
  std::vector<PrintItem> prints;
  std::string load;  // the element named by "*jcalc load = NAME", lower case; "" none
  int load_line = 0;
  std::vector<std::string> element_lines;  // the element and command lines as written

  std::string node_name(int node) const {
    return node == 0 ? std::string("0") : nodes[static_cast<std::size_t>(node - 1)];
  }
};

}  // namespace jcalc::package::circuits
