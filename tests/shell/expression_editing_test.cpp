#include "shell/expression_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expr/evaluator.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/editing_rig.h"
#include "shell/expression_memory_keys.h"
#include "shell/help_texts.h"
#include "shell/shell_fixture.h"
#include "shell/slot_fields.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using testing::checked;
using testing::enter_expression;
using testing::leave_calculator;
using testing::rows_of;
using testing::run_editing;
using testing::set_variable;
using testing::ShellFixture;
using testing::store_slot;
using testing::value_of;
using testing::variable;

void set_value(ShellFixture& f, char letter, expr::ComplexValue v) {
  f.workbench.workspace.variables[static_cast<std::size_t>(variable(letter) - 1)] = v;
}

// Start-up leaves the calculator's tape with two line feeds (entry and ESC), so
// the main loop's output starts on row 3 of the ResultWindow.
constexpr int kFirstOutputRow = 3;

// The value shown after "=" and where the assignment goes.
TEST(Evaluate, WritesTheTargetOrTheResultLabelAndPropagatesTheVariables) {
  struct Case {
    const char* text;
    const char* shown;  // the end of the output row
    char target;        // 0: no variable receives the result
  };
  const Case cases[] = {
      {"a+b=c", "c=5.000", 'c'},        {"a+b=", " rezultāts=5.000", 0}, {"a+b", " rezultāts=5.000", 0},
      {"a+b=7", " rezultāts=5.000", 0}, {"a+b=T", "T=5.000", 'T'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ShellFixture f;
    set_value(f, 'T', {9.0f, 0.0f});
    leave_calculator(f);
    enter_expression(f, c.text);
    set_variable(f, 'a', "2");
    set_variable(f, 'b', "3");
    f.keys.type("=");
    run_editing(f);
    const std::string row = f.vs_row(f.handle(WindowSlot::kResultWindow), kFirstOutputRow);
    ASSERT_GE(row.size(), std::string(c.shown).size()) << row;
    EXPECT_EQ(row.substr(row.size() - std::string(c.shown).size()), c.shown) << row;
    const expr::ComplexValue t = value_of(f, 'T');
    EXPECT_EQ(t.re, c.target == 'T' ? 5.0f : 9.0f);
    if (c.target == 'c') {
      EXPECT_EQ(value_of(f, 'c').re, 5.0f);
    }
    // Every saved expression's copy of the used variables has the new values,
    // the target's too; variables the expression does not use stay as they were.
    for (int slot = 1; slot <= kUserSlots; ++slot) {
      const expr::SavedPrefix& s = f.workbench.memory.slot(slot);
      EXPECT_EQ(slot_variable(s, variable('a')).re, 2.0f) << slot;
      EXPECT_EQ(slot_variable(s, variable('b')).re, 3.0f) << slot;
      EXPECT_EQ(slot_variable(s, variable('c')).re, c.target == 'c' ? 5.0f : 0.0f) << slot;
      EXPECT_EQ(slot_variable(s, variable('T')).re, c.target == 'T' ? 5.0f : 0.0f) << slot;
    }
    EXPECT_EQ(slot_variable(f.workbench.memory.slot(kBackupSlot), variable('a')).re, 0.0f);
  }
}

TEST(Evaluate, ShowsTheFullRowOfAnAssignment) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "a+b=c");
  set_variable(f, 'a', "2");
  set_variable(f, 'b', "3");
  f.keys.type("=");
  run_editing(f);
  const int h = f.handle(WindowSlot::kResultWindow);
  // ListVariables after the check, the two prompts, the result behind them.
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow), " a=0.0000E+00 b=0.0000E+00 a=2 b=3c=5.000");
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow + 1), "");
}

