/*
 * Shows the entries once and then moves a highlight over them by repainting rows. Each key is
 * translated by dialog_key and moved_entry; ENTER and ESC set the result that ends the loop. The
 * entry number, the RowView and the hidden cursor have to move together, and the cursor hidden at
 * the start is shown again on the way out.
 */
#include "screen/dialogs/list_picker.h"

#include <algorithm>

namespace jcalc::screen {
namespace {

void colour_entry(WindowLayer& layer, int h, int entry, std::uint8_t attr) {
  const WindowWriter window(layer, h, {attr_fg(attr), attr_bg(attr)});
  window.paint(1, entry, window.columns(), entry);
}

}  // namespace

int list_picker(WindowLayer& layer, Keyboard& keyboard, std::span<const std::string> entries,
                int& current_entry, const DialogLayout& layout) {
  if (entries.empty()) return kDialogEsc;
  const DialogColours& colours = layout.colours;
  const std::uint8_t text_attr = make_attr(colours.fg, colours.bg);
  const int count = static_cast<int>(entries.size());

  layer.cursor_off();
  DialogFrame frame(layer, colours);
  const int width = dialog_width(entries, layout.title, layout.label);
  const int h = frame.create(count, width, layout.column, layout.row, layout.title, layout.label);
  // A window that cannot be created looks like ESC to the caller, with current_entry unchanged;
  // the cursor was already hidden and must come back.
  if (h < 0) {
    layer.cursor_on();
    return kDialogEsc;
  }
  write_dialog_items(layer, h, entries, width, colours.fg, colours.bg);
  RowView view(layer, h, count);
  int entry = std::clamp(current_entry, 1, count);
  // The (hidden) cursor rides on the current entry, so that a layer following the
  // cursor agrees with the view kept here.
  view.show(entry);
  const WindowWriter window(layer, h);
  window.move_cursor(1, entry);
  window.open();
  colour_entry(layer, h, entry, kDialogHighlightAttr);

  int result = 0;
  while (result == 0) {
    const DialogKey key = dialog_key(keyboard.kbchr().key);
    // Keys that do not move, ENTER and ESC included, give the current entry again, so nothing is
    // repainted for them. With five entries, Up on entry 1 gives 5.
    const int next = moved_entry(key, entry, count, EndKeys::kHomeEnd).value_or(entry);
    if (key == DialogKey::kEnter) result = kDialogEnter;
    if (key == DialogKey::kEsc) result = kDialogEsc;
    if (next != entry) {
      // The old row gets its text colours back while entry still names it.
      colour_entry(layer, h, entry, text_attr);
      entry = next;
      view.show(entry);
      window.move_cursor(1, entry);
      colour_entry(layer, h, entry, kDialogHighlightAttr);
    }
  }

  frame.restore();
  window.remove();
  // The window is already deleted, so the scope must not delete its handle a second time.
  frame.release();
  layer.cursor_on();
  current_entry = entry;
  return result;
}

}  // namespace jcalc::screen
