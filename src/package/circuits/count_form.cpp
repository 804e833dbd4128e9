/*
 * Builds a count form's line with the value at a fixed column, and cuts such a line down to what a
 * listing shows.
 */
#include "package/circuits/count_form.h"

#include <algorithm>

#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {

// The value overwrites what the label has at its columns. A long value widens the line: ten
// characters from column 24 need 23 + 10 = 33 columns, not 30.
std::string count_form_line(std::string_view label_utf8, std::string_view value_text, int value_column) {
  std::string line = text::cp(text::tr(label_utf8));
  const auto width = std::max<std::size_t>(kCountFormLineWidth,
                                           static_cast<std::size_t>(value_column - 1) + value_text.size());
  line.resize(std::max(line.size(), width), ' ');
  line.replace(static_cast<std::size_t>(value_column - 1), value_text.size(), value_text);
  return line;
}

std::string shown_count_line(std::string_view form_line) {
  std::string shown(form_line.substr(0, std::min<std::size_t>(form_line.size(), kCountLineShown)));
  // A line of blanks only has no last character and becomes empty.
  const auto last = shown.find_last_not_of(' ');
  shown.resize(last == std::string::npos ? 0 : last + 1);
  return shown;
}

}  // namespace jcalc::package::circuits
