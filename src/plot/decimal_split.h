#pragma once
// decimal-split: a value as a three-decimal mantissa and a decimal exponent, the
// way an exponent edit of three digits shows it (0.304E+01 is 0.304 and 1). The
// scale rule of the plots works on these rounded mantissas, so the rounding to
// three significant digits is part of the result, not a display detail.

namespace jcalc::plot {

struct DecimalSplit {
  float mantissa = 0.0f;  // three decimals, 0.1 <= |mantissa| < 1; 0 for v = 0
  int exponent = 0;       // v is about mantissa * 10^exponent
};

// 0 gives (0, 0). A value that is not finite gives its own value as mantissa and
// exponent 0: no split exists, and the scale rule reports it as a failure.
DecimalSplit decimal_split(float v);

}  // namespace jcalc::plot
