#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "expr/expression_workspace.h"
#include "package/circuits/parse_circuit_text.h"
#include "package/circuits/solve_steady_state.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using expr::ComplexValue;
using Complex = std::complex<double>;

Complex c(ComplexValue z) { return {z.re, z.im}; }

SteadyCounts counts(int branches, int nodes, int sources = 0, int load = 0,
                    ComplexValue load_impedance = {}) {
  SteadyCounts k;
  k.branches = branches;
  k.nodes = nodes;
  k.sources = sources;
  k.load = load;
  k.load_impedance = load_impedance;
  return k;
}

Outcome<SteadyCircuit> parse(const std::vector<std::string>& data, const SteadyCounts& k) {
  expr::ExpressionWorkspace ws;
  return parse_circuit_text(prepare_circuit_lines(data, k), k, ws);
}

SteadyCircuit parsed(const std::vector<std::string>& data, const SteadyCounts& k) {
  Outcome<SteadyCircuit> circuit = parse(data, k);
  if (!circuit.ok()) {
    const ProgramError& e = circuit.error();
    ADD_FAILURE() << "parse failed: " << text::utf8(e.message);
    return SteadyCircuit{};
  }
  return circuit.value();
}

SteadyState solved(const std::vector<std::string>& data, const SteadyCounts& k) {
  Outcome<SteadyState> state = solve_steady_state(parsed(data, k));
  if (!state.ok()) {
    const ProgramError& e = state.error();
    ADD_FAILURE() << "solve failed: " << text::utf8(e.message);
    return SteadyState{};
  }
  return state.value();
}

void expect_near(ComplexValue z, Complex expected, double tolerance = 1e-5) {
  EXPECT_NEAR(z.re, expected.real(), tolerance * (1.0 + std::abs(expected)));
  EXPECT_NEAR(z.im, expected.imag(), tolerance * (1.0 + std::abs(expected)));
}

TEST(SteadyState, TwoBranchDcCircuit) {
  const SteadyState s = solved({"1 0 10 10", "1 0 10"}, counts(2, 2));
  EXPECT_EQ(s.n, 1);
  expect_near(s.matrix[0], 0.2);
  expect_near(s.rhs[0], -1.0);
  expect_near(s.potentials[0], -5.0);
  expect_near(s.current[0], 0.5);
  expect_near(s.current[1], -0.5);
  expect_near(s.voltage[0], 5.0);
  expect_near(s.voltage[1], -5.0);
  expect_near(s.impedance_power[0], 2.5);
  expect_near(s.impedance_power[1], 2.5);
  expect_near(s.emf_power[0], 5.0);
  expect_near(s.emf_power[1], 0.0);
  expect_near(s.balance, 5.0);
  EXPECT_TRUE(s.dc);
  EXPECT_EQ(s.two_terminal, TwoTerminal::kNone);
}

TEST(SteadyState, BranchAndSourceValuesAsTyped) {
  // The help text's example: impedance 10 - j30, EMF -(100 at 30°) = 100 at -150°.
  const SteadyCircuit help = parsed({"1 2 10-j30 -100<30", "1 0 5", "2 0 5"}, counts(3, 3));
  EXPECT_EQ(help.branches[0].from, 1);
  EXPECT_EQ(help.branches[0].to, 2);
  expect_near(help.branches[0].z, {10.0, -30.0});
  expect_near(help.branches[0].e, std::polar(100.0, -150.0 * std::acos(-1.0) / 180.0));
  // A line that ends after Z has E = 0; a source line "1 0" has J = 0; the
  // blanks between parts of one complex number are allowed.
  const SteadyCircuit plain = parsed({"1 0 100 -j50", "1 0", "0 1 j.5"}, counts(1, 2, 2));
  expect_near(plain.branches[0].z, {100.0, -50.0});
  expect_near(plain.branches[0].e, 0.0);
  expect_near(plain.sources[0].j, 0.0);
  expect_near(plain.sources[1].j, {0.0, 0.5});
}

