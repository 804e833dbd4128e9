// sample-function: the points along the path, the restore rules and failures.

#include "plot/sampling.h"

#include <gtest/gtest.h>

#include <string_view>

#include "expr/checker.h"

namespace jcalc::plot {
namespace {

using expr::ComplexValue;

// These tests check an expression into a workspace, let sample_function walk a straight path from
// minimum to maximum, and read the arguments and values back. Sampling borrows the argument
// variable and puts it back however it ends, so tests give the variables odd values first and look
// for them afterwards. A failure reports its operation and the number of points finished before
// it.
constexpr int kX = expr::variable_index('x');
constexpr int kY = expr::variable_index('y');

// A workspace holding the checked expression, sampled over min..max in n points
// of the argument x.
struct Sampled {
  expr::ExpressionWorkspace ws;

  // The text is checked before the range is set, with the target named after "=" in the text, if
  // there is one. An expression the checker refuses fails the test here.
  Sampled(std::string_view text, ComplexValue min, ComplexValue max, int n) {
    expr::set_text(ws, text);
    const std::int16_t target = expr::assignment_target_in(text);
    const auto outcome = expr::check_expression(ws, target, expr::initial_used_variables(target));
    EXPECT_TRUE(outcome.accepted()) << text;
    ws.sample_range = {min, max};
    ws.point_count = static_cast<std::int16_t>(n);
    ws.function_argument = kX;
  }
  // Variables and points are numbered from 1, the arrays from 0.
  ComplexValue& var(int k) { return ws.variables[static_cast<std::size_t>(k - 1)]; }
  ComplexValue arg(int i) const { return ws.sample_arguments[static_cast<std::size_t>(i - 1)]; }
  ComplexValue value(int i) const { return ws.sample_values[static_cast<std::size_t>(i - 1)]; }
};

TEST(Sampling, EvenStepsAlongARealPath) {
  Sampled s("x**2=y", {0, 0}, {10, 0}, 11);
  s.var(kX) = {7, 1};
  s.var(kY) = {-3, 0};
  // Index 50 is point 51, well beyond the 11 points asked for.
  s.ws.sample_values[50] = {9, 9};  // a stale sample beyond N is cleared
  const SampleOutcome outcome = sample_function(s.ws);
  ASSERT_EQ(outcome.status, SampleStatus::kDone);
  EXPECT_EQ(outcome.points, 11);
  for (int i = 1; i <= 11; ++i) {
    // The step is 10 / 10 = 1, so point i lies at x = i - 1.
    const float x = static_cast<float>(i - 1);
    EXPECT_FLOAT_EQ(s.arg(i).re, x) << i;
    EXPECT_FLOAT_EQ(s.value(i).re, x * x) << i;
  }
  EXPECT_EQ(s.ws.sample_values[50], (ComplexValue{0, 0}));
  // No assignment during sampling; the argument and the target come back.
  EXPECT_EQ(s.var(kY), (ComplexValue{-3, 0}));
  EXPECT_EQ(s.var(kX), (ComplexValue{7, 1}));
  EXPECT_EQ(s.ws.assignment_target, kY);
}

// The step is 2j / 2 = j. The middle point 1 + j squares to 2j, the last one 1 + 2j to -3 + 4j.
TEST(Sampling, ComplexPathRunsStraightFromMinimumToMaximum) {
  Sampled s("x*x", {1, 0}, {1, 2}, 3);
  ASSERT_EQ(sample_function(s.ws).status, SampleStatus::kDone);
  const ComplexValue args[] = {{1, 0}, {1, 1}, {1, 2}};
  const ComplexValue values[] = {{1, 0}, {0, 2}, {-3, 4}};
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(s.arg(i).re, args[i - 1].re) << i;
    EXPECT_FLOAT_EQ(s.arg(i).im, args[i - 1].im) << i;
    EXPECT_FLOAT_EQ(s.value(i).re, values[i - 1].re) << i;
    EXPECT_FLOAT_EQ(s.value(i).im, values[i - 1].im) << i;
  }
}

TEST(Sampling, FailureStopsAtItsPointAndRestores) {
  Sampled s("1/(x-2)=y", {0, 0}, {4, 0}, 5);
  s.var(kX) = {5, 0};
  s.var(kY) = {8, 0};
  const SampleOutcome outcome = sample_function(s.ws);
  ASSERT_EQ(outcome.status, SampleStatus::kArithmetic);
  EXPECT_TRUE(outcome.failed());
  EXPECT_EQ(outcome.failure.operation, expr::code::kDivide);
  EXPECT_EQ(outcome.points, 2);  // x = 0 and x = 1; x = 2 divides by zero
  // The last good point is x = 1 with 1 / (1 - 2) = -1. The points from the failing one on read as
  // zero.
  EXPECT_FLOAT_EQ(s.value(2).re, -1.0f);
  EXPECT_EQ(s.value(3), (ComplexValue{0, 0}));
  EXPECT_EQ(s.value(4), (ComplexValue{0, 0}));
  EXPECT_EQ(s.var(kX), (ComplexValue{5, 0}));
  EXPECT_EQ(s.var(kY), (ComplexValue{8, 0}));
  EXPECT_EQ(s.ws.assignment_target, kY);
}

// A count of 1 passes the range check and fails only in the arithmetic. In every case no point is
// finished and x keeps its value.
TEST(Sampling, CountsAndArgumentsThatCannotBeSampled) {
  struct Case {
    int n;
    int argument;
    SampleStatus status;
  };
  const Case cases[] = {
      {1, kX, SampleStatus::kArithmetic},  // no step: the division by N - 1 fails
      {0, kX, SampleStatus::kBadPointCount},   {-5, kX, SampleStatus::kBadPointCount},
      {102, kX, SampleStatus::kBadPointCount}, {11, 0, SampleStatus::kNoArgument},
      {11, 52, SampleStatus::kNoArgument},
  };
  for (const Case& c : cases) {
    Sampled s("x+1", {0, 0}, {10, 0}, c.n);
    // Replaces the valid argument the constructor has set.
    s.ws.function_argument = static_cast<std::int16_t>(c.argument);
    s.var(kX) = {4, 0};
    const SampleOutcome outcome = sample_function(s.ws);
    EXPECT_EQ(outcome.status, c.status) << c.n << " " << c.argument;
    EXPECT_EQ(outcome.points, 0) << c.n;
    EXPECT_EQ(s.var(kX), (ComplexValue{4, 0})) << c.n;
    if (c.status == SampleStatus::kArithmetic) {
      EXPECT_EQ(outcome.failure.operation, expr::code::kDivide);
    }
  }
}

// Both ends fit a float, but their difference of 6e38 does not, so the subtraction fails before
// any step is computed.
TEST(Sampling, PathWhoseWidthOverflowsFails) {
  Sampled s("x", {-3e38f, 0}, {3e38f, 0}, 11);
  const SampleOutcome outcome = sample_function(s.ws);
  EXPECT_EQ(outcome.status, SampleStatus::kArithmetic);
  EXPECT_EQ(outcome.failure.operation, expr::code::kMinus);
}

}  // namespace
}  // namespace jcalc::plot
