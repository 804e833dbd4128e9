#pragma once
// The complex linear solver of the equation-system program: Gaussian
// elimination with partial pivoting in single-precision complex arithmetic
// (each operation computed in double and rounded to float when stored), on a
// matrix of up to 20 x 20 stored column after column. The right-hand side is
// overwritten by the solution and the matrix by the eliminated one.
//
// A pivot counts as zero when its modulus is at most n * 2^-23 times the
// largest modulus in its row of the original matrix, not only when it is
// exactly zero: elimination of a singular matrix in single precision usually
// leaves rounding residue instead of an exact zero, and solving on with it
// would report a meaningless solution as success. Exact zeros are zeros all the
// same, and a well-scaled system stays solvable whatever its magnitudes (the
// test is relative to each row).
//
// The pivot test alone lets some singular matrices through: elimination can
// grow a row so much that its rounding residue stands above the row's original
// scale. So once every pivot has passed, the reciprocal condition number of
// the row-scaled matrix (each row divided by its largest modulus) is estimated
// from the factors, in double, with the 1-norm estimator of Hager as refined by
// Higham; a system whose estimate is below n * 2^-23 is refused as well, since
// single precision cannot tell it from a singular one. Row scaling keeps
// circuits whose admittances span many decades solvable.
//
// Parsing the typed lines and writing the listing are the program's; this unit
// only computes.

#include <array>
#include <cstddef>

#include "expr/complex_value.h"

namespace jcalc::package::numeric {

inline constexpr int kMaxEquations = 20;

// Element (i, j), 1-based, of an n x n matrix sits at (j - 1) * n + (i - 1):
// the columns follow one another with n elements each.
using SystemMatrix = std::array<expr::ComplexValue, kMaxEquations * kMaxEquations>;
using SystemVector = std::array<expr::ComplexValue, kMaxEquations>;

constexpr std::size_t matrix_index(int i, int j, int n) {
  return static_cast<std::size_t>((j - 1) * n + (i - 1));
}

enum class SolveStatus {
  kSuccess,         // b holds x1 .. xn
  kSingular,        // a pivot counted as zero; a and b are partly eliminated
  kIllConditioned,  // every pivot passed, but the condition estimate refused the
                    // system; a and b are eliminated, b is not back-substituted
  kInvalidSize,     // n outside 1 .. 20; nothing touched
};

struct SolveReport {
  SolveStatus status = SolveStatus::kSuccess;
  int column = 0;              // the column whose pivot counted as zero (kSingular), else 0
  float pivot_modulus = 0.0f;  // the modulus of that pivot
  // The estimated reciprocal condition number (1-norm) of the row-scaled
  // matrix; 0 when a pivot counted as zero or the size was refused.
  double reciprocal_condition = 0.0;

  // The singularity flag of the program: 0 = solved, 1 = not solved.
  int singularity_flag() const { return status == SolveStatus::kSuccess ? 0 : 1; }
};

// Solves A x = b for the n x n matrix a (column after column, see
// matrix_index) and the right-hand side b[0 .. n-1]. The pivot of column j is
// the first row from j down with the largest modulus; the rows are exchanged
// from column j on, the pivot row divided by the pivot, and the rows below
// reduced. Back substitution subtracts the terms of row r from the last
// column backwards, one at a time. Before it, the condition estimate decides
// whether the factors are fit to solve with (see the top of this file).
SolveReport solve_system(SystemMatrix& a, SystemVector& b, int n);

}  // namespace jcalc::package::numeric
