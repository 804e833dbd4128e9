/*
 * Runs an editing loop over the caller's strings, one line at a time. Each pass builds a
 * RangeField on the current line and lets edit_range_field consume keys until one leaves the line;
 * that key then either picks the next line or ends the form. DialogFrame owns the window and the
 * frame attributes during the run, while RowView keeps the current row visible.
 */
#include "screen/dialogs/form_editor.h"

#include <algorithm>
#include <cstdlib>

#include "screen/dialogs/range_field.h"

namespace jcalc::screen {
namespace {

// The field of line r (1-based): its range, or a read-only empty range when the
// caller gave none for the line.
RangeField field_of(std::span<std::string> lines, std::span<const ColumnRange> ranges, int r) {
  // Lines are numbered from 1 and the span from 0, so r must be at least 1 and within lines.
  std::string& line = lines[static_cast<std::size_t>(r - 1)];
  if (static_cast<std::size_t>(r) > ranges.size()) {
    // The range 1..0 is empty, so no cell is highlighted, and read-only access keeps the text from
    // being padded.
    return RangeField(line, 1, 0, FieldAccess::kReadOnly);
  }
  const ColumnRange range = ranges[static_cast<std::size_t>(r - 1)];
  const FieldAccess access = range.first < 0 ? FieldAccess::kReadOnly : FieldAccess::kEditable;
  // A range of -3..8 becomes read-only 3..8. The field refers to the caller's string, so edits
  // land there directly.
  return RangeField(line, std::abs(range.first), range.last, access);
}

// The exit key a form hands back for the key that ended it, 0 for keys that do not.
int exit_key_of(DialogKey k) {
  switch (k) {
    case DialogKey::kEnter:
      return kFormExitEnter;
    case DialogKey::kEsc:
      return kFormExitEsc;
    case DialogKey::kF2:
      return kFormExitF2;
    case DialogKey::kTab:
      return kFormExitTab;
    default:
      return 0;
  }
}

// Every key accepted here must either move in moved_entry with kPages or have an exit key, because
// the loop in form_editor handles just these two outcomes.
bool leaves_line(DialogKey k) {
  return exit_key_of(k) != 0 || k == DialogKey::kUp || k == DialogKey::kDown || k == DialogKey::kPgUp ||
         k == DialogKey::kPgDn;
}

}  // namespace

FormResult form_editor(WindowLayer& layer, Keyboard& keyboard, std::span<std::string> lines,
                       std::span<const ColumnRange> ranges, int& current_line, const DialogLayout& layout,
                       KeepOpen keep_open) {
  const DialogColours& colours = layout.colours;
  DialogFrame frame(layer, colours);
  const int count = static_cast<int>(lines.size());
  const int rows = std::max(count, 1);
  const int width = dialog_width(lines, layout.title, layout.label);
  const int h = frame.create(rows, width, layout.column, layout.row, layout.title, layout.label);
  // The layer's error code travels in the handle, and current_line stays as the caller set it.
  if (h < 0) return FormResult{h, kFormExitEsc};
  write_dialog_items(layer, h, lines, width, colours.fg, colours.bg);
  RowView view(layer, h, rows);
  int r = std::clamp(current_line, 1, rows);
  view.show(r);
  const WindowWriter window(layer, h);
  window.open();

  int exit_key = 0;
  while (exit_key == 0) {
    // No RangeField can be built without a line, so only the four exit keys count here.
    if (count == 0) {  // nothing to edit: wait for a key that ends the form
      exit_key = exit_key_of(dialog_key(keyboard.kbchr().key));
      continue;
    }
    RangeField field = field_of(lines, ranges, r);
    view.show(r);
    const DialogKey leave = dialog_key(edit_range_field(
        layer, keyboard, h, r, field, kDialogHighlightAttr, make_attr(colours.fg, colours.bg),
        [](key::Word w) { return leaves_line(dialog_key(w)); }));
    if (const std::optional<int> next = moved_entry(leave, r, count, EndKeys::kPages)) {
      r = *next;
    } else {
      exit_key = exit_key_of(leave);
    }
  }

  frame.restore();
  if (keep_open == KeepOpen::kNo) {
    window.remove();
  }
  // Without this the scope's destructor would delete the handle again, or take a kept-open window
  // away from the caller.
  frame.release();
  current_line = r;
  return FormResult{h, exit_key};
}

}  // namespace jcalc::screen
