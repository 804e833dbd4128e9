/*
 * Turns a quotient of polynomials into exponentials, one root and one coefficient per term.
 * inverse_transform trims and reduces the image, then hands it to expansion_at_roots, which finds
 * the roots, checks each one and computes its coefficient. The work is done in double precision
 * and rounded only when a term is stored. The first root that fails a check ends the whole
 * expansion with an error.
 */
#include "package/circuits/inverse_transform.h"

#include <cmath>
#include <complex>

#include "expr/single_complex.h"
#include "package/numeric/find_roots.h"

namespace jcalc::package::circuits {
namespace {

using expr::ComplexValue;

expr::single::Wide wide(std::complex<double> z) { return {z.real(), z.imag()}; }

bool fits_float(std::complex<double> z) { return expr::single::fits_float(wide(z)); }

ComplexValue to_value(std::complex<double> z) { return expr::single::rounded(wide(z)); }

}  // namespace

Outcome<Expansion> expansion_at_roots(const Polynomial& numerator, const Polynomial& denominator,
                                      const Polynomial* weight) {
  Polynomial d = denominator;
  trim_zeros(d);
  Expansion result;
  // A non-zero constant has no roots and succeeds with an empty expansion; a polynomial with no
  // coefficients left is an error.
  if (d.count() <= 1) {
    if (d.empty()) return program_message(kNoRoots);
    return result;
  }
  numeric::DoubleRoots roots{};
  const numeric::RootReport found = numeric::find_roots_double(d.coefficients(), roots);
  if (found.status != numeric::RootStatus::kSuccess) return program_message(kNoRoots);
  const int n = found.count;
  const double lead = d.leading();
  for (int k = 0; k < n; ++k) {
    const std::complex<double> pk = roots[static_cast<std::size_t>(k)];
    // Starting from the leading coefficient, the product of the root differences is the derivative
    // at pk. For p^2 + 3p + 2 at -1 it is 1 * (-1 + 2) = 1.
    std::complex<double> product = lead;
    for (int j = 0; j < n; ++j) {
      if (j != k) product *= pk - roots[static_cast<std::size_t>(j)];
    }
    // |D'(pk)| against the sum of the moduli of its terms: a derivative that
    // vanishes within single-precision rounding marks a repeated root.
    double bound = 0.0;
    const double modulus = std::abs(pk);
    for (int i = 1; i < d.count(); ++i) {
      bound += std::fabs(static_cast<double>(i) * d[i]) * std::pow(modulus, i - 1);
    }
    // For p^2 + 3p + 2 at -1 the bound is 3 + 2 = 5, so the modulus 1 must exceed 2 * 5 epsilons.
    // The negated comparison also refuses a NaN.
    if (!(std::abs(product) > static_cast<double>(n) * expr::single::kEpsilon * bound)) {
      return program_message(kRepeatedRoot);
    }
    std::complex<double> scale = 1.0;
    if (weight != nullptr) {
      // A root of D that is also a root of Δ is a repeated root of D Δ.
      scale = evaluate(*weight, pk);
      // The weight is measured against its own terms too, so multiplying Δ by a constant does not
      // change the verdict.
      double weight_bound = 0.0;
      for (int i = 0; i < weight->count(); ++i)
        weight_bound += std::fabs((*weight)[i]) * std::pow(modulus, i);
      if (!(std::abs(scale) > static_cast<double>(weight->count()) * expr::single::kEpsilon * weight_bound)) {
        return program_message(kRepeatedRoot);
      }
    }
    const std::complex<double> divisor = scale * product;
    // With numerator 1 over p^2 + 3p + 2, the roots -1 and -2 get the coefficients 1 and -1, that
    // is e^(-t) - e^(-2t).
    const std::complex<double> a = evaluate(numerator, pk) / divisor;
    if (!fits_float(pk)) return arithmetic_failure(expr::operation::kExp);
    if (!fits_float(a)) return arithmetic_failure(expr::operation::kDivide);
    // Both lists grow together, so a coefficient has the same index as its root.
    result.roots.push_back(to_value(pk));
    result.coefficients.push_back(to_value(a));
  }
  return result;
}

Outcome<TimeFunction> inverse_transform(const Polynomial& f1, const Polynomial& f2) {
  TimeFunction result;
  result.f1 = f1;
  result.f2 = f2;
  trim_zeros(result.f1);
  trim_zeros(result.f2);
  // A common root at 0 is removed here, so p / (p^2 + p) becomes 1 / (p + 1). The emptiness tests
  // must come before the free terms are read.
  while (!result.f1.empty() && !result.f2.empty() && result.f1[0] == 0.0 && result.f2[0] == 0.0) {
    result.f1 = divided_by_p(result.f1);
    result.f2 = divided_by_p(result.f2);
  }
  Outcome<Expansion> expansion = expansion_at_roots(result.f1, result.f2, nullptr);
  if (!expansion.ok()) return expansion.error();
  result.expansion = std::move(expansion.value());
  return result;
}

}  // namespace jcalc::package::circuits
