#include "package/linear_systems.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "text/code_page.h"

namespace jcalc::package {
namespace {

using expr::ComplexValue;

std::vector<std::string> rows_of(const Report& report) {
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) rows.push_back(text::utf8(row));
  return rows;
}

Outcome<std::vector<ComplexValue>> solve(const std::vector<std::string>& lines) {
  const Outcome<TypedSystem> system = parse_system(lines);
  if (!system.ok()) return system.error();
  return solve_typed_system(system.value());
}

std::vector<ComplexValue> solved(const std::vector<std::string>& lines) {
  Outcome<std::vector<ComplexValue>> outcome = solve(lines);
  EXPECT_TRUE(outcome.ok()) << lines[0];
  return outcome.ok() ? outcome.value() : std::vector<ComplexValue>{};
}

std::complex<double> z(ComplexValue v) { return {v.re, v.im}; }

// The example of the program's help text, typed with single blanks.
const std::vector<std::string> kHelpExample = {"2 3-j3 0 100-j50", "-j5 -20 3 0", "0 1 -5-j6 30<-150"};

TEST(LinearSystems, HelpTextExampleSolves) {
  const Outcome<TypedSystem> parsed = parse_system(kHelpExample);
  ASSERT_TRUE(parsed.ok());
  const TypedSystem& s = parsed.value();
  EXPECT_EQ(s.n, 3);
  // Column after column; a blank may stand inside "30<-150" no more than inside "-j5".
  EXPECT_EQ(s.a[numeric::matrix_index(1, 2, 3)], (ComplexValue{3.0f, -3.0f}));
  EXPECT_EQ(s.a[numeric::matrix_index(2, 1, 3)], (ComplexValue{0.0f, -5.0f}));
  EXPECT_EQ(s.a[numeric::matrix_index(3, 3, 3)], (ComplexValue{-5.0f, -6.0f}));
  EXPECT_EQ(s.b[0], (ComplexValue{100.0f, -50.0f}));
  EXPECT_NEAR(s.b[2].re, 30.0 * std::cos(-150.0 / 180.0 * std::acos(-1.0)), 1e-5);

  const std::vector<ComplexValue> x = solved(kHelpExample);
  ASSERT_EQ(x.size(), 3u);
  // A x = b to single precision.
  for (int i = 1; i <= 3; ++i) {
    std::complex<double> sum = 0.0;
    for (int j = 1; j <= 3; ++j)
      sum += z(s.a[numeric::matrix_index(i, j, 3)]) * z(x[static_cast<std::size_t>(j - 1)]);
    EXPECT_LT(std::abs(sum - z(s.b[static_cast<std::size_t>(i - 1)])), 1e-4) << i;
  }
  const auto rows = rows_of(linear_report(kHelpExample, x, 4));
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], "   3 vienādojumu sistēmas matrica un tās atrisinājums");
  EXPECT_EQ(rows[1], "2 3-j3 0 100-j50");
  EXPECT_EQ(rows[3], "0 1 -5-j6 30<-150");
  // Complex results carry their polar part and end their rows.
  EXPECT_EQ(rows[4], " x1=76.01 +j7.406 = 76.37 < 5.565");
  EXPECT_EQ(rows[5], " x2=2.131 -j19.47 = 19.59 < -83.75");
  EXPECT_EQ(rows[6].substr(0, 25), " x3=1.864 -j3.132 = 3.645");
}

TEST(LinearSystems, RealSolutionsShareTheirRow) {
  const std::vector<std::string> lines = {"2 1 5", "1   -1   1"};
  const auto x = solved(lines);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_FLOAT_EQ(x[0].re, 2.0f);
  EXPECT_FLOAT_EQ(x[1].re, 1.0f);
  EXPECT_EQ(rows_of(linear_report(lines, x, 4)).back(), " x1=2.000 x2=1.000");
}

TEST(LinearSystems, OneEquationIsADivision) {
  struct Case {
    const char* line;
    std::complex<double> x;
  } cases[] = {
      {"2 6", {3.0, 0.0}},         {"j2 4", {0.0, -2.0}},
      {"1 j2 3", {0.6, -1.2}},  // 1 and j2 join into one value: (1 + j2) x = 3
      {"4<90 8", {0.0, -2.0}},  // polar form
      {"1e-3 2.5e-3", {2.5, 0.0}},
  };
  for (const Case& c : cases) {
    const auto x = solved({c.line});
    ASSERT_EQ(x.size(), 1u) << c.line;
    EXPECT_LT(std::abs(z(x[0]) - c.x), 1e-5) << c.line;
  }
}

