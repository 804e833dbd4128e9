#include "shell/solve_key.h"

#include <string>
#include <string_view>

#include "expr/evaluation_message.h"
#include "shell/equation_solver.h"
#include "shell/result_output.h"

namespace jcalc::shell {
namespace {

constexpr int kErrorFg = 15;
constexpr int kErrorBg = 13;
constexpr int kResultFg = 7;
constexpr int kResultBg = 1;

// Shows a code page message in the ErrorWindow (15 on 13, from column 1 of row
// 1), waits for one key, closes it and opens the ResultWindow again: the way
// the shell reports an evaluation that failed.
void show_solver_message(ShellContext& context, std::string_view message_cp) {
  screen::WindowLayer& layer = context.layer;
  const int error = context.window(WindowSlot::kErrorWindow);
  layer.wn_openw(error);
  layer.vs_locatecur(error, 0, 1, 1);
  layer.vs_clear(error, 0, kErrorFg, kErrorBg);
  layer.vs_format(error, 0, kErrorFg, kErrorBg, message_cp);
  context.keyboard.kbchr();
  layer.wn_closew(error);
  layer.wn_openw(context.window(WindowSlot::kResultWindow));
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
      show_solver_message(context,
                          expr::evaluation_failure_message(failure.operation, failure.operand));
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
  result_line(context.layer, context.window(WindowSlot::kResultWindow), 0, 0, kResultFg, kResultBg,
              label, ws.variables[u], " ", workbench.settings.digits, kResultMode);
  return Outcome::wait();
}

}  // namespace jcalc::shell
