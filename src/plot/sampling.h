#pragma once
// sample-function: fills the workspace's plot samples, X (the argument of each
// point) and Y (the function value), along the straight path from the range's
// minimum to its maximum in N points, by evaluating the compiled expression once
// per point with the argument variable set to the point's argument.
//
// The sampling never assigns: the assignment target is set aside (0) while it
// runs. The argument variable and the assignment target get their values back
// on every way out, a failure included. A failure is the failure itself - the
// step that could not be computed - never a status code read afterwards: a
// run that ends early always says so.

#include <cstdint>

#include "expr/evaluator.h"
#include "expr/expression_workspace.h"

namespace jcalc::plot {

enum class SampleStatus : std::uint8_t {
  kDone,           // all N points filled
  kArithmetic,     // a step failed: the path's step, or an evaluation
  kBadPointCount,  // N outside 1..101: nothing sampled
  kNoArgument,     // the function-argument index is not a variable: nothing sampled
};

struct SampleOutcome {
  SampleStatus status = SampleStatus::kDone;
  // For kArithmetic: the failing operation's code and its (right) operand, as
  // the evaluation failure message shows them.
  expr::EvaluationFailure failure;
  int points = 0;  // points filled before the end (N when done)

  bool failed() const { return status != SampleStatus::kDone; }
};

// Samples the workspace's expression over its range (sample_range: minimum,
// maximum), point count and function argument. X and Y are cleared first; the
// points after a failure stay 0. N = 1 has no step: the division of the range
// by N - 1 fails, and is reported as the failure of that division.
SampleOutcome sample_function(expr::ExpressionWorkspace& ws);

}  // namespace jcalc::plot
