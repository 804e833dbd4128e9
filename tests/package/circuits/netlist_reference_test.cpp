// The netlist path against the circuit simulator, and against the branch-line
// program on the circuits both can express.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "expr/number_text.h"
#include "package/circuits/circuit_run_file.h"
#include "package/circuits/netlist_analysis.h"
#include "package/circuits/netlist_reader.h"
#include "package/circuits/netlist_run_file.h"
#include "package/circuits/netlist_writer.h"
#include "package/circuits/ngspice_reference.h"
#include "package/circuits/parse_circuit_text.h"
#include "package/circuits/run_file_text.h"
#include "package/circuits/solve_steady_state.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using Complex = std::complex<double>;
using testing::ngspice_program;
using testing::ngspice_reference;

using testing::lines_of;

Netlist read(const std::string& text) {
  NetlistRead r = read_netlist(lines_of(text));
  if (auto* f = std::get_if<RunFileFailure>(&r)) ADD_FAILURE() << f->message;
  return std::get<Netlist>(r);
}

Complex as_float(Complex v) {
  return {static_cast<double>(static_cast<float>(v.real())),
          static_cast<double>(static_cast<float>(v.imag()))};
}

// Agreement to single precision: a few units in float's last place of the
// value, or of the largest value of its kind where cancellation leaves a
// small one.
void expect_close(Complex ours, Complex reference, double kind_scale, const std::string& what) {
  const double tolerance = 4.0 * std::ldexp(1.0, -24) * std::max(std::abs(reference), 1e-3 * kind_scale);
  EXPECT_LE(std::abs(ours - reference), tolerance) << what << ": " << ours << " against " << reference;
}

// The netlist for the simulator: each element behind a 0 V ammeter, so that
// i(vam_NAME) is the current from its first node through it to its second.
std::string with_ammeters(const Netlist& netlist, const std::string& title) {
  std::string out = title + "\n";
  for (const NetlistElement& e : netlist.elements) {
    const std::string tap = "tap_" + e.name;
    std::string value;
    switch (e.kind) {
      case ElementKind::kResistor:
      case ElementKind::kInductor:
      case ElementKind::kCapacitor: {
        std::ostringstream v;
        v.precision(17);
        v << e.value;
        value = v.str();
        break;
      }
      case ElementKind::kVoltageSource:
      case ElementKind::kCurrentSource: {
        std::ostringstream v;
        v.precision(17);
        v << "DC " << e.dc << " AC " << std::abs(e.ac) << " " << std::arg(e.ac) * 180.0 / std::acos(-1.0);
        value = v.str();
        break;
      }
    }
    out += e.name + " " + tap + " " + netlist.node_name(e.second) + " " + value + "\n";
    out += "vam_" + e.name + " " + netlist.node_name(e.first) + " " + tap + " 0\n";
  }
  if (netlist.analysis == Analysis::kOperatingPoint) {
    out += ".op\n";
  } else {
    const AcSweep& s = netlist.sweep;
    const char* kind = s.kind == SweepKind::kLinear ? "lin" : s.kind == SweepKind::kDecade ? "dec" : "oct";
    std::ostringstream line;
    line.precision(17);
    line << ".ac " << kind << " " << s.points << " " << s.start << " " << s.stop << "\n";
    out += line.str();
  }
  return out;
}

std::string reference_vectors(const Netlist& netlist) {
  std::string v;
  for (const std::string& node : netlist.nodes) v += "v(" + node + ") ";
  for (const NetlistElement& e : netlist.elements) v += "i(vam_" + e.name + ") ";
  return v;
}

// The currents as the listing takes them: a voltage source's from n- to n+.
Complex listed_current(const NetlistElement& e, Complex through) {
  return e.kind == ElementKind::kVoltageSource ? -through : through;
}

double largest(const std::vector<Complex>& values) {
  double m = 0.0;
  for (const Complex& v : values) m = std::max(m, std::abs(v));
  return m;
}

