/*
 * Writes netlist text from two kinds of input. Branch lines become a chain of series elements per
 * branch and one line per current source, with the analysis chosen by whether every value is real;
 * a Netlist is written back one element per line. Both functions put the title first and .end
 * last, and both pass their values through number() and phasor(), so that they keep full
 * precision.
 */
#include "package/circuits/netlist_writer.h"

#include <charconv>
#include <cmath>
#include <complex>

namespace jcalc::package::circuits {
namespace {

const double kPi = std::acos(-1.0);

// A value exactly as the double holds it (the shortest text that reads back).
std::string number(double v) {
  // The shortest form of a double takes at most 24 characters, so 40 suffice and the error code
  // need not be looked at. A float is widened first: 0.1f is written as 0.10000000149011612.
  char text[40];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

std::string phasor(std::complex<double> v) {
  return number(std::abs(v)) + " " + number(std::arg(v) * 180.0 / kPi);
}

bool real(expr::ComplexValue v) { return v.im == 0.0f; }

}  // namespace

std::string netlist_from_branch_lines(const SteadyCircuit& circuit) {
  const SteadyCounts& c = circuit.counts;
  // One imaginary part anywhere turns the whole circuit to AC, since the netlist gets a single
  // analysis for all its elements.
  bool dc = true;
  for (int k = 0; k < c.branches; ++k) {
    const SteadyBranch& b = circuit.branches[static_cast<std::size_t>(k)];
    dc = dc && real(b.z) && real(b.e);
  }
  for (int m = 0; m < c.sources; ++m) dc = dc && real(circuit.sources[static_cast<std::size_t>(m)].j);

  std::string out = "steady-state branch lines";
  out += dc ? " (DC)\n" : " at omega = 1 rad/s\n";
  const auto source_value = [dc](expr::ComplexValue v) {
    if (dc) return "DC " + number(v.re);
    return "AC " + phasor(std::complex<double>(v.re, v.im));
  };
  for (int k = 1; k <= c.branches; ++k) {
    const SteadyBranch& b = circuit.branches[static_cast<std::size_t>(k - 1)];
    const std::string n = std::to_string(k);
    const bool has_emf = b.e.re != 0.0f || b.e.im != 0.0f;
    const bool has_r = b.z.re != 0.0f;
    const bool has_x = b.z.im != 0.0f;
    // The chain from a: R, then L or C, then the source, to b.
    const std::string end = has_emf ? "b" + n : std::to_string(b.to);
    const std::string middle = has_r && has_x ? "b" + n + "x" : end;
    const std::string from = std::to_string(b.from);
    if (has_r) out += "R" + n + " " + from + " " + middle + " " + number(b.z.re) + "\n";
    if (has_x) {
      const std::string start = has_r ? middle : from;
      if (b.z.im > 0.0f) {
        out += "L" + n + " " + start + " " + end + " " + number(b.z.im) + "\n";
      } else {
        out += "C" + n + " " + start + " " + end + " " + number(-1.0 / b.z.im) + "\n";
      }
    }
    if (has_emf) {
      out += "V" + n + " " + std::to_string(b.to) + " " + end + " " + source_value(b.e) + "\n";
    }
  }
  for (int m = 1; m <= c.sources; ++m) {
    const CurrentSource& s = circuit.sources[static_cast<std::size_t>(m - 1)];
    out += "I" + std::to_string(m) + " " + std::to_string(s.from) + " " + std::to_string(s.to) + " " +
           source_value(s.j) + "\n";
  }
  if (dc) {
    out += ".op\n";
  } else {
    // At this frequency, about 0.159 Hz, omega is 1, so a reactance of 5 ohms is an inductance of
    // 5 H. Start and stop are the same text, which makes the sweep a single point.
    const std::string f = number(1.0 / (2.0 * kPi));
    out += ".ac lin 1 " + f + " " + f + "\n";
    out += ".print ac";
    for (int i = 1; i <= c.independent_nodes(); ++i) {
      out += " vr(" + std::to_string(i) + ") vi(" + std::to_string(i) + ")";
    }
    out += "\n";
  }
  out += ".end\n";
  return out;
}

std::string netlist_text(const Netlist& netlist) {
  std::string out = netlist.title + "\n";
  if (!netlist.load.empty()) out += "*jcalc load = " + netlist.load + "\n";
  for (const NetlistElement& e : netlist.elements) {
    out += e.name + " " + netlist.node_name(e.first) + " " + netlist.node_name(e.second) + " ";
    switch (e.kind) {
      case ElementKind::kResistor:
      case ElementKind::kInductor:
      case ElementKind::kCapacitor:
        out += number(e.value);
        break;
      case ElementKind::kVoltageSource:
      case ElementKind::kCurrentSource:
        // Both parts are written even when zero, in the order the reader's source() expects: DC
        // before AC.
        out += "DC " + number(e.dc) + " AC " + phasor(e.ac);
        break;
    }
    out += "\n";
  }
  if (netlist.analysis == Analysis::kOperatingPoint) {
    out += ".op\n";
  } else {
    const AcSweep& s = netlist.sweep;
    const char* kind = s.kind == SweepKind::kLinear ? "lin" : s.kind == SweepKind::kDecade ? "dec" : "oct";
    out += std::string(".ac ") + kind + " " + std::to_string(s.points) + " " + number(s.start) + " " +
           number(s.stop) + "\n";
  }
  if (!netlist.prints.empty()) {
    out += ".print ac";
    for (const PrintItem& p : netlist.prints) out += " " + p.label;
    out += "\n";
  }
  out += ".end\n";
  return out;
}

}  // namespace jcalc::package::circuits
