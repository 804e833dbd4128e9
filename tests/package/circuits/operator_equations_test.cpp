#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "package/circuits/branch_image.h"
#include "package/circuits/characteristic.h"
#include "package/circuits/forced_coefficients.h"
#include "package/circuits/inverse_transform.h"
#include "package/circuits/parse_branch_lines.h"
#include "package/circuits/right_hand_sides.h"
#include "package/circuits/source_image.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using Complex = std::complex<double>;

std::vector<double> coefficients_of(const Polynomial& p) {
  return std::vector<double>(p.coefficients().begin(), p.coefficients().end());
}

Outcome<TransientCircuit> parse(const std::vector<std::string>& data, int nodes) {
  const int nb = static_cast<int>(data.size());
  return parse_branch_lines(prepare_branch_lines(data, nb), nb, nodes);
}

struct Built {
  TransientCircuit circuit;
  Characteristic ch;
};

Built build(const std::vector<std::string>& data, int nodes) {
  Outcome<TransientCircuit> parsed = parse(data, nodes);
  EXPECT_TRUE(parsed.ok());
  Built b{parsed.value(), {}};
  Outcome<Characteristic> ch = build_characteristic(b.circuit);
  if (!ch.ok()) {
    const ProgramError& e = ch.error();
    ADD_FAILURE() << text::utf8(e.message);
    return b;
  }
  b.ch = ch.value();
  return b;
}

TEST(OperatorEquations, BranchLinesAndTheirImpedances) {
  // The help text's branch: R = 10, L = 0, C = 1e-6, so P(p) = 1e6 + 10 p.
  const Built help = build({"0 1 10 0 1e-6", "1 0 5"}, 2);
  const TransientBranch& b = help.circuit.branch(1);
  EXPECT_EQ(b.from, 0);
  EXPECT_EQ(b.to, 1);
  EXPECT_EQ(b.r, 10.0f);
  EXPECT_EQ(b.l, 0.0f);
  EXPECT_EQ(b.c, 1e-6f);
  EXPECT_TRUE(b.has_c);
  EXPECT_FALSE(b.has_l);
  ASSERT_EQ(b.impedance.count(), 2);
  EXPECT_DOUBLE_EQ(b.impedance[0], 1.0 / static_cast<double>(1e-6f));
  EXPECT_DOUBLE_EQ(b.impedance[1], 10.0);
  struct Case {
    const char* line;
    std::vector<double> p;
    bool has_c;
    bool has_l;
  } cases[] = {
      {"1 0", {}, false, false},                                               // a short circuit
      {"1 0 0 2", {0, 0, 2}, false, true},                                     // L only
      {"1 0 3 2", {0, 3, 2}, false, true}, {"1 0 0 0 0.5", {2}, true, false},  // C only: count 1
      {"1 0 4", {0, 4}, false, false},
  };
  for (const Case& c : cases) {
    const Built one = build({"0 1 1", c.line}, 2);
    EXPECT_EQ(coefficients_of(one.circuit.branch(2).impedance), c.p) << c.line;
    EXPECT_EQ(one.circuit.branch(2).has_c, c.has_c) << c.line;
    EXPECT_EQ(one.circuit.branch(2).has_l, c.has_l) << c.line;
  }
}

