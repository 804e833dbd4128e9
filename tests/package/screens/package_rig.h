#pragma once
// A rig for the package's screen tests: the screen memory on a terminal that
// keeps every picture it was shown (frames[i] is the screen at the wait for the
// (i+1)-th key read), the window layer configured as start-up configures it,
// a ResultWindow of 19 x 78 rows at the shell's place (slot 2 of the
// WindowTable), scripted keys, and the package's context over a state, a
// workspace, a plot state, the curve and segment stores, a printer channel, a
// headless graphics screen and a graphics kit that keeps what the plots drew.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expr/expression_workspace.h"
#include "package/package_context.h"
#include "package/package_state.h"
#include "package/screens/package_programs.h"
#include "platform/printer_channel.h"
#include "plot/curve_store.h"
#include "plot/display/plot_display.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "plot/segment_store.h"
#include "screen/frame_log.h"
#include "screen/grid.h"
#include "screen/keyboard.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "screen/terminal.h"
#include "screen/window_layer.h"
#include "text/code_page.h"

namespace jcalc::package::testing {

namespace key = screen::key;
using screen::testing::golden;
using screen::testing::grid_region;
using screen::testing::grid_text;

using screen::testing::FrameLog;

// A row of text without its trailing blanks.
inline std::string trimmed_right(std::string t) {
  const auto end = t.find_last_not_of(' ');
  t.erase(end == std::string::npos ? 0 : end + 1);
  return t;
}

class PackageRig : public screen::testing::LoggedScreen {
 public:
  WindowHandles windows{};
  PackageState state;
  expr::ExpressionWorkspace workspace;
  plot::PlotState plot;
  platform::PrinterChannel printer{platform::PrinterDestination{}};
  plot::HeadlessPlotDisplay display;
  plot::GraphicsKit kit{7};
  plot::CurveStore curves;
  plot::SegmentStore segments;
  PackageContext context{layer, keyboard, windows,           state,    workspace,
                         plot,  printer,  PackageSettings{}, &display, &kit};
  std::int16_t selection = 1;

  PackageRig() {
    context.curves = &curves;
    context.segments = &segments;
    const std::uint8_t active = screen::make_attr(14, 1);
    layer.set_active_frame_attr(active);
    layer.set_inactive_frame_attr(screen::make_attr(7, 0));
    layer.set_active_label_attr(active);
    layer.set_inactive_label_attr(active);
    layer.set_error_report(false);
    layer.wn_init();
    layer.set_default_frame(screen::FrameSet::kSingle);
    const int h = layer.wn_createw(19, 78, 1, 6, 1, 1, 19, 78, 0, screen::kFrameFull, "", "");
    layer.vs_clear(h, 0, 7, 1);
    layer.wn_openw(h);
    windows[kResultWindowSlot - 1] = static_cast<std::int16_t>(h);
  }

  int result_window() const { return windows[kResultWindowSlot - 1]; }

  // One use of the package (F4 to its return), until it returns or the keys
  // run out. True when it returned.
  bool run() {
    try {
      run_package(context, selection);
      return true;
    } catch (const screen::InputEnded&) {
      return false;
    }
  }

  // The screen while the n-th key (from 1) of all read so far was awaited.
  const screen::Grid& at_key(std::size_t n) const { return terminal.frames.at(n - 1); }
  const screen::CursorState& cursor_at_key(std::size_t n) const { return terminal.cursors.at(n - 1); }
  std::size_t keys_read() const { return terminal.frames.size(); }

  // The first frame (from frame `from`, 1-based) whose text holds the UTF-8
  // text; 0 when none does.
  std::size_t key_showing(std::string_view utf8_text, std::size_t from = 1) const {
    for (std::size_t i = from; i <= terminal.frames.size(); ++i) {
      if (grid_text(terminal.frames[i - 1]).find(utf8_text) != std::string::npos) return i;
    }
    return 0;
  }

  // The ResultWindow's rows as text (UTF-8, trailing blanks removed), the
  // empty rows at the end left out.
  std::vector<std::string> result_rows() const {
    const int h = result_window();
    std::vector<std::string> rows;
    for (int r = 1; r <= layer.get_vs_rows(h, 0); ++r)
      rows.push_back(screen::testing::vs_row_text(layer, h, r));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  // The printer writes into `file`; printer_type is the setting's value (0:
  // no printed copy).
  void print_to_file(const std::string& file, int printer_type = 1) {
    printer.set_destination(platform::PrinterDestination{platform::PrinterDestination::Kind::kFile, file});
    context.settings.printer_type = printer_type;
  }

  // A program's buffer line as UTF-8 text, trailing blanks removed.
  std::string typed_line(ProgramItem item, int line) const {
    return trimmed_right(text::utf8(line_text(state.text(item)[static_cast<std::size_t>(line - 1)])));
  }
};

// The message box's text row: frame at column 10, row 4, 50 columns.
inline std::string message_row(const screen::Grid& grid) { return grid_region(grid, 11, 5, 50, 1); }

// The keys that type lines into an editor from its first line, one below the
// other.
inline void type_lines(screen::ScriptedKeySource& keys, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) keys.add({key::kDown});
    keys.type(lines[i]);
  }
}

// The linear systems program (the item the menu opens on) with three
// equations whose third line has a bad number at column 12; then the key
// that closes the message box and ESC in the reopened editor.
inline void type_a_bad_number_in_line_3_column_12(screen::ScriptedKeySource& keys) {
  keys.add({key::kEnter}).type("3").add({key::kEnter});
  type_lines(keys, {"1 0 0 1", "0 1 0 2", "1 2 3      x"});
  keys.add({key::kEnter, key::for_char(' '), key::kEsc});
}

// Key words for the menu: from the item the menu opens on to item k.
inline std::vector<key::Word> menu_moves(int from, int to) {
  std::vector<key::Word> moves;
  for (int k = from; k < to; ++k) moves.push_back(key::kDown);
  for (int k = from; k > to; --k) moves.push_back(key::kUp);
  return moves;
}

}  // namespace jcalc::package::testing
