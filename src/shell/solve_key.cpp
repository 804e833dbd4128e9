#include "shell/solve_key.h"

#include <string>
#include <string_view>

#include "expr/evaluation_message.h"
#include "screen/window_writer.h"
#include "shell/equation_solver.h"
#include "shell/result_output.h"

namespace jcalc::shell {
namespace {

constexpr screen::Colours kError = screen::colour::kError;
constexpr screen::Colours kResult = screen::colour::kText;

// Shows a code page message in the ErrorWindow (15 on 13, from column 1 of row
// 1), waits for one key, closes it and opens the ResultWindow again: the way
// the shell reports an evaluation that failed.
void show_solver_message(ShellContext& context, std::string_view message_cp) {
  screen::WindowLayer& layer = context.layer;
  const screen::WindowWriter error(layer, context.window(WindowSlot::kErrorWindow), kError);
  error.open();
  error.move_cursor(1, 1);
  error.clear();
  error.write(message_cp);
  context.keyboard.kbchr();
  error.close();
  screen::WindowWriter(layer, context.window(WindowSlot::kResultWindow)).open();
}

}  // namespace

Outcome solve_key(ShellContext& context) {
  Workbench& workbench = context.workbench;
  expr::ExpressionWorkspace& ws = workbench.workspace;
  const EquationSolution solution =
      solve_equation(ws, workbench.settings.equation_argument, workbench.settings.precision);
  // The root (or the last point tried) is a new value of the argument; the
  // plot's samples no longer belong to the variables unless only the plot's
  // own argument moved.
  if (solution.other_variables_changed) context.state().valid_samples = false;

  switch (solution.outcome) {
    case EquationOutcome::kNothing:
      return Outcome::wait();
    case EquationOutcome::kArgumentNotUsed:
      context.state().settings_row = static_cast<std::int16_t>(kEquationArgumentLine);
      return Outcome::dispatch(code::kF10);
    case EquationOutcome::kArithmeticFailure: {
      const expr::EvaluationFailure& failure = *solution.run.abandoned;
      show_solver_message(context, expr::evaluation_failure_message(failure.operation, failure.operand));
      // The report has been seen: the run's status is cleared as after any
      // abandoned evaluation.
      ws.status_code = 0;
      return Outcome::wait();
    }
    case EquationOutcome::kNoSolution:
      show_solver_message(context, no_solution_message(solution.run.failure_code));
      return Outcome::wait();
    case EquationOutcome::kSolved:
      break;
  }
  const auto u = static_cast<std::size_t>(solution.argument - 1);
  const std::string label = std::string(1, workbench.settings.equation_argument) + "=";
  result_line(context.layer, context.window(WindowSlot::kResultWindow), 0, 0, kResult.fg, kResult.bg, label,
              ws.variables[u], " ", workbench.settings.digits, kResultMode);
  return Outcome::wait();
}

}  // namespace jcalc::shell
