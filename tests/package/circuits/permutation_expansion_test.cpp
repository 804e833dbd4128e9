#include "package/circuits/permutation_expansion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace jcalc::package::circuits {
namespace {

std::vector<double> coefficients_of(const Polynomial& p) {
  return std::vector<double>(p.coefficients().begin(), p.coefficients().end());
}

TEST(PermutationExpansion, SmallDeterminantsByHand) {
  // | 1+p   2 |
  // |  -1   1 |  (a loop row over an integer row) = (1+p)·1 - 2·(-1) = 3 + p
  const Polynomial a{1.0, 1.0};
  const Polynomial b{2.0};
  OperatorMatrix m(2, 1);
  m.at(0, 0) = {1, &a};
  m.at(0, 1) = {1, &b};
  m.at(1, 0) = {-1, nullptr};
  m.at(1, 1) = {1, nullptr};
  EXPECT_EQ(coefficients_of(permutation_determinant(m)), (std::vector<double>{3, 1}));

  // Integer rows only: det [[2, 1], [1, 1]] = 1; the integer factors carry
  // their size, not only their sign.
  OperatorMatrix integers(2, 0);
  integers.at(0, 0) = {2, nullptr};
  integers.at(0, 1) = {1, nullptr};
  integers.at(1, 0) = {1, nullptr};
  integers.at(1, 1) = {1, nullptr};
  EXPECT_EQ(coefficients_of(permutation_determinant(integers)), (std::vector<double>{1}));

  // Size 0 is 1; a row of zeros is 0 (the empty polynomial).
  EXPECT_EQ(coefficients_of(permutation_determinant(OperatorMatrix(0, 0))), (std::vector<double>{1}));
  OperatorMatrix zero_row(2, 1);
  zero_row.at(1, 0) = {1, nullptr};
  zero_row.at(1, 1) = {1, nullptr};
  EXPECT_TRUE(permutation_determinant(zero_row).empty());
  // Entries of factor 1 whose polynomial is empty (a short circuit) are zero.
  const Polynomial empty;
  OperatorMatrix shorts(1, 1);
  shorts.at(0, 0) = {1, &empty};
  EXPECT_TRUE(permutation_determinant(shorts).empty());
}

TEST(PermutationExpansion, PrunedWalkEqualsTheFullEnumeration) {
  // Random matrices shaped like the branch-current equations: loop rows with
  // polynomial entries and factors -1, 0, +1, integer rows below; the two
  // expansions must give the same polynomial to the last bit, as they add
  // the same terms in the same order.
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> factor(-1, 1);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  std::vector<Polynomial> polys;
  polys.reserve(kMaxOrder * kMaxOrder);
  for (int trial = 0; trial < 40; ++trial) {
    const int n = 2 + trial % 6;  // 2 .. 7
    const int loops = 1 + trial % n;
    OperatorMatrix m(n, loops);
    polys.clear();
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) {
        const int f = factor(rng);
        if (r < loops) {
          polys.push_back(Polynomial{value(rng), value(rng), value(rng)});
          m.at(r, c) = {f, &polys.back()};
        } else {
          m.at(r, c) = {f, nullptr};
        }
      }
    }
    const Polynomial pruned = permutation_determinant(m);
    const Polynomial flat = permutation_determinant_flat(m);
    ASSERT_EQ(pruned.count(), flat.count()) << trial;
    for (int k = 0; k < pruned.count(); ++k) EXPECT_EQ(pruned[k], flat[k]) << trial << " " << k;
  }
}

TEST(PermutationExpansion, DeterminantIsLinearInARow) {
  // Scaling the polynomials of one loop row by a constant scales Δ by it:
  // a check on the sign bookkeeping that a wrong parity would fail.
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> value(-2.0, 2.0);
  const int n = 5;
  std::vector<Polynomial> p(n * n);
  std::vector<Polynomial> scaled(n);
  OperatorMatrix m(n, 2);
  OperatorMatrix m2(n, 2);
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      p[static_cast<std::size_t>(r * n + c)] = Polynomial{value(rng), value(rng)};
      const OperatorEntry e = r < 2 ? OperatorEntry{1, &p[static_cast<std::size_t>(r * n + c)]}
                                    : OperatorEntry{(r + c) % 3 - 1, nullptr};
      m.at(r, c) = e;
      m2.at(r, c) = e;
    }
  }
  for (int c = 0; c < n; ++c) {
    scaled[static_cast<std::size_t>(c)] = scale(p[static_cast<std::size_t>(c)], -3.0);
    m2.at(0, c) = {1, &scaled[static_cast<std::size_t>(c)]};
  }
  const Polynomial d = permutation_determinant(m);
  const Polynomial d2 = permutation_determinant(m2);
  ASSERT_EQ(d.count(), d2.count());
  for (int k = 0; k < d.count(); ++k) EXPECT_NEAR(d2[k], -3.0 * d[k], 1e-12 * (1.0 + std::fabs(d[k])));
  // Exchanging two rows changes the sign.
  OperatorMatrix swapped(n, 2);
  for (int c = 0; c < n; ++c) {
    swapped.at(0, c) = m.at(1, c);
    swapped.at(1, c) = m.at(0, c);
    for (int r = 2; r < n; ++r) swapped.at(r, c) = m.at(r, c);
  }
  const Polynomial ds = permutation_determinant(swapped);
  ASSERT_EQ(ds.count(), d.count());
  for (int k = 0; k < d.count(); ++k) EXPECT_NEAR(ds[k], -d[k], 1e-12 * (1.0 + std::fabs(d[k])));
}

}  // namespace
}  // namespace jcalc::package::circuits
