/*
 * Reduces F1, D and Δ, then expands F1 / (D Δ) at the roots of D alone, with Δ passed as the
 * weight.
 */
#include "package/circuits/forced_coefficients.h"

#include "package/circuits/inverse_transform.h"

namespace jcalc::package::circuits {

Outcome<ForcedResult> forced_coefficients(const Polynomial& f1, const Polynomial& d,
                                          const Polynomial& delta) {
  ForcedResult result;
  result.f1 = f1;
  result.d = d;
  result.delta = delta;
  cancel_common_factors(result.delta, result.f1);
  cancel_common_factors(result.d, result.f1);
  // Moving the factor p leaves the product D Δ unchanged but makes p = 0 a root of D, so its
  // constant term is included in the result. It is moved once only.
  if (!result.delta.empty() && result.delta[0] == 0.0) {
    result.delta = divided_by_p(result.delta);
    result.d = times_p(result.d);
  }
  trim_zeros(result.d);
  // A D without roots must return here with an empty expansion, as expansion_at_roots reports an
  // empty denominator as a failure.
  if (result.d.count() <= 1) return result;
  Outcome<Expansion> expansion = expansion_at_roots(result.f1, result.d, &result.delta);
  if (!expansion.ok()) return expansion.error();
  result.expansion = std::move(expansion.value());
  return result;
}

}  // namespace jcalc::package::circuits
