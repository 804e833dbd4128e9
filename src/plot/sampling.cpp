/*
 * Evaluates the workspace's expression at N evenly spaced points on the straight line between two
 * complex range ends, keeping each argument and value in the workspace. The count, argument
 * number, span and start are checked before the first evaluation. Each pass then sets the argument
 * variable, evaluates and copies the result; the first failure ends the run.
 */
#include "plot/sampling.h"

#include <cmath>

namespace jcalc::plot {
namespace {

constexpr double kFloatMax = 3.4028234663852886e38;

bool fits_float(double v) { return std::isfinite(v) && std::fabs(v) <= kFloatMax; }

// Puts the argument variable and the assignment target back on every way out.
class SavedVariables {
 public:
  // Takes the zero-based index of the variable. Both old values are copied before the target is
  // set to 0.
  SavedVariables(expr::ExpressionWorkspace& ws, std::size_t argument)
      : m_ws(ws), m_argument(argument), m_value(ws.variables[argument]), m_target(ws.assignment_target) {
    ws.assignment_target = 0;
  }
  ~SavedVariables() {
    m_ws.variables[m_argument] = m_value;
    m_ws.assignment_target = m_target;
  }
  SavedVariables(const SavedVariables&) = delete;
  SavedVariables& operator=(const SavedVariables&) = delete;

 private:
  expr::ExpressionWorkspace& m_ws;
  std::size_t m_argument;
  expr::ComplexValue m_value;
  std::int16_t m_target;
};

SampleOutcome arithmetic_failure(std::int16_t operation, expr::ComplexValue operand, int points) {
  SampleOutcome outcome;
  outcome.status = SampleStatus::kArithmetic;
  outcome.failure = expr::EvaluationFailure{operation, operand};
  outcome.points = points;
  return outcome;
}

}  // namespace

SampleOutcome sample_function(expr::ExpressionWorkspace& ws) {
  const int n = ws.point_count;
  if (n < 1 || n > expr::kSampleCount) return SampleOutcome{SampleStatus::kBadPointCount, {}, 0};
  const int argument = ws.function_argument;
  if (argument < 1 || argument > expr::kVariableCount) {
    return SampleOutcome{SampleStatus::kNoArgument, {}, 0};
  }

  // Cleared only after the count and argument checks, so those two refusals leave the previous
  // samples in place.
  ws.sample_arguments.fill(expr::ComplexValue{});
  ws.sample_values.fill(expr::ComplexValue{});

  const expr::ComplexValue minimum = ws.sample_range[0];
  const expr::ComplexValue maximum = ws.sample_range[1];
  // The step of the path, (maximum - minimum) / (N - 1), complex.
  const double span_re = static_cast<double>(maximum.re) - minimum.re;
  const double span_im = static_cast<double>(maximum.im) - minimum.im;
  // The difference is taken in double so that overflow can be seen before narrowing: -3e38 to 3e38
  // spans 6e38, too large for a float, and is reported as a failed subtraction.
  if (!fits_float(span_re) || !fits_float(span_im)) {
    return arithmetic_failure(expr::code::kMinus, minimum, 0);
  }
  // One point would make the divisor N - 1 zero.
  if (n == 1) return arithmetic_failure(expr::code::kDivide, expr::ComplexValue{}, 0);
  const expr::ComplexValue delta{static_cast<float>(static_cast<float>(span_re) / (n - 1)),
                                 static_cast<float>(static_cast<float>(span_im) / (n - 1))};

  // z starts one step before the minimum and takes one step per point.
  const double start_re = static_cast<double>(minimum.re) - delta.re;
  const double start_im = static_cast<double>(minimum.im) - delta.im;
  if (!fits_float(start_re) || !fits_float(start_im)) {
    return arithmetic_failure(expr::code::kMinus, delta, 0);
  }
  SavedVariables saved(ws, static_cast<std::size_t>(argument - 1));
  // For 0 to 10 with N = 11 the step is 1 and z starts at -1, so the first pass lands on 0.
  expr::ComplexValue z{static_cast<float>(start_re), static_cast<float>(start_im)};
  for (int i = 0; i < n; ++i) {
    z = expr::ComplexValue{static_cast<float>(static_cast<double>(z.re) + delta.re),
                           static_cast<float>(static_cast<double>(z.im) + delta.im)};
    const auto k = static_cast<std::size_t>(i);
    ws.sample_arguments[k] = z;
    ws.variables[static_cast<std::size_t>(argument - 1)] = z;
    const expr::EvaluationStatus status = expr::evaluate(ws);
    if (status.failed()) {
      const expr::EvaluationFailure failure = expr::last_failure(ws);
      // i counts the points completed before this one; the failing argument is already stored, its
      // value still zero.
      return arithmetic_failure(failure.operation, failure.operand, i);
    }
    ws.sample_values[k] = ws.result;
  }
  return SampleOutcome{SampleStatus::kDone, {}, n};
}

}  // namespace jcalc::plot
