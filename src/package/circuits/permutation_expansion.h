#pragma once
// The determinant of the branch-current equations in operator form by the
// permutation (Leibniz) expansion. The matrix has integer factors everywhere
// (loop-matrix entries, flags, node incidences) and, in its first rows (the
// loop equations), a polynomial per entry; the other rows (the node
// equations) are plain integers. A term is the product of the chosen
// entries' integer factors times (-1)^parity times the product of the chosen
// polynomials of the loop rows, taken in row order.
//
// The permutations are visited in lexicographic order. That order is a depth-
// first walk that picks the column of row 1, then of row 2, ...: a whole
// subtree is left out as soon as an entry chosen on the way has factor 0 or
// an empty polynomial, because every term below it is zero. The terms that
// remain, their order and the partial products (kept per depth) are exactly
// those of the full enumeration, so both give the same polynomial; the full
// enumeration is kept as the reference for tests and benchmarks.

#include <array>

#include "package/numeric/polynomial.h"

namespace jcalc::package::circuits {

inline constexpr int kMaxOrder = 9;  // the count form admits nine branches

struct OperatorEntry {
  int factor = 0;
  // The entry's polynomial in a loop row (not owned; null or empty: the entry
  // is zero); ignored in the integer rows.
  const Polynomial* polynomial = nullptr;
};

class OperatorMatrix {
 public:
  // size x size entries (at most kMaxOrder), the first polynomial_rows of them
  // loop rows; every entry starts as zero.
  OperatorMatrix(int size, int polynomial_rows);

  int size() const { return m_size; }
  int polynomial_rows() const { return m_polynomial_rows; }
  // 0-based row and column.
  OperatorEntry& at(int row, int column) {
    return m_entries[static_cast<std::size_t>(row * kMaxOrder + column)];
  }
  const OperatorEntry& at(int row, int column) const {
    return m_entries[static_cast<std::size_t>(row * kMaxOrder + column)];
  }

 private:
  int m_size;
  int m_polynomial_rows;
  std::array<OperatorEntry, kMaxOrder * kMaxOrder> m_entries{};
};

// The pruned depth-first expansion. Highest coefficients that are exactly 0
// are removed from the sum; a matrix of size 0 has determinant 1.
Polynomial permutation_determinant(const OperatorMatrix& matrix);

// Every permutation in turn by next_permutation (the reference).
Polynomial permutation_determinant_flat(const OperatorMatrix& matrix);

}  // namespace jcalc::package::circuits