// "=" on an empty expression and F7 with no variables change nothing but, for
// F7, the row.
TEST(Evaluate, EmptyExpressionDoesNothingAndF7WithNoVariablesWritesALineFeed) {
  ShellFixture f;
  leave_calculator(f);
  f.keys.type("=");
  f.keys.add({key::f(7)});
  run_editing(f);
  // Frames: calculator line, main loop after ESC, after "=", after F7.
  ASSERT_EQ(f.terminal.frames.size(), 4u);
  EXPECT_EQ(f.terminal.frames[2], f.terminal.frames[1]);
  EXPECT_EQ(f.terminal.cursors[2], f.terminal.cursors[1]);
  EXPECT_EQ(f.terminal.frames[3], f.terminal.frames[1]);
  EXPECT_EQ(f.terminal.cursors[3].row, f.terminal.cursors[1].row + 1);
  EXPECT_EQ(f.terminal.cursors[3].column, 2);
}

// "=" runs only a program the checker accepted. Start-up, a text that was
// rejected or never checked, and F6 on an empty slot leave none: the program
// and result fields then hold leftovers (here the calculator's 2+3), and "="
// must change nothing on the screen.
TEST(Evaluate, WithoutAnAcceptedProgramEqualsDoesNothing) {
  struct Case {
    const char* name;
    std::vector<key::Word> keys;  // after the calculator line 2+3 and ENTER
  };
  const auto typed = [](std::string_view s) {
    std::vector<key::Word> out;
    for (const char c : s) out.push_back(key::for_char(static_cast<unsigned char>(c)));
    return out;
  };
  const auto join = [](std::vector<std::vector<key::Word>> parts) {
    std::vector<key::Word> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Case cases[] = {
      {"rejected", join({{key::kEsc, key::f(2)}, typed("7*"), {key::kEnter, key::kEsc}})},
      {"never checked", join({{key::kEsc, key::f(2)}, typed("9*9"), {key::kEsc}})},
      {"empty slot", join({{key::kEsc, key::f(2)},
                           typed("2*3"),
                           {key::kEnter, key::f(6), key::kEnter},
                           {key::f(2)},
                           typed("9*9"),
                           {key::kEsc}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellFixture f;
    f.keys.type("2+3");
    f.keys.add({key::kEnter});
    for (const key::Word k : c.keys) f.keys.add({k});
    f.keys.type("=");
    HandlerTable table = testing::editing_handlers();
    bind_expression_memory_keys(table);
    MainLoop loop(f.context, std::move(table));
    f.run_until_keys_end(loop);
    const std::size_t n = f.terminal.frames.size();
    ASSERT_GE(n, 2u);
    EXPECT_EQ(f.terminal.frames[n - 1], f.terminal.frames[n - 2]);
    EXPECT_EQ(f.terminal.cursors[n - 1], f.terminal.cursors[n - 2]);
    EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), kFirstOutputRow), "");
  }
}

// The first case as its user sees it: the tape with 2+3 and no result behind it.
TEST(Evaluate, ARejectedTextAfterTheCalculatorShowsNoResult) {
  ShellFixture f;
  f.keys.type("2+3");
  f.keys.add({key::kEnter, key::kEsc, key::f(2)});
  f.keys.type("7*");
  f.keys.add({key::kEnter, key::kEsc});
  f.keys.type("=");
  run_editing(f);
  EXPECT_EQ(screen::testing::grid_text(f.terminal.frames.back()), golden(R"(
┌─ Edit       F1 help             ◄─┘  ────────────────────────────────────────┐
│7*                                                                            │
│                                                                              │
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
)"));
}

TEST(Evaluate, RealResultsStayOnOneRowAndAComplexResultEndsIt) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "2*a=y");
  f.keys.type("==");
  set_variable(f, 'a', "3+j4");
  f.keys.type("==");
  run_editing(f);
  const int h = f.handle(WindowSlot::kResultWindow);
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow),
            " a=0.0000E+00y=0.0000E+00y=0.0000E+00 a=3+j4y=6.000 +j8.000 = 10.00 < 53.13");
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow + 1), "y=6.000 +j8.000 = 10.00 < 53.13");
  EXPECT_EQ(f.layer.get_vs_cursor_row(h, 0), kFirstOutputRow + 2);
}

