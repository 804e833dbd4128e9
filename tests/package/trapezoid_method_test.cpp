/*
 * Checks the trapezoid method from input text to printed table: lines are parsed into trapezoids,
 * these are summed into a function of time at 51 points up to a given tmax, and the points go into
 * a report as rows and a plot curve. The numeric tests compare the points with closed formulas,
 * while the report tests compare exact text. The helpers below unwrap results that should succeed,
 * so that each test can chain parsing and evaluation in one expression. The refusal tests call the
 * parser and the evaluator directly where they need the error itself.
 */
#include "package/trapezoid_method.h"

#include <gtest/gtest.h>

#include <cmath>

#include "text/code_page.h"

namespace jcalc::package {
namespace {

std::vector<Trapezoid> parsed(const std::vector<std::string>& lines) {
  // A failed parse is recorded but does not stop the test, because ASSERT macros cannot be used in
  // a function that returns a value. The empty fallback keeps value() from being called on an
  // error.
  auto outcome = parse_trapezoids(lines);
  EXPECT_TRUE(outcome.ok());
  return outcome.ok() ? outcome.value() : std::vector<Trapezoid>{};
}

TimeFunction points_of(const std::vector<Trapezoid>& trapezoids, float tmax) {
  auto outcome = trapezoid_points(trapezoids, tmax);
  EXPECT_TRUE(outcome.ok());
  return outcome.ok() ? outcome.value() : TimeFunction{};
}

std::vector<std::string> rows_of(const Report& report) {
  std::vector<std::string> rows;
  // Rows are converted to UTF-8 so that they can be compared with the Latvian literals in this
  // source.
  for (const std::string& row : report.printed_rows()) rows.push_back(text::utf8(row));
  return rows;
}

TEST(TrapezoidMethod, OneTrapezoidGivesTheSquaredSinc) {
  const TimeFunction p = points_of(parsed({"1 1 1"}), 10.0f);
  const double two_over_pi = 2.0 / std::acos(-1.0);
  EXPECT_NEAR(p[0].f, 0.6366, 5e-5);
  EXPECT_EQ(p[0].t, 0.0f);
  const float dt = 0.02f * 10.0f;  // rounds to just below 0.2
  float t = 0.0f;
  // Starts at 1 because the formula divides by t; the point at t = 0 is checked above against its
  // limit, 2/pi = 0.6366.
  for (int j = 1; j < kTrapezoidPoints; ++j) {
    t += dt;  // accumulated, not j * dt
    const auto& point = p[static_cast<std::size_t>(j)];
    // Exact equality holds only if the code under test adds the same float step in the same order,
    // since rounding errors build up along the way.
    EXPECT_EQ(point.t, t) << j;
    const double sinc = std::sin(static_cast<double>(t)) / static_cast<double>(t);
    EXPECT_NEAR(point.f, two_over_pi * sinc * sinc, 1e-6) << j;
  }
}

TEST(TrapezoidMethod, SumsOverLinesAndZeroTimeTakesTheAreas) {
  const TimeFunction one = points_of(parsed({"1.5 2 0.5"}), 4.0f);
  const TimeFunction two = points_of(parsed({"1.5 2 0.5", "1.5   2   0.5"}), 4.0f);
  for (int j = 0; j < kTrapezoidPoints; ++j) {
    EXPECT_FLOAT_EQ(two[static_cast<std::size_t>(j)].f, 2.0f * one[static_cast<std::size_t>(j)].f) << j;
  }
  // tmax 0: all 51 points at t = 0 with f = (2/pi) * sum of g0 * w0.
  const TimeFunction zero = points_of(parsed({"1 2 3", "-0.5 4 1"}), 0.0f);
  for (const TimePoint& point : zero) {
    EXPECT_EQ(point.t, 0.0f);
    // The two areas cancel exactly in float, so no tolerance is needed; the dw0 values 3 and 1
    // play no part at t = 0.
    EXPECT_EQ(point.f, 0.0f);  // 1 * 2 - 0.5 * 4
  }
  const TimeFunction areas = points_of(parsed({"1 2 3", "0.5 4 1"}), 0.0f);
  for (const TimePoint& point : areas) EXPECT_FLOAT_EQ(point.f, two_over_pi() * 4.0f);
}

TEST(TrapezoidMethod, ZeroWidthsTakeTheLimitOfSinXOverX) {
  // dw0 = 0: a rectangle, (2/pi) g0 w0 sin(w0 t)/(w0 t); w0 = 0 contributes nothing.
  const TimeFunction rectangle = points_of(parsed({"1 2 0"}), 5.0f);
  const TimeFunction nothing = points_of(parsed({"1 0 3"}), 5.0f);
  for (int j = 1; j < kTrapezoidPoints; ++j) {
    const auto i = static_cast<std::size_t>(j);
    const double t = rectangle[i].t;
    EXPECT_NEAR(rectangle[i].f, 2.0 / std::acos(-1.0) * 2.0 * std::sin(2.0 * t) / (2.0 * t), 1e-6) << j;
    EXPECT_EQ(nothing[i].f, 0.0f) << j;
  }
}

TEST(TrapezoidMethod, ListingAndTableOfSeventeenRows) {
  // Text after the third number is an error for parse_trapezoids, yet the listing reproduces the
  // line as typed, inner blanks included. The table therefore gets its points from a separate,
  // valid line.
  const std::vector<std::string> lines = {"1 1 1", "2.5  0.5 1e-1 ignored"};
  Report report = trapezoid_listing(lines);
  add_trapezoid_table(report, points_of(parsed({"1 1 1"}), 10.0f));
  const auto rows = rows_of(report);
  // Heading, two numbered input lines, table header, then 51 points at three to a row.
  ASSERT_EQ(rows.size(), 1u + 2 + 1 + 17);
  EXPECT_EQ(rows[0], "   2  trapeču parametri  g0  w0  dw0");
  EXPECT_EQ(rows[1], "1  1 1 1");
  EXPECT_EQ(rows[2], "2  2.5  0.5 1e-1 ignored");
  EXPECT_EQ(rows[3], "     t         f(t)           t         f(t)           t         f(t)");
  EXPECT_EQ(rows[4], "  0.0000E+00  0.6366       0.2000      0.6282       0.4000      0.6034    ");
  // Points run across the rows: row 9 is the sixth table row, so it holds points 15 to 17, t = 3.0
  // to 3.4.
  EXPECT_EQ(rows[9], "   3.000      0.1409E-02    3.200      0.2118E-03    3.400      0.3596E-02");
  EXPECT_EQ(rows[20], "   9.600      0.2099E-03    9.800      0.8903E-03    10.00      0.1884E-02");
  for (std::size_t r = 4; r < rows.size(); ++r) {
    // Three pairs of 24 characters and two separating blanks make 74; the blanks sit at indexes 24
    // and 49.
    EXPECT_EQ(rows[r].size(), 74u) << r;  // pairs at columns 1, 26, 51, 24 characters each
    EXPECT_EQ(rows[r][24], ' ');
    EXPECT_EQ(rows[r][49], ' ');
  }
  ASSERT_EQ(report.plots().size(), 1u);
  const PlotCurve& curve = report.plots()[0];
  EXPECT_EQ(curve.argument, 't');
  EXPECT_EQ(text::utf8(curve.label), " f(t) ");
  ASSERT_EQ(curve.ordinate.size(), 51u);
  EXPECT_EQ(curve.abscissa[50].re, curve.abscissa[49].re + 0.02f * 10.0f);
  EXPECT_EQ(curve.ordinate[0].im, 0.0f);
}

TEST(TrapezoidMethod, ParseErrorsPointAtLineAndColumn) {
  struct Case {
    std::vector<std::string> lines;
    int line;
    int column;
  } cases[] = {
      {{"1 1 1", "   "}, 2, 1},  // a blank line
      {{"1 1 1", ""}, 2, 1},
      {{"1 2"}, 1, 4},       // only two numbers: where the scan ran out
      {{"1 2     "}, 1, 4},  // the column after the last number, not past the blanks
      {{"1,5 2 3"}, 1, 2},   // the comma's column
      {{"1 2 3,"}, 1, 6},    // even after the third number
      {{"1 x 3"}, 1, 3},
      {{"1 2 3", "4 5 6e"}, 2, 5},  // a malformed number where it starts
      {{"1 0 1;5"}, 1, 6},          // a character glued to a number: its column
      {{"1 0O 1"}, 1, 4},
      {{std::string("1 0 1\0", 6)}, 1, 6},        // a NUL byte
      {{"1 1 1", "  -1.5   2e1 .5 7 8"}, 2, 17},  // text after the third number
  };
  // In each case the faulty line is the last one, so lines.back() labels a failure. Lines and
  // columns count from 1: in "4 5 6e" the bad number starts at column 5.
  for (const Case& c : cases) {
    const auto outcome = parse_trapezoids(c.lines);
    ASSERT_FALSE(outcome.ok()) << c.lines.back();
    const ProgramError& e = outcome.error();
    EXPECT_EQ(e.line, c.line) << c.lines.back();
    EXPECT_EQ(e.column, c.column) << c.lines.back();
    EXPECT_EQ(e.message, bad_number_text(c.line, c.column));
  }
  EXPECT_EQ(parsed({"  -1.5   2e1 .5  "}), (std::vector<Trapezoid>{{-1.5f, 20.0f, 0.5f}}));
  EXPECT_EQ(parsed({"1-2-3"}), (std::vector<Trapezoid>{{1.0f, -2.0f, -3.0f}}));  // signs end numbers
}

TEST(TrapezoidMethod, CountOutsideTheBufferAndOverflowAreRefused) {
  const auto none = parse_trapezoids(std::vector<std::string>{});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(text::utf8(none.error().message), "  skaitam jābūt no 1 līdz 20 !");
  const auto many = parse_trapezoids(std::vector<std::string>(21, "1 1 1"));
  EXPECT_FALSE(many.ok());
  // Twenty lines is the largest count accepted, one fewer than the refused case above.
  EXPECT_TRUE(parse_trapezoids(std::vector<std::string>(20, "1 1 1")).ok());

  // 3e38 still fits a float, so parsing succeeds; the product of the two does not, and the
  // evaluation reports the multiplication instead of returning infinite points.
  const auto overflow = trapezoid_points(parsed({"3e38 3e38 1"}), 1.0f);
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(text::utf8(overflow.error().message), "  nekorekta operācija    *  ");
}

}  // namespace
}  // namespace jcalc::package
