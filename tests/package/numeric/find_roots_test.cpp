#include "package/numeric/find_roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace jcalc::package::numeric {
namespace {

using expr::ComplexValue;
using Complex = std::complex<double>;
using LongComplex = std::complex<long double>;

constexpr double kEta = std::numeric_limits<double>::epsilon();

std::vector<Complex> found_roots(const DoubleRoots& roots, int count) {
  return std::vector<Complex>(roots.begin(), roots.begin() + count);
}

// How a root sits in its polynomial, evaluated in long double: the Newton step
// |P(z)/P'(z)| (the root's error to first order) and the condition number
// sum |c_k||z|^k / (|z| |P'(z)|), which says how large that error may be for a
// root computed with rounding errors of relative size eta in the coefficients.
struct RootFit {
  long double newton_step = 0;
  long double condition = 0;
};

RootFit fit(const std::vector<double>& c, Complex root) {
  const LongComplex z(root.real(), root.imag());
  LongComplex p = 0;
  LongComplex dp = 0;
  long double scale = 0;
  for (std::size_t k = c.size(); k-- > 0;) {
    dp = dp * z + p;
    p = p * z + static_cast<long double>(c[k]);
    scale = scale * std::abs(z) + std::abs(static_cast<long double>(c[k]));
  }
  return {std::abs(p / dp), scale / (std::abs(z) * std::abs(dp))};
}

// The coefficients (free term first) of the real polynomial with these roots
// and leading coefficient `lead`; every non-real root must come with its conjugate.
std::vector<double> from_roots(const std::vector<Complex>& roots, double lead = 1.0) {
  std::vector<LongComplex> c{LongComplex(lead)};
  for (const Complex& r : roots) {
    const LongComplex root(r.real(), r.imag());
    std::vector<LongComplex> next(c.size() + 1, LongComplex(0));
    for (std::size_t k = 0; k < c.size(); ++k) {
      next[k + 1] += c[k];
      next[k] -= root * c[k];
    }
    c = next;
  }
  std::vector<double> out;
  for (const LongComplex& x : c) out.push_back(static_cast<double>(x.real()));
  return out;
}

// The largest distance, relative to max(|expected|, tiny), from each expected
// root to the found root nearest to it, each found root used once.
double worst_relative_error(const std::vector<Complex>& expected, std::vector<Complex> found) {
  double worst = 0;
  for (const Complex& e : expected) {
    if (found.empty()) return std::numeric_limits<double>::infinity();
    auto nearest = std::min_element(found.begin(), found.end(),
                                    [&](Complex a, Complex b) { return std::abs(a - e) < std::abs(b - e); });
    worst = std::max(worst, std::abs(*nearest - e) / std::max(std::abs(e), 1e-300));
    found.erase(nearest);
  }
  return worst;
}

// Non-real roots come in exact conjugate pairs, the two next to each other.
bool conjugates_are_adjacent_pairs(const std::vector<Complex>& roots) {
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (roots[i].imag() == 0.0) continue;
    if (i + 1 >= roots.size() || roots[i + 1] != std::conj(roots[i])) return false;
    ++i;
  }
  return true;
}

bool all_blank(const RootText& text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return ch == ' '; });
}

TEST(FindRoots, DefiningCasesGiveTheirRootsInOrder) {
  struct Case {
    std::vector<double> coefficients;
    std::vector<ComplexValue> roots;  // in the order delivered
  } cases[] = {
      {{2, -3, 1}, {{1, 0}, {2, 0}}},                        // 2 - 3p + p^2
      {{0, 1, 1}, {{0, 0}, {-1, 0}}},                        // the zero root first
      {{1, 0, 1}, {{0, 1}, {0, -1}}},                        // +j and -j as a pair
      {{5, 2, 1}, {{-1, 2}, {-1, -2}}},                      // complex pair, degree 2 direct
      {{3, 2}, {{-1.5f, 0}}},                                // degree 1 direct
      {{1, -1e8, 1}, {{1e-8f, 0}, {1e8f, 0}}},               // no cancellation in the small root
      {{0, 0, 2, -3, 1}, {{0, 0}, {0, 0}, {1, 0}, {2, 0}}},  // zero roots ahead of the others
      {{0, 0, 0, 1}, {{0, 0}, {0, 0}, {0, 0}}},              // p^3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.coefficients));
    ComplexRoots roots;
    RootText text;
    text.fill('x');
    const RootReport report = find_roots(c.coefficients, roots, text);
    EXPECT_EQ(report.failure_flag(), 0);
    EXPECT_TRUE(all_blank(text));
    ASSERT_EQ(report.count, static_cast<int>(c.roots.size()));
    for (std::size_t i = 0; i < c.roots.size(); ++i) {
      EXPECT_FLOAT_EQ(roots[i].re, c.roots[i].re) << "root " << i + 1;
      EXPECT_FLOAT_EQ(roots[i].im, c.roots[i].im) << "root " << i + 1;
    }
  }
}

