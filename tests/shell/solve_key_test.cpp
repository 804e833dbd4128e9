#include "shell/solve_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/expression_workspace.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/equation_solver.h"
#include "shell/help.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using expr::ComplexValue;
using screen::make_attr;
using screen::testing::grid_region;
using testing::ShellFixture;

key::Word ch(char c) { return key::for_char(static_cast<unsigned char>(c)); }

int var(char letter) { return expr::variable_index(static_cast<unsigned char>(letter)); }

ComplexValue& variable(ShellFixture& f, char letter) {
  return f.workbench.workspace.variables[static_cast<std::size_t>(var(letter) - 1)];
}

// The workspace holding the text as after ENTER in the editor: checked and
// accepted.
void accept(ShellFixture& f, std::string_view text) {
  expr::ExpressionWorkspace& ws = f.workbench.workspace;
  expr::set_text(ws, text);
  const std::int16_t target = expr::assignment_target_in(text);
  const expr::CheckOutcome outcome = expr::check_expression(ws, target, expr::initial_used_variables(target));
  ASSERT_TRUE(outcome.accepted()) << text;
}

HandlerTable feature_handlers() {
  HandlerTable table = default_handlers();
  bind_settings_solver_help(table);
  return table;
}

// Dispatches ALT-0 (and whatever it hands on) until the loop would wait.
// False when the scripted keys ran out first.
bool press_alt0(ShellFixture& f) {
  MainLoop loop(f.context, feature_handlers());
  try {
    loop.dispatch(code::kAlt0);
  } catch (const screen::InputEnded&) {
    return false;
  }
  return true;
}

std::string result_row(ShellFixture& f, int row) {
  return f.vs_row(f.handle(WindowSlot::kResultWindow), row);
}