// Kirchhoff's current law at every node and the power balance, on the
// single-precision values the listing shows.
void expect_laws(const Netlist& netlist, const NetlistSolution& s) {
  std::vector<Complex> net(netlist.nodes.size() + 1);
  const double current_scale = largest(s.currents);
  Complex sz;
  Complex se;
  Complex sj;
  for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
    const NetlistElement& e = netlist.elements[k];
    const Complex i = as_float(s.currents[k]);
    // The current leaves the branch's start node.
    const bool reversed = e.kind == ElementKind::kVoltageSource;
    net[static_cast<std::size_t>(reversed ? e.second : e.first)] -= i;
    net[static_cast<std::size_t>(reversed ? e.first : e.second)] += i;
    if (e.kind == ElementKind::kCurrentSource) {
      sj += (as_float(s.potentials[static_cast<std::size_t>(e.second)]) -
             as_float(s.potentials[static_cast<std::size_t>(e.first)])) *
            std::conj(i);
    } else {
      sz += as_float(s.voltages[k]) * std::conj(i);
      se += as_float(s.emfs[k]) * std::conj(i);
    }
  }
  for (std::size_t n = 1; n < net.size(); ++n) {
    EXPECT_LE(std::abs(net[n]), 1e-6 * current_scale) << "KCL at node " << netlist.nodes[n - 1];
  }
  EXPECT_LE(std::abs(sz - (se + sj)), 1e-6 * std::max(std::abs(se) + std::abs(sj), 1e-30))
      << "power balance: " << sz << " against " << se + sj;
}

struct ReferenceCase {
  const char* name;
  const char* netlist;
};