TEST(Evaluate, ArithmeticFailureShowsTheErrorWindowThenTheResultWindowReturns) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "1/0=y");
  set_value(f, 'y', {4.0f, 0.0f});
  f.keys.type("=");
  f.keys.type("q");  // the key that ends the message
  run_editing(f);
  // The frame of the wait for that key.
  const screen::Grid& shown = f.terminal.frames[f.terminal.frames.size() - 2];
  EXPECT_EQ(grid_region(shown, 10, 7, 60, 3), golden(R"(
┌─ Error ! ────────────────────────────────────────────────┐
│  nekorekta operācija    /  0.0000E+000.0000E+00          │
└──────────────────────── Error ! ─────────────────────────┘
)"));
  EXPECT_EQ(value_of(f, 'y').re, 4.0f);  // the target keeps its value
  EXPECT_EQ(f.workbench.workspace.status_code, 0);
  EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kErrorWindow)));
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
  // Nothing was propagated.
  EXPECT_EQ(slot_variable(f.workbench.memory.slot(1), variable('y')).re, 0.0f);
}

TEST(EvaluateAll, RunsTheSlotsFromCurrentSlotUpToTheFirstEmptyOne) {
  ShellFixture f;
  store_slot(f, 1, "100=z");
  store_slot(f, 2, "200=z");
  store_slot(f, 3, "2*3=p");
  store_slot(f, 4, "p+1=q");
  store_slot(f, 5, "q*q=r");
  store_slot(f, 7, "7=s");  // behind the empty slot 6: never run
  f.workbench.state.current_slot = 3;
  leave_calculator(f);
  f.keys.add({key::kAltEquals});
  run_editing(f);
  const int h = f.handle(WindowSlot::kResultWindow);
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow), "");  // ALT= starts with a line feed
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow + 1), "p=6.000q=7.000r=49.00");
  // The workspace holds its own expression again (start-up's empty one), with
  // the values the runs propagated.
  const expr::ExpressionWorkspace& ws = f.workbench.workspace;
  EXPECT_EQ(expr::expression_text(ws), "");
  EXPECT_EQ(ws.assignment_target, 0);
  EXPECT_EQ(value_of(f, 'p').re, 6.0f);
  EXPECT_EQ(value_of(f, 'q').re, 7.0f);
  EXPECT_EQ(value_of(f, 'r').re, 49.0f);
  EXPECT_EQ(value_of(f, 'z').re, 0.0f);
  EXPECT_EQ(value_of(f, 's').re, 0.0f);
  EXPECT_TRUE(f.workbench.state.evaluating_all);
  EXPECT_EQ(slot_variable(f.workbench.memory.slot(16), variable('r')).re, 49.0f);
}

// ALT= lends the workspace to the slots' expressions and gives it back: the
// expression it held (text, program, target, used list, samples) stays
// current, with the values the runs propagated; a value typed for a variable
// no run touched stays too. Samples over a variable a run changed are stale.
TEST(EvaluateAll, GivesTheWorkspaceItsOwnExpressionBackWithThePropagatedValues) {
  struct Case {
    const char* own;  // the workspace's expression, in no slot
    char argument;    // its plot argument
    int point_count;  // its samples afterwards
  };
  const Case cases[] = {
      {"p*k+x=w", 'x', 0},   // p changed: the samples are stale
      {"p*k+x=w", 'p', 11},  // only the plot's own argument changed
      {"k+x=w", 'x', 11},    // uses nothing the runs changed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " over " + c.argument);
    ShellFixture f;
    store_slot(f, 2, "2*3=p", {{'k', 9.0f}});
    store_slot(f, 3, "p+1=q");
    f.workbench.state.current_slot = 2;
    expr::ExpressionWorkspace& ws = f.workbench.workspace;
    ws = checked(c.own);
    f.workbench.state.accepted_program = true;  // as after F2 and ENTER
    ws.function_argument = static_cast<std::int16_t>(variable(c.argument));
    ws.point_count = 11;
    ws.sample_values[3] = {4.5f, 0.0f};
    set_value(f, 'k', {2.0f, 0.0f});  // typed, not yet propagated
    leave_calculator(f);
    f.keys.add({key::kAltEquals});
    run_editing(f);
    EXPECT_EQ(expr::expression_text(ws), c.own);
    EXPECT_EQ(ws.assignment_target, variable('w'));
    const expr::ExpressionWorkspace& before = checked(c.own);
    EXPECT_EQ(ws.program, before.program);
    EXPECT_EQ(ws.used_variables, before.used_variables);
    EXPECT_EQ(ws.function_argument, variable(c.argument));
    EXPECT_EQ(ws.point_count, c.point_count);
    EXPECT_EQ(ws.sample_values[3], (expr::ComplexValue{4.5f, 0.0f}));
    EXPECT_EQ(value_of(f, 'p').re, 6.0f);
    EXPECT_EQ(value_of(f, 'q').re, 7.0f);
    EXPECT_EQ(value_of(f, 'k').re, 2.0f);
    EXPECT_TRUE(f.workbench.state.accepted_program);
  }
}

