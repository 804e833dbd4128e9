#pragma once
// The lines of the circuit programs' count forms: a label padded with blanks
// and the typed value from a fixed column (column 24). The listings repeat
// the first 25 characters of these lines as typed; `jcalc run` builds them
// from the values of its file as they are written there, so that its listing
// is the screen's for the same typing.

#include <string>
#include <string_view>

namespace jcalc::package::circuits {

inline constexpr int kCountFormLineWidth = 30;
inline constexpr int kCountValueColumn = 24;
// The steady-state form's count fields: columns 24 and 25.
inline constexpr int kCountFieldWidth = 2;
// What the listings show of a count line: the label and the count.
inline constexpr int kCountLineShown = 25;

// The label (UTF-8, translated here) padded to 30 characters with value_text
// (code page bytes) written from the given column.
std::string count_form_line(std::string_view label_utf8, std::string_view value_text,
                            int value_column = kCountValueColumn);

// The first 25 characters, blanks at the end removed.
std::string shown_count_line(std::string_view form_line);

}  // namespace jcalc::package::circuits