TEST(SteadyState, EmfIsAnExpressionOverTheVariables) {
  expr::ExpressionWorkspace ws;
  ws.variables[static_cast<std::size_t>(expr::variable_index('a') - 1)] = {2.0f, 0.0f};
  const std::string text = "x+1";
  std::copy(text.begin(), text.end(), ws.text.begin());
  ws.text_length = static_cast<std::int16_t>(text.size());
  const SteadyCounts k = counts(1, 2);
  const std::vector<std::string> data = {"1 0 10 3*a+j"};
  Outcome<SteadyCircuit> circuit = parse_circuit_text(prepare_circuit_lines(data, k), k, ws);
  ASSERT_TRUE(circuit.ok());
  expect_near(circuit.value().branches[0].e, {6.0, 1.0});
  // The user's expression is where it was.
  EXPECT_EQ(ws.text_length, 3);
  EXPECT_EQ(std::string(ws.text.data(), 3), "x+1");
  // A sign after Z ends it and starts the EMF.
  const SteadyCircuit signed_emf = parsed({"1 0 10-5"}, k);
  expect_near(signed_emf.branches[0].z, 10.0);
  expect_near(signed_emf.branches[0].e, -5.0);
}

TEST(SteadyState, CurrentSourceMovesTheRightHandSides) {
  // "3 5 j.5" lowers node 3's right-hand side by j0.5 and raises node 5's.
  std::vector<std::string> data;
  for (int node = 1; node <= 5; ++node) data.push_back(std::to_string(node) + " 0 1");
  data.push_back("3 5 j.5");
  const SteadyState s = solved(data, counts(5, 6, 1));
  for (int node = 1; node <= 5; ++node) {
    const Complex expected = node == 3 ? Complex(0, -0.5) : node == 5 ? Complex(0, 0.5) : Complex(0, 0);
    expect_near(s.rhs[static_cast<std::size_t>(node - 1)], expected);
  }
  // Its power: (V5 - V3) conj(J).
  expect_near(s.source_power[0], (c(s.potentials[4]) - c(s.potentials[2])) * std::conj(Complex(0, 0.5)));
  EXPECT_FALSE(s.dc);
}

TEST(SteadyState, BranchesThatJoinNothing) {
  struct Case {
    const char* line;
  } cases[] = {
      {"0 0 10 5"},  // both ends at the base node
      {"1 1 10 5"},  // from a node to itself
  };
  for (const Case& tc : cases) {
    const SteadyState s = solved({"0 1 4 8", "1 0 4", tc.line}, counts(3, 2));
    // The rest of the circuit as if the branch were not there: F1 = 4.
    expect_near(s.potentials[0], 4.0);
    expect_near(s.matrix[0], 0.5);
    expect_near(s.rhs[0], 2.0);
    // Its voltage is its EMF, its current E/Z.
    expect_near(s.voltage[2], 5.0);
    expect_near(s.current[2], 0.5);
  }
}

TEST(SteadyState, SelfLoopLeavesThePotentialsAlone) {
  // With the self-loop's admittance on the diagonal F1 would be 3.158; the
  // circuit has F1 = 4.
  const SteadyState s = solved({"0 1 2 6", "1 0 4", "1 1 5 10"}, counts(3, 2));
  expect_near(s.potentials[0], 4.0);
  expect_near(s.current[0], 1.0);
  expect_near(s.current[1], 1.0);
  expect_near(s.current[2], 2.0);
}

TEST(SteadyState, SingularAndSolvableNodeEquations) {
  // Nothing connected to node 1.
  Outcome<SteadyState> lone = solve_steady_state(parsed({"0 0 10 5"}, counts(1, 2)));
  ASSERT_FALSE(lone.ok());
  EXPECT_EQ(text::utf8(lone.error().message), "  vienādojumu sistēmai nav atrisinājuma !");
  // Two nodes joined to each other but not to the base node.
  Outcome<SteadyState> floating = solve_steady_state(parsed({"1 2 10 5", "2 1 5", "0 0 1"}, counts(3, 3)));
  ASSERT_FALSE(floating.ok());
  // A ladder of 20 MΩ branches has admittances of 5e-8, below an absolute
  // pivot limit of 2^-23, and is solvable all the same.
  for (const char* r : {"8e6", "20e6", "1e12"}) {
    const std::string z = r;
    const SteadyState s = solved({"1 0 " + z + " 10", "1 2 " + z, "2 0 " + z}, counts(3, 3));
    expect_near(s.potentials[0], -20.0 / 3.0);
    expect_near(s.potentials[1], -10.0 / 3.0);
  }
}

