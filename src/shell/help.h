#pragma once
// The F1 help flows. In the main key loop F1 shows the key-meaning help or the
// general expression help, depending on which window is active; inside the
// expression editor F1 shows the expression help (editing in the EditWindow) or
// the calculator help (a calculator line), chosen by the editor's help
// selector. Each help stays on the screen until one key is read; then the
// window the user was in is opened again, so the editor continues where it was
// with its cursor in place.
//
// The texts themselves and the way they are written into a window belong to
// shell/help_texts.h.

#include "shell/main_loop.h"

namespace jcalc::shell {

// Help selectors handed to the field editor by its callers.
inline constexpr int kExpressionHelp = 1;  // editing the expression in the EditWindow
inline constexpr int kCalculatorHelp = 2;  // a calculator line

// F1 inside the field editor: selector 1 shows ExpressionHelpText, 2
// CalculatorHelpText, in the EditorHelpWindow until a key is read; any other
// selector does nothing. The window that was active is opened again afterwards.
void show_editor_help(ShellContext& context, int selector);

// F1 in the main key loop: the ResultWindow active shows the KeyHelpWindow, the
// EditWindow active shows the GeneralHelpWindow, any other window nothing.
Outcome main_loop_help(ShellContext& context);

// Binds F10 (the settings form), ALT-0 (the equation solver) and F1 (help) to
// the main loop. Declared here, defined with the help flow.
void bind_settings_solver_help(HandlerTable& table);

}  // namespace jcalc::shell
