#include "shell/calculator_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/calculator_screen.h"
#include "shell/editing_rig.h"
#include "shell/first_screen.h"
#include "shell/handlers.h"
#include "shell/help_texts.h"
#include "shell/shell_fixture.h"
#include "shell/slot_fields.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using screen::testing::grid_text;
using testing::checked;
using testing::enter_expression;
using testing::run_editing;
using testing::ShellFixture;
using testing::store_slot;
using testing::value_of;
using testing::variable;

void line(ShellFixture& f, std::string_view text) {
  f.keys.type(text);
  f.keys.add({key::kEnter});
}

// The calculator's tape is on row 2 of the ResultWindow: entry writes a line feed.
constexpr int kTapeRow = 2;

constexpr const char* kAfterTwoPlusThree = R"(
┌─ Edit       F1 help             ◄─┘  ───────────────────────────┌────────────┐
│                                                                 │ Calculator │
│                                                                 └─◄─┘ ESC F1─┘
└────────────────── ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ──────────────────┘
┌─ =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ──────┐
│                                                                              │
│2+3 =5.000                                                                    │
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
│                                                                              │
│                                                                              │
└──── F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ────┘
)";

// The workbench starts in calculator mode, with the cursor at the tape's start;
// ESC leaves it for the main key loop, and only the next ESC asks to end.
TEST(Calculator, IsTheFirstScreenAndEscLeavesItForTheMainLoop) {
  ShellFixture f;
  f.keys.add({key::kEsc, key::kEsc, key::for_char('n')});
  MainLoop loop(f.context, workbench_handlers());
  f.run_until_keys_end(loop);
  ASSERT_EQ(f.terminal.frames.size(), 4u);
  EXPECT_EQ(grid_text(f.terminal.frames[0]), golden(testing::kCalculatorScreen));
  EXPECT_EQ(f.terminal.cursors[0].column, 2);
  EXPECT_EQ(f.terminal.cursors[0].row, 7);
  EXPECT_EQ(grid_text(f.terminal.frames[1]), golden(testing::kFirstScreen));
  EXPECT_EQ(f.terminal.cursors[1].column, 2);
  EXPECT_EQ(f.terminal.cursors[1].row, 8);
  EXPECT_NE(grid_text(f.terminal.frames[2]).find("pārtraukt darbu"), std::string::npos);
  EXPECT_EQ(f.terminal.frames[3], f.terminal.frames[1]);
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
}

// The whole screen after 2+3 ENTER,
// with the cursor waiting behind the result for the next line.
TEST(Calculator, TwoPlusThreeShowsItsResultOnTheSameRow) {
  ShellFixture f;
  line(f, "2+3");
  MainLoop loop(f.context, workbench_handlers());
  f.run_until_keys_end(loop);
  const screen::Grid& shown = f.terminal.frames.back();
  EXPECT_EQ(grid_text(shown), golden(kAfterTwoPlusThree));
  EXPECT_TRUE(screen::testing::region_has_attr(shown, 2, 7, 10, 1, make_attr(15, 1)));
  EXPECT_EQ(f.terminal.cursors.back().column, 12);
  EXPECT_EQ(f.terminal.cursors.back().row, 7);
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
}

TEST(Calculator, NextLinesFollowOnTheTapeAndAnEmptyLineWritesNothing) {
  ShellFixture f;
  line(f, "2+3");
  line(f, "");
  line(f, "2*j");
  line(f, " 1/4");
  run_editing(f);
  const int h = f.handle(WindowSlot::kResultWindow);
  EXPECT_EQ(f.vs_row(h, kTapeRow), "2+3 =5.0002*j =+j2.000 1/4 =0.2500");
}

// 5=a in the calculator, ESC, F7 on an expression using a: a shows 5.000; the
// value went into every slot and the backup.
TEST(Calculator, AnAssignmentSurvivesLeavingTheMode) {
  ShellFixture f;
  f.workbench.workspace = checked("a+1");
  line(f, "5=a");
  f.keys.add({key::kEsc, key::f(7)});
  run_editing(f);
  const int h = f.handle(WindowSlot::kResultWindow);
  EXPECT_EQ(f.vs_row(h, kTapeRow), "5=a =5.000");
  EXPECT_EQ(f.vs_row(h, kTapeRow + 2), " a=5.000");
  EXPECT_EQ(expr::expression_text(f.workbench.workspace), "a+1");
  EXPECT_EQ(value_of(f, 'a').re, 5.0f);
  for (int slot = 1; slot <= kBackupSlot; ++slot) {
    EXPECT_EQ(slot_variable(f.workbench.memory.slot(slot), variable('a')).re, 5.0f) << slot;
  }
  EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kCalculatorMark)));
}

