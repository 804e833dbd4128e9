#pragma once
// RangeField: the field editing shared by the FormEditor and the NameListEditor,
// a counted text on the EditCore (screen/edit_core.h).
// One fixed range of positions f..l (1-based) of a caller's line is edited in
// place; the rest of the line is never touched. The field keeps the cursor
// position and t, the last used position of the range (f - 1 when the range is
// blank), and answers one key at a time. It knows no screen: the dialog draws the
// range and places the cursor after every key (show_range_field below).
//
// Keys (all without effect on a read-only field):
//   CTRL-K  blank from the cursor to l; t := cursor - 1
//   HOME    cursor := f              END    cursor := t + 1
//   LEFT    cursor - 1 down to f     RIGHT  cursor + 1 while cursor <= t and <= l
//   INS     (cursor <= l) block cursor when the insert bit is now set, else normal
//   DEL     (cursor <= t, l) close the gap: cursor+1..t one left, blank at t
//   BS      (cursor > f) cursor - 1, then as DEL
//   a character >= 31 with cursor <= l: written at the cursor, which advances;
//           in insert mode (bit 7 of the shift state) cursor..t move right first,
//           but a full range (t = l) is overwritten and the normal cursor comes back.
// Blank means a blank or a byte 0 (the end of a shorter terminated text).

#include <functional>
#include <string>

#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

enum class FieldAccess { kEditable, kReadOnly };

// The cursor shape a key asks for.
enum class CursorRequest { kKeep, kNormal, kBlock };

struct FieldKeyResult {
  bool handled = false;  // an editing key of the field (it may have changed nothing)
  bool changed = false;  // the text of the range changed
  CursorRequest cursor = CursorRequest::kKeep;
};

class RangeField {
 public:
  // first < 1 is taken as 1. An editable line shorter than last is first padded
  // with blanks to last characters, so that every position of the range exists.
  RangeField(std::string& text, int first, int last, FieldAccess access);

  FieldKeyResult apply(const KeyEvent& event);

  int first() const { return m_first; }
  int last() const { return m_last; }
  int cursor() const { return m_cursor; }
  int last_used() const { return m_used; }
  bool read_only() const { return m_access == FieldAccess::kReadOnly; }
  const std::string& text() const { return *m_text; }

 private:
  std::string* m_text;
  int m_first;
  int m_last;
  FieldAccess m_access;
  int m_cursor;
  int m_used;
};

// Draws positions f..l of the field's text into window h, row `row`, at window
// columns f + 2 .. l + 2 (the dialogs write their lines from column 3) in attr,
// cut at the virtual screen's right edge. Byte 0 shows as a blank.
void show_range_field(WindowLayer& layer, int h, int row, const RangeField& field, std::uint8_t attr);
// Puts the virtual-screen cursor on the field's cursor (kept inside the window).
void locate_range_field(WindowLayer& layer, int h, int row, const RangeField& field);
// Applies a cursor request: block = scan lines 1 to 14, normal = the shape the
// layer found at start.
void apply_cursor_request(WindowLayer& layer, CursorRequest request);

// Edits one field of window h, row `row`, until a key for which `leaves` is
// true, and returns that key. The range is highlighted and editing starts in
// overwrite mode; on leaving, the normal cursor and overwrite mode come back and
// the range is shown in leave_attr.
key::Word edit_range_field(WindowLayer& layer, Keyboard& keyboard, int h, int row, RangeField& field,
                           std::uint8_t highlight_attr, std::uint8_t leave_attr,
                           const std::function<bool(key::Word)>& leaves);

}  // namespace jcalc::screen
