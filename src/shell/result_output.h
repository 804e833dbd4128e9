#pragma once
// How the shell writes results: ResultLine (a labelled complex value written at a
// window's cursor, ending the row only for long outputs), ListVariables (the
// values of the variables the current expression uses) and ShowEvaluationError
// (the report of an abandoned evaluation in the ErrorWindow). Every shell
// feature that shows a named result or a failed run goes through these; the text
// of a result line itself is built by expr::result_line_text.

#include <string_view>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"
#include "screen/window_layer.h"
#include "shell/shell_context.h"

namespace jcalc::shell {

// The mode the shell writes its results in (rectangular, with the polar part
// when the value is complex).
inline constexpr int kResultMode = 7;

// ResultLine: when column != 0 the window's virtual-screen cursor moves to that
// column of its row, when row != 0 to that row of its column; then the text of
// expr::result_line_text(before, value, after, digits, mode) is written at the
// cursor with vs_format in fg on bg, laid out for the row by
// expr::fit_result_line (no number cut at the right edge, no empty row after a
// text that filled its row). Texts are code page bytes.
void result_line(screen::WindowLayer& layer, int window, int column, int row, int fg, int bg,
                 std::string_view before, expr::ComplexValue value, std::string_view after, int digits,
                 int mode);

// ListVariables: one result line " x=" value " " (7 on bg, mode 7) for every
// variable of the workspace's UsedVariableList, the assignment target left out.
void list_variables(screen::WindowLayer& layer, int window, const expr::ExpressionWorkspace& ws, int digits,
                    int bg);
// The same for the Workbench's workspace.
void list_variables(ShellContext& context, int window, int digits, int bg);

// Opens an error window (the ErrorWindow, the CalcErrorWindow), clears it to
// 15 on 13, puts its cursor at column 1, row 1 and writes the code page message
// there in 15 on 13. The window stays open; nothing is waited for.
void show_in_error_window(screen::WindowLayer& layer, int window, std::string_view message);

// ShowEvaluationError: the evaluation failure message of the workspace's last
// run in the ErrorWindow (15 on 13), one key waited for, the status code set to
// 0, the ErrorWindow closed and the ResultWindow opened again.
void show_evaluation_error(ShellContext& context);

// The same report shown in another error window (the calculator's): opened,
// cleared, written, one key, status 0, closed. The ResultWindow is not reopened.
void show_evaluation_error_in(ShellContext& context, WindowSlot error_window);

}  // namespace jcalc::shell
