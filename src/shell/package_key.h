#pragma once
// F4, the engineering package: the main loop hands the package what it works
// with - the window layer, the keyboard, the WindowTable, the package's state,
// the workspace its plots borrow, the plot state and graphics screen, the
// printer channel and the settings values the programs read - and the
// MenuSelection of the ShellState, which the package writes back. When the
// package returns, the ResultWindow (with the programs' results in it) is the
// active window again.

#include "package/package_context.h"
#include "shell/main_loop.h"
#include "shell/shell_context.h"

namespace jcalc::shell {

// The settings values the package reads, from the SettingsTable and ShellState.
package::PackageSettings package_settings(const Workbench& workbench);

Outcome run_package_key(ShellContext& context);
void bind_package_key(HandlerTable& table);

}  // namespace jcalc::shell
