/*
 * Checks what compiled expressions evaluate to, how a failing operation is reported and what a
 * failed run leaves untouched. A typical test sets variables in a workspace, compiles a text,
 * evaluates it and reads the result or the failing operation's code with the value on top of the
 * stack. Some tests skip the checker: they write program entries by hand or call the operator and
 * function routines on bare values. The last ones cover the names and number fields of the failure
 * message, and the evaluation of a separate text that has to give the workspace's saved prefix
 * back.
 */
#include "expr/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/evaluate_text.h"
#include "expr/evaluation_message.h"
#include "expr/expression_workspace.h"
#include "expr/function_library.h"
#include "expr/operation_names.h"
#include "text/code_page.h"

namespace jcalc::expr {
namespace {

// variable_index counts from 1, hence the minus 1. The result refers into ws, so tests can assign
// through it. The letter goes through unsigned char, because a plain char may be negative for
// codes above 7Fh.
ComplexValue& var(ExpressionWorkspace& ws, char letter) {
  return ws.variables[static_cast<std::size_t>(variable_index(static_cast<unsigned char>(letter)) - 1)];
}

// Returns void because ASSERT_TRUE needs that. A rejection ends only this helper: the caller goes
// on with whatever program the workspace holds, but the test is already marked as failed.
void compile(ExpressionWorkspace& ws, std::string_view text) {
  set_text(ws, text);
  const std::int16_t target = assignment_target_in(text);
  const CheckOutcome out = check_expression(ws, target, initial_used_variables(target));
  ASSERT_TRUE(out.accepted()) << text << ": " << text::utf8(out.message.text());
}

// Compiles and evaluates; the value, or a failure reported by the test.
ComplexValue value_of(ExpressionWorkspace& ws, std::string_view text) {
  // compile replaces the program and leaves the variables alone, so values set in ws beforehand
  // are what the text sees.
  compile(ws, text);
  const EvaluationStatus status = evaluate(ws);
  EXPECT_FALSE(status.failed()) << text << " failed at code " << status.operation;
  // After a failed run this is the result of an earlier one; the failure has been reported by
  // then.
  return ws.result;
}

// Uses a fresh workspace for each call, so nothing carries over between the rows of a table.
ComplexValue value_of(std::string_view text) {
  ExpressionWorkspace ws;
  return value_of(ws, text);
}

// Reference values are held in double, so that the comparison is not blurred by rounding the
// expected side as well.
struct Expected {
  const char* text;
  double re;
  double im;
};

// Float results of double computations: agree to a few units of float rounding.
void expect_close(ComplexValue got, double re, double im, const std::string& what) {
  // Relative for large values and absolute for small ones: 45+j15 has modulus 47.4 and may be off
  // by about 9.5e-5, while anything up to modulus 1 gets 2e-6.
  const double tolerance = 2e-6 * std::max(1.0, std::hypot(re, im));
  EXPECT_NEAR(got.re, re, tolerance) << what;
  EXPECT_NEAR(got.im, im, tolerance) << what;
}

TEST(Evaluator, OperatorsAndPowers) {
  // Several rows hinge on where a literal ends. 3+j*15 is (3+j)*15 = 45+j15, but the blank in 3
  // +j*15 splits it into 3 + j*15 = 3+j15. Likewise 2*3+j4 is 2*(3+j4) = 6+j8.
  const Expected cases[] = {
      {"2+3", 5, 0},
      {"2-3-4", -5, 0},
      {"(1+j2)*(3+j4)", -5, 10},
      {"(1+j2)/(3+j4)", 0.44, 0.08},
      {"2/4/2", 0.25, 0},
      {"2*3**2", 18, 0},
      {"2**3**2", 64, 0},  // (2**3)**2
      {"-2**2", 4, 0},     // the minus belongs to the literal
      {"2**-1", 0.5, 0},
      {"4**0.5", 2, 0},
      {"2**0.5", 1.41421356237, 0},
      {"(-8)**(1/3)", 1, 1.73205080757},  // principal value, not -2
      {"j**0.5", 0.707106781187, 0.707106781187},
      {"(1+j)**(1+j)", 0.27395725383, 0.58370075875},
      {"0**0", 1, 0},
      {"0**2", 0, 0},
      {"0**(2+j5)", 0, 0},  // a zero base with a positive real part
      {"3+j4*2", 6, 8},
      {"2*3+j4", 6, 8},
      {"3+j*15", 45, 15},
      {"3 +j*15", 3, 15},
  };
  for (const Expected& c : cases) expect_close(value_of(c.text), c.re, c.im, c.text);
}

TEST(Evaluator, WholeExponentsArePowersByMultiplication) {
  // exp(n·ln L) would leave stray digits: (-2)**2 would not be 4 + j0 exactly.
  struct Case {
    const char* text;
    ComplexValue exact;
  } cases[] = {
      {"(-2)**2", {4, 0}},           {"(-2)**3", {-8, 0}},     {"j**2", {-1, 0}},
      {"(1+j)**2", {0, 2}},          {"(-2)**-2", {0.25f, 0}}, {"(-1)**100001", {-1, 0}},
      {"3**20", {3486784401.0f, 0}}, {"j**4", {1, 0}},
  };
  // Compared without tolerance, so a stray last digit in either part fails.
  for (const Case& c : cases) EXPECT_EQ(value_of(c.text), c.exact) << c.text;
}

// Variables come from files too, so a power meets any float: a NaN or infinite
// power fails (it neither loops nor converts a NaN to an integer), a huge whole
// one is still a power by multiplication.
TEST(Evaluator, PowersOfAnyFloatEndAndFailWhereTheyAreNoNumber) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Floats this large are whole and even, which is why -1 to the power 3e38 is 1. The odd-looking
  // 9007199254740993 rounds to 2 to the 53rd, so j raised to it is 1. Underflow counts as a value,
  // 0.5 to the power 1e30 giving 0, while overflow fails.
  struct Case {
    ComplexValue a;  // the power
    ComplexValue b;  // the base
    bool done;
    ComplexValue exact;
  } cases[] = {
      {{inf, 0}, {2, 0}, false, {}},
      {{-inf, 0}, {2, 0}, false, {}},
      {{nan, 0}, {2, 0}, false, {}},
      {{nan, 0}, {1, 0}, false, {}},
      {{2, 0}, {inf, 0}, false, {}},
      {{2, 0}, {nan, 0}, false, {}},
      {{1e30f, 0}, {1, 0}, true, {1, 0}},
      {{3e38f, 0}, {-1, 0}, true, {1, 0}},
      {{1e30f, 0}, {0.5f, 0}, true, {0, 0}},
      {{-3e38f, 0}, {-1, 0}, true, {1, 0}},
      {{9007199254740993.0f, 0}, {0, 1}, true, {1, 0}},  // a multiple of 4 as a float
      {{1e20f, 0}, {2, 0}, false, {}},
  };
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    compile(ws, "b**a");
    // The text cannot spell an infinity or a NaN, so both values are put into the variables after
    // compiling.
    var(ws, 'a') = c.a;
    var(ws, 'b') = c.b;
    const EvaluationStatus status = evaluate(ws);
    EXPECT_EQ(!status.failed(), c.done) << c.b.re << "**" << c.a.re;
    if (c.done) {
      EXPECT_EQ(ws.result, c.exact) << c.b.re << "**" << c.a.re;
    } else {
      // 5 is the code of **, the only operation in the program.
      EXPECT_EQ(status.operation, 5) << c.b.re << "**" << c.a.re;
    }
  }
}