// Series loops whose impedances span up to nine decades, the EMF of 10 in the
// first branch: the node equations are badly scaled but well conditioned once
// each row is scaled, and are solved. The reference is the loop current
// E / sum Z and the potential left behind each impedance, in double.
TEST(SteadyState, WideScaleLoopsAreSolved) {
  const std::vector<std::vector<std::string>> loops = {
      {"1e-3", "1e6", "1e6"},  // F1 = 10.00, F2 = 5.000
      {"1e-3", "1", "1e3", "1e6"},
      {"1e6", "1e3", "1", "1e-3"},
      {"1e-3", "1e3", "1e6", "1e3", "1e-3"},
      {"j1e-3", "1e3-j1e3", "-j1e6", "1e2"},
      {"1e-3+j1e-3", "1e6-j2e6", "1e2+j1e5"},
  };
  const Complex emf = 10.0;
  for (const std::vector<std::string>& z : loops) {
    const int branches = static_cast<int>(z.size());
    SCOPED_TRACE(::testing::PrintToString(z));
    std::vector<std::string> data;
    Complex total = 0.0;
    std::vector<Complex> impedance;
    for (int k = 1; k <= branches; ++k) {
      const std::string& zk = z[static_cast<std::size_t>(k - 1)];
      data.push_back(std::to_string(k - 1) + " " + std::to_string(k == branches ? 0 : k) + " " + zk +
                     (k == 1 ? " 10" : ""));
      impedance.push_back(c(parsed({"1 0 " + zk}, counts(1, 2)).branches[0].z));
      total += impedance.back();
    }
    const SteadyState s = solved(data, counts(branches, branches));
    const Complex current = emf / total;
    Complex potential = emf;
    for (int node = 1; node < branches; ++node) {
      SCOPED_TRACE(node);
      potential -= current * impedance[static_cast<std::size_t>(node - 1)];
      const Complex f = c(s.potentials[static_cast<std::size_t>(node - 1)]);
      EXPECT_LE(std::abs(f - potential), 1e-5 * std::abs(potential)) << f << " vs " << potential;
    }
  }
}

TEST(SteadyState, DcTestFollowsTheCurrents) {
  EXPECT_TRUE(solved({"1 0 10 10", "1 0 10"}, counts(2, 2)).dc);
  EXPECT_FALSE(solved({"1 0 10 10", "1 0 j10"}, counts(2, 2)).dc);
  EXPECT_FALSE(solved({"1 0 10 10", "1 0 10", "1 0 j"}, counts(2, 2, 1)).dc);
}

TEST(SteadyState, TwoTerminalNetwork) {
  // Source 12 V behind 2 Ω, 6 Ω to ground, load branch 3 Ω: Thevenin
  // Ut = 9, Zin = 1.5, Iīs = 6.
  const std::vector<std::string> data = {"0 1 2 12", "1 0 6", "1 0 3"};
  for (const ComplexValue zsl : {ComplexValue{3.0f, 0.0f}, ComplexValue{10.0f, 5.0f}}) {
    const SteadyState s = solved(data, counts(3, 2, 0, 3, zsl));
    ASSERT_EQ(s.two_terminal, TwoTerminal::kComputed);
    expect_near(s.open_voltage, 9.0);
    expect_near(s.input_impedance, 1.5);  // whatever the plot's load impedance is
    expect_near(s.short_circuit, 6.0);
    // Ut / (Zin + Z(kL)) reproduces the load current.
    expect_near(s.current[2], 9.0 / 4.5);
    Outcome<PlotCurve> curve = load_current_curve(s);
    ASSERT_TRUE(curve.ok());
    const PlotCurve& p = curve.value();
    ASSERT_EQ(p.abscissa.size(), 101u);
    EXPECT_EQ(p.argument, 'Z');
    EXPECT_EQ(text::utf8(p.label), "  I(Zsl) ");
    // Zi = Zsl (i - 1) 0.25, from 0 to 25 Zsl.
    EXPECT_EQ(p.abscissa[0].re, 0.0f);
    EXPECT_NEAR(p.abscissa[100].re, 25.0 * std::abs(c(zsl)), 1e-4);
    expect_near(p.ordinate[0], 6.0);  // the short-circuit current
    expect_near(p.ordinate[4], 9.0 / (1.5 + c(zsl)));
  }
  // An open-circuit voltage of exactly 0: no two-terminal results.
  const SteadyState zero = solved({"1 0 6", "1 0 3"}, counts(2, 2, 0, 2, {3.0f, 0.0f}));
  EXPECT_EQ(zero.two_terminal, TwoTerminal::kZeroVoltage);
  EXPECT_FALSE(load_current_curve(zero).ok());
  // The load branch's own EMF counts in Ut.
  const SteadyState own = solved({"1 0 6", "1 0 3 4"}, counts(2, 2, 0, 2, {3.0f, 0.0f}));
  ASSERT_EQ(own.two_terminal, TwoTerminal::kComputed);
  expect_near(own.open_voltage, 4.0);
  expect_near(own.input_impedance, 6.0);
  // A network whose input impedance is lost in the load's in single
  // precision (1 mΩ against 1 MΩ): Zin is exactly 0 and Iīs would be
  // infinite, so no two-terminal results are given.
  const SteadyState stiff = solved({"0 1 1e-3 1", "1 0 1e6"}, counts(2, 2, 0, 2, {1e6f, 0.0f}));
  EXPECT_EQ(stiff.two_terminal, TwoTerminal::kZeroInputImpedance);
}