TEST(LinearSystems, EqualModulusPivotsTakeTheUpperRow) {
  // |1| = |-1| in column 1. Pivoting on row 1 or on row 2 gives the same x2 but
  // x1 rounded differently: b1 - a x2 against -b2 + c x2.
  const std::vector<std::string> lines = {"1 0.1 0.7", "-1 0.3 0.11"};
  const auto x = solved(lines);
  ASSERT_EQ(x.size(), 2u);
  auto f = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  const double a = f(0.1), c = f(0.3), b1 = f(0.7), b2 = f(0.11);
  const double c2 = f(c + a), b2r = f(b2 + b1);
  const double x2 = f(b2r * c2 / (c2 * c2));
  // Each "a - b c" of the elimination is rounded once, when stored.
  const double upper = f(b1 - a * x2);
  const double lower = f(-b2 - (-c) * x2);
  ASSERT_NE(upper, lower);  // the case tells the two choices apart
  EXPECT_EQ(static_cast<double>(x[1].re), x2);
  EXPECT_EQ(static_cast<double>(x[0].re), upper);
}

TEST(LinearSystems, SingularSystemsGiveTheirMessage) {
  const std::vector<std::vector<std::string>> cases = {
      {"0 1 1", "0 2 3"},                                   // a column of zeros
      {"1 0 1", "2 0 2"},                                   // a zero column below the diagonal
      {"1 2 3", "2 4 5"},                                   // exactly dependent rows
      {"0.1 0.2 0.3 1", "0.7 0.5 0.3 2", "0.8 0.7 0.6 3"},  // row 3 = row 1 + row 2, with rounding
      {"0 0"},
  };
  for (const auto& lines : cases) {
    const auto outcome = solve(lines);
    ASSERT_FALSE(outcome.ok()) << lines[0];
    EXPECT_EQ(text::utf8(outcome.error().message), "  vienādojumu sistēmai nav atrisinājuma !");
    EXPECT_FALSE(outcome.error().has_position());
  }
  // Widely scaled but regular: still solved.
  const auto scaled = solved({"1e6 0 2e6", "0 1e-3 3e-3"});
  ASSERT_EQ(scaled.size(), 2u);
  EXPECT_FLOAT_EQ(scaled[0].re, 2.0f);
  EXPECT_FLOAT_EQ(scaled[1].re, 3.0f);
}

TEST(LinearSystems, ParseErrorsPointAtLineAndColumn) {
  struct Case {
    std::vector<std::string> lines;
    int line;
    int column;
  } cases[] = {
      {{"1 2 3", "   "}, 2, 1},      // a blank line
      {{"1 2", "3 4 5"}, 1, 4},      // only n numbers: where the scan ran past the last one
      {{"1 2 3", "3 j4 5"}, 2, 7},   // "3 j4" is one value, so one is missing
      {{"1,5 2 3", "1 1 1"}, 1, 2},  // the comma's column
      {{"1 2 3", "1 2 3 ,"}, 2, 7},  // a comma anywhere, even after the values
      {{"1 x 3", "1 1 1"}, 1, 3},
      {{"1 2 3", "1 2 3<"}, 2, 5},  // a polar value without its angle
      {{"1 2 3", "1 - 3"}, 2, 3},   // a lone minus
      // A character glued to a value is a bad number at its column; text
      // after the (n + 1)-th value is one where it starts.
      {{"1 2;5"}, 1, 4},
      {{"1 2O"}, 1, 4},
      {{std::string("1 2\0x", 5)}, 1, 4},  // a NUL byte
      {{"1 2 3", "4;5 6"}, 2, 2},
      {{"1 2 3", "4 5 6j7x"}, 2, 8},  // after a complex value
      {{"1 2 3", "4 5 30<-150;"}, 2, 12},
      {{"2 4 whatever"}, 1, 5},
      {{"1 2 3", "4 5 6  7"}, 2, 8},
  };
  for (const Case& c : cases) {
    const auto outcome = parse_system(c.lines);
    ASSERT_FALSE(outcome.ok()) << c.lines.back();
    const ProgramError& e = outcome.error();
    EXPECT_EQ(e.line, c.line) << c.lines.back();
    EXPECT_EQ(e.column, c.column) << c.lines.back();
    EXPECT_EQ(e.message, bad_number_text(c.line, c.column));
  }
  // A sign ends a value and starts the next one: x1 - x2 = 0 and
  // (1 - j2) x2 = -3, so x1 = x2 = -0.6 - j1.2.
  const std::vector<ComplexValue> x = solved({"1-1 0", "0 1-j2-3"});
  ASSERT_EQ(x.size(), 2u);
  for (const ComplexValue xi : x) {
    EXPECT_NEAR(xi.re, -0.6, 1e-6);
    EXPECT_NEAR(xi.im, -1.2, 1e-6);
  }
}

TEST(LinearSystems, CountOutsideTheBufferIsRefused) {
  const auto none = parse_system(std::vector<std::string>{});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(text::utf8(none.error().message), "  skaitam jābūt no 1 līdz 20 !");
  EXPECT_FALSE(parse_system(std::vector<std::string>(21, "1 1")).ok());
}

}  // namespace
}  // namespace jcalc::package