TEST(Evaluator, FunctionsFollowTheirFormulasOnBothSidesOfTheBranchCuts) {
  // Values of the defining formulas with principal square roots and logarithms
  // (a zero imaginary part counting as +0), from the float-rounded arguments.
  const Expected cases[] = {
      {"sqr(-4+j0.01)", 0.002499997991, 2.0000015625},
      {"sqr(-4-j0.01)", 0.002499997991, -2.0000015625},
      {"sqr(-4)", 0.0, 2.0},
      {"sqr(-4-j0)", 0.0, 2.0},  // the literal's -0 counts as +0
      {"sqr(3+j4)", 2.0, 1.0},
      {"ln(-1+j0.01)", 4.99974979317e-5, 3.13159298713},
      {"ln(-1-j0.01)", 4.99974979317e-5, -3.13159298713},
      {"ln(-1)", 0.0, 3.14159265359},
      {"ln(-1-j0)", 0.0, 3.14159265359},
      {"ln(3+j4)", 1.60943791243, 0.927295218002},
      {"asi(2+j0.01)", 1.56502292045, 1.31697714134},
      {"asi(2-j0.01)", 1.56502292045, -1.31697714134},
      {"asi(2)", 1.57079632679, -1.31695789692},
      {"asi(-2+j0.01)", -1.56502292045, 1.31697714134},
      {"asi(-2-j0.01)", -1.56502292045, -1.31697714134},
      {"asi(-2)", -1.57079632679, 1.31695789692},
      {"asi(0.5)", 0.523598775598, 0.0},
      {"asi(1+j2)", 0.427078586392, 1.52857091948},
      {"aco(0.5+j0.01)", 1.04723603523, -0.0115464920121},
      {"aco(0.5-j0.01)", -1.04723603523, -0.0115464920121},
      {"aco(0.5)", 1.0471975512, 0.0},
      {"aco(2+j0.01)", 0.00577340634185, -1.31697714134},
      {"aco(2-j0.01)", -0.00577340634185, -1.31697714134},
      {"aco(2)", 0.0, -1.31695789692},
      {"aco(-2+j0.01)", -3.13581924725, 1.31697714134},
      {"aco(-2-j0.01)", 3.13581924725, 1.31697714134},
      {"aco(-2)", 3.14159265359, 1.31695789692},
      {"aco(0.01+j1)", 1.56372528861, -0.881391264799},  // √(z² - 1) cuts the imaginary axis
      {"aco(-0.01+j1)", -1.57786736498, 0.881391264799},
      {"aco(0+j1)", 1.57079632679, -0.88137358702},
      {"aco(0.01-j1)", -1.56372528861, -0.881391264799},
      {"aco(-0.01-j1)", 1.57786736498, 0.881391264799},
      {"ata(0.01+j2)", 1.56746315402, 0.549283923347},
      {"ata(-0.01+j2)", -1.56746315402, 0.549283923347},
      {"ata(0+j2)", 1.57079632679, 0.549306144334},
      {"ata(0.01-j2)", 1.56746315402, -0.549283923347},
      {"ata(-0.01-j2)", -1.56746315402, -0.549283923347},
      {"ata(1)", 0.785398163397, 0.0},
      {"ata(1+j2)", 1.33897252229, 0.402359478109},
      {"ash(0.01+j2)", 1.31697714134, 1.56502292045},
      {"ash(-0.01+j2)", -1.31697714134, 1.56502292045},
      {"ash(0+j2)", 1.31695789692, 1.57079632679},
      {"ash(0.01-j2)", 1.31697714134, -1.56502292045},
      {"ash(-0.01-j2)", -1.31697714134, -1.56502292045},
      {"ash(-2)", -1.44363547518, 0.0},
      {"ash(1+j2)", 1.46935174437, 1.06344002358},
      {"ach(-2+j0.01)", -1.31697714134, -3.13581924725},
      {"ach(-2-j0.01)", -1.31697714134, 3.13581924725},
      {"ach(-2)", -1.31695789692, 3.14159265359},
      {"ach(0.5+j0.01)", 0.0115464920121, 1.04723603523},
      {"ach(0.5-j0.01)", 0.0115464920121, -1.04723603523},
      {"ach(0.5)", 0.0, 1.0471975512},
      {"ach(2)", 1.31695789692, 0.0},
      {"ach(0.01+j1)", 0.881391264799, 1.56372528861},
      {"ach(-0.01+j1)", -0.881391264799, -1.57786736498},
      {"ath(2)", 0.549306144334, 0.0},  // 0.5·ln 3, the real part only
      {"ath(0.5)", 0.549306144334, 0.0},
      {"ath(0.5+j1)", 0.238877861257, 0.0},
      {"th(ath(0.3))", 0.3, 0.0},
      {"th(ath(-0.8))", -0.8, 0.0},
      {"(-8-j0.01)**(1/3)", 1.00072182787, -1.73163450873},  // below the cut of ln
      {"sin(1+j2)", 3.16577851322, 1.95960104142},
      {"cos(1+j2)", 2.03272300702, -3.05189779915},
      {"tan(1)", 1.55740772465, 0.0},
      {"tan(1+j2)", 0.0338128260799, 1.01479361615},
      {"tan(1-j2)", 0.0338128260799, -1.01479361615},
      {"tan(1-j400)", 0.0, -1.0},  // e^(j2z) beyond double range
      {"sh(1)", 1.17520119364, 0.0},
      {"sh(1+j2)", -0.489056259041, 1.40311925062},
      {"ch(1)", 1.54308063482, 0.0},
      {"ch(1+j2)", -0.642148124716, 1.06860742138},
      {"th(1)", 0.761594155956, 0.0},
      {"th(1+j2)", 1.16673625724, -0.243458201186},
      {"th(-400)", -1.0, 0.0},  // e^(-2z) beyond double range
      {"exp(1+j2)", -1.13120438376, 2.471726672},
      {"exp(j*pi)", -1.0, 0.0},
      {"inv(j2)", 0.0, -0.5},
      {"inv(3+j4)", 0.12, -0.16},
      {"lg(1000)", 3.0, 0.0},
      {"sid(90)", 1.0, 0.0},
      {"sid(30+j10)", 0.507634781201, 0.151918497183},
      {"cod(60)", 0.500000010586, 0.0},
      {"cod(30+j10)", 0.87924924514, -0.0877101840053},
      {"tad(45)", 1.0, 0.0},
      {"asd(0.5)", 30.0, 0.0},
      {"acd(0.5)", 60.0, 0.0},
      {"acd(-1)", 180.0, 0.0},
      {"atd(1)", 45.0, 0.0},
      {"rad(180)", 3.14159265359, 0.0},
      {"deg(pi)", 180.0, 0.0},
      {"deg(1+j1)", 57.2957801819, 57.2957801819},  // K is the float value
      {"int(-2.7)", -2.0, 0.0},
      {"int(2.7+j5)", 2.0, 0.0},
      {"abs(3+j4)", 5.0, 0.0},
      {"mod(-3-j4)", 5.0, 0.0},
      {"re(3+j4)", 3.0, 0.0},
      {"im(3+j4)", 4.0, 0.0},
      {"arg(-1)", 180.0, 0.0},
      {"arg(-1-j0)", 180.0, 0.0},  // in (-180, 180]
      {"arg(-1+j0.01)", 179.427061302, 0.0},
      {"arg(-1-j0.01)", -179.427061302, 0.0},
      {"arg(0)", 0.0, 0.0},
      {"arg(j)", 90.0, 0.0},
      {"one(0)", 1.0, 0.0},
      {"one(-0.001)", 0.0, 0.0},
      {"one(2-j5)", 1.0, 0.0},
      {"con(3+j4)", 3.0, -4.0},
  };
  for (const Expected& c : cases) expect_close(value_of(c.text), c.re, c.im, c.text);
}

