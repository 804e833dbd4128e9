/*
 * Expands a ratio of polynomials into exponentials and samples the resulting time function.
 * expansion_coefficients finds the denominator's roots and pairs each with its coefficient at the
 * same index, an order that the table and the curve rely on. end_time picks a span from the roots,
 * and expansion_curve sums the terms at equally spaced times. Arithmetic passes through
 * SingleComplex, which reports to an ArithmeticGuard that the callers must query, since the
 * operations themselves return plain values.
 */
#include "package/numeric/expansion.h"

#include <cmath>
#include <string>

#include "expr/number_text.h"
#include "expr/operation_names.h"
#include "package/numeric/find_roots.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using expr::ComplexValue;

constexpr int kCoefficientColumn = 33;
// The share of single-precision rounding (2^-23) per term below which F2'(pk)
// counts as zero.
constexpr double kRoundingUnit = expr::single::kEpsilon;

// Complex arithmetic in single precision: every operation is worked out in
// double and each part rounded to float when stored, through the guard.
class SingleComplex {
 public:
  // Keeps a reference, so the guard must outlive this object; the caller reads failures from that
  // same guard.
  explicit SingleComplex(ArithmeticGuard& guard) : m_guard(guard) {}

  ComplexValue add(ComplexValue a, ComplexValue b) {
    return {m_guard.store(d(a.re) + d(b.re), expr::operation::kPlus),
            m_guard.store(d(a.im) + d(b.im), expr::operation::kPlus)};
  }
  ComplexValue multiply(ComplexValue a, ComplexValue b) {
    return {m_guard.store(d(a.re) * d(b.re) - d(a.im) * d(b.im), expr::operation::kTimes),
            m_guard.store(d(a.re) * d(b.im) + d(a.im) * d(b.re), expr::operation::kTimes)};
  }
  ComplexValue scale(ComplexValue a, double factor) {
    return {m_guard.store(d(a.re) * factor, expr::operation::kTimes),
            m_guard.store(d(a.im) * factor, expr::operation::kTimes)};
  }
  // ((ac + bd) + j(bc - ad)) / (c² + d²)
  ComplexValue divide(ComplexValue a, ComplexValue b) {
    // Squares of floats fit easily in a double, so large parts do not overflow here. A zero
    // divisor is not tested; expansion_coefficients rules it out before dividing.
    const double denominator = d(b.re) * d(b.re) + d(b.im) * d(b.im);
    return {m_guard.store((d(a.re) * d(b.re) + d(a.im) * d(b.im)) / denominator, expr::operation::kDivide),
            m_guard.store((d(a.im) * d(b.re) - d(a.re) * d(b.im)) / denominator, expr::operation::kDivide)};
  }
  // z to a non-negative integer power by repeated squaring.
  ComplexValue power(ComplexValue z, int exponent) {
    // Exponent 0 returns 1 even for z = 0, which the derivative needs for its constant term at a
    // zero root. For exponent 5 the result picks up z, then base grows to z^2 and z^4, and the
    // result becomes z * z^4.
    ComplexValue result{1.0f, 0.0f};
    ComplexValue base = z;
    while (exponent > 0) {
      if (exponent % 2 == 1) result = multiply(result, base);
      exponent /= 2;
      // The last squaring is skipped because its value would go unused, yet could overflow and
      // make the guard fail.
      if (exponent > 0) base = multiply(base, base);
    }
    return result;
  }
  // e^x (cos y + j sin y)
  ComplexValue exponential(ComplexValue z) {
    const double magnitude = std::exp(d(z.re));
    return {m_guard.store(magnitude * std::cos(d(z.im)), expr::operation::kExp),
            m_guard.store(magnitude * std::sin(d(z.im)), expr::operation::kExp)};
  }

 private:
  static double d(float v) { return static_cast<double>(v); }
  ArithmeticGuard& m_guard;
};

}  // namespace

Outcome<std::vector<expr::ComplexValue>> polynomial_roots(std::span<const double> coefficients) {
  // The root finder's storage is sized for its largest degree; a longer
  // polynomial is refused by it without being touched.
  numeric::ComplexRoots roots{};
  numeric::RootText text{};
  const numeric::RootReport found = numeric::find_roots_trimmed(coefficients, roots, text);
  if (found.status != numeric::RootStatus::kSuccess) return program_message(kNoRoots);
  // Only the first count entries were filled; the rest of the fixed-size storage is dropped.
  return std::vector<expr::ComplexValue>(roots.begin(), roots.begin() + found.count);
}

