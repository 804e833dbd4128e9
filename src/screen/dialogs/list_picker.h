#pragma once
// ListPicker: choose one entry of a list in a double-framed window. The cursor
// is hidden, the current entry highlighted 0 on 7 over the window's width. UP
// and DOWN move by one (wrapping over the list), HOME goes to entry 1, END to the
// last; ENTER or ESC end the choice. A list longer than the window shows
// (the screen leaves 23 rows) scrolls so that the current entry stays in view,
// already at the first view.

#include <span>
#include <string>

#include "screen/dialogs/dialog_frame.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

// Returns kDialogEnter (7181) or kDialogEsc (-283). current_entry is where the
// choice starts (clamped to the list) and receives the entry chosen or left.
// The window is deleted at the end and the layer's frame attributes restored.
// An empty list shows nothing and returns kDialogEsc with current_entry as it was.
int list_picker(WindowLayer& layer, Keyboard& keyboard, std::span<const std::string> entries,
                int& current_entry, const DialogLayout& layout);

}  // namespace jcalc::screen