TEST(Evaluator, InverseFunctionsInvertTheirFunctions) {
  // Only this direction holds at every point: the square root of z**2 would give -z for a z in the
  // left half-plane. th(ath(z)) is missing because ath drops the imaginary part; it is tried at
  // real points in the table above.
  const char* pairs[] = {"sin(asi(z))", "cos(aco(z))", "tan(ata(z))", "sh(ash(z))",
                         "ch(ach(z))",  "exp(ln(z))",  "sqr(z)**2"};
  const ComplexValue points[] = {{0.3f, 0.2f}, {-0.7f, 0.4f}, {2.5f, -1.5f}, {-3, -0.5f}, {0.2f, 3}};
  for (const char* text : pairs) {
    for (const ComplexValue z : points) {
      ExpressionWorkspace ws;
      var(ws, 'z') = z;
      const ComplexValue got = value_of(ws, text);
      // Wider than the tolerance of expect_close, because the inner result is rounded to float
      // before the outer function magnifies that error.
      EXPECT_NEAR(got.re, z.re, 2e-5) << text << " at " << z.re << "," << z.im;
      EXPECT_NEAR(got.im, z.im, 2e-5) << text << " at " << z.re << "," << z.im;
    }
  }
}

TEST(Evaluator, ArithmeticFailuresNameTheFailingOperation) {
  // For a two-operand operation the top of the stack is its right operand: 1/0 reports 0 and
  // 10**40 reports 40. The limits are those of float, so deg(1e37) fails at about 5.7e38 although
  // a double could hold it.
  struct Case {
    const char* text;
    std::int16_t operation;
    ComplexValue operand;  // the value on top of the stack
  } cases[] = {
      {"1/0", 4, {0, 0}},
      {"inv(0)", 28, {0, 0}},
      {"exp(100)", 26, {100, 0}},
      {"10**40", 5, {40, 0}},
      {"0**-1", 5, {-1, 0}},
      {"0**(0-j1)", 5, {0, -1}},  // zero base, real part of the power not positive
      {"ln(0)", 25, {0, 0}},
      {"lg(0)", 27, {0, 0}},
      {"lg(-1)", 27, {-1, 0}},
      {"asd(2)", 16, {2, 0}},
      {"acd(-1.5)", 17, {-1.5f, 0}},
      {"ata(0-j1)", 12, {0, -1}},  // j + z = 0
      {"ata(j)", 12, {0, 1}},      // ln 0
      {"ath(1)", 24, {1, 0}},
      {"ath(-1)", 24, {-1, 0}},
      {"sh(100)", 19, {100, 0}},
      {"ch(-100)", 20, {-100, 0}},
      {"sin(j100)", 7, {0, 100}},
      {"1e38*10", 3, {10, 0}},
      {"3e38+3e38", 1, {3e38f, 0}},
      {"-3e38-3e38", 2, {3e38f, 0}},
      {"abs(3e38+j3e38)", 33, {3e38f, 3e38f}},
      {"deg(1e37)", 31, {1e37f, 0}},
      {"2*(1+ln(0))", 25, {0, 0}},  // abandoned inside, the rest is not run
  };
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    compile(ws, c.text);
    const EvaluationStatus status = evaluate(ws);
    // The checks below read the recorded failure, which means something only if this run failed.
    ASSERT_TRUE(status.failed()) << c.text;
    EXPECT_EQ(status.operation, c.operation) << c.text;
    EXPECT_EQ(ws.status_code, c.operation) << c.text;
    EXPECT_EQ(last_failure(ws).operand, c.operand) << c.text;
    // stack_top counts the values, so the top one is at stack_top - 1. The failing operation must
    // have left its operand there unchanged.
    EXPECT_EQ(ws.stack[static_cast<std::size_t>(ws.stack_top - 1)], c.operand) << c.text;
  }
}

