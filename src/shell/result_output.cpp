#include "shell/result_output.h"

#include <algorithm>
#include <string>

#include "expr/evaluation_message.h"
#include "expr/result_line.h"

namespace jcalc::shell {
namespace {

// Error windows: white on light magenta.
constexpr int kErrorFg = 15;
constexpr int kErrorBg = 13;
// Variable listings: light grey on the caller's background.
constexpr int kListFg = 7;

}  // namespace

void result_line(screen::WindowLayer& layer, int window, int column, int row, int fg, int bg,
                 std::string_view before, expr::ComplexValue value, std::string_view after,
                 int digits, int mode) {
  if (column != 0) {
    layer.vs_locatecur(window, 0, column, layer.get_vs_cursor_row(window, 0));
  }
  if (row != 0) {
    const int keep = layer.get_vs_cursor_column(window, 0);
    if (keep <= layer.get_vs_cols(window, 0)) {
      layer.vs_locatecur(window, 0, keep, row);
    } else if (row >= 1 && row <= layer.get_vs_rows(window, 0)) {
      // The cursor waits just past a full row (an editor left it there); it keeps
      // that column so the text still starts on the next row.
      layer.set_vs_cursor_row(window, 0, row);
    }
  }
  const std::string text = expr::result_line_text(before, value, after, digits, mode);
  layer.vs_format(window, 0, fg, bg,
                  expr::fit_result_line(text, layer.get_vs_cursor_column(window, 0),
                                        layer.get_vs_cols(window, 0)));
}

void list_variables(screen::WindowLayer& layer, int window, const expr::ExpressionWorkspace& ws,
                    int digits, int bg) {
  const int last = std::min<int>(ws.used_variables[0], expr::kUsedVariableListSize);
  const int first = ws.assignment_target != 0 ? 3 : 2;
  for (int e = first; e <= last; ++e) {
    const int k = ws.used_variables[static_cast<std::size_t>(e - 1)];
    if (k < 1 || k > expr::kVariableCount) continue;
    std::string before = " ";
    before += expr::kLetterTable[static_cast<std::size_t>(k - 1)];
    before += '=';
    result_line(layer, window, 0, 0, kListFg, bg, before,
                ws.variables[static_cast<std::size_t>(k - 1)], " ", digits, kResultMode);
  }
}

void list_variables(ShellContext& context, int window, int digits, int bg) {
  list_variables(context.layer, window, context.workbench.workspace, digits, bg);
}

void show_in_error_window(screen::WindowLayer& layer, int window, std::string_view message) {
  layer.wn_openw(window);
  layer.vs_clear(window, 0, kErrorFg, kErrorBg);
  layer.vs_locatecur(window, 0, 1, 1);
  layer.vs_format(window, 0, kErrorFg, kErrorBg, message);
}

void show_evaluation_error_in(ShellContext& context, WindowSlot error_window) {
  screen::WindowLayer& layer = context.layer;
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  const int h = context.window(error_window);
  show_in_error_window(layer, h, expr::evaluation_failure_message(ws));
  context.keyboard.kbchr();
  ws.status_code = 0;
  layer.wn_closew(h);
}

void show_evaluation_error(ShellContext& context) {
  show_evaluation_error_in(context, WindowSlot::kErrorWindow);
  context.layer.wn_openw(context.window(WindowSlot::kResultWindow));
}

}  // namespace jcalc::shell
