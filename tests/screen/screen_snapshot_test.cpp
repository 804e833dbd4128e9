/*
 * Draws one grid, blank except for two cells in its top-left corner and one in its bottom-right,
 * through screen_snapshot with sixteen, eight and no colours, and compares the first and last rows
 * byte for byte, escape sequences included.
 */
#include "screen/screen_snapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace jcalc::screen {
namespace {

std::string nth_line(const std::string& text, int n) {
  std::size_t start = 0;
  // n counts from 1 and row n must exist: each step jumps past one line end, and a failed find
  // would wrap the start round to the front of the text.
  for (int i = 1; i < n; ++i) start = text.find("\r\n", start) + 2;
  return text.substr(start, text.find("\r\n", start) - start);
}

TEST(ScreenSnapshot, EveryRowIsWrittenWholeWithItsColours) {
  Grid g;
  g.at(1, 1) = Cell{U'ā', make_attr(14, 1)};
  // Same attribute as its neighbour, so one colour sequence covers both cells.
  g.at(2, 1) = Cell{U'─', make_attr(14, 1)};
  g.at(80, 25) = Cell{U'┘', make_attr(15, 12)};
  struct Case {
    TerminalColours colours;
    std::string first_row;
    std::string last_row;
  } cases[] = {
      {TerminalColours::kSixteen, "\x1b[0;93;44mā─\x1b[0;37;40m" + std::string(78, ' ') + "\x1b[0m",
       "\x1b[0;37;40m" + std::string(79, ' ') + "\x1b[0;97;101m┘\x1b[0m"},
      {TerminalColours::kEight, "\x1b[0;1;33;44mā─\x1b[0;37;40m" + std::string(78, ' ') + "\x1b[0m",
       "\x1b[0;37;40m" + std::string(79, ' ') + "\x1b[0;1;37;41m┘\x1b[0m"},
      {TerminalColours::kNone, "\x1b[0;1mā─\x1b[0m" + std::string(78, ' ') + "\x1b[0m",
       "\x1b[0m" + std::string(79, ' ') + "\x1b[0;1m┘\x1b[0m"},
  };
  for (const Case& c : cases) {
    const std::string text = screen_snapshot(g, c.colours);
    EXPECT_EQ(nth_line(text, 1), c.first_row);
    EXPECT_EQ(nth_line(text, 25), c.last_row);
    std::size_t rows = 0;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++rows;
    EXPECT_EQ(rows, 25u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << "what follows starts on a line of its own";
  }
}

}  // namespace
}  // namespace jcalc::screen