TEST(OperatorEquations, BranchLineErrors) {
  struct Case {
    std::vector<std::string> data;
    int nodes;
    int line;
    int column;
  } cases[] = {
      {{""}, 2, 1, 10},
      {{"0 1 1,5"}, 2, 1, 15},
      {{"0 2 1"}, 2, 1, 12},  // node n + 1
      {{"0"}, 2, 1, 11},      // no to-node
      {{"0 1 x"}, 2, 1, 14},
      {{"0 1 10x"}, 2, 1, 16},      // a number ends at a blank
      {{"0 1 1 2 3 4"}, 2, 1, 20},  // text after C
      {{"0 1 1", "1 0 1.2.3"}, 2, 2, 18},
      {{"0 1 10;5"}, 2, 1, 16},                       // glued to R
      {{"0 1 1 0 1O"}, 2, 1, 19},                     // glued to C
      {{std::string("0 1 1 0 1\0x", 11)}, 2, 1, 19},  // a NUL byte after C
  };
  for (const Case& c : cases) {
    Outcome<TransientCircuit> parsed = parse(c.data, c.nodes);
    ASSERT_FALSE(parsed.ok()) << c.data.back();
    const ProgramError& e = parsed.error();
    EXPECT_EQ(e.line, c.line) << c.data.back();
    EXPECT_EQ(e.column, c.column) << c.data.back();
    EXPECT_EQ(e.message, bad_number_text(c.line, c.column - 9)) << c.data.back();
  }
  // A sign ends a number and starts the next: R = 10, L = -5.
  const Outcome<TransientCircuit> signed_values = parse({"0 1 10-5"}, 2);
  ASSERT_TRUE(signed_values.ok());
  EXPECT_EQ(signed_values.value().branch(1).r, 10.0f);
  EXPECT_EQ(signed_values.value().branch(1).l, -5.0f);
  EXPECT_FALSE(parse({"0 1 1"}, 10).ok());  // nine nodes at most
  const std::vector<std::string> ten(10, "0 1 1");
  EXPECT_FALSE(parse(ten, 2).ok());  // nine branches at most
}

TEST(OperatorEquations, CircuitsTheLoopConstructionRefuses) {
  struct Case {
    std::vector<std::string> data;
    int nodes;
    const char* message;
  } cases[] = {
      {{"0 1 1", "0 2 1"}, 3, "  starp mezgliem 1 un 2 nav zara !"},
      {{"0 1 1"}, 3, "  zaru ir mazāk nekā neatkarīgo mezglu !"},
      {{"0 1", "1 0"}, 2, "  ķēdes vienādojumu determinants ir 0 !"},  // a loop of shorts
  };
  for (const Case& c : cases) {
    Outcome<TransientCircuit> parsed = parse(c.data, c.nodes);
    ASSERT_TRUE(parsed.ok());
    Outcome<Characteristic> ch = build_characteristic(parsed.value());
    ASSERT_FALSE(ch.ok()) << c.message;
    EXPECT_EQ(text::utf8(ch.error().message), c.message);
  }
}

TEST(OperatorEquations, TheTwoNodeRcExample) {
  // R = 1, C = 1 from node 0 to node 1, a short back; a DC source of 1 in
  // branch 1, branch 1 computed.
  Built b = build({"0 1 1 0 1", "1 0"}, 2);
  EXPECT_EQ(b.ch.loops, 1);
  EXPECT_EQ(b.ch.tree[0], 1);
  EXPECT_EQ(b.ch.chords[0], 2);
  EXPECT_EQ(b.ch.loop_entry(1, 1), 1);
  EXPECT_EQ(b.ch.loop_entry(2, 1), 1);
  EXPECT_EQ(b.ch.node_entry(1, 1), -1);
  EXPECT_EQ(b.ch.node_entry(2, 1), 1);
  EXPECT_EQ(coefficients_of(b.ch.delta), (std::vector<double>{1, 1}));  // Δ = 1 + p

  const SourceImage source = dc_image(1, 1.0f);
  Outcome<LoopRightHandSides> rhs = build_right_hand_sides(b.circuit, b.ch, std::span(&source, 1));
  ASSERT_TRUE(rhs.ok());
  const LoopRightHandSides& r = rhs.value();
  EXPECT_EQ(coefficients_of(r.numerator[0]), (std::vector<double>{0, 1}));  // p · 1
  EXPECT_EQ(coefficients_of(r.denominator[0]), (std::vector<double>{0, 1}));
  EXPECT_TRUE(r.flag[0]);
  EXPECT_EQ(coefficients_of(r.common), (std::vector<double>{0, 1}));  // one flagged loop: D = p

  Outcome<Polynomial> f1 = build_numerator(b.circuit, b.ch, r, 1);
  ASSERT_TRUE(f1.ok());
  EXPECT_EQ(coefficients_of(f1.value()), (std::vector<double>{0, 1}));

  Outcome<BranchImage> image = branch_image(b.circuit, b.ch, r, 1, CancellationOrder::kTransient);
  ASSERT_TRUE(image.ok());
  // 1/(1 + p) once p is cancelled.
  EXPECT_EQ(coefficients_of(image.value().f1), (std::vector<double>{1}));
  EXPECT_EQ(coefficients_of(image.value().f2), (std::vector<double>{1, 1}));

  Outcome<TimeFunction> time = inverse_transform(image.value().f1, image.value().f2);
  ASSERT_TRUE(time.ok());
  const Expansion& e = time.value().expansion;
  ASSERT_EQ(e.roots.size(), 1u);
  EXPECT_EQ(e.roots[0].re, -1.0f);
  EXPECT_EQ(e.roots[0].im, 0.0f);
  EXPECT_EQ(e.coefficients[0].re, 1.0f);
  EXPECT_EQ(e.coefficients[0].im, 0.0f);

  // The forced mode: D = p cancels against F1 = p and nothing is left.
  Outcome<ForcedResult> forced = forced_coefficients(f1.value(), r.common, b.ch.delta);
  ASSERT_TRUE(forced.ok());
  EXPECT_EQ(forced.value().d.degree(), 0);
  EXPECT_TRUE(forced.value().expansion.roots.empty());
}

