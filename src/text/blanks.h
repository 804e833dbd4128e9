#pragma once
// Blanks around and inside the system's fixed-length texts: trimming what a
// blank-padded text holds, and passing over blanks from a 1-based column.
// Only the blank (20h) counts; tabs and other control bytes are characters.

#include <string_view>

namespace jcalc::text {

// The text without its trailing blanks.
constexpr std::string_view trim_right(std::string_view s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

// The text without its leading and trailing blanks.
constexpr std::string_view trim(std::string_view s) {
  s = trim_right(s);
  const auto begin = s.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string_view() : s.substr(begin);
}

// The first column at or after `column` (1-based) that is not a blank; the
// column after the text when only blanks follow.
constexpr int skip_blanks(std::string_view line, int column) {
  while (column >= 1 && column <= static_cast<int>(line.size()) &&
         line[static_cast<std::size_t>(column - 1)] == ' ') {
    ++column;
  }
  return column;
}

}  // namespace jcalc::text
