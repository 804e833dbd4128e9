// The shell's screens in English: the start screen, the F10 form and the
// values its fields read, the plot form, a solver message on the main screen
// and the end-of-work question with the answers each language accepts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english_language.h"
#include "expr/checker.h"
#include "expr/expression_workspace.h"
#include "platform/system_exit.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/calculator_screen.h"
#include "shell/editing_rig.h"
#include "shell/equation_solver.h"
#include "shell/expression_editing.h"
#include "shell/handlers.h"
#include "shell/help.h"
#include "shell/plot_key.h"
#include "shell/settings_table.h"
#include "shell/shell_fixture.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using screen::testing::grid_text;
using testing::ShellFixture;

key::Word ch(char c) { return key::for_char(static_cast<unsigned char>(c)); }

// The workbench is made in each test, after the switch: start-up writes the
// help texts and the settings their start lines.
class EnglishScreens : public test_support::EnglishLanguage {};

HandlerTable settings_and_solver() {
  HandlerTable table = default_handlers();
  bind_settings_solver_help(table);
  return table;
}

// Dispatches a code with the given handlers until the loop would wait; false
// when the scripted keys ran out first.
bool dispatch(ShellFixture& f, std::int16_t code, HandlerTable handlers) {
  MainLoop loop(f.context, std::move(handlers));
  try {
    loop.dispatch(code);
  } catch (const screen::InputEnded&) {
    return false;
  }
  return true;
}

// The workbench starts in calculator mode: the frame texts are the same in
// both languages.
TEST_F(EnglishScreens, StartScreen) {
  ShellFixture f;
  MainLoop loop(f.context, workbench_handlers());
  f.run_until_keys_end(loop);
  ASSERT_FALSE(f.terminal.frames.empty());
  EXPECT_EQ(grid_text(f.terminal.frames[0]), golden(testing::kCalculatorScreen));
}

TEST_F(EnglishScreens, SettingsForm) {
  ShellFixture f;
  f.keys.add({key::kEnter});
  ASSERT_TRUE(dispatch(f, code::kF10, settings_and_solver()));
  const screen::Grid& g = f.terminal.frames.at(0);
  EXPECT_EQ(grid_region(g, 10, 8, 40, 9), golden(R"(
╔═ Utilities ══════════════════════════╗
║   Number format     4  digits        ║
║   Precision      1e-5                ║
║   Equation      F(x) = 0  argument   ║
║   Printer   0 0-none,1-Epson,2-Laser ║
║   Background   0  0-Black,1-White    ║
║   Plot line thickness    1           ║
║   Plot type    1                     ║
╚═════════   ◄─┘  or   ESC   ══════════╝
)"));
  // The digits field is where it is in Latvian, highlighted.
  EXPECT_EQ(g.at(32, 9).attr, make_attr(0, 7));
  EXPECT_EQ(g.at(32, 9).ch, U'4');
}

// The fields sit at the columns the reading rules look at: the English lines
// keep every editable field's text and the length of the Latvian lines, and
// edited values read back the same.
TEST_F(EnglishScreens, SettingsFieldsKeepTheirColumns) {
  for (int line = 1; line <= kSettingsLineCount; ++line) {
    SCOPED_TRACE(line);
    text::set_language(text::Language::kLatvian);
    const std::string latvian = settings_start_line(line);
    text::set_language(text::Language::kEnglish);
    const std::string english = settings_start_line(line);
    ASSERT_EQ(english.size(), latvian.size());
    EXPECT_EQ(english.find('\0'), latvian.find('\0'));
    if (line > kSettingsFormLineCount) continue;
    const screen::ColumnRange r = kSettingsFormRanges[static_cast<std::size_t>(line - 1)];
    const auto first = static_cast<std::size_t>(r.first - 1);
    const auto width = static_cast<std::size_t>(r.last - r.first + 1);
    EXPECT_EQ(english.substr(first, width), latvian.substr(first, width));
    EXPECT_NE(english, latvian);
  }
  for (int line = 1; line <= kPlotLineCount; ++line) {
    SCOPED_TRACE(line);
    text::set_language(text::Language::kLatvian);
    const std::string latvian = plot_start_line(line);
    text::set_language(text::Language::kEnglish);
    const std::string english = plot_start_line(line);
    ASSERT_EQ(english.size(), latvian.size());
    const screen::ColumnRange r = kPlotFormRanges[static_cast<std::size_t>(line - 1)];
    if (r.first > 0) {
      const auto first = static_cast<std::size_t>(r.first - 1);
      EXPECT_EQ(english.substr(first, static_cast<std::size_t>(r.last - r.first + 1)),
                latvian.substr(first, static_cast<std::size_t>(r.last - r.first + 1)));
    }
  }

  SettingsTable settings;
  auto at = [&settings](int line, int position) -> char& {
    return settings.lines[static_cast<std::size_t>(line - 1)][static_cast<std::size_t>(position - 1)];
  };
  at(1, 20) = '6';
  settings.lines[1].replace(16, 9, "2.5e-3   ");
  at(3, 18) = 't';
  at(4, 12) = '2';
  at(6, 25) = '3';
  at(7, 15) = '2';
  ASSERT_EQ(read_settings_form(settings), 0);
  EXPECT_EQ(settings.digits, 6);
  EXPECT_FLOAT_EQ(settings.precision, 2.5e-3f);
  EXPECT_EQ(settings.equation_argument, 't');
  EXPECT_EQ(settings.printer_type, kPrinterLaserJet);
  EXPECT_EQ(settings.line_thickness, 3);
  EXPECT_EQ(settings.graph_type, 2);
  at(5, 15) = '1';
  take_background(settings);
  EXPECT_EQ(settings.background, '1');
}

TEST_F(EnglishScreens, PlotForm) {
  ShellFixture f;
  expr::ExpressionWorkspace& ws = f.workbench.workspace;
  expr::set_text(ws, "a/2+sin(x)=y");
  ASSERT_TRUE(check_typed_text(ws).accepted());
  f.keys.add({key::kEsc});
  EXPECT_FALSE(plot_current(f.context).next.has_value());
  ASSERT_FALSE(f.terminal.frames.empty());
  EXPECT_EQ(grid_region(f.terminal.frames[0], 30, 8, 42, 9), golden(R"(
╔═ Plot ═══════════════════════════════╗
║  a/2+sin(x)=                         ║
║  Function argument    x              ║
║   x min= -10                         ║
║   x max= 20                          ║
║  Number of subdivisions      100     ║
║  Graph ordinate    real(f(x))        ║
║  Graph abscissa     real(x)          ║
╚═════════   ◄─┘  or   ESC   ══════════╝
)"));
}

// "=" on an expression that assigns to no variable labels the value; the
// label keeps the width of the Latvian one, so the value stands where it did.
TEST_F(EnglishScreens, ResultWithoutAVariable) {
  ShellFixture f;
  testing::leave_calculator(f);
  testing::enter_expression(f, "2*3");
  f.keys.type("=");
  testing::run_editing(f);
  // Start-up leaves two line feeds on the calculator's tape: row 3.
  EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), 3), "    result=6.000");
}

