#include "shell/result_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/evaluator.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/editing_rig.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using testing::checked;
using testing::ShellFixture;
using testing::variable;

// Where the text written after a result goes tells whether the result ended its
// row: short results leave the cursor behind them, long ones (the polar part)
// and every result written with negative digits end the row.
TEST(ResultLine, EndsTheRowOnlyForLongOutputs) {
  struct Case {
    const char* before;
    expr::ComplexValue value;
    int digits;
    std::vector<std::string> rows;  // rows 1.. of the ResultWindow, "#" written next
  };
  const Case cases[] = {
      {"x=", {5.0f, 0.0f}, 4, {"x=5.000#"}},
      {" =", {0.5f, 0.0f}, 4, {" =0.5000#"}},
      {" a=", {0.0f, 0.0f}, 4, {" a=0.0000E+00#"}},
      {"y=", {0.0f, 1.0f}, 4, {"y=+j1.000#"}},
      {"x=", {3.0f, 4.0f}, 4, {"x=3.000 +j4.000 = 5.000 < 53.13", "#"}},
      {"x=", {2.0f, 0.0f}, -4, {"x=2.000", "#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + std::to_string(c.value.re) + "," + std::to_string(c.value.im));
    ShellFixture f;
    const int h = f.handle(WindowSlot::kResultWindow);
    result_line(f.layer, h, 0, 0, 7, 1, text::cp(c.before), c.value, " ", c.digits, kResultMode);
    f.layer.vs_format(h, 0, 7, 1, "#");
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(f.vs_row(h, static_cast<int>(r) + 1), c.rows[r]);
    }
    EXPECT_EQ(f.vs_row(h, static_cast<int>(c.rows.size()) + 1), "");
  }
}

// At the right edge of the ResultWindow (78 columns): a text that ends on the
// row's last cell is followed by no empty row, and one that does not fit breaks
// at the blank before the piece that does not fit, never inside a number.
TEST(ResultLine, FitsTheRowItLandsIn) {
  const std::string label47(47, '.');
  struct Case {
    const char* name;
    int column;  // where the cursor stands on row 1
    std::string before;
    expr::ComplexValue value;
    std::vector<std::string> rows;  // rows 1.. from that column on, "#" written next
  };
  const Case cases[] = {
      {"78 wide", 1, label47 + "x=", {3.0f, 4.0f}, {label47 + "x=3.000 +j4.000 = 5.000 < 53.13", "#"}},
      {"79 wide", 1, label47 + "xy=", {3.0f, 4.0f}, {label47 + "xy=3.000 +j4.000 = 5.000 <", "53.13", "#"}},
      {"a short one at the edge", 74, " x=", {2.0f, 0.0f}, {"", "x=2.000#"}},
      {"a short one that just fits", 71, " x=", {2.0f, 0.0f}, {" x=2.000", "#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellFixture f;
    const int h = f.handle(WindowSlot::kResultWindow);
    f.layer.vs_locatecur(h, 0, c.column, 1);
    result_line(f.layer, h, 0, 0, 7, 1, c.before, c.value, " ", 4, kResultMode);
    f.layer.vs_format(h, 0, 7, 1, "#");
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const std::string row = f.vs_row(h, static_cast<int>(r) + 1);
      const std::size_t from = r == 0 ? static_cast<std::size_t>(c.column - 1) : 0;
      EXPECT_EQ(row.size() > from ? row.substr(from) : "", c.rows[r]) << "row " << r + 1;
    }
    EXPECT_EQ(f.vs_row(h, static_cast<int>(c.rows.size()) + 1), "");
  }
}

TEST(ResultLine, ShortResultsStaySideBySide) {
  ShellFixture f;
  const int h = f.handle(WindowSlot::kResultWindow);
  for (const float v : {2.0f, 3.0f, 40.0f}) {
    result_line(f.layer, h, 0, 0, 7, 1, " =", {v, 0.0f}, " ", 4, kResultMode);
  }
  EXPECT_EQ(f.vs_row(h, 1), " =2.000 =3.000 =40.00");
  EXPECT_EQ(f.layer.get_vs_cursor_row(h, 0), 1);
  EXPECT_EQ(f.layer.get_vs_cursor_column(h, 0), 22);
}

// A non-zero column moves along the cursor's row, a non-zero row along its
// column; the text goes in the colours asked for.
TEST(ResultLine, MovesToTheGivenColumnAndRowFirst) {
  ShellFixture f;
  const int h = f.handle(WindowSlot::kResultWindow);
  f.layer.vs_locatecur(h, 0, 5, 3);
  result_line(f.layer, h, 30, 0, 15, 1, "p=", {1.0f, 0.0f}, " ", 4, kResultMode);
  EXPECT_EQ(f.vs_row(h, 3), std::string(29, ' ') + "p=1.000");
  EXPECT_EQ(f.layer.vs_attr(h, 0, 30, 3), make_attr(15, 1));
  // The cursor is now at column 37 of row 3; row 6 keeps that column.
  result_line(f.layer, h, 0, 6, 7, 1, "q=", {2.0f, 0.0f}, " ", 4, kResultMode);
  EXPECT_EQ(f.vs_row(h, 6), std::string(36, ' ') + "q=2.000");
  EXPECT_EQ(f.layer.vs_attr(h, 0, 37, 6), make_attr(7, 1));
  // Both at once.
  result_line(f.layer, h, 2, 9, 7, 1, "r=", {3.0f, 0.0f}, " ", 4, kResultMode);
  EXPECT_EQ(f.vs_row(h, 9), " r=3.000");
}

// The assignment target is the list's first entry and is left out.
TEST(ListVariables, ListsTheUsedVariablesButTheTarget) {
  struct Case {
    const char* text;
    const char* row;
  };
  const Case cases[] = {
      {"a+b*c=T", " a=1.000 b=2.500 c=-3.000"},
      {"c*b+a", " c=-3.000 b=2.500 a=1.000"},
      {"T+a=T", " a=1.000"},
      {"2+3=T", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ShellFixture f;
    expr::ExpressionWorkspace& ws = f.workbench.workspace;
    ws = checked(c.text);
    ws.variables[variable('a') - 1] = {1.0f, 0.0f};
    ws.variables[variable('b') - 1] = {2.5f, 0.0f};
    ws.variables[variable('c') - 1] = {-3.0f, 0.0f};
    ws.variables[variable('T') - 1] = {9.0f, 0.0f};
    const int h = f.handle(WindowSlot::kResultWindow);
    list_variables(f.context, h, 4, 1);
    EXPECT_EQ(f.vs_row(h, 1), c.row);
    EXPECT_EQ(f.vs_row(h, 2), "");
    EXPECT_EQ(f.layer.vs_attr(h, 0, 2, 1), make_attr(7, 1));
  }
}

TEST(ShowEvaluationError, ShowsTheFailureWaitsForAKeyAndReturnsToTheResultWindow) {
  ShellFixture f;
  expr::ExpressionWorkspace& ws = f.workbench.workspace;
  ws = checked("5/(a-a)");
  ws.variables[variable('a') - 1] = {2.0f, 0.0f};
  ASSERT_TRUE(expr::evaluate(ws).failed());
  f.keys.add({key::for_char('x')});
  show_evaluation_error(f.context);
  ASSERT_EQ(f.terminal.frames.size(), 1u);  // the wait for the key
  const screen::Grid& shown = f.terminal.frames[0];
  EXPECT_EQ(grid_region(shown, 10, 7, 60, 3), golden(R"(
┌─ Error ! ────────────────────────────────────────────────┐
│  nekorekta operācija    /  0.0000E+000.0000E+00          │
└──────────────────────── Error ! ─────────────────────────┘
)"));
  EXPECT_TRUE(screen::testing::region_has_attr(shown, 11, 8, 58, 1, make_attr(15, 13)));
  EXPECT_EQ(f.keys.remaining(), 0u);
  EXPECT_EQ(ws.status_code, 0);
  const int error = f.handle(WindowSlot::kErrorWindow);
  EXPECT_TRUE(f.layer.get_closed(error));
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
  // The screen shows the ResultWindow where the message was.
  EXPECT_EQ(grid_region(f.screen.grid, 10, 8, 60, 1), "");
}

TEST(ShowEvaluationError, NamesTheFailingOperationAndItsOperand) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"ln(a-a)", "  nekorekta operācija   ln( 0.0000E+000.0000E+00"},
      {"exp(a*100)", "  nekorekta operācija   exp  500.0    0.0000E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ShellFixture f;
    expr::ExpressionWorkspace& ws = f.workbench.workspace;
    ws = checked(c.text);
    ws.variables[variable('a') - 1] = {5.0f, 0.0f};
    ASSERT_TRUE(expr::evaluate(ws).failed());
    f.keys.add({key::kEnter});
    show_evaluation_error(f.context);
    ASSERT_EQ(f.terminal.frames.size(), 1u);
    EXPECT_EQ(grid_region(f.terminal.frames[0], 11, 8, 58, 1), c.message);
  }
}

}  // namespace
}  // namespace jcalc::shell
