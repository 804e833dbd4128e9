/*
 * Lets the user pick one of the user slots from a list and moves the workspace's saved prefix into
 * it or out of it. Both key actions go through pick_slot, whose 0 means no choice, so ESC leaves
 * memory and workspace as they were. store_slot and recall_slot copy without touching the screen.
 * After a recall the windows are drawn from the workspace, so the copy has to come first, and the
 * "=" handed on afterwards depends on the accepted_program flag that recall_slot sets.
 */
#include "shell/expression_memory_keys.h"

#include <algorithm>

#include "screen/dialogs/list_picker.h"
#include "screen/window_writer.h"
#include "shell/result_output.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

constexpr int kListRow = 5;
constexpr int kListColumn = 30;
constexpr screen::DialogColours kListColours{};  // the dialog colours
// Text colours of the EditWindow and the ResultWindow.
constexpr screen::Colours kText = screen::colour::kText;

// Runs the SlotList picker; the slot chosen, or 0 after ESC. The last entry
// shown is remembered in slotMenuItem either way.
int pick_slot(ShellContext& context, std::string_view title_utf8) {
  const std::array<std::string, kUserSlots> entries = slot_list(context.workbench.memory);
  const std::string title = text::cp(text::tr(title_utf8));
  const std::string label = text::cp(text::tr(kSlotListLabel));
  screen::DialogLayout layout;
  layout.column = kListColumn;
  layout.row = kListRow;
  layout.colours = kListColours;
  layout.title = title;
  layout.label = label;
  int entry = context.state().slot_menu_item;
  const int result = screen::list_picker(context.layer, context.keyboard, entries, entry, layout);
  context.state().slot_menu_item = static_cast<std::int16_t>(entry);
  return result == screen::kDialogEnter ? entry : 0;
}

}  // namespace

std::array<std::string, kUserSlots> slot_list(const ExpressionMemory& memory) {
  std::array<std::string, kUserSlots> entries;
  for (int k = 1; k <= kUserSlots; ++k) {
    const expr::SavedPrefix& slot = memory.slot(k);
    std::string& entry = entries[static_cast<std::size_t>(k - 1)];
    const auto* text = slot.data() + expr::prefix_offset::kText;
    entry.assign(text, text + kSlotListTextLength);
    // The terminator counts in size(): every entry is 29 + 1 = 30 bytes long, also that of an
    // empty slot, whose bytes are all 0.
    entry.push_back('\0');
  }
  return entries;
}

void store_slot(Workbench& workbench, int k) {
  expr::write_saved_prefix(workbench.workspace, workbench.memory.slot(k));
}

void recall_slot(Workbench& workbench, int k) {
  expr::read_saved_prefix(workbench.memory.slot(k), workbench.workspace);
  ShellState& state = workbench.state;
  state.current_slot = static_cast<std::int16_t>(k);
  // A filled slot brings its program in; an empty one brings none.
  state.accepted_program = workbench.workspace.text_length != 0;
  // evaluate_all sets evaluating_all and leaves it set when it returns; Load in the Files menu
  // clears it.
  state.valid_samples = workbench.workspace.point_count != 0 && !state.evaluating_all;
}

Outcome save_expression(ShellContext& context) {
  const int k = pick_slot(context, kSaveSlotTitle);
  // The test is needed because slot(0) would index outside the array.
  if (k != 0) store_slot(context.workbench, k);
  return Outcome::wait();
}

Outcome load_expression(ShellContext& context) {
  const int k = pick_slot(context, kLoadSlotTitle);
  if (k == 0) return Outcome::wait();
  recall_slot(context.workbench, k);

  screen::WindowLayer& layer = context.layer;
  const screen::WindowWriter edit(layer, context.window(WindowSlot::kEditWindow), kText);
  edit.open();
  // Clearing keeps the tail of a longer earlier text from showing behind a shorter one.
  edit.clear();
  edit.move_cursor(1, 1);
  const expr::ExpressionWorkspace& ws = context.workbench.workspace;
  edit.write(std::string(expr::expression_text(ws)));
  const int result = context.window(WindowSlot::kResultWindow);
  screen::WindowWriter(layer, result).open();
  // An empty slot has no program to run, so it ends here with a blank EditWindow.
  if (ws.text_length == 0) return Outcome::wait();
  list_variables(context, result, context.workbench.settings.digits, kText.bg);
  // The main loop sees "=" only after this returns, so the result line follows the variable list.
  return Outcome::dispatch(code::kEquals);
}

void bind_expression_memory_keys(HandlerTable& table) {
  bind_handler(table, Action::kSave, save_expression);
  bind_handler(table, Action::kLoad, load_expression);
}

}  // namespace jcalc::shell
