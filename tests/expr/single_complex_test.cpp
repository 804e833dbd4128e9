/*
 * Checks how complex results computed in doubles are stored back into floats under three policies.
 * FailAtOnce refuses a value that does not fit, KeepFirstFailure stores it as infinity or NaN and
 * remembers which operation failed first, and Unchecked stores it without a report. Checked does
 * the arithmetic and reports to the policy object it was built from, so the tests run an operation
 * and then ask the policy. The last tests pin the operation names and the float epsilon.
 */
#include "expr/single_complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace jcalc::expr::single {
namespace {

constexpr double kHuge = 3.0e38;  // a float; its square is not
constexpr float kInf = std::numeric_limits<float>::infinity();

// The evaluator's policy fails at once, leaves the operand as it was, and
// never stores a negative zero.
TEST(FailAtOnce, StoresOnlyFiniteFloatsAndDropsTheZeroSign) {
  struct Case {
    Wide value;
    bool stored;
    ComplexValue expected;
  } cases[] = {
      {{-0.0, -0.0}, true, {0.0f, 0.0f}},
      {{1.5, -0.0}, true, {1.5f, 0.0f}},
      {{0.1, -2.0}, true, {0.1f, -2.0f}},
      {{0x1.fffffeffffffp127, 0.0}, true, {0x1.fffffep127f, 0.0f}},  // rounds down to the largest float
      {{0x1.ffffffp127, 0.0}, false, {7.0f, 7.0f}},                  // rounds up to infinity
      {{0.0, -1e39}, false, {7.0f, 7.0f}},
      {{std::nan(""), 0.0}, false, {7.0f, 7.0f}},
  };
  for (const Case& c : cases) {
    // The 7s are a marker: a refused value must leave them in place, which a zero start could not
    // show for small inputs.
    ComplexValue out{7.0f, 7.0f};
    EXPECT_EQ(FailAtOnce::store(c.value, out), c.stored) << c.value.re << " " << c.value.im;
    EXPECT_EQ(out.re, c.expected.re);
    EXPECT_EQ(out.im, c.expected.im);
    // Negative zero compares equal to zero, so the checks above would pass it; only signbit tells
    // the two apart.
    EXPECT_FALSE(std::signbit(out.re) && out.re == 0.0f);
    EXPECT_FALSE(std::signbit(out.im) && out.im == 0.0f);
  }
}

TEST(FailAtOnce, ZeroDivisorFailsTheQuotient) {
  bool failed = false;
  quotient(Wide{1.0, 0.0}, Wide{0.0, -0.0}, failed);
  EXPECT_TRUE(failed);
  failed = false;
  // Multiplying by the conjugate gives (3 + 8 + (6 - 4)j) / 25 = 11/25 + 2/25 j.
  const Wide q = quotient(Wide{1.0, 2.0}, Wide{3.0, 4.0}, failed);  // (1+2j)/(3+4j) = 0.44 + 0.08j
  EXPECT_FALSE(failed);
  EXPECT_DOUBLE_EQ(q.re, 0.44);
  EXPECT_DOUBLE_EQ(q.im, 0.08);
}

// The programs' policy stores every value, infinities too, and reports the
// first operation that failed, not the last.
TEST(KeepFirstFailure, KeepsTheFirstFailedOperationAndGoesOn) {
  KeepFirstFailure policy;
  Checked s(policy);
  const ComplexValue sum = s.add({1.0f, 2.0f}, {3.0f, -2.0f});
  EXPECT_FALSE(policy.failed());
  EXPECT_TRUE(policy.failed_operation().empty());
  EXPECT_EQ(sum.re, 4.0f);
  EXPECT_EQ(sum.im, 0.0f);

  // The product 3e39 is above the largest float, about 3.4e38, so the stored part becomes
  // infinity.
  const ComplexValue big = s.multiply({3.0e38f, 0.0f}, {10.0f, 0.0f});
  EXPECT_TRUE(policy.failed());
  EXPECT_EQ(policy.failed_operation(), " *  ");
  EXPECT_EQ(big.re, kInf);

  // A second failure, which must not replace the recorded multiplication.
  const ComplexValue nan = s.divide({1.0f, 1.0f}, {0.0f, 0.0f});
  EXPECT_TRUE(std::isnan(nan.re) && std::isnan(nan.im));
  const ComplexValue after = s.subtract({5.0f, 1.0f}, {2.0f, 3.0f});
  EXPECT_EQ(policy.failed_operation(), " *  ");
  EXPECT_EQ(after.re, 3.0f);
  EXPECT_EQ(after.im, -2.0f);
}

// Each operation's failure carries its name from the operation-name table.
TEST(KeepFirstFailure, NamesTheOperationThatFailed) {
  struct Case {
    std::string_view name;
    ComplexValue (*run)(Checked&);
  } cases[] = {
      {" +  ",
       [](Checked& s) {
         return s.add({3.0e38f, 0.0f}, {3.0e38f, 0.0f});
       }},
      {" -  ",
       [](Checked& s) {
         return s.subtract({0.0f, -3.0e38f}, {0.0f, 3.0e38f});
       }},
      {" *  ",
       [](Checked& s) {
         // Scaling reports under the name of multiplication; 9e76 fits a double but not a float.
         return s.scale({0.0f, 3.0e38f}, kHuge);
       }},
      {" /  ",
       [](Checked& s) {
         return s.divide({1.0f, 0.0f}, {0.0f, 0.0f});
       }},
      {" /  ",
       [](Checked& s) {
         // The divisor is not zero here: the quotient 3e48 overflows, and that carries the same
         // name as a zero divisor.
         return s.divide({3.0e38f, 0.0f}, {1.0e-10f, 0.0f});
       }},
      {"exp ",
       [](Checked& s) {
         // e^89 is about 4.49e38, just past the float range, while e^88 below still fits.
         return s.exponential({89.0f, 0.0f});
       }},
      {"abs ",
       [](Checked& s) {
         // Each part fits a float but the modulus, about 4.24e38, does not. The real result is
         // wrapped only to match the return type of run.
         return ComplexValue{s.modulus({3.0e38f, 3.0e38f}), 0.0f};
       }},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh policy, since a shared one would go on reporting the first row's
    // addition.
    KeepFirstFailure policy;
    Checked s(policy);
    c.run(s);
    EXPECT_EQ(policy.failed_operation(), c.name);
  }
  KeepFirstFailure policy;
  Checked s(policy);
  const ComplexValue e = s.exponential({88.0f, 0.0f});  // e^88 = 1.6516e38 still fits
  EXPECT_FALSE(policy.failed());
  // The ratio is compared because an absolute tolerance means nothing for values near 1e38.
  EXPECT_NEAR(e.re / 1.6516363e38f, 1.0f, 1e-6f);
  EXPECT_EQ(s.modulus({3.0f, -4.0f}), 5.0f);
}

// A negative zero is kept under the programs' and the solver's policies; only
// the evaluator drops its sign.
TEST(KeepFirstFailure, KeepsTheZeroSignAsTheUncheckedSolverDoes) {
  KeepFirstFailure policy;
  const ComplexValue checked = policy.store(Wide{-0.0, 1.0}, " +  ");
  EXPECT_TRUE(std::signbit(checked.re));
  EXPECT_FALSE(policy.failed());
  const ComplexValue unchecked = Unchecked::store(Wide{-0.0, 1e39});
  EXPECT_TRUE(std::signbit(unchecked.re));
  EXPECT_EQ(unchecked.im, kInf);
}

TEST(OperationNames, ProgramNamesComeFromTheTable) {
  EXPECT_EQ(operation::kPlus, " +  ");
  EXPECT_EQ(operation::kMinus, " -  ");
  EXPECT_EQ(operation::kTimes, " *  ");
  EXPECT_EQ(operation::kDivide, " /  ");
  EXPECT_EQ(operation::kExp, "exp ");
  EXPECT_EQ(operation::kAbs, "abs ");
  EXPECT_EQ(operation_code("sqr "), code::kFirstFunction + 22);
  // Names are matched with their padding, so the three letters without the trailing blank are not
  // found.
  EXPECT_EQ(operation_code("exp"), -1);
}

TEST(Epsilon, IsTheSpacingOfFloatsAtOne) {
  EXPECT_EQ(kEpsilon, static_cast<double>(std::numeric_limits<float>::epsilon()));
  EXPECT_EQ(kEpsilonFloat, std::numeric_limits<float>::epsilon());
  // Half the spacing lies midway between two floats, and the tie rounds to the even one, which is
  // 1.
  EXPECT_EQ(1.0f + kEpsilonFloat / 2.0f, 1.0f);
  EXPECT_GT(1.0f + kEpsilonFloat, 1.0f);
}

}  // namespace
}  // namespace jcalc::expr::single
