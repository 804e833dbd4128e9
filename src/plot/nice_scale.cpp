#include "plot/nice_scale.h"

#include <cmath>

#include "plot/decimal_split.h"

namespace jcalc::plot {
namespace {

// The step mantissa for M = 10 * m (M in [1, 10) for a plain range, up to 20
// when the two ends' mantissas are used).
float step_mantissa_for(float big_m) {
  if (big_m < 2.2f) return 0.2f;
  if (big_m < 5.5f) return 0.5f;
  if (big_m < 10.0f) return 1.0f;
  return 2.0f;
}

// A tick index from the quotient q (the end in steps times 10): its fraction
// dropped toward zero, then divided by 10 and rounded up (upper end) or down
// (lower end). Beyond this bound the ends are not representable anyway.
constexpr double kTickBound = 1.0e9;

std::optional<int> tick_index(double q, bool upper) {
  if (!std::isfinite(q)) return std::nullopt;
  const double t = std::trunc(q) / 10.0;
  const double index = upper ? std::ceil(t) : std::floor(t);
  if (std::fabs(index) > kTickBound) return std::nullopt;
  return static_cast<int>(index);
}

bool finite_float(double v) { return std::isfinite(v) && std::fabs(v) <= 3.4028234663852886e38; }

struct Pass {
  NiceScale scale;
  bool ends_share_exponent = false;  // emax = emin and mmax - mmin > 1
};

std::optional<Pass> one_pass(float max, float min) {
  const double range_wide = static_cast<double>(max) - static_cast<double>(min);
  if (!finite_float(range_wide)) return std::nullopt;
  const float range = static_cast<float>(range_wide);
  if (range == 0.0f) return std::nullopt;  // the division by max - min

  DecimalSplit whole = decimal_split(range);
  const DecimalSplit at_max = decimal_split(max);
  const DecimalSplit at_min = decimal_split(min);
  Pass pass;
  const float mantissa_gap = at_max.mantissa - at_min.mantissa;
  pass.ends_share_exponent = at_max.exponent == at_min.exponent && mantissa_gap > 1.0f;
  if (pass.ends_share_exponent) {
    whole.mantissa = mantissa_gap;
    whole.exponent -= 1;
  }

  const float big_m = 10.0f * whole.mantissa;
  const float s = step_mantissa_for(big_m);
  const double step_wide = static_cast<double>(s) * std::pow(10.0, whole.exponent - 1);
  if (!finite_float(step_wide)) return std::nullopt;
  const float step = static_cast<float>(step_wide);

  const double denominator = static_cast<double>(range) * static_cast<double>(s);
  const auto last = tick_index(10.0 * static_cast<double>(max) * big_m / denominator, true);
  const auto first = tick_index(10.0 * static_cast<double>(min) * big_m / denominator, false);
  if (!last || !first) return std::nullopt;
  const double upper = static_cast<double>(*last) * step;
  const double lower = static_cast<double>(*first) * step;
  if (!finite_float(upper) || !finite_float(lower) || step == 0.0f) return std::nullopt;

  pass.scale =
      NiceScale{static_cast<float>(upper), static_cast<float>(lower), *first, s, whole.exponent, step};
  return pass;
}

}  // namespace

std::optional<NiceScale> nice_scale(float max, float min) {
  const std::optional<Pass> first = one_pass(max, min);
  if (!first) return std::nullopt;
  // When the two ends set the step and the new range splits with exponent 4,
  // the rule is run once more over the new ends.
  if (first->ends_share_exponent) {
    const double new_range =
        static_cast<double>(first->scale.upper) - static_cast<double>(first->scale.lower);
    if (!finite_float(new_range)) return std::nullopt;
    if (decimal_split(static_cast<float>(new_range)).exponent == 4) {
      const std::optional<Pass> second = one_pass(first->scale.upper, first->scale.lower);
      if (!second) return std::nullopt;
      return second->scale;
    }
  }
  return first->scale;
}

}  // namespace jcalc::plot