TEST(Evaluator, FailedRunLeavesVariablesTargetAndResultUntouched) {
  ExpressionWorkspace ws;
  var(ws, 'A') = {5, 0};
  // This successful run puts 10 into B and the result, so that the failing one below has something
  // to spoil.
  EXPECT_EQ(value_of(ws, "2*A=B"), (ComplexValue{10, 0}));
  EXPECT_EQ(var(ws, 'B'), (ComplexValue{10, 0}));
  EXPECT_EQ(var(ws, 'A'), (ComplexValue{5, 0}));
  EXPECT_EQ(ws.status_code, 0);

  // With A at 5 the bracket is 0, so the division fails, code 4, while the A of the sum is still
  // waiting on the stack.
  compile(ws, "A+1/(A-5)=B");
  // Taken after compiling, so a difference can come only from the evaluation.
  const VariableTable before = ws.variables;
  ASSERT_TRUE(evaluate(ws).failed());
  EXPECT_EQ(ws.variables, before);
  EXPECT_EQ(ws.result, (ComplexValue{10, 0}));
  EXPECT_EQ(ws.assignment_target, variable_index('B'));
  EXPECT_EQ(ws.status_code, 4);
}

TEST(Evaluator, EveryStoreRoundsToFloat) {
  // Each text would leave a remainder if intermediate values stayed in double. 16777216+1 is
  // rounded back to 16777216 when stored, so the difference is 0 instead of 1. The product
  // (1+j1e-8)*(1-j1e-8) is 1+1e-16, which is stored as 1. Other rows place the rounded value as a
  // right operand or inside a function.
  const Expected cases[] = {
      {"16777216+1-16777216", 0, 0},  // 2^24 + 1 is no float
      {"1e-8+1-1", 0, 0},
      {"1-(1e-8+1)", 0, 0},  // the rounded sum as the right operand
      {"16777216-re(16777216+1)", 0, 0},
      {"pi-3.1415927", 0, 0},  // the constant is π rounded to float
      {"(1+j1e-8)*(1-j1e-8)-1", 0, 0},
  };
  for (const Expected& c : cases) EXPECT_EQ(value_of(c.text), (ComplexValue{0, 0})) << c.text;
  // One division rounded to float, with no further digits kept.
  EXPECT_EQ(value_of("1/3").re, 1.0f / 3.0f);
  EXPECT_EQ(kDegreeFactor, static_cast<float>(180.0 / std::acos(-1.0)));
}