// A calculator line takes each variable from the last saved expression using it.
TEST(Calculator, VariablesTakeTheirValuesFromTheSavedExpressions) {
  struct Slot {
    int number;
    const char* text;
    std::vector<std::pair<char, float>> values;
  };
  struct Case {
    const char* name;
    std::vector<Slot> slots;
    const char* shown;
  };
  const Case cases[] = {
      {"none", {}, "b+1 =1.000"},
      {"one slot", {{2, "b*2", {{'b', 7.0f}}}}, "b+1 =8.000"},
      {"the last wins", {{2, "b*2", {{'b', 7.0f}}}, {5, "b-1", {{'b', 9.0f}}}}, "b+1 =10.00"},
      {"a slot not using b", {{2, "b*2", {{'b', 7.0f}}}, {5, "c-1", {{'b', 9.0f}}}}, "b+1 =8.000"},
      {"an empty slot", {{3, "", {{'b', 9.0f}}}}, "b+1 =1.000"},
      {"the target only", {{4, "2=b", {{'b', 3.0f}}}}, "b+1 =4.000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellFixture f;
    for (const Slot& s : c.slots) store_slot(f, s.number, s.text, s.values);
    line(f, "b+1");
    run_editing(f);
    EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), kTapeRow), c.shown);
  }
}

// 1/0: the CalcErrorWindow at the top left; after a key the same line is
// edited again where it started.
TEST(Calculator, ArithmeticFailureShowsTheMessageAndTheLineIsEditedAgain) {
  ShellFixture f;
  line(f, "1/0");
  f.keys.type("x");  // ends the message
  f.keys.add({key::kEnd, key::kBackspace});
  line(f, "2");
  run_editing(f);
  // Frames: first line, 3 keys, ENTER -> the message's wait.
  const screen::Grid& shown = f.terminal.frames[4];
  EXPECT_EQ(grid_region(shown, 1, 1, 60, 3), golden(R"(
┌─ Error ! ────────────────────────────────────────────────┐
│  nekorekta operācija    /  0.0000E+000.0000E+00          │
└──────────────────────── Error ! ─────────────────────────┘
)"));
  EXPECT_TRUE(screen::testing::region_has_attr(shown, 2, 2, 58, 1, make_attr(15, 13)));
  // The line again: the cursor at its start.
  EXPECT_EQ(f.terminal.cursors[5].column, 2);
  EXPECT_EQ(f.terminal.cursors[5].row, 7);
  // The message has gone with the key.
  EXPECT_EQ(grid_region(f.terminal.frames[5], 1, 2, 60, 1), "│");
  EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), kTapeRow), "1/2 =0.5000");
  EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kCalcErrorWindow)));
}

// A checker message stays while the user corrects the line, which starts at the
// fault; it goes with the next accepted line.
TEST(Calculator, RejectedLineKeepsTheMessageUntilTheNextAcceptedOne) {
  ShellFixture f;
  line(f, "2+");
  f.keys.add({key::kEnd});
  line(f, "3");
  run_editing(f);
  // Frames: "2", "+", ENTER, then the editor again (message shown).
  const screen::Grid& rejected = f.terminal.frames[3];
  EXPECT_EQ(grid_region(rejected, 1, 2, 60, 1),
            "│ nenobeigta izteiksme  +                                  │");
  EXPECT_EQ(f.terminal.cursors[3].column, 3);  // on the "+", text position 2
  EXPECT_EQ(f.terminal.cursors[3].row, 7);
  EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), kTapeRow), "2+3 =5.000");
  EXPECT_FALSE(f.workbench.state.calc_error_shown);
  EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kCalcErrorWindow)));
  EXPECT_EQ(grid_region(f.screen.grid, 1, 2, 60, 1), "│");
}

