#pragma once
// A small rig for screen tests: the screen memory attached to a headless
// terminal, the window layer on it (initialised, frame colours as the shell sets
// them: active 14 on 1, inactive 7 on 0, labels the same two pairs; error report
// off unless a test turns it on), a scripted key source and the keyboard over it.
// Helpers read the screen as text and attributes for comparison with golden
// pictures written in the tests as raw strings.
//
//   ScreenFixture s;
//   const int h = s.layer.wn_createw(...);
//   s.keys.type("2+3").add({key::kEnter});
//   EXPECT_EQ(s.screen_text(), golden(R"(
//   ╔══╗
//   ...)"));

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/grid.h"
#include "screen/keyboard.h"
#include "screen/keys.h"
#include "screen/terminal.h"
#include "screen/window_layer.h"
#include "text/code_page.h"

namespace jcalc::screen::testing {

// A golden picture written as R"(\n...\n)": drops one leading and one trailing
// line break so the picture can start and end on lines of its own.
inline std::string golden(std::string_view raw) {
  if (!raw.empty() && raw.front() == '\n') raw.remove_prefix(1);
  if (!raw.empty() && raw.back() == '\n') raw.remove_suffix(1);
  return std::string(raw);
}

// The text of a rectangle of a grid (1-based column and row, width x height),
// rows joined by '\n', trailing blanks of each row removed, trailing empty rows
// dropped. Character 0 shows as a blank.
inline std::string grid_region(const Grid& grid, int column, int row, int width, int height) {
  std::string out;
  std::string pending_rows;  // empty rows are only kept when text follows them
  for (int r = row; r < row + height && r <= kScreenRows; ++r) {
    std::string line;
    for (int c = column; c < column + width && c <= kScreenCols; ++c) {
      const char32_t ch = grid.at(c, r).ch;
      text::append_utf8(line, ch == 0 ? U' ' : ch);
    }
    const auto end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    if (r > row) pending_rows += '\n';
    if (!line.empty()) {
      out += pending_rows;
      pending_rows.clear();
      out += line;
    }
  }
  return out;
}

// The whole 80 x 25 grid as text, trailing blanks and trailing empty rows removed.
inline std::string grid_text(const Grid& grid) { return grid_region(grid, 1, 1, kScreenCols, kScreenRows); }

// Checks that every cell of a rectangle has the attribute; names the first
// cell that differs.
inline ::testing::AssertionResult region_has_attr(const Grid& grid, int column, int row, int width,
                                                  int height, std::uint8_t attr) {
  for (int r = row; r < row + height; ++r) {
    for (int c = column; c < column + width; ++c) {
      const std::uint8_t got = grid.at(c, r).attr;
      if (got != attr) {
        return ::testing::AssertionFailure()
               << "cell (" << c << ", " << r << ") has " << attr_fg(got) << " on " << attr_bg(got)
               << ", expected " << attr_fg(attr) << " on " << attr_bg(attr);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

class ScreenFixture {
 public:
  Screen screen;
  HeadlessTerminal terminal;
  WindowLayer layer{screen};
  ScriptedKeySource keys;
  Keyboard keyboard{keys, screen};

  ScreenFixture() {
    screen.attach(&terminal);
    layer.set_active_frame_attr(make_attr(14, 1));
    layer.set_inactive_frame_attr(make_attr(7, 0));
    layer.set_active_label_attr(make_attr(14, 1));
    layer.set_inactive_label_attr(make_attr(7, 0));
    layer.set_error_report(false);
    layer.wn_init();
  }

  // The screen memory (what the layer has drawn so far) as text.
  std::string screen_text() const { return grid_text(screen.grid); }
  std::string region(int column, int row, int width, int height) const {
    return grid_region(screen.grid, column, row, width, height);
  }
  // What the terminal showed at the last flush (kbchr flushes before each wait).
  std::string presented_text() const { return grid_text(terminal.grid()); }

  const Cell& cell(int column, int row) const { return screen.grid.at(column, row); }
  std::uint8_t attr(int column, int row) const { return screen.grid.at(column, row).attr; }
  ::testing::AssertionResult has_attr(int column, int row, int width, int height,
                                      std::uint8_t attr_value) const {
    return region_has_attr(screen.grid, column, row, width, height, attr_value);
  }

  // Writes UTF-8 text into a window at its cursor (converted to the code page).
  int format(int h, std::string_view utf8_text, int fg = 7, int bg = 1) {
    return layer.vs_format(h, 0, fg, bg, text::cp(utf8_text));
  }
};

// For TEST_F: class MyTest : public ScreenTest {};
class ScreenTest : public ::testing::Test, public ScreenFixture {};

}  // namespace jcalc::screen::testing
