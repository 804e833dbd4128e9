// The value table: its texts, its rows of three pairs, the printed copy with
// the other variables and the LaserJet's form feed, and the "w" key on the plot
// screen with a printer that writes into a file.

#include "plot/value_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "plot/store_rig.h"

namespace jcalc::plot {
namespace {

namespace key = screen::key;
using expr::ComplexValue;
using testing::StoreRig;
using testing::TempDir;

// Each value comes from k by one multiplication, not by repeated adding, so rounding errors do not
// pile up: counting(101, 1, 1) ends at exactly 101. With n = 0 the vector is empty.
std::vector<float> counting(std::size_t n, float first, float step) {
  std::vector<float> v;
  for (std::size_t k = 0; k < n; ++k) v.push_back(first + step * static_cast<float>(k));
  return v;
}

TEST(ValueTableText, LinesHeaderAndRows) {
  const std::vector<float> xp = {1.0f, 2.0f, 100.0f, 3.0f};
  const std::vector<float> yp = {0.5f, -0.25f, 12345.0f, 0.0f};
  const ValueTable t = value_table("a*sin(x)/2=y", 'x', AxisView::kReal, AxisView::kModulus, xp, yp);
  EXPECT_EQ(t.function_line, " f(x) =  mod (a*sin(x)/2)");
  EXPECT_EQ(t.argument_line, "  arguments  x = real (x)");
  EXPECT_EQ(t.header, "     x          f(x)          x          f(x)          x          f(x)     ");
  ASSERT_EQ(t.rows.size(), 2u);
  // Numbers keep four significant digits: 100 becomes 100.0, while 12345 goes over to 0.1235E+05.
  // Each pair is 24 characters wide with one blank after it, so three pairs make 3 * 25 = 75.
  EXPECT_EQ(t.rows[0],
            "   1.000      0.5000     "
            "   2.000     -0.2500     "
            "   100.0      0.1235E+05 ");
  // One pair of 24 characters leaves 75 - 24 = 51 blanks, so a short row still has the full
  // length. Zero is written in the exponent form.
  EXPECT_EQ(t.rows[1], "   3.000      0.0000E+00" + std::string(51, ' '));
  EXPECT_FALSE(t.last_row_full);
  for (const std::string& row : t.rows) EXPECT_EQ(row.size(), static_cast<std::size_t>(kValueTableRowLength));
  EXPECT_EQ(t.header.size(), static_cast<std::size_t>(kValueTableRowLength));
}

TEST(ValueTableText, RowCountsOnScreenAndOnPaper) {
  struct Case {
    std::size_t points;
    std::size_t screen_rows;
    std::size_t pairs_in_last;  // on the screen
    std::size_t printed_rows;
  };
  // 101 points are 33 * 3 + 2, so 34 rows with two pairs in the last. Where the last row is full,
  // or there is none, paper gets one blank row more than the screen: 99 points give 33 and 34, no
  // points 0 and 1.
  const Case cases[] = {{101, 34, 2, 34}, {99, 33, 3, 34}, {1, 1, 1, 1}, {3, 1, 3, 2}, {0, 0, 0, 1}};
  for (const Case& c : cases) {
    const std::vector<float> v = counting(c.points, 1.0f, 1.0f);
    const ValueTable t = value_table("x", 'x', AxisView::kReal, AxisView::kReal, v, v);
    ASSERT_EQ(t.rows.size(), c.screen_rows) << c.points;
    if (c.screen_rows > 0) {
      const std::string& last = t.rows.back();
      for (std::size_t p = 0; p < 3; ++p) {
        const bool blank = last.substr(p * 25, 24).find_first_not_of(' ') == std::string::npos;
        EXPECT_EQ(blank, p >= c.pairs_in_last) << c.points << " pair " << p;
      }
    }
    // Printed: the two title lines with their empty lines, the header, the
    // rows, two empty lines.
    const std::vector<std::string> printed = printed_value_table(t, {}, FormFeed::kNo);
    EXPECT_EQ(printed.size(), 5 + c.printed_rows + 2) << c.points;
  }
  // 101 points: 33 full rows, then the last with points 100 and 101.
  const std::vector<float> v = counting(101, 1.0f, 1.0f);
  const ValueTable t = value_table("x", 'x', AxisView::kReal, AxisView::kReal, v, v);
  // Row index 32 starts with point 32 * 3 + 1 = 97, so its third pair, from character 50, is point
  // 99.
  EXPECT_EQ(t.rows[32].substr(50, 24), "   99.00       99.00    ");
  EXPECT_EQ(t.rows[33].substr(0, 49), "   100.0       100.0        101.0       101.0    ");
}

TEST(ValueTableText, PrintedCopyWithTheOtherVariablesAndTheFormFeed) {
  expr::ExpressionWorkspace ws;
  const std::string text = "a*sin(x)+b=y";
  expr::set_text(ws, text);
  const std::int16_t target = expr::assignment_target_in(text);
  ASSERT_TRUE(expr::check_expression(ws, target, expr::initial_used_variables(target)).accepted());
  ws.function_argument = static_cast<std::int16_t>(expr::variable_index('x'));
  // variable_index counts from 1 and the variables array from 0, hence the - 1; function_argument
  // takes the index as it is.
  ws.variables[static_cast<std::size_t>(expr::variable_index('a') - 1)] = {2, 0};
  ws.variables[static_cast<std::size_t>(expr::variable_index('b') - 1)] = {3, 4};
  const std::vector<std::string> variables = variable_lines(ws, 4);
  ASSERT_EQ(variables.size(), 2u);  // neither the target y nor the argument x
  EXPECT_EQ(variables[0], " a=2.000");
  // With an imaginary part of 0, a shows its real part alone, while b shows both. Comparing 16
  // characters leaves open what follows them in the line.
  EXPECT_EQ(variables[1].substr(0, 16), " b=3.000 +j4.000");
  EXPECT_EQ(variables[1].find('\n'), std::string::npos);

  const std::vector<float> v = {1.0f, 2.0f, 3.0f};
  const ValueTable t = value_table(text, 'x', AxisView::kReal, AxisView::kReal, v, v);
  const std::vector<std::string> printed = printed_value_table(t, variables, FormFeed::kYes);
  // Three points fill their one row, so a row of 75 blanks follows it on paper. The variable lines
  // stand between the titles and the header, and the form feed comes last, after the two empty
  // lines.
  const std::vector<std::string> expected = {
      t.function_line, "",        t.argument_line,      "", variables[0], variables[1],
      t.header,        t.rows[0], std::string(75, ' '), "", "",           "\f"};
  EXPECT_EQ(printed, expected);

  // Only the argument (and the target): no variable lines.
  expr::ExpressionWorkspace plain;
  expr::set_text(plain, "sin(x)=y");
  const std::int16_t y = expr::assignment_target_in("sin(x)=y");
  ASSERT_TRUE(expr::check_expression(plain, y, expr::initial_used_variables(y)).accepted());
  plain.function_argument = static_cast<std::int16_t>(expr::variable_index('x'));
  EXPECT_TRUE(variable_lines(plain, 4).empty());
}

// The lines of a file; a form feed after the last line break is a line of its own.
std::vector<std::string> file_lines(const std::filesystem::path& path) {
  // Binary mode hands over the bytes unchanged, so a stray carriage return would show up in the
  // comparison. getline drops the line break and adds no empty line for one at the very end of the
  // file.
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ValueTableKey, ShowsTheTableWaitsForAKeyAndRedrawsThePlot) {
  StoreRig rig("0.5*x=y", 0.0f, 100.0f, 101, [](float x) { return ComplexValue{x / 2, 0}; });
  // w opens the table, ENTER leaves it and ESC closes the plot. A picture is shown before each
  // key, so three keys make three pictures.
  ASSERT_EQ(rig.run({key::for_char('w'), key::kEnter, key::kEsc}), PlotResult::kClosed);
  // Pictures: the plot, the table (while the key was awaited), the plot again;
  // the crosshair is off the table and back on the plot.
  ASSERT_EQ(rig.display.pictures.size(), 3u);
  EXPECT_EQ(rig.display.crosshairs, (std::vector<bool>{true, false, true}));
  const std::vector<DrawnText>& table = rig.display.pictures[1];
  ASSERT_EQ(table.size(), 3u + 34u);
  EXPECT_EQ(table[0].text, " f(x) = real (0.5*x)");
  EXPECT_EQ(table[1].text, "  arguments  x = real (x)");
  const PlotState& s = rig.state;
  // The table starts two ux to the left of the x scale's lower end. The tolerances below are
  // fractions of ux and uy, so they fit whatever scale the plot has.
  const double x0 = s.x_scale.lower - 2.0f * s.ux;
  for (const DrawnText& t : table) {
    EXPECT_NEAR(t.world_x, x0, 1e-4 * s.ux) << t.text;
    EXPECT_EQ(t.foreground, 7) << t.text;  // the labels' colour on black
  }
  EXPECT_NEAR(table[0].world_y, s.y_scale.upper, 1e-3 * s.uy);
  EXPECT_NEAR(table[1].world_y, s.y_scale.upper - 2.0f * s.uy, 1e-3 * s.uy);
  EXPECT_NEAR(table[2].world_y, s.y_scale.upper - 6.0f * s.uy, 1e-3 * s.uy);
  EXPECT_NEAR(table[3].world_y, s.y_scale.upper - 10.0f * s.uy, 1e-3 * s.uy);
  // The rows start 10 uy below the top and follow every 2 uy, so the last one, index 33, lies 10 +
  // 66 = 76 uy down.
  EXPECT_NEAR(table.back().world_y, s.y_scale.upper - (10.0f + 2.0f * 33) * s.uy, 1e-3 * s.uy);
  EXPECT_EQ(table[3].text.substr(0, 24), "  0.0000E+00  0.0000E+00");
  // No plot text under the table; the plot's title again after it.
  EXPECT_FALSE(testing::has_text(table, "real 0.5*x"));
  EXPECT_TRUE(testing::has_text(rig.display.pictures[0], "real 0.5*x"));
  EXPECT_TRUE(testing::has_text(rig.display.pictures[2], "real 0.5*x"));
}

TEST(ValueTableKey, PrintsToAFileDestinationWhenThePrinterIsSet) {
  struct Case {
    int printer_type;
    bool printed;
    bool form_feed;
  };
  for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
    // Each case gets its own directory, so a file printed by one cannot be taken for the next
    // one's. Being declared before the rig, it is removed only after the rig is gone.
    TempDir dir("jcalc-table");
    const std::filesystem::path out = dir.path / "printer.txt";
    StoreRig rig("x/2=y", 0.0f, 2.0f, 5, [](float x) { return ComplexValue{x / 2, 0}; });
    rig.printer.set_destination(platform::PrinterDestination::parse(out.string()));
    rig.context.print.printer_type = c.printer_type;
    ASSERT_EQ(rig.run({key::for_char('w'), key::kEnter, key::kEsc}), PlotResult::kClosed);
    EXPECT_FALSE(rig.printer.is_open());
    if (!c.printed) {
      EXPECT_FALSE(std::filesystem::exists(out)) << c.printer_type;
      continue;
    }
    // Five samples, 0 to 2 in steps of 0.5, give one full and one partly filled row, so no blank
    // row follows. The file's lines lack the padding blanks that the table's own header and rows
    // carry.
    std::vector<std::string> expected = {
        " f(x) = real (x/2)",
        "",
        "  arguments  x = real (x)",
        "",
        "     x          f(x)          x          f(x)          x          f(x)",
        "  0.0000E+00  0.0000E+00   0.5000      0.2500        1.000      0.5000",
        "   1.500      0.7500        2.000       1.000",
        "",
        "",
    };
    if (c.form_feed) expected.emplace_back("\f");
    EXPECT_EQ(file_lines(out), expected) << c.printer_type;
  }
}

}  // namespace
}  // namespace jcalc::plot