// ESC restores the workspace: exactly, when no line assigned anything.
TEST(Calculator, EscRestoresTheWorkspace) {
  const std::vector<std::string> scripts[] = {{}, {"2+3", "a*7", "1/0"}};
  for (const std::vector<std::string>& lines : scripts) {
    SCOPED_TRACE(lines.size());
    ShellFixture f;
    expr::ExpressionWorkspace& ws = f.workbench.workspace;
    ws = checked("a*x+pi=b");
    ws.variables[static_cast<std::size_t>(variable('a') - 1)] = {3.0f, 1.0f};
    ws.function_argument = static_cast<std::int16_t>(variable('x'));
    ws.point_count = 5;
    for (int i = 0; i < 5; ++i) ws.sample_values[static_cast<std::size_t>(i)] = {1.0f * i, 2.0f};
    const expr::SavedPrefix before = expr::saved_prefix(ws);
    for (const std::string& l : lines) {
      line(f, l);
      if (l == "1/0") f.keys.add({key::kEnter, key::kEsc});  // dismiss, then leave
    }
    if (lines.empty() || lines.back() != "1/0") f.keys.add({key::kEsc});
    run_editing(f);
    EXPECT_EQ(expr::saved_prefix(ws), before);
    EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kCalculatorMark)));
    EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
  }
}

// ESC while a checker message is shown takes the message away with the mode.
TEST(Calculator, EscClosesAPendingCheckerMessage) {
  ShellFixture f;
  line(f, "2+");
  f.keys.add({key::kEsc});
  run_editing(f);
  EXPECT_FALSE(f.workbench.state.calc_error_shown);
  EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kCalcErrorWindow)));
  EXPECT_EQ(grid_region(f.screen.grid, 1, 2, 60, 1), "│");
}

// A line that assigns a variable other than the plot argument of the expression
// in the backup makes its samples stale.
TEST(Calculator, AssignmentsClearTheValidSamplesFlag) {
  struct Case {
    const char* line;
    bool valid;
    int point_count;  // of the workspace after ESC
  };
  const Case cases[] = {
      {"5=b", false, 11},  // b is not used by the expression
      {"5=a", false, 0},   // a is: its samples are stale
      {"5=x", true, 11},   // the argument itself
      {"a+1", true, 11},   // no assignment
      {"x+1=x", true, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ShellFixture f;
    expr::ExpressionWorkspace& ws = f.workbench.workspace;
    ws = checked("a*x");
    ws.function_argument = static_cast<std::int16_t>(variable('x'));
    ws.point_count = 11;
    f.workbench.state.valid_samples = true;
    line(f, c.line);
    f.keys.add({key::kEsc});
    run_editing(f);
    EXPECT_EQ(f.workbench.state.valid_samples, c.valid);
    EXPECT_EQ(f.workbench.workspace.point_count, c.point_count);
  }
}

TEST(Calculator, F1ShowsTheCalculatorHelpAndTheLineContinues) {
  ShellFixture f;
  f.keys.type("7*");
  f.keys.add({key::f(1), key::kEnter});
  line(f, "6");
  run_editing(f);
  const std::string help_line = std::string(help_lines_utf8(HelpText::kCalculator)[0]);
  bool help_shown = false;
  for (const screen::Grid& g : f.terminal.frames) {
    if (grid_region(g, 2, 6, 78, 1) == help_line.substr(0, help_line.find_last_not_of(' ') + 1)) {
      help_shown = true;
    }
  }
  EXPECT_TRUE(help_shown);
  EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), kTapeRow), "7*6 =42.00");
}

// F8 from the main loop enters the mode again with a line feed on the tape.
TEST(Calculator, F8FromTheMainLoopStartsANewTapeLine) {
  ShellFixture f;
  f.keys.add({key::kEsc});
  enter_expression(f, "a*2");
  f.keys.add({key::f(8)});
  line(f, "3-1");
  run_editing(f);
  const int h = f.handle(WindowSlot::kResultWindow);
  EXPECT_EQ(f.vs_row(h, 3), " a=0.0000E+00");
  EXPECT_EQ(f.vs_row(h, 4), "3-1 =2.000");
  EXPECT_FALSE(f.layer.get_closed(f.handle(WindowSlot::kCalculatorMark)));
  EXPECT_EQ(slot_text_length(f.workbench.memory.slot(kBackupSlot)), 3);
}

}  // namespace
}  // namespace jcalc::shell