TEST(FindRoots, SmallRootOfWidelySpreadCoefficientsIsExactInSinglePrecision) {
  ComplexRoots roots;
  RootText text;
  const std::vector<double> c{1e-6, 1};
  ASSERT_EQ(find_roots(c, roots, text).count, 1);
  EXPECT_EQ(roots[0], (ComplexValue{static_cast<float>(-1e-6), 0.0f}));
}

TEST(FindRoots, DegreesOutsideOneToHundredAreRefusedWithoutTouchingTheRoots) {
  const std::vector<std::vector<double>> refused{
      {},
      {5},                          // degree 0
      std::vector<double>(102, 1),  // degree 101
  };
  for (const std::vector<double>& c : refused) {
    SCOPED_TRACE(c.size());
    ComplexRoots roots;
    roots.fill({7, 7});
    RootText text;
    text.fill('x');
    const RootReport report = find_roots(c, roots, text);
    EXPECT_EQ(report.status, RootStatus::kDegreeOutOfRange);
    EXPECT_EQ(report.failure_flag(), 1);
    EXPECT_EQ(report.count, 0);
    EXPECT_TRUE(all_blank(text));
    EXPECT_TRUE(std::all_of(roots.begin(), roots.end(), [](ComplexValue z) {
      return z == ComplexValue{7, 7};
    }));
  }
}

TEST(FindRoots, CoefficientsItCannotUseAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> refused{
      {1, 2, 0},                               // highest coefficient zero: the callers trim it first
      {0, 0, 0},                               // all zero
      {1, nan, 1}, {inf, 1}, {1e-300, 1e300},  // the normalised coefficients overflow
  };
  for (const std::vector<double>& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c));
    DoubleRoots roots;
    roots.fill({7, 7});
    const RootReport report = find_roots_double(c, roots);
    EXPECT_EQ(report.status, RootStatus::kInvalidCoefficients);
    EXPECT_EQ(report.failure_flag(), 1);
    EXPECT_EQ(roots[0], Complex(7, 7));
  }
}

TEST(FindRoots, RootBeyondSinglePrecisionIsReportedNotHidden) {
  const std::vector<double> c{1e39, 1};  // root -1e39, fine in double
  DoubleRoots exact;
  ASSERT_EQ(find_roots_double(c, exact).status, RootStatus::kSuccess);
  EXPECT_NEAR(exact[0].real(), -1e39, 1e24);
  ComplexRoots roots;
  RootText text;
  const RootReport report = find_roots(c, roots, text);
  EXPECT_EQ(report.status, RootStatus::kRootOutOfRange);
  EXPECT_EQ(report.failure_flag(), 1);
  EXPECT_EQ(roots[0].re, -std::numeric_limits<float>::infinity());
}

// Each root of many random polynomials of every degree, put back into its
// polynomial: the Newton step is within the error that rounding in the
// coefficients allows (a small multiple of eta times the condition number),
// all n roots are delivered, and non-real ones come in adjacent conjugate pairs.
TEST(FindRootsDouble, RandomPolynomialsOfEveryDegree) {
  std::mt19937_64 rng(20240611);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> exponent(-3, 3);
  for (int trial = 0; trial < 400; ++trial) {
    const int n = 1 + trial % kMaxRootDegree;
    std::vector<double> c(static_cast<std::size_t>(n) + 1);
    const double scale = std::pow(10.0, exponent(rng));
    for (double& x : c) x = normal(rng) * scale;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", degree " << n);
    DoubleRoots roots;
    const RootReport report = find_roots_double(c, roots);
    ASSERT_EQ(report.status, RootStatus::kSuccess);
    ASSERT_EQ(report.count, n);
    const std::vector<Complex> found = found_roots(roots, n);
    EXPECT_TRUE(conjugates_are_adjacent_pairs(found));
    for (const Complex& z : found) {
      const RootFit f = fit(c, z);
      EXPECT_LE(f.newton_step, 100 * kEta * f.condition * std::abs(z)) << z;
    }
  }
}

