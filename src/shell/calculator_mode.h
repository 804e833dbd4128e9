#pragma once
// Calculator mode (F8, and the state the workbench starts in): the ResultWindow
// becomes a running tape. Each line is typed straight into it, checked and
// evaluated on its own, and its result written behind it (" =" and the value,
// white on blue); the next line starts right after. The current expression is
// kept in the backup slot 17 of ExpressionMemory on entry and restored on ESC.
// A calculator line takes its variables' values from the saved expressions, and
// a line with an assignment writes its variables into all 16 slots and into the
// backup, so they outlive the mode. Checker and evaluation errors show in the
// CalcErrorWindow at the top left; the same line is then edited again.

#include "shell/main_loop.h"
#include "shell/shell_context.h"
#include "shell/workbench.h"

namespace jcalc::shell {

// Runs calculator mode until ESC in the line editor; then the workspace is the
// backup again (with the values assigned by calculator lines).
Outcome run_calculator(ShellContext& context);

// The values of the variables a calculator line uses, from the saved
// expressions: for each variable of the workspace's UsedVariableList, the value
// in the last of slots 1 to 16 that holds an expression using it; a variable no
// slot uses keeps the workspace's value.
void take_values_from_memory(Workbench& workbench);

// After a line with an assignment: the values of all its variables go into the
// 16 user slots and the backup. Clears the valid-samples flag when the line
// assigned a variable other than the backed-up expression's plot argument, or
// changed another of the backup's variables.
void share_calculator_values(Workbench& workbench);

// Binds F8 to the main loop.
void bind_calculator(HandlerTable& table);

}  // namespace jcalc::shell
