/*
 * Writes labelled values at a window's cursor and reports failed evaluations. list_variables sends
 * each variable through result_line, which fits the text to the space left in the row. The error
 * reports share show_in_error_window, which leaves the window open for its caller to wait and
 * close.
 */
#include "shell/result_output.h"

#include <algorithm>
#include <string>

#include "expr/evaluation_message.h"
#include "expr/result_line.h"
#include "screen/window_writer.h"

namespace jcalc::shell {
namespace {

// Error windows: white on light magenta.
constexpr screen::Colours kError = screen::colour::kError;
// Variable listings: light grey on the caller's background.
constexpr int kListFg = screen::colour::kText.fg;

}  // namespace

void result_line(screen::WindowLayer& layer, int window, int column, int row, int fg, int bg,
                 std::string_view before, expr::ComplexValue value, std::string_view after, int digits,
                 int mode) {
  const screen::WindowWriter out(layer, window, {fg, bg});
  // The column is set before the row because the row step keeps whatever column the cursor then
  // has.
  if (column != 0) out.move_cursor(column, out.cursor_row());
  if (row != 0) {
    const int keep = out.cursor_column();
    if (keep <= out.columns()) {
      out.move_cursor(keep, row);
    } else if (row >= 1 && row <= out.rows()) {
      // The cursor waits just past a full row (an editor left it there); it keeps
      // that column so the text still starts on the next row.
      layer.set_vs_cursor_row(window, 0, row);
    }
  }
  const std::string text = expr::result_line_text(before, value, after, digits, mode);
  // The fitting depends on the cursor's column, so it has to follow both moves.
  out.write(expr::fit_result_line(text, out.cursor_column(), out.columns()));
}

void list_variables(screen::WindowLayer& layer, int window, const expr::ExpressionWorkspace& ws, int digits,
                    int bg) {
  // The first element holds the position of the last entry, counting itself. With 3 there, entries
  // 2 and 3 are listed, or only entry 3 when entry 2 is the assignment target.
  const int last = std::min<int>(ws.used_variables[0], expr::kUsedVariableListSize);
  const int first = ws.assignment_target != 0 ? 3 : 2;
  for (int e = first; e <= last; ++e) {
    const int k = ws.used_variables[static_cast<std::size_t>(e - 1)];
    // Guards the two table lookups below, which use k - 1 as an index.
    if (k < 1 || k > expr::kVariableCount) continue;
    std::string before = " ";
    before += expr::kLetterTable[static_cast<std::size_t>(k - 1)];
    before += '=';
    result_line(layer, window, 0, 0, kListFg, bg, before, ws.variables[static_cast<std::size_t>(k - 1)], " ",
                digits, kResultMode);
  }
}

void list_variables(ShellContext& context, int window, int digits, int bg) {
  list_variables(context.layer, window, context.workbench.workspace, digits, bg);
}

void show_in_error_window(screen::WindowLayer& layer, int window, std::string_view message) {
  const screen::WindowWriter error(layer, window, kError);
  error.open();
  error.clear();
  error.move_cursor(1, 1);
  error.write(message);
}

void show_evaluation_error_in(ShellContext& context, WindowSlot error_window) {
  screen::WindowLayer& layer = context.layer;
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  const int h = context.window(error_window);
  // The message is built from the workspace before the status code is cleared below; keep that
  // order.
  show_in_error_window(layer, h, expr::evaluation_failure_message(ws));
  context.keyboard.kbchr();
  ws.status_code = 0;
  screen::WindowWriter(layer, h).close();
}

void show_evaluation_error(ShellContext& context) {
  show_evaluation_error_in(context, WindowSlot::kErrorWindow);
  screen::WindowWriter(context.layer, context.window(WindowSlot::kResultWindow)).open();
}

}  // namespace jcalc::shell