// F2 1+1 ENTER, "=", ALT= (slot currentSlot is empty), "=": the second "=" shows
// the same result again, and the EditWindow still shows the expression.
TEST(EvaluateAll, AnExpressionInNoSlotIsStillTheCurrentOneAfterAltEquals) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "1+1");
  f.keys.type("=");
  f.keys.add({key::kAltEquals});
  f.keys.type("=");
  run_editing(f);
  EXPECT_EQ(rows_of(f.terminal.frames.back(), 1, 9), golden(R"(
┌─ Edit       F1 help             ◄─┘  ────────────────────────────────────────┐
│1+1                                                                           │
│                                                                              │
└────────────────── ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ──────────────────┘
┌─ =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ──────┐
│                                                                              │
│                                                                              │
│ rezultāts=2.000                                                              │
│ rezultāts=2.000                                                              │
)"));
}

TEST(EvaluateAll, StopsAtAFailingSlotAndShowsItsText) {
  ShellFixture f;
  store_slot(f, 1, "2=p");
  store_slot(f, 2, "p/0=q");
  store_slot(f, 3, "5=r");
  leave_calculator(f);
  f.keys.add({key::kAltEquals});
  f.keys.type("k");  // ends the message
  run_editing(f);
  const screen::Grid& shown = f.terminal.frames[f.terminal.frames.size() - 2];
  EXPECT_EQ(grid_region(shown, 2, 2, 78, 1), "p/0=q");
  EXPECT_EQ(grid_region(shown, 11, 8, 58, 1), "  nekorekta operācija    /  0.0000E+000.0000E+00");
  const int h = f.handle(WindowSlot::kResultWindow);
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow + 1), "p=2.000");
  EXPECT_EQ(expr::expression_text(f.workbench.workspace), "p/0=q");
  EXPECT_EQ(value_of(f, 'r').re, 0.0f);
  EXPECT_EQ(f.layer.active_window(), h);
}

// ESC leaves the editor without a check: the text keeps the edits, "=" still
// runs the program of the last accepted text with its target.
TEST(EditExpression, EscRunsNoCheckAndEqualsEvaluatesTheLastAcceptedProgram) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "2*3=y");
  f.keys.add({key::f(2)});
  f.keys.type("2*4=z");  // overwrites the text from its start
  f.keys.add({key::kEsc});
  f.keys.type("=");
  run_editing(f);
  const expr::ExpressionWorkspace& ws = f.workbench.workspace;
  EXPECT_EQ(expr::expression_text(ws), "2*4=z");
  EXPECT_EQ(ws.assignment_target, variable('y'));
  EXPECT_EQ(value_of(f, 'y').re, 6.0f);
  EXPECT_EQ(value_of(f, 'z').re, 0.0f);
  const std::string row = f.vs_row(f.handle(WindowSlot::kResultWindow), kFirstOutputRow);
  EXPECT_EQ(row, "y=6.000");
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
}

