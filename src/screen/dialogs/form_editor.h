#pragma once
// FormEditor: a double-framed window of text lines in which one fixed column
// range per line can be edited (see range_field.h for the editing keys). The
// current line's range is highlighted 0 on 7. UP and DOWN move to the line above
// or below (wrapping), PGUP to the first line, PGDN to the last; ENTER, ESC, F2
// and TAB end the form. Edits go straight into the caller's lines and are kept
// whatever key ends the form, ESC included.
//
// A line whose range has a negative first position is read-only: its range
// |first|..last is highlighted like a field, but no editing key acts on it.

#include <cstdint>
#include <span>
#include <string>

#include "screen/dialogs/dialog_frame.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

// First and last editable position of a form line (1-based positions of the
// text). first < 0: read-only line, range -first..last.
struct ColumnRange {
  std::int16_t first = 0;
  std::int16_t last = 0;
};

// The exit keys the form hands back.
inline constexpr int kFormExitEnter = 0x1C0D;  // 7181
inline constexpr int kFormExitEsc = -283;      // ESC is handed back negated
inline constexpr int kFormExitF2 = 0x3C00;
inline constexpr int kFormExitTab = 0x0F09;

struct FormResult {
  int handle = -1;   // the form's window (deleted again unless keep-open)
  int exit_key = 0;  // kFormExitEnter, kFormExitEsc, kFormExitF2 or kFormExitTab
};

// Runs the form over lines (edited in place) with one range per line (a line
// without a range is read-only with nothing highlighted). current_line is the
// line to start on (clamped to 1..lines.size()) and receives the line the user
// left. The window is created at the layout's place with lines.size() rows and
// the dialog width rule; while the form runs the layer's active-frame attribute
// is bg * 16 + highlight, restored at the end. With keep_open kYes the window is
// left open and the caller deletes it; otherwise it is closed and deleted.
FormResult form_editor(WindowLayer& layer, Keyboard& keyboard, std::span<std::string> lines,
                       std::span<const ColumnRange> ranges, int& current_line, const DialogLayout& layout,
                       KeepOpen keep_open);

}  // namespace jcalc::screen
