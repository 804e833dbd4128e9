#include "plot/decimal_split.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace jcalc::plot {

DecimalSplit decimal_split(float v) {
  if (v == 0.0f) return DecimalSplit{};
  if (!std::isfinite(v)) return DecimalSplit{v, 0};
  // Three significant digits, rounded from the exact binary value: "d.dde+x".
  // The rounding may carry into a fourth digit (9.995 -> 1.00e+01); the
  // exponent then already tells, so the digits are always 100..999.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2e", static_cast<double>(std::fabs(v)));
  const int digits = (buffer[0] - '0') * 100 + (buffer[2] - '0') * 10 + (buffer[3] - '0');
  const int exponent = std::atoi(buffer + 5) + 1;
  const float magnitude = static_cast<float>(digits / 1000.0);
  return DecimalSplit{v < 0.0f ? -magnitude : magnitude, exponent};
}

}  // namespace jcalc::plot
