#pragma once
// The message that reports an abandoned evaluation: "  nekorekta operācija   ",
// the 4-character name of the failing operation, then the value on top of the
// evaluation stack, its real and its imaginary part each in the general numeric
// format with 4 significant digits in a field of 10 characters. The shell shows it
// in its error window as a terminated text.

#include <cstdint>
#include <string>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"

namespace jcalc::expr {

// The message in code page bytes, without the terminator (48 characters in
// either language).
std::string evaluation_failure_message(std::int16_t operation, ComplexValue top);

// The same for the workspace after an abandoned run: its status code and the
// slot its stack top index names.
std::string evaluation_failure_message(const ExpressionWorkspace& ws);

// One value in the general format of width 10 with 4 significant digits.
std::string general_10_4(float value);

}  // namespace jcalc::expr