TEST(Evaluator, AfterMinusAppliesOnlyToTheLiteralRightAfterTheMinus) {
  ExpressionWorkspace ws;
  // With a=2 and b=3+j4, a-b+3-j4 is -1-j4 plus the literal 3-j4, so 2-j8. In a-b*3-j4 the literal
  // is the factor 3-j4: b times it is 25, and 2-25 is -23. In a-3-j4 the minus stands right before
  // the literal, so the imaginary sign is flipped in storage and the value is -1-j4.
  var(ws, 'a') = {2, 0};
  var(ws, 'b') = {3, 4};
  expect_close(value_of(ws, "a-b+3-j4"), 2, -8, "a plus after b clears the flag");
  expect_close(value_of(ws, "a-b*3-j4"), -23, 0, "a times after b clears the flag");
  expect_close(value_of(ws, "a-3-j4"), -1, -4, "a - 3-j4 is a - 3 - j4");
  expect_close(value_of(ws, "a-3+j4"), -1, 4, "a - 3+j4 is a - 3 + j4");
  expect_close(value_of(ws, "a-(3-j4)"), -1, 4, "inside a bracket the literal is itself");
}

TEST(Evaluator, EmptyProgramReturnsWhatSlotOneHolds) {
  ExpressionWorkspace ws;
  EXPECT_EQ(value_of(ws, "7"), (ComplexValue{7, 0}));
  // Nothing is pushed, so slot one still holds the 7 of the run before. The outcome therefore
  // depends on using the same workspace twice.
  EXPECT_EQ(value_of(ws, ""), (ComplexValue{7, 0}));
}