class AgainstTheSimulator : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(AgainstTheSimulator, PotentialsAndElementCurrentsAgree) {
  if (ngspice_program().empty()) GTEST_SKIP() << "ngspice is not installed: no reference numbers";
  const Netlist netlist = read(GetParam().netlist);
  const bool ac = netlist.analysis == Analysis::kAc;
  const auto reference =
      ngspice_reference(with_ammeters(netlist, netlist.title), reference_vectors(netlist), ac);
  ASSERT_TRUE(reference.has_value()) << "ngspice gave no numbers";
  const std::vector<double> frequencies = analysis_frequencies(netlist);
  ASSERT_EQ(reference->size(), frequencies.size());
  // One solver for the whole sweep, as the program solves it.
  NetlistSolver solver(netlist);
  for (std::size_t p = 0; p < frequencies.size(); ++p) {
    const auto& row = (*reference)[p];
    if (ac) {
      EXPECT_NEAR(row.scale, frequencies[p], frequencies[p] * 1e-12);
    }
    auto solved = solver.solve(frequencies[p]);
    ASSERT_TRUE(std::holds_alternative<NetlistSolution>(solved)) << std::get<NetlistFault>(solved).message;
    const NetlistSolution& s = std::get<NetlistSolution>(solved);
    const std::size_t nodes = netlist.nodes.size();
    ASSERT_EQ(row.values.size(), nodes + netlist.elements.size());
    const std::vector<Complex> ref_potentials(row.values.begin(),
                                              row.values.begin() + static_cast<long>(nodes));
    const std::vector<Complex> ref_currents(row.values.begin() + static_cast<long>(nodes), row.values.end());
    const double v_scale = largest(ref_potentials);
    const double i_scale = largest(ref_currents);
    const std::string at = " at " + std::to_string(frequencies[p]) + " Hz";
    for (std::size_t n = 0; n < nodes; ++n) {
      expect_close(as_float(s.potentials[n + 1]), ref_potentials[n], v_scale,
                   "V(" + netlist.nodes[n] + ")" + at);
    }
    for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
      const NetlistElement& e = netlist.elements[k];
      expect_close(as_float(s.currents[k]), listed_current(e, ref_currents[k]), i_scale,
                   "I(" + e.name + ")" + at);
    }
    expect_laws(netlist, s);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Netlists, AgainstTheSimulator,
    ::testing::Values(
        ReferenceCase{"Divider",
                      "divider at DC\nV1 in 0 DC 10\nR1 in out 1k\nR2 out 0 2k\nR3 out gnd 3k\n.op\n"},
        ReferenceCase{"AcBridge",
                      "bridge fed by an AC current source\n"
                      "I1 0 a AC 1m 30\nR1 a b 1k\nC1 a c 1u\nR2 b 0 2k\nL1 c 0 100m\n"
                      "R5 b c 500\nR6 a 0 10k\n.ac lin 1 1k 1k\n"},
        ReferenceCase{"FloatingVoltageSource",
                      "ideal source between two nodes off the reference\n"
                      "V1 in 0 AC 1\nR1 in a 1k\nV2 a b AC 0.5 45\nR2 b 0 2k\nC1 a 0 100n\n"
                      "L1 b 0 0.1\n.ac lin 1 500 500\n"},
        ReferenceCase{"DcWithShortsAndOpens",
                      "inductor short and capacitor open at DC\n"
                      "V1 in 0 DC 12 AC 1\nR1 in a 100\nL1 a b 1m\nR2 b 0 220\n"
                      "C1 a 0 1u\nI1 b 0 DC 10m\nV2 b d 3\nR3 d 0 1k\n.op\n"},
        ReferenceCase{"RlcBandPassSweep",
                      "series RLC band-pass\nV1 in 0 AC 1\nR1 in a 50\nL1 a b 10m\nC1 b out 1u\n"
                      "R2 out 0 1k\n.ac dec 10 10 100k\n"}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

// The simulator takes a 0 ohm resistor as 1 milliohm, so it gives no
// reference for one: a short of 0 ohm (or 0 H) gives the numbers of the
// circuit with its two nodes joined, and its current is the one that flows
// on through the join.
TEST(NetlistShorts, ZeroImpedanceElementsJoinTheirNodes) {
  const Netlist shorted = read(
      "shorts\nV1 in 0 AC 2 30\nR1 in a 100\nR0 a b 0\nL0 b c 0\nR2 c 0 220\nC1 a c 1u\nL1 b 0 10m\n"
      ".ac lin 1 1k 1k\n");
  const Netlist joined =
      read("joined\nV1 in 0 AC 2 30\nR1 in a 100\nR2 a 0 220\nL1 a 0 10m\n.ac lin 1 1k 1k\n");
  auto s = solve_netlist(shorted, 1000.0);
  auto j = solve_netlist(joined, 1000.0);
  ASSERT_TRUE(std::holds_alternative<NetlistSolution>(s)) << std::get<NetlistFault>(s).message;
  ASSERT_TRUE(std::holds_alternative<NetlistSolution>(j));
  const NetlistSolution& a = std::get<NetlistSolution>(s);
  const NetlistSolution& b = std::get<NetlistSolution>(j);
  const double v_scale = largest(b.potentials);
  for (std::size_t node = 2; node <= 4; ++node) {  // a, b and c of the shorted circuit
    expect_close(as_float(a.potentials[node]), b.potentials[2], v_scale,
                 "V(" + shorted.nodes[node - 1] + ")");
  }
  const double i_scale = largest(b.currents);
  expect_close(as_float(a.currents[0]), b.currents[0], i_scale, "I(V1)");
  // R0 carries what flows on into R2 and L1; L0 what flows into R2.
  expect_close(as_float(a.currents[2]), b.currents[2] + b.currents[3], i_scale, "I(R0)");
  expect_close(as_float(a.currents[3]), b.currents[2], i_scale, "I(L0)");
  EXPECT_EQ(a.voltages[2], Complex{});
  EXPECT_EQ(a.currents[5], Complex{});  // C1 is shorted out
  expect_laws(shorted, a);
}

// The branch lines' circuits written as netlists: the same numbers by both
// programs, within n 2^-23 relative, n the number of nodes.
struct BranchCase {
  const char* name;
  const char* file;  // a steady file of branch lines
};

class BranchLinesAndNetlist : public ::testing::TestWithParam<BranchCase> {};

TEST_P(BranchLinesAndNetlist, GiveTheSameNumbers) {
  const std::vector<RunFileLine> lines = lines_of(GetParam().file);
  auto circuit = read_steady_circuit(lines);
  ASSERT_TRUE(std::holds_alternative<SteadyCircuit>(circuit)) << std::get<RunFileFailure>(circuit).message;
  const SteadyCircuit& c = std::get<SteadyCircuit>(circuit);
  Outcome<SteadyState> branch_state = solve_steady_state(c);
  ASSERT_TRUE(branch_state.ok());
  const SteadyState& b = branch_state.value();

  const std::string written = netlist_from_branch_lines(c);
  const Netlist netlist = read(written);
  const std::vector<double> f = analysis_frequencies(netlist);
  ASSERT_EQ(f.size(), 1u) << written;
  auto solved = solve_netlist(netlist, f.front());
  ASSERT_TRUE(std::holds_alternative<NetlistSolution>(solved)) << std::get<NetlistFault>(solved).message;
  const NetlistSolution& s = std::get<NetlistSolution>(solved);

  const int n = c.counts.independent_nodes();
  const double relative = n * std::ldexp(1.0, -23);
  std::vector<Complex> potentials;
  for (int i = 0; i < n; ++i) {
    potentials.emplace_back(b.potentials[static_cast<std::size_t>(i)].re,
                            b.potentials[static_cast<std::size_t>(i)].im);
  }
  const double v_scale = largest(potentials);
  // Node k of the branch lines is the node named "k".
  for (int i = 1; i <= n; ++i) {
    const auto named = std::find(netlist.nodes.begin(), netlist.nodes.end(), std::to_string(i));
    ASSERT_NE(named, netlist.nodes.end()) << i;
    const Complex ours = as_float(s.potentials[static_cast<std::size_t>(named - netlist.nodes.begin() + 1)]);
    EXPECT_LE(std::abs(ours - potentials[static_cast<std::size_t>(i - 1)]), relative * v_scale)
        << "F" << i << ": " << ours << " against " << potentials[static_cast<std::size_t>(i - 1)];
  }
  // Branch k's current is the current of its first element; the currents
  // are compared beside the largest of them.
  double i_scale = 0.0;
  for (int k = 1; k <= c.counts.branches; ++k) {
    const expr::ComplexValue i = b.current[static_cast<std::size_t>(k - 1)];
    i_scale = std::max(i_scale, std::abs(Complex(i.re, i.im)));
  }
  for (int k = 1; k <= c.counts.branches; ++k) {
    const Complex expected(b.current[static_cast<std::size_t>(k - 1)].re,
                           b.current[static_cast<std::size_t>(k - 1)].im);
    std::size_t element = 0;
    while (element < netlist.elements.size() &&
           netlist.elements[element].name.substr(1) != std::to_string(k)) {
      ++element;
    }
    ASSERT_LT(element, netlist.elements.size());
    const Complex got = listed_current(netlist.elements[element], as_float(s.currents[element]));
    // The branch current flows from a to b, whichever element carries it.
    EXPECT_LE(std::abs(got - expected), relative * i_scale)
        << "I" << k << ": " << got << " against " << expected;
  }

  // The netlist run through the simulator gives the branch program's potentials.
  if (ngspice_program().empty()) GTEST_SKIP() << "ngspice is not installed: the written netlist is not run";
  std::string body = written.substr(0, written.rfind(".end"));
  std::string vectors;
  for (int i = 1; i <= n; ++i) vectors += "v(" + std::to_string(i) + ") ";
  const bool ac = netlist.analysis == Analysis::kAc;
  const auto reference = ngspice_reference(body, vectors, ac);
  ASSERT_TRUE(reference.has_value()) << "ngspice gave no numbers for\n" << written;
  ASSERT_EQ(reference->size(), 1u);
  for (int i = 1; i <= n; ++i) {
    expect_close(potentials[static_cast<std::size_t>(i - 1)],
                 reference->front().values[static_cast<std::size_t>(i - 1)], v_scale,
                 "written netlist, V(" + std::to_string(i) + ")");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Circuits, BranchLinesAndNetlist,
    ::testing::Values(
        BranchCase{"TwoBranchesDc", "branches = 2\nnodes = 2\n1 0 10 10\n1 0 10\n"},
        BranchCase{"HelpExampleAc",
                   "branches = 4\nnodes = 3\nsources = 1\n1 2 10-j30 -100<30\n2 0 20+j10\n1 0 5 12\n"
                   "2 1 -j8\n0 2 j.5\n"},
        BranchCase{"SourcesAndReactances",
                   "branches = 5\nnodes = 4\nsources = 2\n0 1 2+j3 10<20\n1 2 j4\n2 3 5-j2 3\n3 0 7\n"
                   "1 3 1-j1\n0 2 1\n3 1 j2\n"}),
    [](const ::testing::TestParamInfo<BranchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace jcalc::package::circuits
