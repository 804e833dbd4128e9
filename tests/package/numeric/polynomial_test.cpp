#include "package/numeric/polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "package/circuits/permutation.h"

namespace jcalc::package::circuits {
namespace {

std::vector<double> coefficients_of(const Polynomial& p) {
  return std::vector<double>(p.coefficients().begin(), p.coefficients().end());
}

// p1/q1 and p2/q2 are the same rational function: compared along the
// imaginary axis over ten decades.
void expect_same_ratio(const Polynomial& p1, const Polynomial& q1, const Polynomial& p2,
                       const Polynomial& q2) {
  for (int e = -5; e <= 5; ++e) {
    const std::complex<double> p(0.0, std::pow(10.0, e));
    const std::complex<double> r1 = evaluate(p1, p) / evaluate(q1, p);
    const std::complex<double> r2 = evaluate(p2, p) / evaluate(q2, p);
    EXPECT_LE(std::abs(r1 - r2), 1e-10 * std::abs(r2)) << "at p = j1e" << e;
  }
}

TEST(Polynomial, ArithmeticFollowsTheCountRules) {
  const Polynomial a{1.0, 2.0};       // 1 + 2p
  const Polynomial b{3.0, 0.0, 1.0};  // 3 + p²
  EXPECT_EQ(coefficients_of(add(a, b)), (std::vector<double>{4, 2, 1}));
  EXPECT_EQ(coefficients_of(subtract(a, b)), (std::vector<double>{-2, 2, -1}));
  EXPECT_EQ(coefficients_of(multiply(a, b)), (std::vector<double>{3, 6, 1, 2}));
  EXPECT_TRUE(multiply(a, Polynomial()).empty());
  EXPECT_EQ(coefficients_of(times_p(a)), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(coefficients_of(divided_by_p(b)), (std::vector<double>{0, 1}));
  EXPECT_EQ(coefficients_of(derivative(b)), (std::vector<double>{0, 2}));
  // Adding keeps the larger count, zeros at the top included, until a trim.
  Polynomial sum = add(Polynomial{1.0, 1.0}, Polynomial{0.0, -1.0});
  EXPECT_EQ(sum.count(), 2);
  trim_zeros(sum);
  EXPECT_EQ(coefficients_of(sum), (std::vector<double>{1}));
  EXPECT_DOUBLE_EQ(evaluate(b, 2.0), 7.0);
  EXPECT_EQ(evaluate(b, std::complex<double>(0.0, 1.0)), std::complex<double>(2.0, 0.0));
}

TEST(Polynomial, OverflowIsStickyAndSizedForDegreeOneHundred) {
  Polynomial high;
  high.set(kMaxCoefficients - 1, 1.0);  // p^100
  EXPECT_FALSE(high.overflowed());
  EXPECT_EQ(high.degree(), 100);
  const Polynomial too_high = multiply(high, Polynomial{0.0, 1.0});
  EXPECT_TRUE(too_high.overflowed());
  EXPECT_TRUE(add(too_high, Polynomial{1.0}).overflowed());
  EXPECT_TRUE(divide(too_high, Polynomial{1.0}).quotient.overflowed());
  // Degree 16, the determinant of nine parallel RLC branches, fits easily.
  Polynomial rlc{1.0, 1.0, 1.0};
  Polynomial product{1.0};
  for (int i = 0; i < 8; ++i) product = multiply(product, rlc);
  EXPECT_EQ(product.degree(), 16);
  EXPECT_FALSE(product.overflowed());
}

TEST(Polynomial, DivisionWithRemainder) {
  struct Case {
    Polynomial dividend;
    Polynomial divisor;
    std::vector<double> quotient;
    std::vector<double> remainder;
  } cases[] = {
      // (p² + 3p + 2) / (p + 1) = p + 2
      {{2.0, 3.0, 1.0}, {1.0, 1.0}, {2, 1}, {}},
      // (p³ + 1) / (p² + 1) = p, remainder 1 - p
      {{1.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 1.0}, {0, 1}, {1, -1}},
      // a lower degree than the divisor is the remainder as it is
      {{1.0, 2.0}, {0.0, 0.0, 1.0}, {}, {1, 2}},
      // small units: the remainder 1e-8 is data, not residue, against 2e-8
      {{2e-8, 1e-8}, {1e-8, 1e-8}, {1}, {1e-8}},
  };
  for (const Case& c : cases) {
    const Division d = divide(c.dividend, c.divisor);
    ASSERT_TRUE(d.ok);
    const std::vector<double> q = coefficients_of(d.quotient);
    const std::vector<double> r = coefficients_of(d.remainder);
    ASSERT_EQ(q.size(), c.quotient.size());
    ASSERT_EQ(r.size(), c.remainder.size());
    for (std::size_t k = 0; k < q.size(); ++k) EXPECT_NEAR(q[k], c.quotient[k], 1e-12);
    for (std::size_t k = 0; k < r.size(); ++k)
      EXPECT_NEAR(r[k], c.remainder[k], 1e-20 + 1e-12 * std::fabs(c.remainder[k]));
  }
  EXPECT_FALSE(divide(Polynomial{1.0}, Polynomial()).ok);
  // Rounding residue of an exact division is trimmed relative to the dividend.
  const Polynomial a = multiply(Polynomial{0.1, 0.3}, Polynomial{0.7, 1.0 / 3.0});
  EXPECT_TRUE(divide(a, Polynomial{0.1, 0.3}).remainder.empty());
}

TEST(Polynomial, CancellingCommonFactors) {
  struct Case {
    Polynomial a;
    Polynomial b;
    int gcd_degree;
  } cases[] = {
      // (1 + p)(2 + p) over (1 + p)(3 + p)
      {{2.0, 3.0, 1.0}, {3.0, 4.0, 1.0}, 1},
      // p over p(1 + p)
      {{0.0, 1.0}, {0.0, 1.0, 1.0}, 1},
      // no common root
      {{1.0, 1.0}, {2.0, 1.0}, 0},
      // 1e-8 (1 + p) and 1e-8 (2 + p) have no common factor, whatever their units
      {{1e-8, 1e-8}, {2e-8, 1e-8}, 0},
      // p² (p + 5)(p + 1e3) and p (p + 1e3)(p + 1e-3): coefficients over many
      // orders of magnitude keep their common factor p (p + 1e3) and no other
      {multiply(multiply(Polynomial{0.0, 0.0, 1.0}, Polynomial{5.0, 1.0}), Polynomial{1e3, 1.0}),
       multiply(multiply(Polynomial{0.0, 1.0}, Polynomial{1e3, 1.0}), Polynomial{1e-3, 1.0}), 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(greatest_common_divisor(c.a, c.b).degree(), c.gcd_degree);
    Polynomial a = c.a;
    Polynomial b = c.b;
    EXPECT_EQ(cancel_common_factors(a, b), c.gcd_degree >= 1);
    EXPECT_EQ(a.degree(), c.a.degree() - c.gcd_degree);
    EXPECT_EQ(b.degree(), c.b.degree() - c.gcd_degree);
    expect_same_ratio(a, b, c.a, c.b);
  }
  // The zero polynomial over anything of degree 1 or more cancels to 0 / 1.
  Polynomial zero;
  Polynomial b{1.0, 1.0};
  EXPECT_TRUE(cancel_common_factors(zero, b));
  EXPECT_TRUE(zero.empty());
  EXPECT_EQ(coefficients_of(b), (std::vector<double>{1}));
}

Polynomial power(const Polynomial& factor, int n) {
  Polynomial result{1.0};
  for (int k = 0; k < n; ++k) result = multiply(result, factor);
  return result;
}

TEST(Polynomial, CancellingMultipleRoots) {
  // Identical branches give multiple roots, which the root finder scatters;
  // they cancel to the smaller multiplicity.
  struct Case {
    Polynomial a;
    Polynomial b;
    int degree_a;
    int degree_b;
  } cases[] = {
      {multiply(power({1.0, 1.0}, 5), Polynomial{2.0, 1.0}),
       multiply(power({1.0, 1.0}, 3), Polynomial{3.0, 1.0}), 3, 1},
      {multiply(power({4.0, 0.0, 1.0}, 4), Polynomial{1.0, 1.0}), power({4.0, 0.0, 1.0}, 2), 5, 0},
      {power({1e6, 10.0}, 8), multiply(power({1e6, 10.0}, 7), Polynomial{1.0, 1.0}), 1, 1},
      // Distinct roots 1 % apart are not one double root.
      {multiply(Polynomial{1.0, 1.0}, Polynomial{1.01, 1.0}),
       multiply(Polynomial{1.0, 1.0}, Polynomial{5.0, 1.0}), 1, 1},
  };
  for (const Case& c : cases) {
    Polynomial a = c.a;
    Polynomial b = c.b;
    EXPECT_TRUE(cancel_common_factors(a, b));
    EXPECT_EQ(a.degree(), c.degree_a);
    EXPECT_EQ(b.degree(), c.degree_b);
    expect_same_ratio(a, b, c.a, c.b);
  }
}

TEST(Polynomial, CancellationOfRandomFactorsOverWideScales) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> exponent(-4.0, 4.0);
  for (int trial = 0; trial < 200; ++trial) {
    // Real roots spread over eight decades; one of them shared.
    const double shared = -std::pow(10.0, exponent(rng));
    Polynomial a{-shared, 1.0};
    Polynomial b{-shared, 1.0};
    for (int k = 0; k < 3; ++k) a = multiply(a, Polynomial{std::pow(10.0, exponent(rng)), 1.0});
    for (int k = 0; k < 2; ++k) b = multiply(b, Polynomial{std::pow(10.0, exponent(rng)), 1.0});
    Polynomial ca = a;
    Polynomial cb = b;
    ASSERT_TRUE(cancel_common_factors(ca, cb)) << trial;
    EXPECT_EQ(ca.degree(), 3) << trial;
    EXPECT_EQ(cb.degree(), 2) << trial;
    // The common root is gone from both: what is left differs from the
    // original by that factor.
    expect_same_ratio(ca, cb, a, b);
  }
}

int inversions(const std::vector<int>& p) {
  int count = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = i + 1; j < p.size(); ++j) count += p[i] > p[j] ? 1 : 0;
  }
  return count;
}

TEST(NextPermutation, LexicographicOrderWithParity) {
  std::vector<int> p = {0, 1, 2, 3};
  Parity parity = Parity::kEven;
  std::vector<std::vector<int>> seen = {p};
  while (next_permutation(p, parity)) {
    EXPECT_LT(seen.back(), p);  // strictly ascending: lexicographic order
    EXPECT_EQ(parity == Parity::kOdd, inversions(p) % 2 == 1);
    seen.push_back(p);
  }
  EXPECT_EQ(std::set<std::vector<int>>(seen.begin(), seen.end()).size(), 24u);
  EXPECT_EQ(p, (std::vector<int>{3, 2, 1, 0}));  // left at the last one
  std::vector<int> one = {0};
  EXPECT_FALSE(next_permutation(one, parity));
}

}  // namespace
}  // namespace jcalc::package::circuits
