#include "package/numeric/solve_system.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

#include "expr/single_complex.h"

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

// The solver stores its results unchecked: no pivot is zero, and the program
// checks the solution once it is complete.
using expr::single::Unchecked;
using expr::single::widen;

// a / b in double, rounded to single precision; b != 0.
ComplexValue divide(ComplexValue a, ComplexValue b) {
  return Unchecked::store(expr::single::ratio(widen(a), widen(b)));
}

// a - b c in double, rounded to single precision once.
ComplexValue subtract_product(ComplexValue a, ComplexValue b, ComplexValue c) {
  return Unchecked::store(widen(a) - widen(b) * widen(c));
}

using Complex = std::complex<double>;
using Vector = std::array<Complex, kMaxEquations>;

Complex wide(ComplexValue z) { return {z.re, z.im}; }

std::size_t at_index(int i) { return static_cast<std::size_t>(i - 1); }

// What the elimination leaves for solving with the same matrix again: the
// stored matrix (the multipliers below the diagonal, where elimination left
// them, and the unit upper triangle), with the pivot of every column and the
// row it came from. Applying the steps to a vector repeats what elimination
// did to b; the adjoint steps in reverse order solve with the conjugate
// transpose.
class Factors {
 public:
  Factors(const SystemMatrix& a, int n) : m_a(a), m_n(n) {}

  void record(int j, int pivot_row, ComplexValue pivot) {
    m_pivot_row[at_index(j)] = pivot_row;
    m_pivot[at_index(j)] = wide(pivot);
  }

  // v = A^-1 v.
  void solve(Vector& v) const {
    for (int j = 1; j <= m_n; ++j) {
      std::swap(v[at_index(j)], v[at_index(m_pivot_row[at_index(j)])]);
      v[at_index(j)] /= m_pivot[at_index(j)];
      for (int i = j + 1; i <= m_n; ++i) v[at_index(i)] -= element(i, j) * v[at_index(j)];
    }
    for (int r = m_n - 1; r >= 1; --r) {
      for (int c = m_n; c > r; --c) v[at_index(r)] -= element(r, c) * v[at_index(c)];
    }
  }

  // v = A^-H v, the steps of solve adjoined and taken in reverse order.
  void solve_adjoint(Vector& v) const {
    for (int c = 2; c <= m_n; ++c) {
      for (int r = 1; r < c; ++r) v[at_index(c)] -= std::conj(element(r, c)) * v[at_index(r)];
    }
    for (int j = m_n; j >= 1; --j) {
      for (int i = j + 1; i <= m_n; ++i) v[at_index(j)] -= std::conj(element(i, j)) * v[at_index(i)];
      v[at_index(j)] /= std::conj(m_pivot[at_index(j)]);
      std::swap(v[at_index(j)], v[at_index(m_pivot_row[at_index(j)])]);
    }
  }

 private:
  Complex element(int i, int j) const { return wide(m_a[matrix_index(i, j, m_n)]); }

  const SystemMatrix& m_a;
  int m_n;
  std::array<int, kMaxEquations> m_pivot_row{};
  std::array<Complex, kMaxEquations> m_pivot{};
};

double norm1(const Vector& v, int n) {
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += std::abs(v[at_index(i)]);
  return sum;
}

// The first index of the largest modulus.
int largest(const Vector& v, int n) {
  int best = 1;
  for (int i = 2; i <= n; ++i) {
    if (std::abs(v[at_index(i)]) > std::abs(v[at_index(best)])) best = i;
  }
  return best;
}