TEST(OperatorEquations, LoopsWithTheSameDenominatorShareIt) {
  // Two loops, each through one DC source: D is p, not p·p, and the loop
  // denominators become 1.
  Built b = build({"0 1 1", "1 0 2", "1 0 3"}, 2);
  ASSERT_EQ(b.ch.loops, 2);
  const SourceImage sources[] = {dc_image(2, 4.0f), dc_image(3, 6.0f)};
  Outcome<LoopRightHandSides> rhs = build_right_hand_sides(b.circuit, b.ch, sources);
  ASSERT_TRUE(rhs.ok());
  const LoopRightHandSides& r = rhs.value();
  EXPECT_EQ(coefficients_of(r.common), (std::vector<double>{0, 1}));
  EXPECT_EQ(coefficients_of(r.denominator[0]), (std::vector<double>{1}));
  EXPECT_EQ(coefficients_of(r.denominator[1]), (std::vector<double>{1}));
  // The circuit is resistive: branch 1 carries a constant current from t = 0,
  // the image's only pole is p = 0.
  Outcome<BranchImage> image = branch_image(b.circuit, b.ch, r, 1, CancellationOrder::kTransient);
  ASSERT_TRUE(image.ok());
  Outcome<TimeFunction> time = inverse_transform(image.value().f1, image.value().f2);
  ASSERT_TRUE(time.ok());
  const Expansion& e = time.value().expansion;
  ASSERT_EQ(e.roots.size(), 1u);
  EXPECT_EQ(e.roots[0].re, 0.0f);
  // By the node law at node 1, with the EMFs acting towards node 0:
  // (V1 + 4)/2 + (V1 + 6)/3 + V1 = 0, and I1 = -V1.
  const double v1 = (4.0 / 2.0 + 6.0 / 3.0) / (1.0 + 1.0 / 2.0 + 1.0 / 3.0);
  EXPECT_NEAR(e.coefficients[0].re, v1, 1e-6);
}

