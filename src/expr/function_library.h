#pragma once
// The evaluator's arithmetic: the five two-operand operators and the 33 functions
// over ComplexValues. Each operation loads its operands into double, computes by
// the formula that defines it (the formulas fix the branch every inverse function
// returns), and rounds the result to float as it is stored. An arithmetic failure
// (division by zero, a real function outside its domain, ln 0, a zero base with a
// non-positive power, a result that is not finite or too large for float) is
// reported by returning false with the operand untouched; nothing traps.
//
// Zero signs are not significant: a zero imaginary part counts as +0 on every
// branch cut (so ln(-1) = j·π and sqr(-4) = j2 whatever the zero's sign), and
// stored results never hold -0.

#include <cstdint>
#include <numbers>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"

namespace jcalc::expr {

// Degrees per radian, 180 / arccos(-1), as the single-precision value the
// degree functions use (about 57.29578).
inline constexpr float kDegreeFactor = static_cast<float>(180.0 / std::numbers::pi);

// left = left ** right (code 5): exp(T·ln L) with an exact power for a whole
// real exponent, and the zero-base rule.
bool apply_power(ComplexValue& left, ComplexValue right);

// left = left op right for the codes 1 (+), 2 (-), 3 (*), 4 (/), 5 (**); false
// for any other code. (The evaluator runs the simple ones in its own loop.)
bool apply_operator(std::int16_t code, ComplexValue& left, ComplexValue right);

// z = f(z) for the function codes 7..39; false for any other code.
bool apply_function(std::int16_t code, ComplexValue& z);

}  // namespace jcalc::expr