// A rejected text shows the checker's message and reopens the editor at the
// fault; until a text is accepted the old program, list and target stay.
TEST(EditExpression, RejectedCheckKeepsTheOldProgramAndReopensAtTheFault) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "2*a=y");
  set_variable(f, 'a', "3");
  f.keys.add({key::f(2)});
  f.keys.type("2+*3=y");
  f.keys.add({key::kEnter});
  f.keys.add({key::kEsc});
  f.keys.type("=");
  run_editing(f);
  // Find the frame where the message appeared.
  std::size_t at = 0;
  for (std::size_t i = 0; i < f.terminal.frames.size(); ++i) {
    if (grid_region(f.terminal.frames[i], 11, 8, 58, 1).find("simbols") != std::string::npos) {
      at = i;
      break;
    }
  }
  ASSERT_NE(at, 0u);
  const screen::Grid& shown = f.terminal.frames[at];
  EXPECT_EQ(grid_region(shown, 10, 7, 60, 3), golden(R"(
┌─ Error ! ────────────────────────────────────────────────┐
│ nepieļaujams simbols *                                   │
└──────────────────────── Error ! ─────────────────────────┘
)"));
  EXPECT_EQ(grid_region(shown, 2, 2, 78, 1), "2+*3=y");
  // The editor's cursor is on the "*" (text position 3).
  EXPECT_EQ(f.terminal.cursors[at].column, 4);
  EXPECT_EQ(f.terminal.cursors[at].row, 2);
  EXPECT_TRUE(f.workbench.state.error_window_shown);
  EXPECT_EQ(f.workbench.state.edit_cursor, 3);

  const expr::ExpressionWorkspace& ws = f.workbench.workspace;
  EXPECT_EQ(expr::expression_text(ws), "2+*3=y");
  EXPECT_EQ(ws.assignment_target, variable('y'));
  EXPECT_EQ(ws.used_variables[0], 3);
  EXPECT_EQ(ws.used_variables[1], variable('y'));
  EXPECT_EQ(ws.used_variables[2], variable('a'));
  EXPECT_EQ(value_of(f, 'y').re, 6.0f);
}

TEST(EditExpression, AnAcceptedCheckClosesTheErrorWindowAndListsTheVariables) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "(b+a=y");  // no closing bracket
  f.keys.add({key::kHome});
  f.keys.add({key::kDel});
  f.keys.add({key::kEnter});
  run_editing(f);
  EXPECT_FALSE(f.workbench.state.error_window_shown);
  EXPECT_EQ(f.workbench.state.edit_cursor, 0);
  EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kErrorWindow)));
  const expr::ExpressionWorkspace& ws = f.workbench.workspace;
  EXPECT_EQ(expr::expression_text(ws), "b+a=y");
  EXPECT_EQ(ws.assignment_target, variable('y'));
  EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), kFirstOutputRow), " b=0.0000E+00 a=0.0000E+00");
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
  EXPECT_EQ(grid_region(f.screen.grid, 2, 2, 78, 1), "b+a=y");
}

