#pragma once
// The keys that edit and evaluate the current expression: F2 (edit it in the
// EditWindow and check it), "=" (evaluate it and write the result line), ALT=
// (evaluate the saved expressions one after another from currentSlot), a
// variable letter (prompt " x=" and read a new value for that variable) and F7
// (list the values of the variables the expression uses). Propagate keeps the
// variables of the 16 saved expressions equal to the workspace's after every
// evaluation.
//
// A check commits only when it accepts: after ESC in the editor or a rejected
// text the workspace keeps the last accepted program with its constants,
// UsedVariableList and assignment target, while the text keeps the edits. "="
// runs that program only when there is one (ShellState::accepted_program).
//
// ALT= lends the workspace to the slots' expressions; when every run
// completes, the workspace holds its own expression again, with the values
// the runs propagated. A failed run leaves the failing slot in it for editing.
//
// The plot's valid-samples flag (ShellState::valid_samples) says whether the
// workspace's samples still belong to its expression and variables. F2 and ALT=
// clear it (the expression may change). When the samples really are stale (a
// new text accepted, a letter or the assignment of "=" changing a variable
// other than the plot's argument) the workspace's point count is set to 0 as
// well, so that a later save and load of the expression cannot mark those
// samples valid again.

#include <string_view>

#include "expr/checker.h"
#include "expr/expression_workspace.h"
#include "screen/colour_roles.h"
#include "screen/field_editor.h"
#include "shell/main_loop.h"
#include "shell/shell_context.h"
#include "shell/workbench.h"
#include "text/catalogue.h"

namespace jcalc::shell {

// The label of a result without an assignment target (UTF-8).
inline constexpr std::string_view kResultLabel = text::tr_mark(" rezultāts=");

// Checks the workspace text as typed: the letter after its first "=" becomes
// the assignment target and the first UsedVariableList entry of the check, a
// terminator is stored behind the text, and check-expression runs. Those start
// values live in scratch storage until the check accepts.
expr::CheckOutcome check_typed_text(expr::ExpressionWorkspace& ws);

// Where and how the workspace text is typed: the window and the position of
// its first character, the colours, and the help F1 shows.
struct TextField {
  int window = 0;
  int column = 1;
  int row = 1;
  screen::Colours colours;
  int help_selector = 0;
};

// The expression editor on the workspace text, started at the shell state's
// edit cursor; the text's length is kept within the workspace. Returns the
// editor's result: negative for ESC, else the key that accepted the text.
int edit_workspace_text(ShellContext& context, screen::FieldEditor& editor, const TextField& field);

// Propagate: for every variable of the workspace's UsedVariableList, copy its
// value into VariableTable of the 16 user slots. A slot that uses a changed
// variable other than its function argument gets point count 0.
void propagate(Workbench& workbench);

// The result line of the last completed run in the ResultWindow (7 on 1, the
// digits setting): " rezultāts=" or the target's letter and "=", then the result.
void write_result(ShellContext& context);

// The key actions.
Outcome edit_expression(ShellContext& context);      // F2
Outcome evaluate_expression(ShellContext& context);  // "="
Outcome evaluate_all(ShellContext& context);         // ALT=
Outcome enter_variable(ShellContext& context);       // a letter: ShellState::key is its index
Outcome list_used_variables(ShellContext& context);  // F7

// Binds F2, "=", ALT=, the letters and F7 to the main loop.
void bind_expression_editing(HandlerTable& table);

}  // namespace jcalc::shell