TEST(Evaluator, TheWorkbenchExampleAgreesWithComplexDouble) {
  ExpressionWorkspace ws;
  // big_j stands for the variable J and is kept apart from the imaginary unit j below; the floats
  // stored in the workspace repeat these values.
  const std::complex<double> a(1.5, 0.5), x(0.7, 0), big_j(2, -1), y(2, 1), g(0.5, 2), s(1, -0.25);
  var(ws, 'a') = {1.5f, 0.5f};
  var(ws, 'x') = {0.7f, 0};
  var(ws, 'J') = {2, -1};
  var(ws, 'y') = {2, 1};
  var(ws, 'g') = {0.5f, 2};
  var(ws, 's') = {1, -0.25f};
  const std::complex<double> j(0, 1);
  // Mirrors how the checker splits the text: 3+j5 is one literal in the numerator, and 3+j*15*s
  // means (3+j)*15*s, not 3+j15*s.
  const std::complex<double> expected = a * std::acos(-1.0) + (std::sin(x + 3.0) + 3.0 + 5.0 * j) / big_j -
                                        std::pow(y, 1.5) + std::log(j * g) + (3.0 + j) * 15.0 * s;
  const ComplexValue got = value_of(ws, "a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T");
  // The bound is loose because the program rounds to float at every store, while the reference
  // stays in double throughout.
  EXPECT_NEAR(got.re, expected.real(), 1e-4);
  EXPECT_NEAR(got.im, expected.imag(), 1e-4);
  // The assigned variable holds the very floats of the result, so this comparison is exact.
  EXPECT_EQ(var(ws, 'T'), got);
}