// The letter prompt takes one number with nothing but blanks after it; any other
// text is refused and the field is offered again, blank.
TEST(EnterVariable, TakesOneNumberAndOffersTheFieldAgainOnBadText) {
  struct Case {
    const char* typed;
    bool taken;
    expr::ComplexValue value;
  };
  const Case cases[] = {
      {"2.5", true, {2.5f, 0.0f}},
      {"  4  ", true, {4.0f, 0.0f}},
      {"100 -j50", true, {100.0f, -50.0f}},
      {"-j5", true, {0.0f, -5.0f}},
      {"2,5", false, {}},
      {"3+jx", false, {}},
      {"1.2.3", false, {}},
      {"abc", false, {}},
      {"   ", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ShellFixture f;
    leave_calculator(f);
    enter_expression(f, "a*2");
    set_variable(f, 'a', c.typed);
    if (!c.taken) {
      f.keys.type("7");
      f.keys.add({key::kEnter});
    }
    run_editing(f);
    const int h = f.handle(WindowSlot::kResultWindow);
    const expr::ComplexValue a = value_of(f, 'a');
    const expr::ComplexValue want = c.taken ? c.value : expr::ComplexValue{7.0f, 0.0f};
    EXPECT_EQ(a, want);
    const std::string listed = " a=0.0000E+00";
    if (!c.taken) {
      // At the wait for the first key of the second try the field is blank and
      // the cursor at its start.
      const std::size_t second_try = f.terminal.frames.size() - 3;
      EXPECT_EQ(grid_region(f.terminal.frames[second_try], 2, 5 + kFirstOutputRow, 78, 1), listed + " a=");
      EXPECT_EQ(f.terminal.cursors[second_try].column, 1 + static_cast<int>(listed.size()) + 4);
      EXPECT_EQ(f.vs_row(h, kFirstOutputRow), listed + " a=7");
    } else {
      std::string shown = listed + " a=" + c.typed;
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(f.vs_row(h, kFirstOutputRow), shown);
    }
  }
}

TEST(EnterVariable, IgnoresLettersTheExpressionDoesNotUseAndJ) {
  for (const char* letter : {"b", "A", "j", "x"}) {
    SCOPED_TRACE(letter);
    ShellFixture f;
    leave_calculator(f);
    enter_expression(f, "a*2");
    f.keys.type(letter);
    run_editing(f);
    const std::size_t n = f.terminal.frames.size();
    EXPECT_EQ(f.terminal.frames[n - 1], f.terminal.frames[n - 2]);
    EXPECT_EQ(f.terminal.cursors[n - 1], f.terminal.cursors[n - 2]);
  }
}

// ESC in the prompt closes the ResultWindow: the EditWindow below it is active.
TEST(EnterVariable, EscClosesTheResultWindowAndKeepsTheValue) {
  ShellFixture f;
  set_value(f, 'a', {1.5f, 0.0f});
  leave_calculator(f);
  enter_expression(f, "a*2");
  f.keys.type("a5");
  f.keys.add({key::kEsc});
  run_editing(f);
  EXPECT_EQ(value_of(f, 'a').re, 1.5f);
  EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kResultWindow)));
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kEditWindow));
}

TEST(ListUsedVariables, F7WritesALineFeedAndTheValues) {
  ShellFixture f;
  leave_calculator(f);
  enter_expression(f, "b*c=y");
  set_variable(f, 'b', "2");
  set_variable(f, 'c', "3+j4");
  f.keys.add({key::f(7)});
  run_editing(f);
  const int h = f.handle(WindowSlot::kResultWindow);
  EXPECT_EQ(f.vs_row(h, kFirstOutputRow + 1), " b=2.000 c=3.000 +j4.000 = 5.000 < 53.13");
  EXPECT_EQ(f.layer.get_vs_cursor_row(h, 0), kFirstOutputRow + 2);
  EXPECT_EQ(f.layer.get_vs_cursor_column(h, 0), 1);
}

// Propagate writes the workspace's values into every slot; a slot whose variable
// (other than its function argument) changes loses its samples.
TEST(Propagate, ClearsThePointCountOfSlotsWhoseVariablesChange) {
  ShellFixture f;
  struct SlotCase {
    const char* text;
    char argument;
    std::vector<std::pair<char, float>> values;
    bool keeps_samples;
  };
  const SlotCase slots[] = {
      {"a+x", 'x', {}, false},                         // a changes
      {"x*2", 'x', {}, true},                          // only its argument changes
      {"b+1", 'b', {}, true},                          // uses none of them
      {"c*b", 'b', {}, false},                         // c, the target, changes
      {"a+x", 'x', {{'a', 1.0f}, {'c', 4.0f}}, true},  // already has the values
      {"a+x", 'a', {{'x', 3.0f}}, true},               // a is its argument, x the same
  };
  for (std::size_t i = 0; i < std::size(slots); ++i) {
    store_slot(f, static_cast<int>(i) + 1, slots[i].text, slots[i].values);
    expr::SavedPrefix& s = f.workbench.memory.slot(static_cast<int>(i) + 1);
    expr::ExpressionWorkspace ws;
    expr::read_saved_prefix(s, ws);
    ws.function_argument = static_cast<std::int16_t>(variable(slots[i].argument));
    ws.point_count = 11;
    s = expr::saved_prefix(ws);
  }
  expr::ExpressionWorkspace& ws = f.workbench.workspace;
  ws = checked("a+x=c");
  set_value(f, 'a', {1.0f, 0.0f});
  set_value(f, 'x', {3.0f, 0.0f});
  ASSERT_FALSE(expr::evaluate(ws).failed());
  propagate(f.workbench);
  for (std::size_t i = 0; i < std::size(slots); ++i) {
    SCOPED_TRACE(i + 1);
    const expr::SavedPrefix& s = f.workbench.memory.slot(static_cast<int>(i) + 1);
    EXPECT_EQ(slot_point_count(s), slots[i].keeps_samples ? 11 : 0);
    EXPECT_EQ(slot_variable(s, variable('a')).re, 1.0f);
    EXPECT_EQ(slot_variable(s, variable('x')).re, 3.0f);
    EXPECT_EQ(slot_variable(s, variable('c')).re, 4.0f);
  }
}

