/*
 * Turns the cells into UTF-8 text, with text() trimming the rows that row_text() builds.
 */
#include "screen/grid.h"

#include "text/code_page.h"

namespace jcalc::screen {

std::string Grid::row_text(int row) const {
  std::string out;
  for (int c = 1; c <= kScreenCols; ++c) {
    const char32_t ch = at(c, row).ch;
    text::append_utf8(out, ch == 0 ? U' ' : ch);
  }
  return out;
}

std::string Grid::text() const {
  std::string out;
  for (int r = 1; r <= kScreenRows; ++r) {
    std::string line = row_text(r);
    const auto end = line.find_last_not_of(' ');
    // A row of blanks becomes an empty line; "AB" plus 78 blanks is cut from index 2.
    line.erase(end == std::string::npos ? 0 : end + 1);
    out += line;
    if (r < kScreenRows) out += '\n';
  }
  return out;
}

}  // namespace jcalc::screen
