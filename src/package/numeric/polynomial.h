#pragma once
// The polynomial toolkit of the operator method: real polynomials in p held
// free term first, with the operations the transient program runs on (trim,
// add, multiply, divide with remainder, greatest common divisor, cancelling
// common factors, evaluation). The determinants, right-hand sides and images
// of circuits/ are built from these; nothing here knows about circuits.
//
// A Polynomial keeps the number of its coefficients and the coefficients
// c0, c1, ... in fixed storage. The count may exceed the degree (highest
// coefficients that are exactly 0 stay until a trim removes them); count 0 is
// the zero polynomial ("empty"). The storage holds degree 100, the most the
// root finder takes; fifteen coefficients would not hold what the circuits
// the count form admits give (nine parallel RLC branches make a determinant
// of degree 16, and the sources' poles come on top). A result that needs more coefficients is
// marked overflowed; the mark is sticky through every later operation, so a computation checks it
// once at its end and refuses the circuit.

#include <array>
#include <complex>
#include <initializer_list>
#include <span>

#include "expr/single_complex.h"

namespace jcalc::package::circuits {

inline constexpr int kMaxCoefficients = 101;  // degree 100
// 2^-23, the spacing of single-precision numbers at 1: the relative share
// below which a coefficient left by a division counts as rounding residue.
inline constexpr double kDivisionTolerance = expr::single::kEpsilon;

class Polynomial {
 public:
  Polynomial() = default;
  // The coefficients free term first; more than the storage holds marks it overflowed.
  Polynomial(std::initializer_list<double> coefficients);
  explicit Polynomial(std::span<const double> coefficients);

  int count() const { return m_count; }
  bool empty() const { return m_count == 0; }
  int degree() const { return m_count - 1; }  // -1 for the zero polynomial
  bool overflowed() const { return m_overflowed; }
  // Coefficient of p^k; 0 beyond the count.
  double operator[](int k) const { return k >= 0 && k < m_count ? m_c[static_cast<std::size_t>(k)] : 0.0; }
  double leading() const { return m_count > 0 ? m_c[static_cast<std::size_t>(m_count - 1)] : 0.0; }
  std::span<const double> coefficients() const { return {m_c.data(), static_cast<std::size_t>(m_count)}; }
  // Every coefficient is a finite number.
  bool finite() const;

  // Sets the coefficient of p^k, growing the count to k + 1 when needed (the
  // coefficients between stay 0). k beyond the storage marks it overflowed.
  void set(int k, double value);
  // Keeps the first n coefficients, or grows to n with zeros.
  void resize(int n);
  void mark_overflowed() { m_overflowed = true; }
  // Back to the zero polynomial without the overflow mark.
  void clear() {
    m_count = 0;
    m_overflowed = false;
  }
  // The coefficients for writing in place (the count stays).
  std::span<double> mutable_coefficients() { return {m_c.data(), static_cast<std::size_t>(m_count)}; }

  // The same count and exactly the same coefficients (the test of identical
  // loop denominators).
  friend bool operator==(const Polynomial& a, const Polynomial& b);

 private:
  int m_count = 0;
  bool m_overflowed = false;
  std::array<double, kMaxCoefficients> m_c{};
};

// Removes the highest coefficients that are exactly 0.
void trim_zeros(Polynomial& a);
// Removes the highest coefficients whose magnitude is at most
// kDivisionTolerance * scale.
void trim_relative(Polynomial& a, double scale);
// The largest coefficient magnitude, 0 for the zero polynomial.
double largest_magnitude(const Polynomial& a);

// Coefficient-wise; the count is the larger count.
Polynomial add(const Polynomial& a, const Polynomial& b);
Polynomial subtract(const Polynomial& a, const Polynomial& b);
Polynomial negate(const Polynomial& a);
Polynomial scale(const Polynomial& a, double factor);
// count_a + count_b - 1; the zero polynomial when either is empty.
Polynomial multiply(const Polynomial& a, const Polynomial& b);
// The same into out, which must not be a or b (the determinant's inner loop).
void multiply_into(const Polynomial& a, const Polynomial& b, Polynomial& out);
// a * p and a / p (the coefficients move up or down by one; dividing drops c0).
Polynomial times_p(const Polynomial& a);
Polynomial divided_by_p(const Polynomial& a);
Polynomial derivative(const Polynomial& a);

struct Division {
  bool ok = false;  // false: the divisor is the zero polynomial
  Polynomial quotient;
  Polynomial remainder;
};

// Long division from the highest coefficient. The remainder is trimmed of the
// highest coefficients at most 2^-23 times the largest coefficient of the
// dividend, the quotient of those at most 2^-23 times that over the divisor's
// leading coefficient (the scale of the quotient): a tolerance relative to the
// data, so that polynomials in small units keep their factors apart. A
// dividend of lower degree than the divisor is the remainder as it is.
Division divide(const Polynomial& dividend, const Polynomial& divisor);

// The greatest common divisor: the power of p both hold, taken out exactly,
// times the factors over the roots the rest of a shares with the rest of b,
// worked in the variable x = p / 2^e that balances their coefficients (an
// exact scaling). The roots are the root finder's, grouped where they are
// the scattered roots of one multiple root (its centre found by Newton's
// iteration on the derivative that has it as a simple root), and two roots
// are common when they lie within 1e-6 of their size, to the smaller
// multiplicity. gcd(a, 0) = a.
//
// This takes the place of Euclid's algorithm on the remainders: in floating
// point that sequence both misses common factors and invents them (noise
// that escapes the trim turns into a divisor, and the trim, relative or
// not, drops the small coefficients of polynomials whose coefficients span
// twenty orders of magnitude, as circuits' do: a nine-branch circuit lost
// most of its natural frequencies). Matched roots can only cancel factors
// that are common within the match, and a common root left unmatched is
// harmless: its term in the expansion has a coefficient near zero.
Polynomial greatest_common_divisor(const Polynomial& a, const Polynomial& b);

// When the greatest common divisor has degree 1 or more, divides both by it
// and returns true. The quotients are rebuilt from the roots that are left
// (dividing the coefficients is unstable for a root far from the others).
bool cancel_common_factors(Polynomial& a, Polynomial& b);

// Horner's scheme.
double evaluate(const Polynomial& a, double p);
std::complex<double> evaluate(const Polynomial& a, std::complex<double> p);

}  // namespace jcalc::package::circuits