// The valid-samples flag and the workspace's samples (point count) after the
// keys that change the expression or its variables; the plot argument is x.
TEST(ValidSamples, ClearedWhenTheExpressionOrAVariableOtherThanTheArgumentChanges) {
  struct Case {
    const char* text;
    std::vector<key::Word> keys;
    bool valid;
  };
  const auto typed = [](std::string_view s) {
    std::vector<key::Word> out;
    for (const char c : s) out.push_back(key::for_char(static_cast<unsigned char>(c)));
    return out;
  };
  const auto with_enter = [&](std::string_view s) {
    std::vector<key::Word> out = typed(s);
    out.push_back(key::kEnter);
    return out;
  };
  const Case cases[] = {
      {"a*x=b", with_enter("a2"), false},  {"a*x=b", with_enter("x2"), true},
      {"a*x=b", with_enter("b2"), false},  {"a*x=b", typed("="), false},  // b changes from 0 to 2
      {"a*x=x", typed("="), true},                                        // only the argument changes
      {"a*x", typed("="), true},           {"a*x=b", {key::f(2), key::kEsc}, false},
      {"a*x=b", {key::kAltEquals}, false}, {"a*x=b", {key::f(7)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + std::string(" ") + std::to_string(c.keys.front()));
    ShellFixture f;
    expr::ExpressionWorkspace& ws = f.workbench.workspace;
    ws = checked(c.text);
    f.workbench.state.accepted_program = true;  // as after F2 and ENTER
    set_value(f, 'a', {1.0f, 0.0f});
    set_value(f, 'x', {2.0f, 0.0f});
    ws.function_argument = static_cast<std::int16_t>(variable('x'));
    ws.point_count = 11;
    f.workbench.state.valid_samples = true;
    leave_calculator(f);
    for (const key::Word k : c.keys) f.keys.add({k});
    run_editing(f);
    EXPECT_EQ(f.workbench.state.valid_samples, c.valid);
    if (c.keys.front() != key::kAltEquals) {
      EXPECT_EQ(f.workbench.workspace.point_count, c.valid || c.keys.front() == key::f(2) ? 11 : 0);
    }
  }
}

TEST(EditExpression, F1ShowsTheExpressionHelpAndTheEditorContinues) {
  ShellFixture f;
  leave_calculator(f);
  f.keys.add({key::f(2)});
  f.keys.type("2*");
  f.keys.add({key::f(1), key::kEnter});  // the help, then any key ends it
  f.keys.type("3");
  f.keys.add({key::kEnter});
  f.keys.type("=");
  run_editing(f);
  bool help_shown = false;
  const std::string help_line = std::string(help_lines_utf8(HelpText::kExpression)[1]);
  for (const screen::Grid& g : f.terminal.frames) {
    if (grid_region(g, 2, 7, 78, 1) == help_line.substr(0, help_line.find_last_not_of(' ') + 1)) {
      help_shown = true;
    }
  }
  EXPECT_TRUE(help_shown);
  EXPECT_EQ(expr::expression_text(f.workbench.workspace), "2*3");
  EXPECT_EQ(f.vs_row(f.handle(WindowSlot::kResultWindow), kFirstOutputRow), " rezultāts=6.000");
}

}  // namespace
}  // namespace jcalc::shell
