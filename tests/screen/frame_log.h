#pragma once
// A terminal that keeps every picture it was shown, for rigs that look at the
// screen as it was while a key was awaited: frames[i] and cursors[i] are the
// screen and the cursor at the (i+1)-th flush, which the keyboard makes before
// each key it reads. LoggedScreen is what such a rig starts from: the screen
// memory shown on a FrameLog, the window layer on it and a keyboard over
// scripted keys. Beside them, a window's virtual-screen row as text, which the
// same rigs read back.

#include <string>
#include <vector>

#include "screen/grid.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"
#include "screen/window_layer.h"
#include "text/code_page.h"

namespace jcalc::screen::testing {

class FrameLog final : public Terminal {
 public:
  void present(const Grid& grid, const CursorState& cursor) override {
    frames.push_back(grid);
    cursors.push_back(cursor);
  }
  std::vector<Grid> frames;
  std::vector<CursorState> cursors;
};

struct LoggedScreen {
  Screen screen;
  FrameLog terminal;
  WindowLayer layer{screen};
  ScriptedKeySource keys;
  Keyboard keyboard{keys, screen};

  LoggedScreen() { screen.attach(&terminal); }
  LoggedScreen(const LoggedScreen&) = delete;
  LoggedScreen& operator=(const LoggedScreen&) = delete;
};

// The text of a window's virtual-screen row as UTF-8: character 0 as a blank,
// trailing blanks removed.
inline std::string vs_row_text(const WindowLayer& layer, int h, int row) {
  std::string bytes;
  for (int c = 1; c <= layer.get_vs_cols(h, 0); ++c) {
    const unsigned char ch = layer.vs_char(h, 0, c, row);
    bytes += static_cast<char>(ch == 0 ? ' ' : ch);
  }
  const auto end = bytes.find_last_not_of(' ');
  bytes.erase(end == std::string::npos ? 0 : end + 1);
  return text::utf8(bytes);
}

}  // namespace jcalc::screen::testing
