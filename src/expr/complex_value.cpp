#include "expr/complex_value.h"

#include <cmath>

namespace jcalc::expr {

ComplexValue polar_to_rectangular(ComplexValue polar) {
  // The angle goes to radians with the double-precision pi; both products are
  // formed in double and rounded once when stored.
  const double pi = std::acos(-1.0);
  const double theta = static_cast<double>(polar.im) / 180.0 * pi;
  const double modulus = polar.re;
  return {static_cast<float>(modulus * std::cos(theta)), static_cast<float>(modulus * std::sin(theta))};
}

ComplexValue rectangular_to_polar(ComplexValue z) {
  if (z.re == 0.0f && z.im == 0.0f) return z;
  // Degrees use pi rounded to single precision, as the stored constant pi is.
  // The difference from the double-precision pi shows in the last bit of some
  // angles (the angle of 3 + j4 among them).
  const double pi_single = static_cast<float>(std::acos(-1.0));
  const double x = z.re;
  const double y = z.im;
  // A modulus beyond single precision becomes infinity, which the callers that
  // must report an overflow test for.
  return {static_cast<float>(std::hypot(x, y)), static_cast<float>(std::atan2(y, x) * 180.0 / pi_single)};
}

}  // namespace jcalc::expr