TEST(SteadyState, ParseErrorsPointAtTheirColumn) {
  struct Case {
    std::vector<std::string> data;
    SteadyCounts k;
    int line;
    int column;  // in the line, prefix included; the message counts from 10
  } cases[] = {
      {{"1 2 10"}, counts(1, 2), 1, 12},                // node n + 1
      {{"1 0 10,5"}, counts(1, 2), 1, 16},              // the comma
      {{"1 0 10", "1 0 0,5"}, counts(1, 2, 1), 2, 15},  // the comma in a source line
      {{"1 0 10", "3 5 0,5"}, counts(1, 2, 1), 2, 15},  // the comma comes first
      {{""}, counts(1, 2), 1, 10},                      // blank
      {{"1 0 10", ""}, counts(1, 2, 1), 2, 10},         // blank source line
      {{"1"}, counts(1, 2), 1, 11},                     // no to-node
      {{"1 0"}, counts(1, 2), 1, 13},                   // no impedance
      {{"1 0 x"}, counts(1, 2), 1, 14},                 // no number
      {{"1 0 1.2.3"}, counts(1, 2), 1, 18},             // malformed: where the scan stopped
      {{"1 0 0"}, counts(1, 2), 1, 14},                 // impedance 0
      {{"1 0 10 5+"}, counts(1, 2), 1, 18},             // the EMF expression's fault
      {{"1 0 10 1/0"}, counts(1, 2), 1, 17},            // an EMF that fails: its first column
      {{"-1 0 10"}, counts(1, 2), 1, 10},               // negative node
      {{"1234567890 0 10"}, counts(1, 2), 1, 10},       // longer than nine characters
      {{"1 0 10", "1 0 x"}, counts(1, 2, 1), 2, 14},    // bad J
      // A character glued to Z or J is a bad number at its column, and so is
      // text after J.
      {{"1 0 10", "0 1 0;5"}, counts(1, 2, 1), 2, 15},
      {{"1 0 10", "0 1 5O"}, counts(1, 2, 1), 2, 15},
      {{"1 0 10", std::string("0 1 5\0x", 7)}, counts(1, 2, 1), 2, 15},
      {{"1 0 10", "0 1 5-j2 7"}, counts(1, 2, 1), 2, 19},
      {{"1 0 10O"}, counts(1, 2), 1, 16},
      {{"1 0 10-j5;2 3"}, counts(1, 2), 1, 19},
  };
  for (const Case& tc : cases) {
    Outcome<SteadyCircuit> circuit = parse(tc.data, tc.k);
    ASSERT_FALSE(circuit.ok()) << tc.data.back();
    const ProgramError& e = circuit.error();
    EXPECT_EQ(e.line, tc.line) << tc.data.back();
    EXPECT_EQ(e.column, tc.column) << tc.data.back();
    EXPECT_EQ(e.message, bad_number_text(tc.line, tc.column - 9)) << tc.data.back();
  }
}

TEST(SteadyState, CountsBeyondTheTablesAreRefused) {
  struct Case {
    SteadyCounts k;
    int item;
  } cases[] = {
      {counts(21, 2), 1},    {counts(0, 2), 1},     {counts(2, 1), 2},       {counts(2, 22), 2},
      {counts(2, 2, 21), 3}, {counts(12, 2, 9), 3}, {counts(2, 2, 0, 3), 4}, {counts(2, 2, 0, -1), 4},
  };
  for (const Case& tc : cases) {
    const std::optional<ProgramError> refused = check_steady_counts(tc.k);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->line, tc.item);
    EXPECT_FALSE(parse({"1 0 1"}, tc.k).ok());
  }
  EXPECT_FALSE(check_steady_counts(counts(10, 21, 10, 10)).has_value());
}

// Random connected circuits: a spanning path joins every node to the base
// node, further branches and current sources go between random nodes; every
// impedance has a positive real part.
struct RandomCircuit {
  std::vector<std::string> data;
  SteadyCounts k;
};