TEST(FindRootsDouble, PolynomialsBuiltFromKnownRootsGiveThemBack) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> box(-3, 3);
  std::uniform_real_distribution<double> coin(0, 1);
  for (int trial = 0; trial < 200; ++trial) {
    const int n = 2 + trial % 11;
    // Real roots and conjugate pairs in a box, at least 0.3 apart and away from 0.
    std::vector<Complex> expected;
    while (static_cast<int>(expected.size()) < n) {
      const bool pair = static_cast<int>(expected.size()) + 2 <= n && coin(rng) < 0.6;
      const Complex z(box(rng), pair ? box(rng) : 0.0);
      const bool apart =
          std::all_of(expected.begin(), expected.end(), [&](Complex e) { return std::abs(e - z) > 0.3; });
      if (!apart || std::abs(z) < 0.1 || (pair && std::abs(z.imag()) < 0.15)) continue;
      expected.push_back(z);
      if (pair) expected.push_back(std::conj(z));
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", degree " << n);
    const std::vector<double> c = from_roots(expected, 0.5 + coin(rng));
    DoubleRoots roots;
    const RootReport report = find_roots_double(c, roots);
    ASSERT_EQ(report.status, RootStatus::kSuccess);
    ASSERT_EQ(report.count, n);
    EXPECT_LT(worst_relative_error(expected, found_roots(roots, n)), 1e-10);
  }
}

