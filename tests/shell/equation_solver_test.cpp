#include "shell/equation_solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "expr/checker.h"
#include "expr/expression_workspace.h"
#include "expr/number_text.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

using expr::ComplexValue;
using expr::ExpressionWorkspace;

int var(char letter) { return expr::variable_index(static_cast<unsigned char>(letter)); }

ComplexValue& variable(ExpressionWorkspace& ws, char letter) {
  return ws.variables[static_cast<std::size_t>(var(letter) - 1)];
}

// The workspace with the text checked, as after ENTER in the editor.
void accept(ExpressionWorkspace& ws, std::string_view text) {
  expr::set_text(ws, text);
  const std::int16_t target = expr::assignment_target_in(text);
  const expr::CheckOutcome outcome = expr::check_expression(ws, target, expr::initial_used_variables(target));
  ASSERT_TRUE(outcome.accepted()) << text;
}

TEST(EquationSolver, SolvesTheListedCases) {
  struct Case {
    const char* expression;
    ComplexValue start;
    int failure_code;
    int steps;
    ComplexValue root;  // or the last point tried
    bool check_root;
  };
  const Case cases[] = {
      {"x**2-2", {1, 0}, 0, 7, {1.4142136f, 0}, true},
      {"x**2-2", {-1, 0}, 0, 5, {-1.4142136f, 0}, true},
      {"x**2+1", {1, 0}, 1, 50, {}, false},
      {"x**2+1", {0, 0.5f}, 0, 7, {0, 1}, true},
      {"x-x+3", {1, 0}, 2, 0, {4, 0}, true},  // h(1) = 4 is the last point tried
      {"x-5", {5, 0}, 0, 0, {5, 0}, true},
      {"sin(x)", {3, 0}, 0, 2, {3.1415927f, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " from " + std::to_string(c.start.re) + "+j" +
                 std::to_string(c.start.im));
    ExpressionWorkspace ws;
    accept(ws, c.expression);
    variable(ws, 'x') = c.start;
    const EquationSolution s = solve_equation(ws, 'x', 1e-5f);
    EXPECT_EQ(s.outcome, c.failure_code == 0 ? EquationOutcome::kSolved : EquationOutcome::kNoSolution);
    EXPECT_FALSE(s.run.abandoned);
    EXPECT_EQ(s.run.failure_code, c.failure_code);
    EXPECT_EQ(s.run.steps, c.steps);
    EXPECT_EQ(s.run.evaluations, 2 + c.steps);
    EXPECT_EQ(s.argument, var('x'));
    // The root (or the last point) is left in the argument variable.
    const ComplexValue x = variable(ws, 'x');
    EXPECT_EQ(x, s.run.last_point);
    if (c.check_root) {
      EXPECT_NEAR(x.re, c.root.re, 2e-6);
      EXPECT_NEAR(x.im, c.root.im, 2e-6);
    } else {
      EXPECT_EQ(x.im, 0.0f);  // the secant steps never leave the real axis
    }
  }
}

TEST(EquationSolver, RootsPutBackGiveZero) {
  // A property of every converged case: F at the root is within the tolerance.
  const std::pair<const char*, ComplexValue> cases[] = {
      {"x**2-2", {1, 1}}, {"x**3-8", {1, 1}}, {"exp(x)-3", {1, 0}}, {"x**2+4", {1, 1}}, {"x**2+4", {0, 1}},
  };
  for (const auto& [e, start] : cases) {
    SCOPED_TRACE(e);
    ExpressionWorkspace ws;
    accept(ws, e);
    variable(ws, 'x') = start;
    const EquationSolution s = solve_equation(ws, 'x', 1e-5f);
    ASSERT_EQ(s.outcome, EquationOutcome::kSolved);
    ws.function_argument = static_cast<std::int16_t>(var('x'));
    ASSERT_FALSE(expr::evaluate(ws).failed());
    EXPECT_LT(std::hypot(ws.result.re, ws.result.im), 1e-4);
  }
}

// A point where the steps stop counts as a root only where F, evaluated there,
// is small. F is then checked against an independent evaluation in double
// precision at the root shown.
TEST(EquationSolver, ReportsARootOnlyWhereFIsSmall) {
  struct Case {
    const char* expression;
    ComplexValue start;
    int failure_code;
    double root;          // the expected root (real), for the solved cases
    double (*f)(double);  // F in double precision, for the solved cases
  };
  const Case cases[] = {
      // F = 3 everywhere: the steps run far out, where x + 3 rounds to x.
      {"x-x+3", {0.3f, 0}, kSolveNotARoot, 0, nullptr},
      {"x-x+3", {7.3f, 0}, kSolveZeroDivisor, 0, nullptr},
      {"1/x+3-1/x", {0.3f, 0}, kSolveNotARoot, 0, nullptr},
      // F of size 1E+06 near the start: solved as before.
      {"1e6*(x-1)", {0, 0}, kSolveConverged, 1.0, [](double x) { return 1e6 * (x - 1); }},
      // A root far from the origin: F at the nearest float is about 1.2E-04,
      // above 10 * epsilon and below F's change over one rounding step of x.
      {"sin(x)", {3141, 0}, kSolveConverged, 1000 * std::acos(-1.0), [](double x) { return std::sin(x); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " from " + std::to_string(c.start.re));
    ExpressionWorkspace ws;
    accept(ws, c.expression);
    variable(ws, 'x') = c.start;
    const EquationSolution s = solve_equation(ws, 'x', 1e-5f);
    EXPECT_FALSE(s.run.abandoned);
    EXPECT_EQ(s.run.failure_code, c.failure_code);
    EXPECT_EQ(s.outcome,
              c.failure_code == kSolveConverged ? EquationOutcome::kSolved : EquationOutcome::kNoSolution);
    // The point is left in the argument variable either way.
    EXPECT_EQ(variable(ws, 'x'), s.run.last_point);
    if (c.f != nullptr) {
      const double x = variable(ws, 'x').re;
      EXPECT_EQ(variable(ws, 'x').im, 0.0f);
      // Within a few rounding steps of the true root.
      EXPECT_NEAR(x, c.root, 4 * std::ldexp(std::fabs(c.root), -23));
      // F there, in double precision: as small as a float x can make it.
      const double step = std::ldexp(std::fabs(x), -23);
      EXPECT_LE(std::fabs(c.f(x)), std::max(std::fabs(c.f(x + step)), std::fabs(c.f(x - step))));
    }
  }
}

TEST(EquationSolver, NothingToSolveWithoutExpressionOrLetter) {
  ExpressionWorkspace ws;
  variable(ws, 'x') = {1, 0};
  EXPECT_EQ(solve_equation(ws, 'x', 1e-5f).outcome, EquationOutcome::kNothing);

  accept(ws, "x**2-2");
  for (const char letter : {'j', '?', ' '}) {
    const EquationSolution s = solve_equation(ws, letter, 1e-5f);
    EXPECT_EQ(s.outcome, EquationOutcome::kNothing) << letter;
    EXPECT_EQ(s.run.evaluations, 0);
  }
  EXPECT_EQ(variable(ws, 'x'), (ComplexValue{1, 0}));
}

TEST(EquationSolver, AnArgumentTheExpressionDoesNotUseSendsToTheSettings) {
  ExpressionWorkspace ws;
  accept(ws, "y**2-2");
  variable(ws, 'x') = {1, 0};
  variable(ws, 'y') = {1, 0};
  const EquationSolution s = solve_equation(ws, 'x', 1e-5f);
  EXPECT_EQ(s.outcome, EquationOutcome::kArgumentNotUsed);
  EXPECT_EQ(s.run.evaluations, 0);
  EXPECT_EQ(variable(ws, 'x'), (ComplexValue{1, 0}));
  EXPECT_EQ(variable(ws, 'y'), (ComplexValue{1, 0}));
  // The assignment target counts as used: solving for it runs the solver, on an
  // F that does not change with x (code 2).
  accept(ws, "y**2-2=x");
  const EquationSolution t = solve_equation(ws, 'x', 1e-5f);
  EXPECT_EQ(t.outcome, EquationOutcome::kNoSolution);
  EXPECT_EQ(t.run.failure_code, kSolveZeroDivisor);
}

TEST(EquationSolver, TheFunctionArgumentFieldComesBackOnEveryPath) {
  struct Case {
    const char* expression;
    EquationOutcome outcome;
  };
  const Case cases[] = {
      {"x**2-2", EquationOutcome::kSolved},       {"x**2+1", EquationOutcome::kNoSolution},
      {"x-x+3", EquationOutcome::kNoSolution},    {"ln(x-1)", EquationOutcome::kArithmeticFailure},
      {"y+1", EquationOutcome::kArgumentNotUsed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ExpressionWorkspace ws;
    accept(ws, c.expression);
    variable(ws, 'x') = {1, 0};
    ws.function_argument = static_cast<std::int16_t>(var('t'));
    EXPECT_EQ(solve_equation(ws, 'x', 1e-5f).outcome, c.outcome);
    EXPECT_EQ(ws.function_argument, var('t'));
  }
}

TEST(EquationSolver, AFailingEvaluationNamesTheOperationAndKeepsThePoint) {
  ExpressionWorkspace ws;
  accept(ws, "ln(x-1)=y");
  variable(ws, 'x') = {1, 0};
  variable(ws, 'y') = {7, 0};
  const EquationSolution s = solve_equation(ws, 'x', 1e-5f);
  ASSERT_EQ(s.outcome, EquationOutcome::kArithmeticFailure);
  ASSERT_TRUE(s.run.abandoned);
  EXPECT_EQ(s.run.abandoned->operation, expr::code::kFirstFunction + 18);  // ln
  EXPECT_EQ(s.run.evaluations, 1);
  EXPECT_EQ(variable(ws, 'x'), (ComplexValue{1, 0}));
  EXPECT_EQ(variable(ws, 'y'), (ComplexValue{7, 0}));  // the failed run assigned nothing
}

TEST(EquationSolver, AFailureLaterInTheRunEndsItAtThatPoint) {
  // h(x) = x + 1 for the first two points, then the third evaluation fails.
  int calls = 0;
  const PointFunction h = [&calls](ComplexValue x) {
    if (++calls == 3) return PointEvaluation{x, expr::EvaluationFailure{expr::code::kDivide, {}}};
    return PointEvaluation{{x.re + (calls == 1 ? 1.0f : 0.5f), x.im}, std::nullopt};
  };
  const SolveResult r = solve(kSolverIterationLimit, 1e-5f, {0, 0}, h);
  ASSERT_TRUE(r.abandoned);
  EXPECT_EQ(r.abandoned->operation, expr::code::kDivide);
  EXPECT_EQ(r.evaluations, 3);
  EXPECT_EQ(r.steps, 1);
  // x0 = 0, x1 = 1, F = 1 then 0.5: the secant step lands on x = 2.
  EXPECT_EQ(r.last_point, (ComplexValue{2, 0}));
}

TEST(EquationSolver, ReportsWhetherOtherVariablesThanThePlotArgumentChanged) {
  struct Case {
    const char* expression;
    char plot_argument;  // the function-argument field before ALT-0; 0 for none
    bool changed;
  };
  const Case cases[] = {
      {"x**2-2", 'x', false},                          // only the plot's own argument moved
      {"x**2-2=y", 'x', true},                         // the assignment target received F(root)
      {"x**2-2+0*t", 't', true},                       // x is not the plot's argument
      {"x-5", 'x', false},       {"x**2-2", 0, true},  // no plot argument chosen yet: the root itself counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ExpressionWorkspace ws;
    accept(ws, c.expression);
    variable(ws, 'x') = {1, 0};
    variable(ws, 'y') = {5, 5};
    ws.function_argument = static_cast<std::int16_t>(c.plot_argument != 0 ? var(c.plot_argument) : 0);
    const EquationSolution s = solve_equation(ws, 'x', 1e-5f);
    ASSERT_EQ(s.outcome, EquationOutcome::kSolved);
    EXPECT_EQ(s.other_variables_changed, c.changed);
  }
  // With an assignment target, F(root) is left in it.
  ExpressionWorkspace ws;
  accept(ws, "x**2-2=y");
  variable(ws, 'x') = {1, 0};
  ASSERT_EQ(solve_equation(ws, 'x', 1e-5f).outcome, EquationOutcome::kSolved);
  EXPECT_LT(std::fabs(variable(ws, 'y').re), 1e-5f);
}

TEST(EquationSolver, ToleranceIsRelativeAboveOne) {
  // F takes the values 1, 0.005, 0.05, then 0 at the points tried. From x0 the
  // first secant step is 1/199 = 0.005025 and leaves |F| = 0.05 behind: within
  // tau and 10 tau when tau = 1e-5 * |x| with |x| near 1001, far outside when
  // tau = 1e-5 near x = 1.5, where the run goes on until F is exactly 0.
  struct Case {
    float x0;
    int steps;
  };
  for (const Case c : {Case{1000, 1}, Case{0.5f, 2}}) {
    SCOPED_TRACE(c.x0);
    int calls = 0;
    const PointFunction h = [&calls](ComplexValue x) {
      const float f[] = {1.0f, 0.005f, 0.05f, 0.0f};
      const float v = f[std::min(calls++, 3)];
      return PointEvaluation{{x.re + v, x.im}, std::nullopt};
    };
    const SolveResult r = solve(kSolverIterationLimit, 1e-5f, {c.x0, 0}, h);
    EXPECT_TRUE(r.converged());
    EXPECT_EQ(r.steps, c.steps);
    EXPECT_EQ(r.evaluations, c.steps + 2);
  }
}

TEST(EquationSolver, SolverArithmeticBeyondSinglePrecisionAbandonsTheRun) {
  // h(x) = x + F(x) with F(-3e38) = 3e38 and F(0) = 1e-30: the first secant
  // quotient F(x0) / F(x1) does not fit a float.
  const PointFunction h = [](ComplexValue x) {
    const float f = x.re < -1.0f ? 3e38f : 1e-30f;
    return PointEvaluation{{x.re + f, x.im}, std::nullopt};
  };
  const SolveResult r = solve(kSolverIterationLimit, 1e-5f, {-3e38f, 0}, h);
  ASSERT_TRUE(r.abandoned);
  EXPECT_EQ(r.abandoned->operation, expr::code::kDivide);
  EXPECT_EQ(r.evaluations, 2);
  EXPECT_FALSE(r.converged());
}

TEST(EquationSolver, MakesAtMostTwoEvaluationsMoreThanTheLimit) {
  for (const int limit : {0, 1, 10}) {
    ExpressionWorkspace ws;
    accept(ws, "x**2+1");
    ws.function_argument = static_cast<std::int16_t>(var('x'));
    const SolveResult r = solve(limit, 1e-5f, {1, 0}, [&ws](ComplexValue x) { return evaluate_at(ws, x); });
    EXPECT_EQ(r.failure_code, kSolveIterationLimit) << limit;
    EXPECT_EQ(r.steps, limit);
    EXPECT_EQ(r.evaluations, limit + 2);
  }
}

TEST(EquationSolver, EvaluateAtReturnsXPlusF) {
  ExpressionWorkspace ws;
  accept(ws, "x*x-2");
  ws.function_argument = static_cast<std::int16_t>(var('x'));
  const PointEvaluation e = evaluate_at(ws, {3, 1});
  ASSERT_FALSE(e.failure);
  // (3+j)^2 - 2 = 6 + j6, plus x: 9 + j7.
  EXPECT_EQ(e.value, (ComplexValue{9, 7}));
  EXPECT_EQ(variable(ws, 'x'), (ComplexValue{3, 1}));
}

TEST(EquationSolver, NoSolutionMessage) {
  EXPECT_EQ(text::utf8(no_solution_message(1)), "  nav atrisinājuma nelin. vien. IRW= 1");
  EXPECT_EQ(text::utf8(no_solution_message(2)), "  nav atrisinājuma nelin. vien. IRW= 2");
}

}  // namespace
}  // namespace jcalc::shell
