#pragma once
// A rig for shell tests: a fresh screen, window layer, keyboard over scripted
// keys and Workbench, with start-up already run on them (the layer is configured
// by start-up itself, not by the rig). The terminal keeps every picture it was
// shown (screen/frame_log.h), so a test can look at the screen as it was while
// any key was awaited: frames[i] is the screen at the wait for the (i+1)-th key
// read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/frame_log.h"
#include "screen/grid.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"
#include "screen/window_layer.h"
#include "shell/main_loop.h"
#include "shell/shell_context.h"
#include "shell/startup.h"
#include "shell/workbench.h"
#include "text/code_page.h"

namespace jcalc::shell::testing {

using screen::testing::FrameLog;

class ShellFixture : public screen::testing::LoggedScreen {
 public:
  Workbench workbench;
  ShellContext context{workbench, layer, keyboard};
  std::int16_t first_code = 0;

  explicit ShellFixture(StartupOptions options = {}) { first_code = run_startup(context, options); }

  int handle(WindowSlot slot) const { return workbench.windows.handle(slot); }

  // Runs the main loop from start-up's first code until the scripted keys run
  // out. Returns normally only then; SystemExit passes through.
  void run_until_keys_end(MainLoop& loop) {
    try {
      loop.run(first_code);
    } catch (const screen::InputEnded&) {
    }
  }
  void run_until_keys_end() {
    MainLoop loop(context);
    run_until_keys_end(loop);
  }

  // The text of a window's virtual-screen row (character 0 as a blank, trailing
  // blanks removed).
  std::string vs_row(int h, int row) const { return screen::testing::vs_row_text(layer, h, row); }

  // Whether every cell of a window's virtual screen has the attribute.
  ::testing::AssertionResult vs_has_attr(int h, std::uint8_t attr) const {
    for (int row = 1; row <= layer.get_vs_rows(h, 0); ++row) {
      for (int col = 1; col <= layer.get_vs_cols(h, 0); ++col) {
        if (layer.vs_attr(h, 0, col, row) != attr) {
          return ::testing::AssertionFailure() << "cell " << col << "," << row << " of window " << h
                                               << " has attribute " << int{layer.vs_attr(h, 0, col, row)};
        }
      }
    }
    return ::testing::AssertionSuccess();
  }
};

}  // namespace jcalc::shell::testing
