#pragma once
// NameListEditor: choose one entry of a list and edit it in place (the file name
// of "Save as"). Positions first..last of the current entry are highlighted 0 on
// 7 and edited as a form field (range_field.h) with CTRL-K, LEFT, RIGHT, INS,
// DEL, BS and characters >= 31. HOME goes to entry 1, END to the last entry, UP
// and DOWN to the entry above or below (wrapping), F2 stays on the entry; ENTER
// and ESC end the element. Other keys are ignored. Each entry keeps its edits,
// also after ESC. A list longer than the window shows scrolls so that the
// current entry stays in view, already at the first view.

#include <span>
#include <string>

#include "screen/dialogs/dialog_frame.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

// Returns kDialogEnter (7181) or kDialogEsc (-283); current_entry is where the
// element starts (clamped to the list) and receives the entry left. The window
// is deleted at the end and the layer's frame attributes restored. An empty list
// shows nothing and returns kDialogEsc with current_entry as it was.
int name_list_editor(WindowLayer& layer, Keyboard& keyboard, std::span<std::string> entries, int first,
                     int last, int& current_entry, const DialogLayout& layout);

}  // namespace jcalc::screen
