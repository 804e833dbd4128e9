#pragma once
// The text of a result line: a label, a value written by format-complex and a
// trailing text, as the shell, the calculator and the package write every named
// result. Short results stay on the current row (the next output continues behind
// them); long ones, such as a value with its polar part, end the row.
//
// fit_result_line() places such a text in the row of a window: the window wraps
// at its right edge by itself, so the text only needs line feeds where a number
// would otherwise be cut, and none where the row ended by filling up.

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
std::string result_line_text(std::string_view before, ComplexValue value, std::string_view after, int digits,
                             int mode);

// A result line's text (as result_line_text builds it) laid out for a row of
// width cells when it is written from column (1-based; a column past the row,
// where an editor leaves the cursor after a full row, is the start of the next
// row). A text that does not fit what is left of the row breaks at the blank
// before the first piece that does not fit: the row ends there, the blanks at
// the break are dropped and the piece starts the next row. A piece wider than
// a whole row wraps where the window wraps it. The text's own line feed is
// kept unless the text ends exactly at the end of a row, which the window
// ends itself.
std::string fit_result_line(std::string_view text, int column, int width);

}  // namespace jcalc::expr
