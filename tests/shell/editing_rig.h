#pragma once
// Helpers for the tests of expression editing, calculator mode and result
// output: the main loop with those features bound (start-up's F8 therefore
// enters calculator mode, as in the workbench), key scripts by text, the
// variables' values and the memory's slots, and the screen as the user saw it
// while a key was awaited.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr/checker.h"
#include "expr/expression_workspace.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/calculator_mode.h"
#include "shell/expression_editing.h"
#include "shell/main_loop.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell::testing {

inline HandlerTable editing_handlers() {
  HandlerTable table = default_handlers();
  bind_expression_editing(table);
  bind_calculator(table);
  return table;
}

// Runs the workbench from start-up's F8 until the scripted keys run out.
inline void run_editing(ShellFixture& f) {
  MainLoop loop(f.context, editing_handlers());
  f.run_until_keys_end(loop);
}

// Keys that leave the calculator the workbench starts in.
inline void leave_calculator(ShellFixture& f) { f.keys.add({screen::key::kEsc}); }

// F2, the text typed into the empty editor, ENTER.
inline void enter_expression(ShellFixture& f, std::string_view utf8) {
  f.keys.add({screen::key::f(2)});
  f.keys.type(utf8);
  f.keys.add({screen::key::kEnter});
}

// A letter of the main loop followed by a value typed into its prompt.
inline void set_variable(ShellFixture& f, char letter, std::string_view value) {
  f.keys.type(std::string(1, letter));
  f.keys.type(value);
  f.keys.add({screen::key::kEnter});
}

// A workspace holding the checked text (accepted, or the test fails).
inline expr::ExpressionWorkspace checked(std::string_view text) {
  expr::ExpressionWorkspace ws;
  expr::set_text(ws, text);
  const expr::CheckOutcome outcome = check_typed_text(ws);
  EXPECT_TRUE(outcome.accepted()) << text;
  return ws;
}

inline constexpr int variable(char letter) {
  return expr::variable_index(static_cast<unsigned char>(letter));
}

// A variable's value in the workbench's workspace.
inline expr::ComplexValue value_of(const ShellFixture& f, char letter) {
  return f.workbench.workspace.variables[static_cast<std::size_t>(variable(letter) - 1)];
}

// Stores a checked expression with the given variable values into a slot.
inline void store_slot(ShellFixture& f, int slot, std::string_view text,
                       const std::vector<std::pair<char, float>>& values = {}) {
  expr::ExpressionWorkspace ws = checked(text);
  for (const auto& [letter, v] : values) {
    ws.variables[static_cast<std::size_t>(variable(letter) - 1)] = {v, 0.0f};
  }
  f.workbench.memory.slot(slot) = expr::saved_prefix(ws);
}

// The text of screen rows first..first+count-1 of a frame (trailing blanks cut).
inline std::string rows_of(const screen::Grid& grid, int first, int count) {
  return screen::testing::grid_region(grid, 1, first, screen::kScreenCols, count);
}

}  // namespace jcalc::shell::testing