// An estimate (from below, and nearly always exact) of the 1-norm of
// B = A^-1 D, D the diagonal of the row scales: the inverse of the row-scaled
// matrix. Hager's iteration climbs from the average column through unit
// vectors, each step led by B^H applied to the signs of the last product,
// and stops when no larger column is in sight (at most five products); Higham's
// alternating vector guards against the matrices that mislead the iteration.
double inverse_norm_estimate(const Factors& factors, const std::array<double, kMaxEquations>& scale, int n) {
  const auto apply = [&](Vector& v) {  // v = B v
    for (int i = 1; i <= n; ++i) v[at_index(i)] *= scale[at_index(i)];
    factors.solve(v);
  };
  const auto apply_adjoint = [&](Vector& v) {  // v = B^H v
    factors.solve_adjoint(v);
    for (int i = 1; i <= n; ++i) v[at_index(i)] *= scale[at_index(i)];
  };
  const auto signs = [n](const Vector& y) {
    Vector s{};
    for (int i = 1; i <= n; ++i) {
      const double m = std::abs(y[at_index(i)]);
      s[at_index(i)] = m == 0.0 ? Complex(1.0) : y[at_index(i)] / m;
    }
    return s;
  };

  Vector y{};
  for (int i = 1; i <= n; ++i) y[at_index(i)] = 1.0 / n;
  apply(y);
  double estimate = norm1(y, n);
  if (n > 1) {
    Vector z = signs(y);
    apply_adjoint(z);
    int j = largest(z, n);
    for (int step = 2; step <= 5; ++step) {
      Vector e{};
      e[at_index(j)] = 1.0;
      apply(e);
      const double previous = estimate;
      estimate = norm1(e, n);
      if (!(estimate > previous)) {
        estimate = std::max(estimate, previous);
        break;
      }
      z = signs(e);
      apply_adjoint(z);
      const int last = j;
      j = largest(z, n);
      if (std::abs(z[at_index(j)]) <= std::abs(z[at_index(last)])) break;
    }
    Vector alternating{};
    for (int i = 1; i <= n; ++i) {
      const double magnitude = 1.0 + static_cast<double>(i - 1) / (n - 1);
      alternating[at_index(i)] = i % 2 == 1 ? magnitude : -magnitude;
    }
    apply(alternating);
    estimate = std::max(estimate, 2.0 * norm1(alternating, n) / (3.0 * n));
  }
  return estimate;
}

}  // namespace

SolveReport solve_system(SystemMatrix& a, SystemVector& b, int n) {
  if (n < 1 || n > kMaxEquations) return {SolveStatus::kInvalidSize, 0, 0.0f, 0.0};
  const auto at = [&a, n](int i, int j) -> ComplexValue& { return a[matrix_index(i, j, n)]; };

  // The largest squared modulus of every row of the original matrix, kept with
  // its row through the exchanges.
  std::array<double, kMaxEquations + 1> row_scale2{};
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j)
      row_scale2[static_cast<std::size_t>(i)] =
          std::max(row_scale2[static_cast<std::size_t>(i)], modulus2(at(i, j)));
  }
  const double tolerance = static_cast<double>(n) * expr::single::kEpsilon;
  const double tolerance2 = tolerance * tolerance;

  // The row scales in the original row order, and the 1-norm of the
  // row-scaled matrix (its largest column sum), for the condition estimate.
  std::array<double, kMaxEquations> scale{};
  for (int i = 1; i <= n; ++i) scale[at_index(i)] = std::sqrt(row_scale2[static_cast<std::size_t>(i)]);
  double scaled_norm = 0.0;
  for (int j = 1; j <= n; ++j) {
    double column_sum = 0.0;
    for (int i = 1; i <= n; ++i) {
      if (scale[at_index(i)] > 0.0) column_sum += std::sqrt(modulus2(at(i, j))) / scale[at_index(i)];
    }
    scaled_norm = std::max(scaled_norm, column_sum);
  }
  Factors factors(a, n);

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
      return {SolveStatus::kSingular, j, static_cast<float>(std::sqrt(big2)), 0.0};
    }
    const ComplexValue big = at(imax, j);
    factors.record(j, imax, big);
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
      for (int i = j; i < n; ++i)
        b[static_cast<std::size_t>(i)] =
            subtract_product(b[static_cast<std::size_t>(i)], bj, pivot_column[i]);
    }
  }

  // No pivot counted as zero, so no row scale is 0 (a zero row never yields
  // a pivot). The estimate is taken in double from the single-precision
  // factors; an overflowing one counts as singular.
  const double inverse_norm = inverse_norm_estimate(factors, scale, n);
  const double reciprocal_condition = 1.0 / (scaled_norm * inverse_norm);
  if (!(reciprocal_condition >= tolerance)) {
    return {SolveStatus::kIllConditioned, 0, 0.0f,
            std::isfinite(reciprocal_condition) ? reciprocal_condition : 0.0};
  }

  // Back substitution: row r = n - 1 .. 1, terms from the last column backwards.
  for (int r = n - 1; r >= 1; --r) {
    ComplexValue& br = b[static_cast<std::size_t>(r - 1)];
    for (int c = n; c > r; --c) br = subtract_product(br, at(r, c), b[static_cast<std::size_t>(c - 1)]);
  }
  return {SolveStatus::kSuccess, 0, 0.0f, reciprocal_condition};
}

}  // namespace jcalc::package::numeric
