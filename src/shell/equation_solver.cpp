#include "shell/equation_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "expr/function_library.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

using expr::ComplexValue;
using expr::EvaluationFailure;

// The complex modulus, rounded to single precision as a stored real.
float modulus(ComplexValue z) {
  return static_cast<float>(std::hypot(static_cast<double>(z.re), static_cast<double>(z.im)));
}

// One step of the solver's own arithmetic, by the evaluator's operators (each
// rounded to single precision as it is stored). A result that does not fit
// single precision abandons the run like a failing evaluation would.
class Arithmetic {
 public:
  explicit Arithmetic(SolveResult& result) : m_result(&result) {}

  bool apply(std::int16_t code, ComplexValue left, ComplexValue right, ComplexValue& out) {
    if (!expr::apply_operator(code, left, right)) {
      m_result->abandoned = EvaluationFailure{code, right};
      return false;
    }
    out = left;
    return true;
  }

 private:
  SolveResult* m_result;
};

// The distance from |v| to the next larger float: one rounding step of a
// value of that size.
float rounding_step(float v) {
  const float m = std::fabs(v);
  return std::nextafter(m, std::numeric_limits<float>::infinity()) - m;
}

// Whether F at the converged point x (f_root, as the evaluator computed it) is
// small: within the tolerance scaled by F's size near the start, or within
// what one rounding step of x changes F by. The neighbours' evaluations leave
// the workspace as the last evaluation at x left it (argument and target).
bool small_at_root(expr::ExpressionWorkspace& ws, ComplexValue x, ComplexValue f_root, float start_scale,
                   float epsilon) {
  const double size = static_cast<double>(modulus(f_root));
  const double tolerance =
      10.0 * std::fabs(static_cast<double>(epsilon)) * std::max(1.0, static_cast<double>(start_scale));
  if (size <= tolerance) return true;

  const float step = rounding_step(std::max(std::fabs(x.re), std::fabs(x.im)));
  bool within_rounding = false;
  for (const float d : {step, -step}) {
    const ComplexValue near{x.re + d, x.im};
    if (evaluate_at(ws, near).failure) continue;
    const double change = std::hypot(static_cast<double>(ws.result.re) - static_cast<double>(f_root.re),
                                     static_cast<double>(ws.result.im) - static_cast<double>(f_root.im));
    if (change >= size) within_rounding = true;
  }
  evaluate_at(ws, x);
  return within_rounding;
}

}  // namespace

SolveResult solve(int limit, float epsilon, ComplexValue x0, const PointFunction& h) {
  SolveResult result;
  Arithmetic arithmetic(result);
  // h(x), counted, remembering the point; false when the evaluation failed.
  auto evaluate = [&](ComplexValue x, ComplexValue& out) {
    ++result.evaluations;
    result.last_point = x;
    const PointEvaluation e = h(x);
    if (e.failure) {
      result.abandoned = e.failure;
      return false;
    }
    out = e.value;
    return true;
  };

  result.failure_code = kSolveConverged;
  // G = h(x0); delta = G - x0 = F(x0); p = -F(x0).
  ComplexValue g;
  if (!evaluate(x0, g)) return result;
  ComplexValue delta;
  if (!arithmetic.apply(expr::code::kMinus, g, x0, delta)) return result;
  ComplexValue p{-delta.re, -delta.im};

  // x1 = G; e = x1 - h(x1) = -F(x1).
  ComplexValue x = g;
  ComplexValue hx;
  if (!evaluate(x, hx)) return result;
  ComplexValue e;
  if (!arithmetic.apply(expr::code::kMinus, x, hx, e)) return result;

  for (int k = 1; k <= limit; ++k) {
    if (modulus(e) == 0.0f) return result;

    // p = -F(x_(k-1)) / -F(x_k) - 1; zero when F is equal at both points.
    if (!arithmetic.apply(expr::code::kDivide, p, e, p)) return result;
    if (!arithmetic.apply(expr::code::kMinus, p, ComplexValue{1.0f, 0.0f}, p)) return result;
    if (modulus(p) == 0.0f) {
      result.failure_code = kSolveZeroDivisor;
      return result;
    }

    // delta = delta / p = -F(x_k) (x_k - x_(k-1)) / (F(x_k) - F(x_(k-1))).
    if (!arithmetic.apply(expr::code::kDivide, delta, p, delta)) return result;
    if (!arithmetic.apply(expr::code::kPlus, x, delta, x)) return result;
    ++result.steps;

    p = e;
    if (!evaluate(x, hx)) return result;
    if (!arithmetic.apply(expr::code::kMinus, x, hx, e)) return result;

    const float x_modulus = modulus(x);
    const float tau = x_modulus > 1.0f
                          ? static_cast<float>(static_cast<double>(epsilon) * static_cast<double>(x_modulus))
                          : epsilon;
    const double tau_abs = std::fabs(static_cast<double>(tau));
    if (static_cast<double>(modulus(delta)) <= tau_abs && static_cast<double>(modulus(e)) <= 10.0 * tau_abs) {
      return result;
    }
  }
  result.failure_code = kSolveIterationLimit;
  return result;
}

