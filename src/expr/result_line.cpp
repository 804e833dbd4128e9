#include "expr/result_line.h"

#include <cstdlib>

#include "expr/number_text.h"

namespace jcalc::expr {

std::string result_line_text(std::string_view before, ComplexValue value, std::string_view after, int digits,
                             int mode) {
  std::string line(kResultLineWidth, ' ');
  const int end = format_complex(mode, digits, before, value, after, line);
  line.resize(static_cast<std::size_t>(end > 1 ? end - 1 : 0));
  const int limit = (std::abs(digits) + 7) * 2 + static_cast<int>(before.size() + after.size());
  if (end > limit || digits < 0) line.push_back('\n');
  return line;
}

std::string fit_result_line(std::string_view text, int column, int width) {
  if (width < 1) return std::string(text);
  const bool line_feed = !text.empty() && text.back() == '\n';
  std::string_view rest = line_feed ? text.substr(0, text.size() - 1) : text;
  std::string out;
  int col = column >= 1 && column <= width ? column : 1;
  for (;;) {
    const auto room = static_cast<std::size_t>(width - col + 1);
    if (rest.size() <= room) {
      out += rest;
      // A text ending on the row's last cell has ended the row already.
      const bool filled = !rest.empty() && rest.size() == room;
      if (line_feed && !filled) out += '\n';
      return out;
    }
    // The last blank at which the row can end: before the piece that does
    // not fit, or right behind a piece that ends on the last cell.
    const std::size_t blank = rest.find_last_of(' ', room);
    std::string_view row_part = rest.substr(0, blank == std::string_view::npos ? 0 : blank);
    row_part = row_part.substr(0, row_part.find_last_not_of(' ') + 1);  // npos + 1 = 0
    if (blank == std::string_view::npos || (row_part.empty() && col == 1)) {
      if (col > 1) {
        // The piece fits no part of this row: it starts the next one.
        out += '\n';
      } else {
        // Wider than a whole row: the window wraps it.
        out += rest.substr(0, room);
        rest.remove_prefix(room);
      }
    } else {
      out += row_part;
      if (row_part.size() < room) out += '\n';
      rest.remove_prefix(blank);
    }
    col = 1;
    const std::size_t next = rest.find_first_not_of(' ');
    rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
    if (rest.empty()) return out;  // the row has ended already
  }
}

}  // namespace jcalc::expr