TEST(OperatorEquations, SourcePolesAppearOnceInTheCommonDenominator) {
  // An AC source in the tree branch, which both loops run through, and a
  // source 1/(p + 3) in one chord: the loop denominators p² + ω² and
  // (p² + ω²)(p + 3) differ, and their product would hold p² + ω² twice, a
  // repeated root of F2 and of the forced mode's D.
  Built b = build({"0 1 2", "1 0 1 0 0.5", "1 0 3 0.2"}, 2);
  const SourceImage sources[] = {sinusoid_image(1, 10.0f, 0.5f, 0.0f, 0.0f),
                                 SourceImage{3, Polynomial{1.0}, Polynomial{3.0, 1.0}}};
  Outcome<LoopRightHandSides> rhs = build_right_hand_sides(b.circuit, b.ch, sources);
  ASSERT_TRUE(rhs.ok());
  const LoopRightHandSides& r = rhs.value();
  EXPECT_EQ(r.common.degree(), 3);
  const double omega = 2.0 * std::acos(-1.0) / static_cast<double>(0.5f);
  for (int kc = 1; kc <= 3; ++kc) {
    Outcome<BranchImage> image = branch_image(b.circuit, b.ch, r, kc, CancellationOrder::kTransient);
    ASSERT_TRUE(image.ok());
    Outcome<TimeFunction> time = inverse_transform(image.value().f1, image.value().f2);
    EXPECT_TRUE(time.ok()) << "branch " << kc;
    Outcome<Polynomial> f1 = build_numerator(b.circuit, b.ch, r, kc);
    ASSERT_TRUE(f1.ok());
    Outcome<ForcedResult> forced = forced_coefficients(f1.value(), r.common, b.ch.delta);
    ASSERT_TRUE(forced.ok()) << "branch " << kc;
    // The forced component has the source poles ±jω and -3, once each.
    const Expansion& e = forced.value().expansion;
    ASSERT_EQ(e.roots.size(), 3u) << "branch " << kc;
    for (const expr::ComplexValue root : e.roots) {
      const double size = std::abs(Complex(root.re, root.im));
      EXPECT_TRUE(std::fabs(size - omega) < 1e-5 * omega || std::fabs(size - 3.0) < 1e-5) << size;
    }
  }
}

TEST(OperatorEquations, NineParallelRlcBranchesGiveDegreeSixteen) {
  std::vector<std::string> data;
  for (int k = 1; k <= 9; ++k)
    data.push_back("0 1 " + std::to_string(k) + " 0.00" + std::to_string(k) + " 1e-" +
                   std::to_string(k % 4 + 3));
  const Built b = build(data, 2);
  EXPECT_EQ(b.ch.loops, 8);
  EXPECT_EQ(b.ch.delta.degree(), 16);
  EXPECT_FALSE(b.ch.delta.overflowed());
}

TEST(OperatorEquations, InverseTransformCases) {
  struct Case {
    Polynomial f1;
    Polynomial f2;
    std::vector<Complex> roots;
    std::vector<Complex> coefficients;
  } cases[] = {
      {{1.0}, {1.0, 1.0}, {-1.0}, {1.0}},
      // p / (p (1 + p)): both divided by p first
      {{0.0, 1.0}, {0.0, 1.0, 1.0}, {-1.0}, {1.0}},
      // 1 / (p (p + 2)) = (1/2)/p - (1/2)/(p + 2): the zero root first
      {{1.0}, {0.0, 2.0, 1.0}, {0.0, -2.0}, {0.5, -0.5}},
      // ω / (p² + ω²) = sin ωt with ω = 3
      {{3.0}, {9.0, 0.0, 1.0}, {Complex(0, 3), Complex(0, -3)}, {Complex(0, -0.5), Complex(0, 0.5)}},
      // the zero image: the roots with coefficients 0
      {{}, {1.0, 1.0}, {-1.0}, {0.0}},
      // a constant denominator: an impulse at t = 0, nothing for t > 0
      {{2.0}, {4.0}, {}, {}},
  };
  for (const Case& c : cases) {
    Outcome<TimeFunction> time = inverse_transform(c.f1, c.f2);
    ASSERT_TRUE(time.ok());
    const Expansion& e = time.value().expansion;
    ASSERT_EQ(e.roots.size(), c.roots.size());
    for (std::size_t k = 0; k < c.roots.size(); ++k) {
      // The root finder may deliver a pair in either order.
      std::size_t j = 0;
      while (j < c.roots.size() && std::abs(Complex(e.roots[k].re, e.roots[k].im) - c.roots[j]) > 1e-5) ++j;
      ASSERT_LT(j, c.roots.size());
      EXPECT_NEAR(e.coefficients[k].re, c.coefficients[j].real(), 1e-6);
      EXPECT_NEAR(e.coefficients[k].im, c.coefficients[j].imag(), 1e-6);
    }
  }
  // (1 + p)² has a repeated root.
  Outcome<TimeFunction> repeated = inverse_transform(Polynomial{1.0}, Polynomial{1.0, 2.0, 1.0});
  ASSERT_FALSE(repeated.ok());
  EXPECT_EQ(text::utf8(repeated.error().message), "  saucējam ir vairākkārtēja sakne !");
}