RandomCircuit random_circuit(std::mt19937& rng, bool ac) {
  std::uniform_int_distribution<int> node_count(2, 8);
  std::uniform_real_distribution<double> value(0.5, 50.0);
  std::uniform_real_distribution<double> signed_value(-20.0, 20.0);
  RandomCircuit rc;
  const int nodes = node_count(rng);
  const int n = nodes - 1;
  std::uniform_int_distribution<int> node(0, n);
  const auto number = [](double v) { return std::to_string(v); };
  const auto complex_text = [&](double re, double im) {
    return ac ? number(re) + (im < 0 ? "-j" : "+j") + number(std::fabs(im)) : number(re);
  };
  for (int j = 1; j <= n; ++j) {
    rc.data.push_back(std::to_string(j - 1) + " " + std::to_string(j) + " " +
                      complex_text(value(rng), signed_value(rng)) + " " +
                      complex_text(signed_value(rng), signed_value(rng)));
  }
  const int extra = std::uniform_int_distribution<int>(0, 20 - n - 3)(rng);
  for (int i = 0; i < extra; ++i) {
    rc.data.push_back(std::to_string(node(rng)) + " " + std::to_string(node(rng)) + " " +
                      complex_text(value(rng), signed_value(rng)) +
                      (i % 2 == 0 ? " " + complex_text(signed_value(rng), signed_value(rng)) : ""));
  }
  const int branches = static_cast<int>(rc.data.size());
  const int sources = std::uniform_int_distribution<int>(0, 20 - branches)(rng);
  for (int m = 0; m < sources; ++m) {
    rc.data.push_back(std::to_string(node(rng)) + " " + std::to_string(node(rng)) + " " +
                      complex_text(signed_value(rng), signed_value(rng)));
  }
  rc.k = counts(branches, nodes, sources);
  return rc;
}

TEST(SteadyState, KirchhoffAndPowerBalanceOnGeneratedCircuits) {
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 300; ++trial) {
    const RandomCircuit rc = random_circuit(rng, trial % 2 == 1);
    const SteadyCircuit circuit = parsed(rc.data, rc.k);
    Outcome<SteadyState> outcome = solve_steady_state(circuit);
    ASSERT_TRUE(outcome.ok()) << trial;
    const SteadyState& s = outcome.value();
    const int n = rc.k.independent_nodes();
    // Single precision against the circuit's own scale: the largest current
    // an EMF drives through its impedance, or a source gives, and the power
    // that goes with it (a circuit whose currents cancel to nearly 0 still
    // has the rounding of its potentials).
    double current_scale = 0.0;
    double voltage_scale = 0.0;
    for (int b = 0; b < rc.k.branches; ++b) {
      const SteadyBranch& br = circuit.branches[static_cast<std::size_t>(b)];
      current_scale = std::max(current_scale, std::abs(c(br.e)) / std::abs(c(br.z)));
      voltage_scale = std::max(voltage_scale, std::abs(c(br.e)));
    }
    for (int m = 0; m < rc.k.sources; ++m) {
      current_scale = std::max(current_scale, std::abs(c(circuit.sources[static_cast<std::size_t>(m)].j)));
    }
    for (int i = 0; i < n; ++i)
      voltage_scale = std::max(voltage_scale, std::abs(c(s.potentials[static_cast<std::size_t>(i)])));
    const double power_scale = current_scale * voltage_scale;
    // Kirchhoff's current law: what leaves each node through branches and
    // sources is 0.
    for (int node = 1; node <= n; ++node) {
      Complex sum = 0.0;
      for (int b = 0; b < rc.k.branches; ++b) {
        const SteadyBranch& br = circuit.branches[static_cast<std::size_t>(b)];
        const Complex i = c(s.current[static_cast<std::size_t>(b)]);
        if (br.from == node) sum += i;
        if (br.to == node) sum -= i;
      }
      for (int m = 0; m < rc.k.sources; ++m) {
        const CurrentSource& src = circuit.sources[static_cast<std::size_t>(m)];
        if (src.from == node) sum += c(src.j);
        if (src.to == node) sum -= c(src.j);
      }
      EXPECT_LE(std::abs(sum), 1e-5 * current_scale) << "trial " << trial << " node " << node;
    }
    // The power balance: the impedances take what the EMFs and current
    // sources give.
    Complex given = 0.0;
    for (int b = 0; b < rc.k.branches; ++b) given += c(s.emf_power[static_cast<std::size_t>(b)]);
    for (int m = 0; m < rc.k.sources; ++m) given += c(s.source_power[static_cast<std::size_t>(m)]);
    EXPECT_LE(std::abs(c(s.balance) - given), 1e-5 * rc.k.lines() * power_scale) << "trial " << trial;
  }
}

}  // namespace
}  // namespace jcalc::package::circuits
