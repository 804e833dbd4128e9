#pragma once
// The equation solver behind ALT-0: F(x) = 0 for the expression the checker
// last accepted, searched in the complex plane by the secant method from the
// argument variable's current value. The root is left in the argument variable
// itself (the last evaluation stores it there), so the next expression can use
// it at once.
//
// solve() is the iteration over any point function h(x) = x + F(x), counting
// its steps and evaluations; evaluate_at() is that function over the
// ExpressionWorkspace; solve_equation() is ALT-0 without the screen: it decides
// whether there is anything to solve, runs the solver with the workspace's
// function-argument field pointed at the argument, puts the field back on
// every path, and says what the caller has to show.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "expr/complex_value.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"

namespace jcalc::shell {

inline constexpr int kSolverIterationLimit = 50;

// The solver's failure codes, as the message shows them.
inline constexpr int kSolveConverged = 0;
inline constexpr int kSolveIterationLimit = 1;
inline constexpr int kSolveZeroDivisor = 2;
// The iteration stopped at a point where F, evaluated there, is not small
// (see solve_equation): its test had read F back through x + F(x) rounded.
inline constexpr int kSolveNotARoot = 3;

// One value of the point function: h(x), or the arithmetic failure that
// abandoned it.
struct PointEvaluation {
  expr::ComplexValue value;
  std::optional<expr::EvaluationFailure> failure;
};

using PointFunction = std::function<PointEvaluation(expr::ComplexValue)>;

struct SolveResult {
  int failure_code = kSolveConverged;  // meaningful when abandoned is empty
  // The arithmetic failure that ended the run: of an evaluation of h, or of the
  // solver's own arithmetic (a secant step too large for single precision).
  std::optional<expr::EvaluationFailure> abandoned;
  expr::ComplexValue last_point;  // the point of the last evaluation of h
  int steps = 0;                  // secant steps taken (0 to the limit)
  int evaluations = 0;            // evaluations of h (2 + steps, fewer when abandoned)

  bool converged() const { return !abandoned && failure_code == kSolveConverged; }
};

// The secant iteration in single-precision complex values. h(x) returns
// x + F(x); the solver takes F back by subtracting x again, so a value of F
// below the rounding step of x counts as 0. It converges when F is exactly 0 at
// the current point, or when the last step and the value of F are both within
// the tolerance tau (epsilon, or epsilon * |x| for |x| > 1; the value within
// 10 * |tau|). Failure code 1 after limit steps, 2 when the secant's divisor is
// zero (F equal at two successive points).
SolveResult solve(int limit, float epsilon, expr::ComplexValue x0, const PointFunction& h);

// evaluate-at: stores x into the variable named by the workspace's
// function-argument field, runs evaluate() and returns x + the result. After a
// failure the variable keeps x.
PointEvaluation evaluate_at(expr::ExpressionWorkspace& ws, expr::ComplexValue x);

enum class EquationOutcome {
  kNothing,            // no expression, or the argument is not a variable letter
  kArgumentNotUsed,    // open the settings form on the equation-argument line
  kArithmeticFailure,  // show "  nekorekta operācija   " with run.abandoned's operation
  kNoSolution,         // show no_solution_message(run.failure_code)
  kSolved,             // show the argument letter, "=" and its variable
};

struct EquationSolution {
  EquationOutcome outcome = EquationOutcome::kNothing;
  int argument = 0;  // variable index 1..51 of the equation argument (0 for kNothing)
  SolveResult run;
  // Whether a variable other than the plot's argument (the function-argument
  // field as it was) now holds another value: the plot's samples are then out
  // of date and the caller clears the valid-samples flag.
  bool other_variables_changed = false;
};

// ALT-0 over the workspace with the settings' equation argument and precision.
// The function-argument field is the same afterwards whatever happened.
//
// A point where solve() converged is reported as a root only when F there, as
// the evaluator computed it (not read back from x + F(x)), is small: |F| at
// most 10 * epsilon * max(1, S), S the larger |F| of the two starting points
// x0 and x1 (the scale of F near the start), or at most the change of F when
// x moves by one rounding step of single precision (the best any float x can
// do where F is steep). Otherwise the outcome is kNoSolution with
// kSolveNotARoot; the argument variable still holds that point.
EquationSolution solve_equation(expr::ExpressionWorkspace& ws, char argument_letter, float precision);

// "  nav atrisinājuma nelin. vien. IRW= " followed by the failure code, in code
// page bytes.
std::string no_solution_message(int failure_code);

}  // namespace jcalc::shell