// --- the image against an independent node analysis at complex frequencies --

struct GeneratedSource {
  int branch;
  SourceImage image;
};

// Node analysis at p: I_b = Y_b (V_from - V_to + E_b + Q_b/p), Y_b = p/P_b,
// Kirchhoff's current law at every independent node; returns I of each branch.
std::vector<Complex> node_analysis(const TransientCircuit& c, std::span<const SourceImage> sources,
                                   Complex p) {
  const int n = c.independent_nodes();
  const int nb = c.branch_count;
  std::vector<Complex> drive(static_cast<std::size_t>(nb));
  std::vector<Complex> y(static_cast<std::size_t>(nb));
  for (int b = 1; b <= nb; ++b) {
    Complex e = 0.0;
    for (const SourceImage& s : sources) {
      if (s.branch == b) e += evaluate(s.numerator, p) / evaluate(s.denominator, p);
    }
    drive[static_cast<std::size_t>(b - 1)] = e + evaluate(c.branch(b).initial, p) / p;
    y[static_cast<std::size_t>(b - 1)] = p / evaluate(c.branch(b).impedance, p);
  }
  // G V = r, Gaussian elimination with partial pivoting.
  std::vector<std::vector<Complex>> g(static_cast<std::size_t>(n),
                                      std::vector<Complex>(static_cast<std::size_t>(n + 1)));
  for (int b = 1; b <= nb; ++b) {
    const int f = c.branch(b).from;
    const int t = c.branch(b).to;
    const Complex yb = y[static_cast<std::size_t>(b - 1)];
    const Complex jb = yb * drive[static_cast<std::size_t>(b - 1)];
    // Current leaving f: yb (Vf - Vt) + jb.
    for (const auto& [node, sign] : {std::pair{f, 1}, std::pair{t, -1}}) {
      if (node == 0) continue;
      auto& row = g[static_cast<std::size_t>(node - 1)];
      if (f != 0) row[static_cast<std::size_t>(f - 1)] += static_cast<double>(sign) * yb;
      if (t != 0) row[static_cast<std::size_t>(t - 1)] -= static_cast<double>(sign) * yb;
      row[static_cast<std::size_t>(n)] -= static_cast<double>(sign) * jb;
    }
  }
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::abs(g[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]) >
          std::abs(g[static_cast<std::size_t>(pivot)][static_cast<std::size_t>(col)]))
        pivot = r;
    }
    std::swap(g[static_cast<std::size_t>(col)], g[static_cast<std::size_t>(pivot)]);
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const Complex factor = g[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] /
                             g[static_cast<std::size_t>(col)][static_cast<std::size_t>(col)];
      for (int k = col; k <= n; ++k)
        g[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] -=
            factor * g[static_cast<std::size_t>(col)][static_cast<std::size_t>(k)];
    }
  }
  std::vector<Complex> v(static_cast<std::size_t>(n + 1));  // v[0] is the base node
  for (int i = 0; i < n; ++i)
    v[static_cast<std::size_t>(i + 1)] = g[static_cast<std::size_t>(i)][static_cast<std::size_t>(n)] /
                                         g[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)];
  std::vector<Complex> current(static_cast<std::size_t>(nb));
  for (int b = 1; b <= nb; ++b) {
    const TransientBranch& br = c.branch(b);
    current[static_cast<std::size_t>(b - 1)] =
        y[static_cast<std::size_t>(b - 1)] *
        (v[static_cast<std::size_t>(br.from)] - v[static_cast<std::size_t>(br.to)] +
         drive[static_cast<std::size_t>(b - 1)]);
  }
  return current;
}

