/*
 * Computes a determinant as the signed sum over all permutations, where the first rows contribute
 * polynomials and integer factors and the remaining rows integer factors alone. The depth-first
 * walk shares the partial products of its upper rows and drops a branch at the first zero entry;
 * the flat form steps through whole permutations and rebuilds each product. Both add their terms
 * through accumulate and trim the sum at the end, since terms may cancel.
 */
#include "package/circuits/permutation_expansion.h"

#include <algorithm>
#include <bit>
#include <numeric>

#include "package/circuits/permutation.h"

namespace jcalc::package::circuits {

// The second clamp reads m_size, which must therefore be declared before m_polynomial_rows in the
// class.
OperatorMatrix::OperatorMatrix(int size, int polynomial_rows)
    : m_size(std::clamp(size, 0, kMaxOrder)), m_polynomial_rows(std::clamp(polynomial_rows, 0, m_size)) {}

namespace {

// sum += sign * term, coefficient by coefficient.
void accumulate(Polynomial& sum, const Polynomial& term, long sign) {
  // Comes before the early return, so the overflow of an otherwise skipped term still marks the
  // sum.
  if (term.overflowed()) sum.mark_overflowed();
  if (sign == 0 || term.empty()) return;
  if (term.count() > sum.count()) sum.resize(term.count());
  const std::span<double> s = sum.mutable_coefficients();
  const std::span<const double> t = term.coefficients();
  if (sign == 1) {
    for (std::size_t k = 0; k < t.size(); ++k) s[k] += t[k];
  } else if (sign == -1) {
    for (std::size_t k = 0; k < t.size(); ++k) s[k] -= t[k];
  } else {
    const auto factor = static_cast<double>(sign);
    for (std::size_t k = 0; k < t.size(); ++k) s[k] += factor * t[k];
  }
}

const Polynomial& one() {
  static const Polynomial kOne{1.0};
  return kOne;
}

bool zero_polynomial(const Polynomial* p) { return p == nullptr || p->empty(); }

// The depth-first walk: row r chooses among the columns not yet used, in
// ascending order; partial[r] is the product of the polynomials chosen in the
// loop rows above r.
class Walk {
 public:
  Walk(const OperatorMatrix& matrix, Polynomial& sum) : m_matrix(matrix), m_sum(sum) {}

  // used has one bit per column taken, and inversions decides the sign at the leaf. For the
  // columns 2, 0, 1 the choices add 0, 1 and 1 inversions: 2 in all, so the sign stays. An order
  // of 0 is a leaf at once and gives 1.
  void visit(int row, unsigned used, long sign, int inversions) {
    const int n = m_matrix.size();
    if (row == n) {
      const long signed_term = (inversions % 2 == 0) ? sign : -sign;
      const int loops = m_matrix.polynomial_rows();
      accumulate(m_sum, loops == 0 ? one() : m_partial[static_cast<std::size_t>(loops)], signed_term);
      return;
    }
    const bool loop_row = row < m_matrix.polynomial_rows();
    for (int column = 0; column < n; ++column) {
      const unsigned bit = 1u << column;
      if ((used & bit) != 0) continue;
      const OperatorEntry& entry = m_matrix.at(row, column);
      if (entry.factor == 0) continue;
      if (loop_row) {
        if (zero_polynomial(entry.polynomial)) continue;
        // Deeper rows write only to higher slots, so the product for this row stays intact while
        // its columns are tried one after another.
        Polynomial& next = m_partial[static_cast<std::size_t>(row + 1)];
        if (row == 0) {
          next = *entry.polynomial;
        } else {
          multiply_into(m_partial[static_cast<std::size_t>(row)], *entry.polynomial, next);
        }
      }
      // The columns already used that are larger than this one are the
      // inversions this choice adds.
      const int added = std::popcount(used >> (column + 1));
      visit(row + 1, used | bit, sign * entry.factor, inversions + added);
    }
  }

 private:
  const OperatorMatrix& m_matrix;
  Polynomial& m_sum;
  std::array<Polynomial, kMaxOrder + 1> m_partial{};
};

}  // namespace

Polynomial permutation_determinant(const OperatorMatrix& matrix) {
  Polynomial sum;
  Walk walk(matrix, sum);
  walk.visit(0, 0u, 1, 0);
  trim_zeros(sum);
  return sum;
}

Polynomial permutation_determinant_flat(const OperatorMatrix& matrix) {
  const int n = matrix.size();
  const int loops = matrix.polynomial_rows();
  Polynomial sum;
  if (n == 0) return one();
  std::array<int, kMaxOrder> order{};
  // The ascending order is the first permutation and an even one, which next_permutation needs to
  // reach all the others with the right parity.
  std::iota(order.begin(), order.begin() + n, 0);
  const std::span<int> sigma(order.data(), static_cast<std::size_t>(n));
  Parity parity = Parity::kEven;
  Polynomial term;
  Polynomial product;
  do {
    long sign = 1;
    for (int row = 0; row < n && sign != 0; ++row)
      sign *= matrix.at(row, sigma[static_cast<std::size_t>(row)]).factor;
    // In a do-while loop, continue goes to the condition, so the step to the next permutation
    // still happens.
    if (sign == 0) continue;
    if (parity == Parity::kOdd) sign = -sign;
    if (loops == 0) {
      accumulate(sum, one(), sign);
      continue;
    }
    bool zero = false;
    for (int row = 0; row < loops && !zero; ++row) {
      const Polynomial* p = matrix.at(row, sigma[static_cast<std::size_t>(row)]).polynomial;
      if (zero_polynomial(p)) {
        zero = true;
      } else if (row == 0) {
        term = *p;
      } else {
        multiply_into(term, *p, product);
        // The new product becomes the running term, and the old one's storage receives the next
        // result.
        std::swap(term, product);
      }
    }
    if (!zero) accumulate(sum, term, sign);
  } while (next_permutation(sigma, parity));
  trim_zeros(sum);
  return sum;
}

}  // namespace jcalc::package::circuits