TEST(Evaluator, ProgramsNotFromTheCheckerAreAbandonedSafely) {
  // A variable's entry is its letter's character code. Faults are entry numbers counted from 1,
  // with the length as entry 1: a lone plus is entry 2, and the 21st value is entry 22. Two values
  // with no operator are blamed on the last entry, 3, and still run.
  struct Case {
    std::vector<std::int16_t> program;  // entries 2.. ; entry 1 is set from the size
    int fault;                          // program_fault
    bool fails;                         // evaluate abandons
  } cases[] = {
      {{code::kPlus}, 2, true},                        // an operator with no operands
      {{'a', code::kTimes}, 3, true},                  // one operand short
      {{code::kFirstFunction}, 2, true},               // a function of nothing
      {{'a', 'b'}, 3, false},                          // two values left: runs, but unsound
      {{'a', 6, 0, 'b', code::kPlus}, 3, false},       // unknown codes do nothing
      {std::vector<std::int16_t>(21, 'a'), 22, true},  // more than 20 values
      {{'a', code::kFirstFunction, 'b', code::kPower}, 0, false},
  };
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    // The length entry counts itself, hence one more than the number of codes.
    ws.program[0] = static_cast<std::int16_t>(c.program.size() + 1);
    for (std::size_t i = 0; i < c.program.size(); ++i) ws.program[i + 1] = c.program[i];
    EXPECT_EQ(program_fault(ws), c.fault) << dump_program(ws);
    EXPECT_EQ(evaluate(ws).failed(), c.fails) << dump_program(ws);
  }
  ExpressionWorkspace ws;
  // Lengths that do not fit the 80 entries are a fault of entry 1. Evaluation has to return
  // without failing whichever of them it meets.
  for (std::int16_t length : {std::int16_t{0}, std::int16_t{-5}, std::int16_t{81}, std::int16_t{30000}}) {
    ws.program[0] = length;
    EXPECT_EQ(program_fault(ws), 1) << length;
    EXPECT_FALSE(evaluate(ws).failed()) << length;  // an all-zero program does nothing
  }
}

TEST(FunctionLibrary, OperationsOnValuesRoundAndLeaveTheOperandOnFailure) {
  // The left operand is also where the result goes. The failing rows expect it back as it was,
  // such as 3e38 after a product of 6e38 that no float can hold.
  struct Case {
    std::int16_t code;
    ComplexValue left;
    ComplexValue right;
    bool done;
    ComplexValue after;  // left afterwards
  } cases[] = {
      {code::kPlus, {16777216, 0}, {1, 0}, true, {16777216, 0}},  // rounded to float
      {code::kMinus, {1, 2}, {3, 5}, true, {-2, -3}},
      {code::kTimes, {1, 2}, {3, 4}, true, {-5, 10}},
      {code::kDivide, {1, 0}, {0, 0}, false, {1, 0}},
      {code::kTimes, {3e38f, 0}, {2, 0}, false, {3e38f, 0}},
      {code::kPower, {-2, 0}, {3, 0}, true, {-8, 0}},
      {code::kPower, {0, 0}, {-1, 0}, false, {0, 0}},
      {6, {1, 1}, {1, 1}, false, {1, 1}},  // no operator
  };
  for (const Case& c : cases) {
    // Works on a copy, because the operation writes into its left operand and the table row still
    // supplies the expected values.
    ComplexValue left = c.left;
    EXPECT_EQ(apply_operator(c.code, left, c.right), c.done) << c.code;
    EXPECT_EQ(left, c.after) << c.code;
  }
  ComplexValue z{0, 0};
  EXPECT_FALSE(apply_function(25, z));  // ln 0
  EXPECT_EQ(z, (ComplexValue{0, 0}));
  z = {3, 4};
  EXPECT_TRUE(apply_function(33, z));  // abs
  EXPECT_EQ(z, (ComplexValue{5, 0}));
  // 39 is the last function code, so 40 is refused and z keeps the 5 from the call before.
  EXPECT_FALSE(apply_function(40, z));
  EXPECT_EQ(z, (ComplexValue{5, 0}));
}

TEST(OperationNames, NameEveryCode) {
  // Names are four characters wide, padded with blanks, and two-letter functions carry their
  // bracket. Codes outside 0 to 39 give four blanks, so the message columns hold for them too.
  const std::pair<int, const char*> names[] = {
      {0, " (  "}, {1, " +  "},  {2, " -  "},  {3, " *  "},  {4, " /  "},  {5, " ** "},  {6, " )  "},
      {7, "sin "}, {19, "sh( "}, {25, "ln( "}, {39, "con "}, {40, "    "}, {-1, "    "}, {64, "    "}};
  for (const auto& [code, name] : names) EXPECT_EQ(operation_name(code), name) << code;
}