TEST(OperatorEquations, ImagesAgreeWithNodeAnalysisOnGeneratedCircuits) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 120; ++trial) {
    const int nodes = 2 + trial % 4;  // 2..5
    const int n = nodes - 1;
    const int nb = std::min(9, n + 1 + static_cast<int>(unit(rng) * (9 - n)));
    std::vector<std::string> data;
    const auto element = [&](double probability, double low, double high) {
      return unit(rng) < probability ? low * std::pow(high / low, unit(rng)) : 0.0;
    };
    for (int b = 1; b <= nb; ++b) {
      int from = 0;
      int to = 0;
      if (b <= n) {
        from = b - 1;
        to = b;
        if (unit(rng) < 0.5) std::swap(from, to);
      } else {
        from = static_cast<int>(unit(rng) * nodes);
        to = static_cast<int>(unit(rng) * nodes);
      }
      const double r = 0.5 + 10.0 * unit(rng);
      const double l = element(0.4, 1e-3, 1.0);
      const double c = element(0.4, 1e-4, 1.0);
      data.push_back(std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(r) + " " +
                     std::to_string(l) + " " + std::to_string(c));
    }
    Built b = build(data, nodes);
    // Sources of the three kinds and initial conditions on the reactive elements.
    std::vector<SourceImage> sources;
    const int count = 1 + static_cast<int>(unit(rng) * 3);
    for (int s = 0; s < count; ++s) {
      const int branch = 1 + static_cast<int>(unit(rng) * nb);
      const double kind = unit(rng);
      if (kind < 0.4) {
        sources.push_back(dc_image(branch, static_cast<float>(10.0 * unit(rng) - 5.0)));
      } else if (kind < 0.8) {
        sources.push_back(sinusoid_image(branch, 5.0f, static_cast<float>(0.1 + unit(rng)),
                                         static_cast<float>(unit(rng)), 0.0f));
      } else {
        sources.push_back(SourceImage{branch, Polynomial{1.0, 2.0}, Polynomial{3.0, 1.0, 1.0}});
      }
    }
    for (int k = 1; k <= nb; ++k) {
      TransientBranch& br = b.circuit.branch(k);
      if (br.has_c && unit(rng) < 0.5) br.initial.set(0, -(2.0 * unit(rng) - 1.0));
      if (br.has_l && unit(rng) < 0.5) br.initial.set(1, static_cast<double>(br.l) * (2.0 * unit(rng) - 1.0));
    }
    Outcome<LoopRightHandSides> rhs = build_right_hand_sides(b.circuit, b.ch, sources);
    ASSERT_TRUE(rhs.ok());
    for (const Complex p : {Complex(0.37, 1.3), Complex(-0.21, 2.9), Complex(1.7, -0.4)}) {
      const std::vector<Complex> expected = node_analysis(b.circuit, sources, p);
      for (int kc = 1; kc <= nb; ++kc) {
        for (const CancellationOrder order : {CancellationOrder::kTransient, CancellationOrder::kCarryOver}) {
          Outcome<BranchImage> image = branch_image(b.circuit, b.ch, rhs.value(), kc, order);
          ASSERT_TRUE(image.ok()) << trial;
          const BranchImage& im = image.value();
          const Complex got = evaluate(im.f1, p) / evaluate(im.f2, p);
          const Complex want = expected[static_cast<std::size_t>(kc - 1)];
          EXPECT_LE(std::abs(got - want), 1e-7 * (1.0 + std::abs(want)))
              << "trial " << trial << " branch " << kc;
          // The expansion: the partial fractions Σ A_k / (p - p_k) give the
          // image back (a strictly proper one; the coefficients are floats).
          Outcome<TimeFunction> time = inverse_transform(im.f1, im.f2);
          ASSERT_TRUE(time.ok()) << "trial " << trial << " branch " << kc << ": "
                                 << text::utf8(time.error().message);
          const TimeFunction& tf = time.value();
          if (tf.f1.count() < tf.f2.count()) {
            Complex sum = 0.0;
            double scale = 0.0;
            for (std::size_t k = 0; k < tf.expansion.roots.size(); ++k) {
              const Complex a(tf.expansion.coefficients[k].re, tf.expansion.coefficients[k].im);
              const Complex term = a / (p - Complex(tf.expansion.roots[k].re, tf.expansion.roots[k].im));
              sum += term;
              scale += std::abs(term);
            }
            EXPECT_LE(std::abs(sum - want), 1e-5 * (scale + std::abs(want)) + 1e-12)
                << "trial " << trial << " branch " << kc;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace jcalc::package::circuits
