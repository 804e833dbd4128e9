#pragma once
// nice-scale: turns the data range of one plot axis into the range the axis is
// drawn over, with a tick step of 0.2, 0.5, 1 or 2 times a power of ten and the
// first tick's index. The ends become whole multiples of the step; a data end
// that lies at most a tenth of a step beyond a tick does not add a tick.
//
// The rule works on the three-decimal mantissas of decimal-split and on 32-bit
// values, as the plots keep them: each named quantity is rounded to float when
// it is computed, the intermediate products are not.

#include <optional>

namespace jcalc::plot {

struct NiceScale {
  float upper = 0.0f;          // new max: last_tick * step
  float lower = 0.0f;          // new min: first_tick * step
  int first_tick = 0;          // NLO: lower = first_tick * step
  float step_mantissa = 0.0f;  // s: 0.2, 0.5, 1 or 2
  int exponent = 0;            // e: step = s * 10^(e - 1)
  float step = 0.0f;           // D
};

// The scale of the data range [min, max]. nullopt when the rule cannot be
// carried out: a range of zero width (the division by max - min fails), or a
// value that is not finite or overflows on the way. The plot screen reports
// that as a failure while drawing.
std::optional<NiceScale> nice_scale(float max, float min);

}  // namespace jcalc::plot