TEST(EvaluationMessage, NamesTheOperationAndShowsTheTopOfTheStack) {
  // Fields are ten characters wide with four significant digits. From 0.1 up to 10000 the number
  // is written plainly, otherwise with an exponent. A negative number in exponent form gives up
  // the zero before its point to make room for the sign: -12345 is -.1235E+05. That row and 1234.5
  // also show a half rounded away from zero.
  struct Case {
    float value;
    const char* field;
  } fields[] = {
      {3.14159f, " 3.142    "}, {-2, "-2.000    "},      {0, "0.0000E+00"},       {0.05f, "0.5000E-01"},
      {-12345, "-.1235E+05"},   {1234.5f, " 1235.    "}, {-0.099f, "-.9900E-01"},
  };
  for (const Case& c : fields) EXPECT_EQ(general_10_4(c.value), c.field) << c.value;

  ExpressionWorkspace ws;
  compile(ws, "3/(2-2)");
  ASSERT_TRUE(evaluate(ws).failed());
  // The fixed text is 24 characters, the name 4 and each number 10. The numbers are the parts of
  // the divisor, 2-2.
  const std::string expected = text::cp("  nekorekta operācija   ") + " /  " + "0.0000E+00" + "0.0000E+00";
  EXPECT_EQ(evaluation_failure_message(ws), expected);
  // This overload takes the operation and its operand directly, with no workspace behind it.
  EXPECT_EQ(evaluation_failure_message(16, {2, -1}),
            text::cp("  nekorekta operācija   ") + "asd " + " 2.000    " + "-1.000    ");
}

TEST(EvaluateText, RestoresTheSavedPrefixOnEveryPath) {
  // The caller's position moves by the place of the error, less 1: in a+*b the * is character 3,
  // so 10 becomes 12. A failed evaluation leaves it at 10. An empty or blank text leaves the
  // result at -1-j1, unlike a plain evaluation, which would return slot one.
  struct Case {
    const char* text;
    TextEvaluationStatus status;
    ComplexValue result;  // the value out, or what it stays
    int error_position;   // starting from 10
  } cases[] = {
      {"2*b+1   ", TextEvaluationStatus::kAccepted, {7, 0}, 10},
      {"3=b", TextEvaluationStatus::kAccepted, {3, 0}, 10},  // no lasting assignment
      {"", TextEvaluationStatus::kAccepted, {-1, -1}, 10},   // an empty text leaves the result
      {"   ", TextEvaluationStatus::kAccepted, {-1, -1}, 10},
      {"a+*b", TextEvaluationStatus::kRejected, {-1, -1}, 12},
      {"1/(b-3)", TextEvaluationStatus::kFailed, {-1, -1}, 10},
      {"b=c", TextEvaluationStatus::kAccepted, {3, 0}, 10},
  };
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    var(ws, 'b') = {3, 0};
    // Gives the workspace a program, a target and a text of its own, so that a missing restore
    // shows up as a difference.
    compile(ws, "a*b-c=d");
    ws.sample_values[100] = {9, 9};
    // Taken before the call, and compared below for accepted, rejected and failed texts alike.
    const SavedPrefix before = saved_prefix(ws);
    ComplexValue result{-1, -1};
    int error_position = 10;
    const TextEvaluation out = evaluate_text(ws, c.text, result, error_position);
    EXPECT_EQ(out.status, c.status) << c.text;
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(error_position, c.error_position) << c.text;
    EXPECT_EQ(saved_prefix(ws), before) << c.text;
    EXPECT_EQ(ws.text[static_cast<std::size_t>(ws.text_length)], '\0') << c.text;
    if (c.status == TextEvaluationStatus::kFailed) {
      EXPECT_EQ(out.failure.operation, code::kDivide);
      // The failure can still be turned into a message after the restore. Column 24 is where the
      // operation's name starts, behind the fixed text.
      EXPECT_EQ(evaluation_failure_message(ws).substr(24, 4), " /  ");
    }
  }
  ExpressionWorkspace ws;
  ComplexValue result{};
  int error_position = 1;
  // One character more than the 160 a text may have. It is refused with the position of the first
  // character that does not fit: starting from 1, that is 161.
  const TextEvaluation out = evaluate_text(ws, std::string(161, 'a'), result, error_position);
  EXPECT_EQ(out.status, TextEvaluationStatus::kRejected);
  EXPECT_EQ(out.check.code, CheckCode::kTooComplex);
  EXPECT_EQ(error_position, 161);
}

}  // namespace
}  // namespace jcalc::expr
