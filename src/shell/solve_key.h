#pragma once
// ALT-0: solves F(x) = 0 for the expression the checker last accepted, with the
// equation argument and the precision of the settings. The root is left in the
// argument variable and shown as a result line ("x=" and its value) in the
// ResultWindow. A run abandoned by an arithmetic failure, or one that finds no
// root, is reported in the ErrorWindow until a key is pressed. When the
// expression does not use the argument, nothing is solved: the settings form
// opens on its equation-argument line, so that the user can name another one.
//
// The solver itself (and the bookkeeping of the workspace's function-argument
// field) is shell/equation_solver.h.

#include "shell/main_loop.h"

namespace jcalc::shell {

// The main loop's action for ALT-0. Hands F10 back (with settingsRow on the
// equation-argument line) when the argument is not in the expression.
Outcome solve_key(ShellContext& context);

}  // namespace jcalc::shell
