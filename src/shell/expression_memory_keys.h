#pragma once
// F5 and F6, the keys of ExpressionMemory. Both show the SlotList (the first 29
// characters of the text of each of the 16 user slots) in a ListPicker at row 5,
// column 30, 15 on 5 with highlight 14, starting on the last slot chosen.
//
// F5 stores the whole workspace image into the chosen slot. F6 copies the chosen
// slot into the workspace, makes it the current slot (where ALT= starts), marks
// the slot's samples valid when it has some and no ALT= run has happened since the
// last Load, shows the text in the EditWindow and, for a non-empty text, lists its
// variables and hands "=" to the main loop, so that the expression is evaluated
// at once. Evaluation itself belongs to the evaluation keys.

#include <array>
#include <string>
#include <string_view>

#include "shell/expression_memory.h"
#include "shell/main_loop.h"
#include "shell/shell_context.h"
#include "shell/workbench.h"
#include "text/catalogue.h"

namespace jcalc::shell {

// A SlotList entry shows this many characters of a slot's text.
inline constexpr int kSlotListTextLength = 29;

// The picker's frame texts (UTF-8).
inline constexpr std::string_view kSaveSlotTitle = text::tr_mark(" Save   Equation ");
inline constexpr std::string_view kLoadSlotTitle = text::tr_mark("  Load  Equation ");
inline constexpr std::string_view kSlotListLabel = text::tr_mark("  ◄─┘  or   ESC   ");
static_assert(kSaveSlotTitle.size() == 17 && kLoadSlotTitle.size() == 17);

// Entry k (1..16): the first 29 bytes of slot k's text field and a terminator
// (code page bytes; a never-filled slot gives an empty entry).
std::array<std::string, kUserSlots> slot_list(const ExpressionMemory& memory);

// F5 after the choice: slot k := the workspace image.
void store_slot(Workbench& workbench, int k);
// F6 after the choice, before the screen: the workspace := slot k, currentSlot :=
// k, and the valid-samples flag set when the slot has samples and evaluatingAll
// is 0, cleared otherwise (the samples in the workspace are the slot's now).
void recall_slot(Workbench& workbench, int k);

Outcome save_expression(ShellContext& context);  // F5
Outcome load_expression(ShellContext& context);  // F6; may hand over "="

// Binds F5 and F6.
void bind_expression_memory_keys(HandlerTable& table);

}  // namespace jcalc::shell
