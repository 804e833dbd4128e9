#pragma once
// The text of a result line: a label, a value written by format-complex and a
// trailing text, as the shell, the calculator and the package write every named
// result. Short results stay on the current row (the next output continues behind
// them); long ones, such as a value with its polar part, end the row.

#include <string>
#include <string_view>

#include "expr/complex_value.h"

namespace jcalc::expr {

// Width of the line the text is built in; longer texts are cut.
inline constexpr int kResultLineWidth = 80;

// format-complex(mode, digits, before, value, after) into an 80-character line,
// cut after its last non-blank character; a line feed follows when the text
// reaches past (|digits| + 7) * 2 + length(before) + length(after) columns, or
// when digits < 0. Texts are code page bytes.
std::string result_line_text(std::string_view before, ComplexValue value, std::string_view after,
                             int digits, int mode);

}  // namespace jcalc::expr
