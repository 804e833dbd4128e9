#include "shell/expression_editing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <span>
#include <string>

#include "expr/evaluator.h"
#include "expr/number_text.h"
#include "screen/field_editor.h"
#include "screen/window_writer.h"
#include "shell/help.h"
#include "shell/result_output.h"
#include "shell/slot_fields.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

// Text colours of the EditWindow and the ResultWindow.
constexpr screen::Colours kText = screen::colour::kText;
// Width of the field the letter prompt reads a value from.
constexpr int kValueFieldWidth = 20;

std::size_t at(int one_based) { return static_cast<std::size_t>(one_based - 1); }

// The letter of variable k (code page byte; the letters are ASCII).
char letter_of(int k) { return expr::kLetterTable[at(k)]; }

bool same_value(expr::ComplexValue a, expr::ComplexValue b) {
  return std::bit_cast<std::uint32_t>(a.re) == std::bit_cast<std::uint32_t>(b.re) &&
         std::bit_cast<std::uint32_t>(a.im) == std::bit_cast<std::uint32_t>(b.im);
}

// The workspace's samples no longer belong to its expression or variables.
void samples_outdated(Workbench& workbench) {
  workbench.state.valid_samples = false;
  workbench.workspace.point_count = 0;
}

// A single value typed into a field: one complex number with nothing but blanks
// after it. Anything else ("2,5", "3+jx", blanks only) is bad text.
bool read_single_value(std::string_view field, expr::ComplexValue& value) {
  const expr::ComplexRead r = expr::read_complex_number(field, 1);
  if (r.status != expr::ReadStatus::kOk) return false;
  const int after = std::clamp<int>(r.next, 1, static_cast<int>(field.size()) + 1);
  const auto rest = static_cast<std::size_t>(after - 1);
  if (field.find_first_not_of(' ', rest) != std::string_view::npos) return false;
  value = r.value;
  return true;
}

// Shows the value field blank again: width cells from column, row, running on
// into the next row when it passes the right edge.
void blank_field(screen::WindowLayer& layer, int h, int column, int row, int width) {
  const screen::WindowWriter window(layer, h, kText);
  const int cols = window.columns();
  const int rows = window.rows();
  while (width > 0 && row <= rows && column <= cols) {
    const int last = std::min(cols, column + width - 1);
    window.fill(column, row, last, row, ' ');
    width -= last - column + 1;
    column = 1;
    ++row;
  }
}

}  // namespace

expr::CheckOutcome check_typed_text(expr::ExpressionWorkspace& ws) {
  ws.text_length = static_cast<std::int16_t>(std::clamp<int>(ws.text_length, 0, expr::kTextCapacity));
  const std::int16_t target = expr::assignment_target_in(expr::expression_text(ws));
  const expr::UsedVariableList used = expr::initial_used_variables(target);
  ws.text[at(ws.text_length + 1)] = '\0';
  return expr::check_expression(ws, target, used);
}

int edit_workspace_text(ShellContext& context, screen::FieldEditor& editor, const TextField& field) {
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  screen::FieldEditRequest request;
  request.window = field.window;
  request.start_column = field.column;
  request.start_row = field.row;
  request.fg = field.colours.fg;
  request.bg = field.colours.bg;
  request.variant = screen::FieldVariant::kExpression;
  request.help_selector = field.help_selector;
  request.help = [&context](int selector) { show_editor_help(context, selector); };
  request.start_position = context.workbench.state.edit_cursor;
  int length = ws.text_length;
  const int r = editor.run(request, std::span<char>(ws.text.data(), expr::kTextCapacity), length);
  ws.text_length = static_cast<std::int16_t>(std::clamp(length, 0, expr::kTextCapacity));
  return r;
}

void propagate(Workbench& workbench) {
  const expr::ExpressionWorkspace& ws = workbench.workspace;
  const int last = std::min<int>(ws.used_variables[0], expr::kUsedVariableListSize);
  for (int e = 2; e <= last; ++e) {
    const int k = ws.used_variables[at(e)];
    if (k < 1 || k > expr::kVariableCount) continue;
    for (int slot = 1; slot <= kUserSlots; ++slot) {
      share_variable_with_slot(workbench.memory.slot(slot), k, ws.variables[at(k)]);
    }
  }
}