TEST(SolveKey, ShowsTheRootOrTheReasonThereIsNone) {
  struct Case {
    const char* expression;
    ComplexValue start;
    std::string result_row;  // row 1 of the ResultWindow afterwards
    std::string error;       // the ErrorWindow's text while it waited ("" when not shown)
  };
  const Case cases[] = {
      {"x**2-2", {1, 0}, "x=1.414", ""},
      {"x**2-2", {-1, 0}, "x=-1.414", ""},
      {"x-5", {5, 0}, "x=5.000", ""},
      {"sin(x)", {3, 0}, "x=3.142", ""},
      {"x**2+1", {0, 0.5f}, "x=+j1.000", ""},
      {"x**2+1", {1, 0}, "", "  nav atrisinājuma nelin. vien. IRW= 1"},
      {"x-x+3", {1, 0}, "", "  nav atrisinājuma nelin. vien. IRW= 2"},
      // The steps run off to x = 1.5E+08, where x + 3 rounds to x and F reads
      // as 0; F evaluated there is still 3.
      {"x-x+3", {0.3f, 0}, "", "  nav atrisinājuma nelin. vien. IRW= 3"},
      {"1e6*(x-1)", {0, 0}, "x=1.000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    ShellFixture f;
    accept(f, c.expression);
    variable(f, 'x') = c.start;
    if (!c.error.empty()) f.keys.add({ch('n')});  // the key that takes the message away
    ASSERT_TRUE(press_alt0(f));
    EXPECT_EQ(f.keys.remaining(), 0u);
    EXPECT_EQ(result_row(f, 1), c.result_row);
    const int error = f.handle(WindowSlot::kErrorWindow);
    if (c.error.empty()) {
      EXPECT_TRUE(f.terminal.frames.empty());  // no key was waited for
    } else {
      ASSERT_EQ(f.terminal.frames.size(), 1u);
      const screen::Grid& g = f.terminal.frames[0];
      EXPECT_EQ(grid_region(g, 11, 8, 58, 1), c.error);
      EXPECT_EQ(g.at(11, 8).attr, make_attr(15, 13));
      EXPECT_TRUE(f.layer.get_closed(error));
      EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
    }
  }
}

TEST(SolveKey, AnArithmeticFailureIsReportedWithItsOperation) {
  ShellFixture f;
  accept(f, "ln(x)");
  variable(f, 'x') = ComplexValue{0, 0};
  f.keys.add({key::kEnter});
  ASSERT_TRUE(press_alt0(f));
  ASSERT_EQ(f.terminal.frames.size(), 1u);
  EXPECT_EQ(grid_region(f.terminal.frames[0], 11, 8, 58, 1),
            "  nekorekta operācija   ln( 0.0000E+000.0000E+00");
  EXPECT_EQ(f.workbench.workspace.status_code, 0);
  EXPECT_EQ(result_row(f, 1), "");
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
}

TEST(SolveKey, AnArgumentTheExpressionDoesNotUseOpensTheSettingsOnItsLine) {
  ShellFixture f;
  accept(f, "y+1");
  // The form opens on line 3; "y" replaces the argument, then ALT-0 again
  // solves for it.
  f.keys.add({ch('y'), key::kEnter});
  ASSERT_TRUE(press_alt0(f));
  ASSERT_EQ(f.terminal.frames.size(), 2u);
  // While the form waited: line 3's field (position 18) is the highlighted one.
  const screen::Grid& g = f.terminal.frames[0];
  EXPECT_EQ(grid_region(g, 13, 11, 35, 1), " Vienādojuma   F(x) = 0  arguments");
  EXPECT_EQ(g.at(30, 11).attr, make_attr(0, 7));
  EXPECT_EQ(g.at(30, 11).ch, U'x');
  EXPECT_EQ(f.workbench.settings.equation_argument, 'y');
  EXPECT_EQ(f.workbench.state.settings_row, 3);
  EXPECT_EQ(result_row(f, 1), "");  // nothing solved yet

  ASSERT_TRUE(press_alt0(f));
  EXPECT_EQ(result_row(f, 1), "y=-1.000");
  EXPECT_EQ(variable(f, 'y'), (ComplexValue{-1, 0}));
}

TEST(SolveKey, DoesNothingWithoutAnExpressionOrAVariableLetter) {
  struct Case {
    const char* what;
    const char* expression;  // "" for none
    char argument;
  };
  const Case cases[] = {
      {"no expression", "", 'x'},
      {"j is not a variable", "x+1", 'j'},
      {"a digit is not a variable", "x+1", '1'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    if (*c.expression != '\0') accept(f, c.expression);
    f.workbench.settings.equation_argument = c.argument;
    variable(f, 'x') = ComplexValue{2, 0};
    ASSERT_TRUE(press_alt0(f));
    EXPECT_EQ(result_row(f, 1), "");
    EXPECT_TRUE(f.terminal.frames.empty());
    EXPECT_EQ(variable(f, 'x'), (ComplexValue{2, 0}));
  }
}

TEST(SolveKey, ThePlotsSamplesStayValidOnlyWhenNoOtherVariableMoved) {
  struct Case {
    const char* expression;
    char plot_argument;  // the workspace's function argument before ALT-0 (0: none)
    bool still_valid;
  };
  const Case cases[] = {
      {"x**2-2", 'x', true},     // only the plot's own argument moved
      {"x**2-2=y", 'x', false},  // the assignment left F(root) in y
      {"x**2-2", 'a', false},    // x is not the plot's argument
      {"x**2-2", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.expression) + " plot argument " +
                 (c.plot_argument != 0 ? std::string(1, c.plot_argument) : "none"));
    ShellFixture f;
    accept(f, c.expression);
    variable(f, 'x') = ComplexValue{1, 0};
    variable(f, 'y') = ComplexValue{7, 0};
    const std::int16_t plot_argument =
        c.plot_argument != 0 ? static_cast<std::int16_t>(var(c.plot_argument)) : 0;
    f.workbench.workspace.function_argument = plot_argument;
    f.workbench.state.valid_samples = true;
    ASSERT_TRUE(press_alt0(f));
    EXPECT_EQ(f.workbench.state.valid_samples, c.still_valid);
    // The plot's argument is back whatever the solver used.
    EXPECT_EQ(f.workbench.workspace.function_argument, plot_argument);
    EXPECT_EQ(result_row(f, 1).substr(0, 7), "x=1.414");
  }
}

TEST(SolveKey, AFailedRunLeavesThePlotArgumentInPlace) {
  ShellFixture f;
  accept(f, "x**2+1");
  variable(f, 'x') = ComplexValue{1, 0};
  f.workbench.workspace.function_argument = static_cast<std::int16_t>(var('t'));
  f.keys.add({key::kEnter});
  ASSERT_TRUE(press_alt0(f));
  EXPECT_EQ(f.workbench.workspace.function_argument, var('t'));
  // The last point tried stays in x: a real value, as the real axis keeps it.
  EXPECT_EQ(variable(f, 'x').im, 0.0f);
  EXPECT_NE(variable(f, 'x').re, 1.0f);
}

}  // namespace
}  // namespace jcalc::shell
