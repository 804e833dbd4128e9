/*
 * Two nested loops drive the tape: the outer one starts an empty line, and the inner one repeats
 * edit, check and evaluation on that line until it gives a result or turns out empty. The one
 * workspace holds the line being typed, so the previous expression has to be in the backup slot
 * before the first line is blanked. Values reach a line from the slots just before evaluation and
 * go back to them just after an assignment.
 */
#include "shell/calculator_mode.h"

#include <algorithm>

#include "expr/evaluator.h"
#include "screen/field_editor.h"
#include "screen/window_writer.h"
#include "shell/expression_editing.h"
#include "shell/help.h"
#include "shell/result_output.h"
#include "shell/slot_fields.h"

namespace jcalc::shell {
namespace {

// The tape: input and results white on blue; the line feeds of entry and exit
// in the ResultWindow's own colours.
constexpr screen::Colours kTape = screen::colour::kTape;
constexpr screen::Colours kText = screen::colour::kText;

// A number taken from a list must be checked to be at least 1 first: 0 would wrap round to the
// largest std::size_t.
std::size_t at(int one_based) { return static_cast<std::size_t>(one_based - 1); }

// Entry 1 holds the number of the last entry in use, itself included: 3 means two variables, in
// entries 2 and 3, while 0 or 1 leaves the loops from 2 with nothing to do. The cap keeps a larger
// count from leading past the list.
int last_used_entry(const expr::ExpressionWorkspace& ws) {
  return std::min<int>(ws.used_variables[0], expr::kUsedVariableListSize);
}

// Where a line's editor starts: 0, 0 at the ResultWindow's cursor.
struct LinePosition {
  int column = 0;
  int row = 0;
};

// After an error the line is edited again where it started.
LinePosition back_to_line(ShellContext& context, const screen::FieldEditor& editor) {
  const screen::WindowWriter result(context.layer, context.window(WindowSlot::kResultWindow));
  result.open();
  const LinePosition p{editor.started_column(), editor.started_row()};
  result.move_cursor(p.column, p.row);
  return p;
}

// ESC: the workspace is the backup again, and the tape ends with a line feed.
void leave(ShellContext& context) {
  Workbench& workbench = context.workbench;
  screen::WindowLayer& layer = context.layer;
  expr::read_saved_prefix(workbench.memory.slot(kBackupSlot), workbench.workspace);
  screen::WindowWriter(layer, context.window(WindowSlot::kResultWindow), kText).write("\n");
  // A checker message still shown belongs to a line that no longer exists.
  if (workbench.state.calc_error_shown) {
    screen::WindowWriter(layer, context.window(WindowSlot::kCalcErrorWindow)).close();
    workbench.state.calc_error_shown = false;
  }
  screen::WindowWriter(layer, context.window(WindowSlot::kCalculatorMark)).close();
}

}  // namespace

// Slots are visited in rising order and each match overwrites the one before: if slots 3 and 9
// both use a variable, the value from slot 9 stays.
void take_values_from_memory(Workbench& workbench) {
  expr::ExpressionWorkspace& ws = workbench.workspace;
  const int last = last_used_entry(ws);
  for (int e = 2; e <= last; ++e) {
    const int v = ws.used_variables[at(e)];
    if (v < 1 || v > expr::kVariableCount) continue;
    for (int s = 1; s <= kUserSlots; ++s) {
      const expr::SavedPrefix& slot = workbench.memory.slot(s);
      if (slot_text_length(slot) != 0 && slot_uses_variable(slot, v)) {
        ws.variables[at(v)] = slot_variable(slot, v);
      }
    }
  }
}

void share_calculator_values(Workbench& workbench) {
  const expr::ExpressionWorkspace& ws = workbench.workspace;
  expr::SavedPrefix& backup = workbench.memory.slot(kBackupSlot);
  // Read from the backup because the workspace now describes the calculator line, while the
  // samples belong to the backed-up expression.
  const int argument = slot_function_argument(backup);
  const int last = last_used_entry(ws);
  bool stale = false;
  for (int e = 2; e <= last; ++e) {
    const int v = ws.used_variables[at(e)];
    if (v < 1 || v > expr::kVariableCount) continue;
    const expr::ComplexValue value = ws.variables[at(v)];
    for (int s = 1; s <= kUserSlots; ++s) share_variable_with_slot(workbench.memory.slot(s), v, value);
    const bool changed = share_variable_with_slot(backup, v, value);
    // With plot argument 5, assigning variable 5 leaves the samples valid; assigning variable 7
    // makes them stale even when the backup already held that value.
    if (v != argument && (v == ws.assignment_target || changed)) stale = true;
  }
  if (stale) workbench.state.valid_samples = false;
}

Outcome run_calculator(ShellContext& context) {
  Workbench& workbench = context.workbench;
  ShellState& state = workbench.state;
  expr::ExpressionWorkspace& ws = workbench.workspace;
  screen::WindowLayer& layer = context.layer;
  const int result = context.window(WindowSlot::kResultWindow);
  const int calc_error = context.window(WindowSlot::kCalcErrorWindow);

  screen::WindowWriter(layer, context.window(WindowSlot::kCalculatorMark)).open();
  const screen::WindowWriter tape(layer, result, kText);
  tape.open();
  tape.write("\n");
  workbench.memory.slot(kBackupSlot) = expr::saved_prefix(ws);

  screen::FieldEditor editor(layer, context.keyboard);
  for (;;) {
    // A new line at the tape's cursor.
    LinePosition line;
    state.edit_cursor = 0;
    std::fill(ws.text.begin(), ws.text.begin() + expr::kTextCapacity, ' ');
    ws.text_length = 0;
    for (;;) {
      const int r = edit_workspace_text(context, editor,
                                        TextField{result, line.column, line.row, kTape, kCalculatorHelp});
      if (r < 0) {
        leave(context);
        return Outcome::wait();
      }
      const expr::CheckOutcome outcome = check_typed_text(ws);
      // Set before the retry, so that a rejected line, whose text is still in the workspace, is
      // edited again at the position the checker reported.
      state.edit_cursor = static_cast<std::int16_t>(outcome.position);
      if (!outcome.accepted()) {
        show_in_error_window(layer, calc_error, outcome.message.text());
        state.calc_error_shown = true;
        line = back_to_line(context, editor);
        continue;
      }
      state.edit_cursor = 0;
      // This comes before the test for an empty line, so erasing a rejected line and entering it
      // empty also removes its message.
      if (state.calc_error_shown) {
        screen::WindowWriter(layer, calc_error).close();
        state.calc_error_shown = false;
      }
      if (ws.text_length == 0) break;  // an empty line: a new one, no output
      take_values_from_memory(workbench);
      if (expr::evaluate(ws).failed()) {
        show_evaluation_error_in(context, WindowSlot::kCalcErrorWindow);
        line = back_to_line(context, editor);
        continue;
      }
      // The cursor waits right behind the typed text, so the result follows it.
      result_line(layer, result, 0, 0, kTape.fg, kTape.bg, " =", ws.result, " ", workbench.settings.digits,
                  kResultMode);
      // Reached only after a successful evaluation, so a failed line puts no values into the
      // slots.
      if (ws.assignment_target != 0) share_calculator_values(workbench);
      break;
    }
  }
}

void bind_calculator(HandlerTable& table) { bind_handler(table, Action::kCalculator, run_calculator); }

}  // namespace jcalc::shell
