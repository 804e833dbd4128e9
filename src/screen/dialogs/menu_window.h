#pragma once
// MenuWindow: a vertical list of items in a double-framed window with a moving
// highlight. It is created once (closed) by its owner and run as often as the
// owner likes; the owner deletes it.
//
// Run: the window is moved to the given place, opened, the cursor hidden and the
// current item's row highlighted 0 on 7 over the full width. UP and DOWN move by
// one, wrapping over the window's rows; PGUP goes to item 1, PGDN to the
// caller's last item; ENTER, ESC and F1 end the run; other keys are ignored.
// Result: item after ENTER, -item after ESC, 3B00h + item after F1.

#include <span>
#include <string>
#include <string_view>

#include "screen/dialogs/dialog_frame.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

// The result of a run ended by F1 on item k is kMenuHelpBase + k.
inline constexpr int kMenuHelpBase = 0x3B00;

// Creates the menu window: items.size() rows (at least one), width by the dialog
// size rule, items at column 3 in the layout's text colours, double-line frame,
// closed. Returns the handle or the layer's negative error code.
int menu_window_create(WindowLayer& layer, std::span<const std::string> items, const DialogLayout& layout);

// Runs menu h starting on current_item (clamped to the window's rows), with its
// frame's top-left corner moved to column, row. last_item is where PGDN goes.
// Unless keep_open is kYes, the highlight is removed and the window closed at the
// end; the cursor is shown again either way. While the menu runs the layer's
// active-frame attribute is colours.bg * 16 + colours.highlight.
int menu_window_run(WindowLayer& layer, Keyboard& keyboard, int h, int current_item, int column, int row,
                    int last_item, KeepOpen keep_open, const DialogColours& colours);

}  // namespace jcalc::screen