Outcome<Expansion> expansion_coefficients(const ImageCoefficients& image) {
  Outcome<std::vector<ComplexValue>> found = polynomial_roots(image.denominator);
  if (!found.ok()) return found.error();
  Expansion result;
  result.roots = std::move(found.value());

  const std::span<const double> a = image.numerator;
  // Zero coefficients at the high end are cut off so that n is the real degree: 2, 3, 1, 0 gives n
  // = 2. n also scales the rounding test below.
  const std::span<const double> b = numeric::trim_highest_zeros(image.denominator);
  const int n = static_cast<int>(b.size()) - 1;
  ArithmeticGuard guard;
  SingleComplex arithmetic(guard);
  for (const ComplexValue pk : result.roots) {
    // An empty numerator counts as the constant 0, so its coefficients come out as zero instead of
    // reading a[0].
    ComplexValue numerator{a.empty() ? 0.0f : static_cast<float>(a[0]), 0.0f};
    for (std::size_t i = 1; i < a.size(); ++i) {
      const ComplexValue term = arithmetic.scale(arithmetic.power(pk, static_cast<int>(i)), a[i]);
      numerator = arithmetic.add(numerator, term);
    }
    ComplexValue derivative{0.0f, 0.0f};
    double bound = 0.0;  // the sum of the terms' moduli, for the rounding test
    const double modulus = std::hypot(static_cast<double>(pk.re), static_cast<double>(pk.im));
    for (int i = 1; i <= n; ++i) {
      // The derivative of b[i] p^i is i * b[i] * p^(i - 1). For 2 + 3p + p^2 at the root -1 this
      // sums to 3 - 2 = 1, and at -2 to 3 - 4 = -1.
      const double factor = static_cast<double>(i) * b[static_cast<std::size_t>(i)];
      const ComplexValue term = arithmetic.scale(arithmetic.power(pk, i - 1), factor);
      derivative = arithmetic.add(derivative, term);
      bound += std::fabs(factor) * std::pow(modulus, i - 1);
    }
    // Checked before the comparison below, which would mean nothing with a derivative that had
    // overflowed.
    if (guard.failed()) return guard.error();
    const double derivative_modulus =
        std::hypot(static_cast<double>(derivative.re), static_cast<double>(derivative.im));
    // At a repeated root the terms cancel except for rounding, so the limit grows with their size.
    // For 1 + 2p + p^2 at -1 the terms 2 and -2 give 0, while bound is 4 and the limit about
    // 9.5e-7. The <= also catches the case where both sides are 0.
    if (derivative_modulus <= static_cast<double>(n) * kRoundingUnit * bound) {
      return program_message(kRepeatedRoot);
    }
    result.coefficients.push_back(arithmetic.divide(numerator, derivative));
    if (guard.failed()) return guard.error();
  }
  return result;
}

float end_time(float kept_tmax, const Expansion& expansion) {
  // A nonzero kept value wins over anything derived from the roots; 0 stands for not set.
  if (kept_tmax != 0.0f) return kept_tmax;
  bool found = false;
  float alpha = 0.0f;
  for (const ComplexValue root : expansion.roots) {
    // The zero root (delivered first, and only for an exact zero) has no time
    // constant.
    if (root.re == 0.0f && root.im == 0.0f) continue;
    // The smallest real part in magnitude belongs to the slowest term. A purely imaginary root
    // gives 0, which leads to the return of 0 below.
    const float magnitude = std::fabs(root.re);
    if (!found || magnitude < alpha) alpha = magnitude;
    found = true;
  }
  // Written as a negated comparison so that a NaN also ends here. The result 0 means that no end
  // time could be derived.
  if (!found || !(alpha > kTimeConstantLimit)) return 0.0f;
  // Five time constants of the slowest term: roots -2 and -10 give alpha = 2 and an end time of
  // 2.5.
  return static_cast<float>(5.0 / static_cast<double>(alpha));
}

void add_roots_table(Report& report, const Expansion& expansion, int digits) {
  report.add_line("           p(k)                    F1(pk)/F2'(pk)");
  for (std::size_t k = 0; k < expansion.roots.size(); ++k) {
    report.add_result(" p" + integer_field(static_cast<int>(k) + 1, 0) + " = ", expansion.roots[k], "",
                      digits, 5);
    // A root without a coefficient still gets its row, with the second column left empty.
    if (k < expansion.coefficients.size()) {
      report.add_result(" ", expansion.coefficients[k], "", digits, 7, kCoefficientColumn);
    }
    // One row per root, also when the coefficient is short enough for a result
    // line to leave its row open.
    report.end_row();
  }
}

void add_tmax_line(Report& report, float tmax) {
  report.add_line("  tmax= " + std::string(expr::format_real(tmax, 4).trimmed()) + " sec");
}

Outcome<PlotCurve> expansion_curve(const Expansion& expansion, float tmax, float t0, float tau) {
  ArithmeticGuard guard;
  SingleComplex arithmetic(guard);
  PlotCurve curve;
  curve.argument = 't';
  curve.label = text::cp(" f(t) ");
  // Dividing by the number of intervals, one less than the points, puts the last point at tmax
  // apart from the rounding gathered by adding dt repeatedly.
  const float dt = guard.store((static_cast<double>(tmax) - static_cast<double>(t0)) / (kImagePoints - 1),
                               expr::operation::kDivide);
  float t = t0;
  for (int i = 1; i <= kImagePoints; ++i) {
    // The delay enters only the exponent; the abscissa stored below is the undelayed t.
    const float delayed =
        guard.store(static_cast<double>(t) - static_cast<double>(tau), expr::operation::kMinus);
    ComplexValue sum{0.0f, 0.0f};
    for (std::size_t k = 0; k < expansion.roots.size() && k < expansion.coefficients.size(); ++k) {
      const ComplexValue exponent = arithmetic.scale(expansion.roots[k], static_cast<double>(delayed));
      sum = arithmetic.add(sum,
                           arithmetic.multiply(expansion.coefficients[k], arithmetic.exponential(exponent)));
    }
    // Checked before the point is stored, so an overflow in any term gives up the whole curve
    // instead of returning part of it.
    if (guard.failed()) return guard.error();
    curve.abscissa.push_back(ComplexValue{t, 0.0f});
    curve.ordinate.push_back(sum);
    t = guard.store(static_cast<double>(t) + static_cast<double>(dt), expr::operation::kPlus);
  }
  return curve;
}

}  // namespace jcalc::package