void write_result(ShellContext& context) {
  const expr::ExpressionWorkspace& ws = context.workbench.workspace;
  const int target = ws.assignment_target;
  std::string before;
  if (target >= 1 && target <= expr::kVariableCount) {
    before = {letter_of(target), '='};
  } else {
    before = text::cp(text::tr(kResultLabel));
  }
  result_line(context.layer, context.window(WindowSlot::kResultWindow), 0, 0, kText.fg, kText.bg, before,
              ws.result, " ", context.workbench.settings.digits, kResultMode);
}

Outcome edit_expression(ShellContext& context) {
  Workbench& workbench = context.workbench;
  ShellState& state = workbench.state;
  expr::ExpressionWorkspace& ws = workbench.workspace;
  screen::WindowLayer& layer = context.layer;
  const int edit = context.window(WindowSlot::kEditWindow);
  const int result = context.window(WindowSlot::kResultWindow);
  const int error = context.window(WindowSlot::kErrorWindow);

  // The text is about to change: the samples may no longer belong to it. The
  // program, its list and its target stay until a new text is accepted.
  state.valid_samples = false;
  screen::FieldEditor editor(layer, context.keyboard);
  for (;;) {
    const screen::WindowWriter edit_window(layer, edit, kText);
    edit_window.open();
    edit_window.move_cursor(1, 1);
    const int r = edit_workspace_text(context, editor, TextField{edit, 1, 1, kText, kExpressionHelp});
    if (r < 0) {
      // ESC: no check; "=" still runs the program of the last accepted text.
      screen::WindowWriter(layer, result).open();
      return Outcome::wait();
    }
    const expr::CheckOutcome outcome = check_typed_text(ws);
    state.edit_cursor = static_cast<std::int16_t>(outcome.position);
    if (!outcome.accepted()) {
      show_in_error_window(layer, error, outcome.message.text());
      state.error_window_shown = true;
      continue;  // the editor opens again on the reported position
    }
    state.edit_cursor = 0;
    state.accepted_program = true;
    if (state.error_window_shown) {
      screen::WindowWriter(layer, error).close();
      state.error_window_shown = false;
    }
    samples_outdated(workbench);
    screen::WindowWriter(layer, result).open();
    list_variables(context, result, workbench.settings.digits, kText.bg);
    return Outcome::wait();
  }
}

Outcome evaluate_expression(ShellContext& context) {
  Workbench& workbench = context.workbench;
  expr::ExpressionWorkspace& ws = workbench.workspace;
  // Without an accepted program the program and result fields hold leftovers
  // (of start-up, of the calculator's lines), not a result of this text.
  if (ws.text_length == 0 || !workbench.state.accepted_program) return Outcome::wait();
  const int target = ws.assignment_target;
  const bool has_target = target >= 1 && target <= expr::kVariableCount;
  const expr::ComplexValue before = has_target ? ws.variables[at(target)] : expr::ComplexValue{};
  if (expr::evaluate(ws).failed()) {
    show_evaluation_error(context);
    return Outcome::wait();
  }
  write_result(context);
  // The assignment changed a variable: samples over another argument are stale.
  if (has_target && target != ws.function_argument && !same_value(before, ws.variables[at(target)])) {
    samples_outdated(workbench);
  }
  propagate(workbench);
  return Outcome::wait();
}

