/*
 * Splits a menu into creation and repeated runs on the same handle. menu_window_create writes the
 * items into a closed window, and menu_window_run moves and opens it, follows the keys with a
 * highlight and encodes both the item and the ending key in one integer. A run takes its row count
 * from the window, as it never sees the item list.
 */
#include "screen/dialogs/menu_window.h"

#include <algorithm>

namespace jcalc::screen {

int menu_window_create(WindowLayer& layer, std::span<const std::string> items, const DialogLayout& layout) {
  const int width = dialog_width(items, layout.title, layout.label);
  const int rows = std::max(static_cast<int>(items.size()), 1);
  const int h = create_dialog_window(layer, rows, width, layout.column, layout.row, layout.title,
                                     layout.label, layout.colours.fg, layout.colours.bg);
  if (h >= 0) write_dialog_items(layer, h, items, width, layout.colours.fg, layout.colours.bg);
  return h;
}

namespace {

// Row `item` of the menu in attribute fg on bg over the whole width.
void colour_row(WindowLayer& layer, int h, int item, int fg, int bg) {
  const WindowWriter window(layer, h, {fg, bg});
  window.paint(1, item, window.columns(), item);
}

}  // namespace

int menu_window_run(WindowLayer& layer, Keyboard& keyboard, int h, int current_item, int column, int row,
                    int last_item, KeepOpen keep_open, const DialogColours& colours) {
  if (!layer.exists(h)) {
    layer.wn_openw(h);  // the layer reports the bad handle; nothing was chosen
    // Reads as ESC on the item; the lower bound of 1 keeps the result negative even when
    // current_item is 0 or less.
    return -std::max(current_item, 1);
  }
  // This scope only switches the frame attributes. It creates no window, so its destruction leaves
  // the owner's menu in place.
  DialogFrame frame(layer, colours);
  const int rows = std::max(layer.get_height(h), 1);
  int item = std::clamp(current_item, 1, rows);

  layer.wn_locatew(h, column, row);
  const WindowWriter window(layer, h);
  window.open();
  layer.cursor_off();
  colour_row(layer, h, item, attr_fg(kDialogHighlightAttr), attr_bg(kDialogHighlightAttr));

  // Zero means still running. It cannot clash with a result, since item is at least 1.
  int result = 0;
  while (result == 0) {
    const KeyEvent event = keyboard.kbchr();
    int next = item;
    switch (dialog_key(event.key)) {
      case DialogKey::kUp:
        next = item - 1;
        break;
      case DialogKey::kDown:
        next = item + 1;
        break;
      case DialogKey::kPgUp:
        next = 1;
        break;
      case DialogKey::kPgDn:
        next = last_item;
        break;
      case DialogKey::kEnter:
        result = item;
        break;
      case DialogKey::kEsc:
        result = -item;
        break;
      case DialogKey::kF1:
        // F1 on item 2 gives 15104 + 2 = 15106.
        result = kMenuHelpBase + item;
        break;
      default:
        break;
    }
    // These two lines do the wrapping and also bound last_item. In a menu of 5 rows, Up on item 1
    // gives 0 and so 5, Down on item 5 gives 6 and so 1, and a last_item of 9 sends PGDN to item
    // 1.
    if (next < 1) next = rows;
    if (next > rows) next = 1;
    if (next != item) {
      colour_row(layer, h, item, colours.fg, colours.bg);
      item = next;
      colour_row(layer, h, item, attr_fg(kDialogHighlightAttr), attr_bg(kDialogHighlightAttr));
    }
  }

  frame.restore();
  if (keep_open == KeepOpen::kNo) {
    // The window keeps its contents between runs, so the highlight is taken off before closing; a
    // later run may start on another item.
    colour_row(layer, h, item, colours.fg, colours.bg);
    window.close();
  }
  layer.cursor_on();
  return result;
}

}  // namespace jcalc::screen