// The solver's message in the ErrorWindow over the main screen.
TEST_F(EnglishScreens, SolverMessageOnTheMainScreen) {
  ShellFixture f;
  expr::ExpressionWorkspace& ws = f.workbench.workspace;
  expr::set_text(ws, "x-x+3");
  const std::int16_t target = expr::assignment_target_in("x-x+3");
  ASSERT_TRUE(expr::check_expression(ws, target, expr::initial_used_variables(target)).accepted());
  ws.variables[static_cast<std::size_t>(expr::variable_index('x') - 1)] = {1, 0};
  f.keys.add({ch('n')});
  ASSERT_TRUE(dispatch(f, code::kAlt0, settings_and_solver()));
  ASSERT_EQ(f.terminal.frames.size(), 1u);
  EXPECT_EQ(grid_text(f.terminal.frames[0]), golden(R"(
┌─ Edit       F1 help             ◄─┘  ────────────────────────────────────────┐
│                                                                              │
│                                                                              │
└────────────────── ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ──────────────────┘
┌─ =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ──────┐
│                                                                              │
│        ┌─ Error ! ────────────────────────────────────────────────┐          │
│        │  no solution of nonlinear eq.  IRW= 2                    │          │
│        └──────────────────────── Error ! ─────────────────────────┘          │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──── F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ────┘
)"));
  EXPECT_EQ(no_solution_message(2), text::cp("  no solution of nonlinear eq.  IRW= 2"));
}

// The question reads y/n in English; y and Y end the work there as j and J
// do, while Latvian keeps to j and J.
TEST_F(EnglishScreens, EndOfWorkQuestionAndAnswers) {
  {
    ShellFixture f;
    f.keys.add({key::kEsc, ch('n')});
    f.run_until_keys_end();
    ASSERT_EQ(f.terminal.frames.size(), 3u);
    EXPECT_EQ(grid_region(f.terminal.frames[1], 10, 2, 53, 3), golden(R"(
┌───────────────────────────────────────────────────┐
│ Do you really want to stop the work ?  y/n        │
└───────────────────────────────────────────────────┘
)"));
  }
  struct Case {
    text::Language language;
    char answer;
    bool ends;
  };
  const Case cases[] = {
      {text::Language::kEnglish, 'y', true},  {text::Language::kEnglish, 'Y', true},
      {text::Language::kEnglish, 'j', true},  {text::Language::kEnglish, 'J', true},
      {text::Language::kEnglish, 'n', false}, {text::Language::kEnglish, 'N', false},
      {text::Language::kEnglish, 'x', false}, {text::Language::kLatvian, 'j', true},
      {text::Language::kLatvian, 'J', true},  {text::Language::kLatvian, 'y', false},
      {text::Language::kLatvian, 'Y', false}, {text::Language::kLatvian, 'n', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.answer) +
                 (c.language == text::Language::kEnglish ? " in English" : " in Latvian"));
    text::set_language(c.language);
    EXPECT_EQ(ends_the_work(c.answer), c.ends);
    ShellFixture f;
    f.keys.add({key::kEsc, ch(c.answer), key::kAltQ});
    MainLoop loop(f.context);
    bool ended = false;
    try {
      loop.run(f.first_code);
    } catch (const platform::SystemExit& e) {
      ended = true;
      EXPECT_EQ(e.status, 0);
    } catch (const screen::InputEnded&) {
    }
    EXPECT_EQ(ended, c.ends);
    // Only the answer was read when it ended the work, the ALT-Q too otherwise.
    EXPECT_EQ(f.keys.remaining(), c.ends ? 1u : 0u);
  }
  EXPECT_FALSE(ends_the_work(key::char_code(key::kEnter)));
}

}  // namespace
}  // namespace jcalc::shell
