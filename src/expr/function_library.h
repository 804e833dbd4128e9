#pragma once
// The evaluator's arithmetic beyond + - * /: the power and the 33 functions. Each
// takes its operands in double (the float values of the stack), computes by the
// formula that defines it (the formulas fix the branch every inverse function
// returns) and returns the value in double; the evaluator rounds it to float as
// it stores it, and a value that does not fit a float is a failure there. The
// failures found here (division by zero, a real function outside its domain,
// ln 0, a zero base with a non-positive power) are noted in `failed`; nothing
// traps.
//
// Zero signs are not significant: a zero imaginary part counts as +0 on every
// branch cut (so ln(-1) = j·π and sqr(-4) = j2 whatever the zero's sign); the
// evaluator's result never holds a -0.

#include <cstdint>
#include <numbers>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"
#include "expr/single_complex.h"

namespace jcalc::expr {

// Degrees per radian, 180 / arccos(-1), as the single-precision value the
// degree functions use (about 57.29578).
inline constexpr float kDegreeFactor = static_cast<float>(180.0 / std::numbers::pi);

// L**T: exp(T·ln L), an exact power for a whole real exponent, and the zero
// base rule. The value in double, before it is rounded; failed notes a failure.
single::Wide power(single::Wide l, single::Wide t, bool& failed);

// f(z) for the function codes 7..39 (any other code fails), in double before it
// is rounded; failed notes a failure.
single::Wide function_value(std::int16_t code, single::Wide z, bool& failed);

// The same arithmetic on ComplexValues, for callers that compute outside a
// program (the equation solver's steps): left = left op right for the codes
// 1 (+), 2 (-), 3 (*), 4 (/), 5 (**), and z = f(z) for the codes 7..39, each
// rounded to float as it is stored. False, with the operand untouched, on a
// failure, on a value too large for float, or for any other code.
bool apply_operator(std::int16_t code, ComplexValue& left, ComplexValue right);
bool apply_function(std::int16_t code, ComplexValue& z);

}  // namespace jcalc::expr
