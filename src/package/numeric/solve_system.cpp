#include "package/numeric/solve_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace jcalc::package::numeric {
namespace {

using expr::ComplexValue;

// Moduli are compared squared: the squares of two floats and their sum are
// computed in double, so equal moduli compare equal and no root is needed.
double modulus2(ComplexValue z) {
  const double x = z.re;
  const double y = z.im;
  return x * x + y * y;
}

// a / b in double, rounded to single precision; b != 0.
ComplexValue divide(ComplexValue a, ComplexValue b) {
  const double br = b.re;
  const double bi = b.im;
  const double d = br * br + bi * bi;
  const double re = (static_cast<double>(a.re) * br + static_cast<double>(a.im) * bi) / d;
  const double im = (static_cast<double>(a.im) * br - static_cast<double>(a.re) * bi) / d;
  return {static_cast<float>(re), static_cast<float>(im)};
}

// a - b c in double, rounded to single precision once.
ComplexValue subtract_product(ComplexValue a, ComplexValue b, ComplexValue c) {
  const double br = b.re;
  const double bi = b.im;
  const double re = static_cast<double>(a.re) - (br * c.re - bi * c.im);
  const double im = static_cast<double>(a.im) - (br * c.im + bi * c.re);
  return {static_cast<float>(re), static_cast<float>(im)};
}

// 2^-23, the spacing of single-precision numbers at 1.
constexpr double kFloatEpsilon = 1.1920928955078125e-07;
static_assert(kFloatEpsilon * 8388608.0 == 1.0);

}  // namespace

SolveReport solve_system(SystemMatrix& a, SystemVector& b, int n) {
  if (n < 1 || n > kMaxEquations) return {SolveStatus::kInvalidSize, 0, 0.0f};
  const auto at = [&a, n](int i, int j) -> ComplexValue& { return a[matrix_index(i, j, n)]; };

  // The largest squared modulus of every row of the original matrix, kept with
  // its row through the exchanges.
  std::array<double, kMaxEquations + 1> row_scale2{};
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) row_scale2[static_cast<std::size_t>(i)] = std::max(row_scale2[static_cast<std::size_t>(i)], modulus2(at(i, j)));
  }
  const double tolerance = static_cast<double>(n) * kFloatEpsilon;
  const double tolerance2 = tolerance * tolerance;

  for (int j = 1; j <= n; ++j) {
    // The first row with the largest modulus: equal moduli do not replace.
    double big2 = 0.0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      const double m2 = modulus2(at(i, j));
      if (big2 < m2) {
        big2 = m2;
        imax = i;
      }
    }
    if (big2 <= tolerance2 * row_scale2[static_cast<std::size_t>(imax)]) {
      return {SolveStatus::kSingular, j, static_cast<float>(std::sqrt(big2))};
    }
    const ComplexValue big = at(imax, j);
    for (int k = j; k <= n; ++k) {
      std::swap(at(j, k), at(imax, k));
      at(j, k) = divide(at(j, k), big);
    }
    std::swap(row_scale2[static_cast<std::size_t>(j)], row_scale2[static_cast<std::size_t>(imax)]);
    std::swap(b[static_cast<std::size_t>(j - 1)], b[static_cast<std::size_t>(imax - 1)]);
    b[static_cast<std::size_t>(j - 1)] = divide(b[static_cast<std::size_t>(j - 1)], big);

    if (j < n) {
      // Column after column, so that both columns are walked in storage order.
      const ComplexValue* pivot_column = &a[matrix_index(1, j, n)];
      for (int k = j + 1; k <= n; ++k) {
        ComplexValue* column = &a[matrix_index(1, k, n)];
        const ComplexValue row_j = column[j - 1];
        for (int i = j; i < n; ++i) column[i] = subtract_product(column[i], pivot_column[i], row_j);
      }
      const ComplexValue bj = b[static_cast<std::size_t>(j - 1)];
      for (int i = j; i < n; ++i) b[static_cast<std::size_t>(i)] = subtract_product(b[static_cast<std::size_t>(i)], bj, pivot_column[i]);
    }
  }

  // Back substitution: row r = n - 1 .. 1, terms from the last column backwards.
  for (int r = n - 1; r >= 1; --r) {
    ComplexValue& br = b[static_cast<std::size_t>(r - 1)];
    for (int c = n; c > r; --c) br = subtract_product(br, at(r, c), b[static_cast<std::size_t>(c - 1)]);
  }
  return {SolveStatus::kSuccess, 0, 0.0f};
}

}  // namespace jcalc::package::numeric