PointEvaluation evaluate_at(expr::ExpressionWorkspace& ws, ComplexValue x) {
  const int u = ws.function_argument;
  if (u >= 1 && u <= expr::kVariableCount) ws.variables[static_cast<std::size_t>(u - 1)] = x;
  if (expr::evaluate(ws).failed()) return {x, expr::last_failure(ws)};
  ComplexValue sum = x;
  if (!expr::apply_operator(expr::code::kPlus, sum, ws.result)) {
    return {x, EvaluationFailure{expr::code::kPlus, ws.result}};
  }
  return {sum, std::nullopt};
}

EquationSolution solve_equation(expr::ExpressionWorkspace& ws, char argument_letter, float precision) {
  EquationSolution solution;
  if (ws.text_length == 0) return solution;
  const int u = expr::variable_index(static_cast<unsigned char>(argument_letter));
  if (u < 1 || u > expr::kVariableCount) return solution;
  solution.argument = u;

  if (!expr::uses_variable(ws, u)) {
    solution.outcome = EquationOutcome::kArgumentNotUsed;
    return solution;
  }

  const std::int16_t plot_argument = ws.function_argument;
  const expr::VariableTable before = ws.variables;
  ws.function_argument = static_cast<std::int16_t>(u);
  const ComplexValue x0 = ws.variables[static_cast<std::size_t>(u - 1)];
  // Beside h(x) = x + F(x), the values of F themselves: the size of F at the
  // two starting points and F at the last point, where the solver stops.
  float start_scale = 0.0f;
  int values_seen = 0;
  ComplexValue last_value;
  solution.run = solve(kSolverIterationLimit, precision, x0, [&](ComplexValue x) {
    const PointEvaluation e = evaluate_at(ws, x);
    if (!e.failure) {
      if (values_seen++ < 2) start_scale = std::max(start_scale, modulus(ws.result));
      last_value = ws.result;
    }
    return e;
  });
  if (solution.run.converged() &&
      !small_at_root(ws, solution.run.last_point, last_value, start_scale, precision)) {
    solution.run.failure_code = kSolveNotARoot;
  }
  // Every exit puts the plot's argument back, the failures included.
  ws.function_argument = plot_argument;

  for (int k = 1; k <= expr::kVariableCount; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if (k != plot_argument && !(ws.variables[i] == before[i])) solution.other_variables_changed = true;
  }

  if (solution.run.abandoned) {
    solution.outcome = EquationOutcome::kArithmeticFailure;
  } else if (solution.run.failure_code != kSolveConverged) {
    solution.outcome = EquationOutcome::kNoSolution;
  } else {
    solution.outcome = EquationOutcome::kSolved;
  }
  return solution;
}

std::string no_solution_message(int failure_code) {
  return text::cp(
      text::fill(text::tr("  nav atrisinājuma nelin. vien. IRW= {1}"), {std::to_string(failure_code)}));
}

}  // namespace jcalc::shell
