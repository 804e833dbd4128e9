/*
 * Combines a list choice with in-place editing: the current entry is always open as a RangeField.
 * edit_range_field handles the typing and returns the key that left the field, which then selects
 * another entry, reopens the same one or ends the loop. All entries share the range first..last,
 * and changes go straight into the caller's strings.
 */
#include "screen/dialogs/name_list_editor.h"

#include <algorithm>

#include "screen/dialogs/range_field.h"

namespace jcalc::screen {
namespace {

// HOME and END are also cursor keys of a field, but edit_range_field asks this test first, so here
// they change the entry instead.
bool leaves_field(DialogKey k) {
  switch (k) {
    case DialogKey::kHome:
    case DialogKey::kEnd:
    case DialogKey::kUp:
    case DialogKey::kDown:
    case DialogKey::kF2:
    case DialogKey::kEnter:
    case DialogKey::kEsc:
      return true;
    default:
      return false;
  }
}

}  // namespace

int name_list_editor(WindowLayer& layer, Keyboard& keyboard, std::span<std::string> entries, int first,
                     int last, int& current_entry, const DialogLayout& layout) {
  if (entries.empty()) return kDialogEsc;
  const DialogColours& colours = layout.colours;
  const int count = static_cast<int>(entries.size());

  DialogFrame frame(layer, colours);
  const int width = dialog_width(entries, layout.title, layout.label);
  const int h = frame.create(count, width, layout.column, layout.row, layout.title, layout.label);
  if (h < 0) return kDialogEsc;
  write_dialog_items(layer, h, entries, width, colours.fg, colours.bg);
  RowView view(layer, h, count);
  int entry = std::clamp(current_entry, 1, count);
  view.show(entry);
  const WindowWriter window(layer, h);
  window.move_cursor(1, entry);
  window.open();

  int result = 0;
  while (result == 0) {
    // A new field starts with its cursor at first, also when F2 reopens the same entry. Building
    // it pads a shorter entry with blanks up to last, so visiting an entry can lengthen it.
    RangeField field(entries[static_cast<std::size_t>(entry - 1)], first, last, FieldAccess::kEditable);
    view.show(entry);
    const DialogKey leave = dialog_key(edit_range_field(
        layer, keyboard, h, entry, field, kDialogHighlightAttr, make_attr(colours.fg, colours.bg),
        [](key::Word w) { return leaves_field(dialog_key(w)); }));
    // F2 and any other key keep the entry.
    entry = moved_entry(leave, entry, count, EndKeys::kHomeEnd).value_or(entry);
    if (leave == DialogKey::kEnter) result = kDialogEnter;
    if (leave == DialogKey::kEsc) result = kDialogEsc;
  }

  frame.restore();
  window.remove();
  // The handle is gone after remove(), so the scope has to forget it.
  frame.release();
  current_entry = entry;
  return result;
}

}  // namespace jcalc::screen