TEST(FindRootsDouble, WidelyScaledRootsAreFoundToFullRelativePrecision) {
  struct Case {
    const char* name;
    std::vector<Complex> roots;
    double tolerance;  // relative, for every root
  } cases[] = {
      {"eight orders apart", {1e-8, 1, 1e8}, 1e-14},
      {"small and large pairs", {{1e-5, 1e-5}, {1e-5, -1e-5}, {-3e4, 2e4}, {-3e4, -2e4}, 7}, 1e-13},
      {"tiny", {{-2e-30, 1e-30}, {-2e-30, -1e-30}, 5e-31, -3e-30}, 1e-13},
      {"huge", {{1e30, 4e30}, {1e30, -4e30}, -2e30}, 1e-13},
      {"one large among small ones", {1e6, 0.5, -0.25, {0.1, 0.3}, {0.1, -0.3}, 0.75}, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> coefficients = from_roots(c.roots);
    DoubleRoots roots;
    const RootReport report = find_roots_double(coefficients, roots);
    ASSERT_EQ(report.status, RootStatus::kSuccess);
    ASSERT_EQ(report.count, static_cast<int>(c.roots.size()));
    EXPECT_LT(worst_relative_error(c.roots, found_roots(roots, report.count)), c.tolerance);
  }
}

TEST(FindRootsDouble, IllConditionedPolynomials) {
  // Wilkinson's: roots 1..12, whose coefficients reach 1e9 and whose middle
  // roots move by 1e-9 relative under rounding of the coefficients.
  std::vector<Complex> wilkinson;
  for (int k = 1; k <= 12; ++k) wilkinson.push_back(k);
  DoubleRoots roots;
  RootReport report = find_roots_double(from_roots(wilkinson), roots);
  ASSERT_EQ(report.status, RootStatus::kSuccess);
  EXPECT_LT(worst_relative_error(wilkinson, found_roots(roots, 12)), 1e-7);

  // A fourfold root: the single roots scatter by about eta^(1/4), their mean
  // (minus the second coefficient over the first, exactly 1) stays exact.
  report = find_roots_double(std::vector<double>{1, -4, 6, -4, 1}, roots);
  ASSERT_EQ(report.status, RootStatus::kSuccess);
  ASSERT_EQ(report.count, 4);
  Complex mean = 0;
  for (int i = 0; i < 4; ++i) {
    EXPECT_LT(std::abs(roots[static_cast<std::size_t>(i)] - 1.0), 1e-3);
    mean += roots[static_cast<std::size_t>(i)] / 4.0;
  }
  EXPECT_NEAR(mean.real(), 1.0, 1e-12);
  EXPECT_NEAR(mean.imag(), 0.0, 1e-12);

  // Two roots 1e-6 apart: each still within the square root of eta of its place.
  const std::vector<Complex> close{1.0, 1.000001, -2.0};
  report = find_roots_double(from_roots(close), roots);
  ASSERT_EQ(report.status, RootStatus::kSuccess);
  EXPECT_LT(worst_relative_error(close, found_roots(roots, 3)), 1e-8);
}

// Roots of equal modulus all round a circle: the deflated quotients leave the
// last ones crowded on an arc, the hardest case for the deflation, for every
// degree up to the limit of 100.
TEST(FindRootsDouble, RootsOfUnityOfEveryDegree) {
  const double pi = std::acos(-1.0);
  for (int n = 1; n <= kMaxRootDegree; ++n) {
    SCOPED_TRACE(n);
    std::vector<double> c(static_cast<std::size_t>(n) + 1, 0.0);
    c.front() = -1;
    c.back() = 1;
    std::vector<Complex> expected;
    for (int k = 0; k < n; ++k) expected.push_back(std::polar(1.0, 2 * pi * k / n));
    DoubleRoots roots;
    const RootReport report = find_roots_double(c, roots);
    ASSERT_EQ(report.status, RootStatus::kSuccess);
    ASSERT_EQ(report.count, n);
    EXPECT_LT(worst_relative_error(expected, found_roots(roots, n)), 1e-13);
  }
}

// Double roots (coefficients rounded, so each splits by about the square root
// of eta): every root within 1e-6 of its place and with a residual at rounding
// level, |P(z)| within a small multiple of eta sum |c_k| |z|^k.
TEST(FindRootsDouble, DoubleRootsAreFoundInPairs) {
  const std::vector<Complex> simple{1.5, -0.75, {0.5, 2}, {0.5, -2}, -3};
  std::vector<Complex> doubled;
  for (const Complex& z : simple) {
    doubled.push_back(z);
    doubled.push_back(z);
  }
  const std::vector<double> c = from_roots(doubled);
  DoubleRoots roots;
  const RootReport report = find_roots_double(c, roots);
  ASSERT_EQ(report.status, RootStatus::kSuccess);
  ASSERT_EQ(report.count, 10);
  const std::vector<Complex> found = found_roots(roots, 10);
  EXPECT_LT(worst_relative_error(doubled, found), 1e-6);
  for (const Complex& z : found) {
    const RootFit f = fit(c, z);
    // |P(z)| / sum |c_k||z|^k = Newton step / (condition * |z|).
    EXPECT_LT(f.newton_step / (f.condition * std::abs(z)), 100 * kEta) << z;
  }
}

// The single-precision interface is the double core rounded, root by root in
// the same order, with zero roots first.
TEST(FindRoots, IsTheDoubleCoreRoundedToSinglePrecision) {
  std::mt19937_64 rng(99);
  std::normal_distribution<double> normal;
  for (int trial = 0; trial < 60; ++trial) {
    const int zeros = trial % 3;
    const int n = 1 + trial;
    std::vector<double> c(static_cast<std::size_t>(n) + 1);
    for (double& x : c) x = normal(rng);
    for (int k = 0; k < zeros && k < n; ++k) c[static_cast<std::size_t>(k)] = 0;
    SCOPED_TRACE(::testing::Message() << "degree " << n << ", zero roots " << zeros);
    DoubleRoots exact;
    const RootReport core = find_roots_double(c, exact);
    ComplexRoots rounded;
    RootText text;
    const RootReport report = find_roots(c, rounded, text);
    ASSERT_EQ(core.status, RootStatus::kSuccess);
    ASSERT_EQ(report.status, RootStatus::kSuccess);
    ASSERT_EQ(report.count, n);
    for (int i = 0; i < n; ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      EXPECT_EQ(rounded[at].re, static_cast<float>(exact[at].real()));
      EXPECT_EQ(rounded[at].im, static_cast<float>(exact[at].imag()));
      if (i < std::min(zeros, n)) {
        EXPECT_EQ(rounded[at], (ComplexValue{0, 0}));
      }
    }
  }
}

TEST(FindRootsTrimmed, DropsZeroHighestCoefficientsAndRefusesTheZeroPolynomial) {
  struct Case {
    std::vector<double> coefficients;
    RootStatus status;
    std::vector<ComplexValue> roots;
  } cases[] = {
      {{1, 2, 0}, RootStatus::kSuccess, {{-0.5f, 0}}},  // 1 + 2p
      {{1, 2, 0, 0, 0}, RootStatus::kSuccess, {{-0.5f, 0}}},
      {{0, 4, 0}, RootStatus::kSuccess, {{0, 0}}},
      {{0, 0, 0}, RootStatus::kAllZero, {}},
      {{}, RootStatus::kAllZero, {}},
      {{5, 0}, RootStatus::kDegreeOutOfRange, {}},  // degree 0 once trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.coefficients));
    ComplexRoots roots;
    RootText text;
    text.fill('x');
    const RootReport report = find_roots_trimmed(c.coefficients, roots, text);
    EXPECT_EQ(report.status, c.status);
    EXPECT_EQ(report.failure_flag(), c.status == RootStatus::kSuccess ? 0 : 1);
    EXPECT_TRUE(all_blank(text));
    ASSERT_EQ(report.count, static_cast<int>(c.roots.size()));
    for (std::size_t i = 0; i < c.roots.size(); ++i) EXPECT_EQ(roots[i], c.roots[i]);
  }
  const std::vector<double> c{3, 0, 1, 0, 0};
  EXPECT_EQ(trim_highest_zeros(c).size(), 3u);
  EXPECT_EQ(trim_highest_zeros(std::vector<double>{0, 0}).size(), 0u);
  EXPECT_EQ(kRootFailureMessage, "  nevar dabūt saknes !");
}

}  // namespace
}  // namespace jcalc::package::numeric