Outcome evaluate_all(ShellContext& context) {
  Workbench& workbench = context.workbench;
  ShellState& state = workbench.state;
  expr::ExpressionWorkspace& ws = workbench.workspace;
  screen::WindowLayer& layer = context.layer;
  screen::WindowWriter(layer, context.window(WindowSlot::kResultWindow), kText).write("\n");
  state.evaluating_all = true;
  // The workspace lends itself to the slots' expressions; afterwards it holds
  // its own expression again (text, program, samples), with the values the
  // runs propagated, whichever slot that expression came from.
  state.valid_samples = false;
  const expr::SavedPrefix own = expr::saved_prefix(ws);
  std::array<bool, expr::kVariableCount> propagated{};
  expr::VariableTable values{};
  const int first = std::max<int>(state.current_slot, 1);
  for (int k = first; k <= kUserSlots; ++k) {
    expr::read_saved_prefix(workbench.memory.slot(k), ws);
    if (ws.text_length == 0) break;
    if (expr::evaluate(ws).failed()) {
      const screen::WindowWriter edit(layer, context.window(WindowSlot::kEditWindow), kText);
      edit.open();
      edit.clear();
      edit.move_cursor(1, 1);
      edit.write(expr::expression_text(ws));
      show_evaluation_error(context);
      // The workspace keeps the slot that failed, for editing.
      state.accepted_program = true;
      return Outcome::wait();
    }
    write_result(context);
    propagate(workbench);
    for (const std::int16_t v : expr::used_entries(ws)) {
      if (v < 1 || v > expr::kVariableCount) continue;
      propagated[at(v)] = true;
      values[at(v)] = ws.variables[at(v)];
    }
  }
  expr::read_saved_prefix(own, ws);
  bool stale = false;
  for (int v = 1; v <= expr::kVariableCount; ++v) {
    if (!propagated[at(v)]) continue;
    if (v != ws.function_argument && expr::uses_variable(ws, v) &&
        !same_value(ws.variables[at(v)], values[at(v)])) {
      stale = true;
    }
    ws.variables[at(v)] = values[at(v)];
  }
  if (stale) ws.point_count = 0;
  return Outcome::wait();
}

Outcome enter_variable(ShellContext& context) {
  Workbench& workbench = context.workbench;
  ShellState& state = workbench.state;
  expr::ExpressionWorkspace& ws = workbench.workspace;
  screen::WindowLayer& layer = context.layer;
  const int k = state.key;
  if (k < code::kFirstLetter || k > code::kLastLetter || !expr::uses_variable(ws, k)) {
    return Outcome::wait();
  }
  const int result = context.window(WindowSlot::kResultWindow);
  const std::string prompt = {' ', letter_of(k), '='};
  screen::WindowWriter(layer, result, kText).write(prompt);

  screen::FieldEditor editor(layer, context.keyboard);
  std::array<char, kValueFieldWidth> field{};
  // The first field starts at the cursor behind the prompt (the editor moves
  // it to the next row when the prompt filled its row); later ones where the
  // first one started.
  int column = 0;
  int row = 0;
  expr::ComplexValue value;
  for (;;) {
    field.fill(' ');
    if (column != 0) blank_field(layer, result, column, row, kValueFieldWidth);
    screen::FieldEditRequest request;
    request.window = result;
    request.start_column = column;
    request.start_row = row;
    request.fg = kText.fg;
    request.bg = kText.bg;
    request.variant = screen::FieldVariant::kField;
    int length = 0;
    const int r = editor.run(request, field, length);
    column = editor.started_column();
    row = editor.started_row();
    if (r < 0) {
      // ESC: the variable keeps its value; the EditWindow below becomes active.
      screen::WindowWriter(layer, result).close();
      return Outcome::wait();
    }
    if (read_single_value(std::string_view(field.data(), field.size()), value)) break;
  }
  ws.variables[at(k)] = value;
  // The (empty) after text of the prompt adds nothing to the screen.
  if (ws.function_argument != 0 && ws.function_argument != k) {
    samples_outdated(workbench);
  }
  return Outcome::wait();
}

Outcome list_used_variables(ShellContext& context) {
  const int result = context.window(WindowSlot::kResultWindow);
  screen::WindowWriter(context.layer, result, kText).write("\n");
  list_variables(context, result, context.workbench.settings.digits, kText.bg);
  return Outcome::wait();
}

void bind_expression_editing(HandlerTable& table) {
  bind_handler(table, Action::kEditExpression, edit_expression);
  bind_handler(table, Action::kEvaluate, evaluate_expression);
  bind_handler(table, Action::kEvaluateAll, evaluate_all);
  bind_handler(table, Action::kEnterVariable, enter_variable);
  bind_handler(table, Action::kListVariables, list_used_variables);
}

}  // namespace jcalc::shell
