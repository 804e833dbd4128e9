#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system_exit.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using testing::ShellFixture;

key::Word ch(char c) { return key::for_char(static_cast<unsigned char>(c)); }

// Writes UTF-8 text into the ResultWindow at its cursor, as the actions do.
void write_result(ShellFixture& f, std::string_view utf8) {
  f.layer.vs_format(f.handle(WindowSlot::kResultWindow), 0, 7, 1, text::cp(utf8));
}

TEST(MainLoop, AltQTwiceLeavesAnEmptyResultWindowWithTheCursorHome) {
  ShellFixture f;
  const int h = f.handle(WindowSlot::kResultWindow);
  write_result(f, "x=1.5\ny=   2.000\n\n  z");
  f.keys.add({key::kAltQ, key::kAltQ});
  f.run_until_keys_end();
  for (int row = 1; row <= 19; ++row) EXPECT_EQ(f.vs_row(h, row), "") << row;
  EXPECT_TRUE(f.vs_has_attr(h, make_attr(7, 1)));
  EXPECT_EQ(f.layer.get_vs_cursor_column(h, 0), 1);
  EXPECT_EQ(f.layer.get_vs_cursor_row(h, 0), 1);
  // On the screen too: an empty text area, the cursor on its first cell.
  EXPECT_EQ(grid_region(f.screen.grid, 2, 6, 78, 19), "");
  EXPECT_EQ(f.terminal.cursors.back().column, 2);
  EXPECT_EQ(f.terminal.cursors.back().row, 6);
}

TEST(MainLoop, AltQKeepsTheOtherWindows) {
  ShellFixture f;
  const int edit = f.handle(WindowSlot::kEditWindow);
  f.layer.vs_format(edit, 0, 7, 1, "a*b=c");
  write_result(f, "c=2");
  f.keys.add({key::kAltQ});
  f.run_until_keys_end();
  EXPECT_EQ(grid_region(f.screen.grid, 1, 2, 80, 1),
            "│a*b=c                                                                         │");
}

TEST(MainLoop, EnterStartsANewRowAndScrollsOnTheLastRow) {
  ShellFixture f;
  const int h = f.handle(WindowSlot::kResultWindow);
  std::string text;
  for (int i = 1; i <= 19; ++i) text += "line " + std::to_string(i) + (i < 19 ? "\n" : "");
  write_result(f, text);
  ASSERT_EQ(f.layer.get_vs_cursor_row(h, 0), 19);
  f.keys.add({key::kEnter});
  f.run_until_keys_end();
  EXPECT_EQ(f.vs_row(h, 1), "line 2");
  EXPECT_EQ(f.vs_row(h, 18), "line 19");
  EXPECT_EQ(f.vs_row(h, 19), "");
  EXPECT_EQ(f.layer.get_vs_cursor_column(h, 0), 1);
  EXPECT_EQ(f.layer.get_vs_cursor_row(h, 0), 19);
  EXPECT_EQ(grid_region(f.screen.grid, 1, 6, 10, 1), "│line 2");
  EXPECT_EQ(grid_region(f.screen.grid, 1, 23, 10, 2), "│line 19\n│");
}

TEST(MainLoop, EnterAboveTheLastRowMovesDownWithoutScrolling) {
  ShellFixture f;
  const int h = f.handle(WindowSlot::kResultWindow);
  write_result(f, "first\nsecond");
  f.keys.add({key::kEnter, key::kEnter});
  f.run_until_keys_end();
  EXPECT_EQ(f.vs_row(h, 1), "first");
  EXPECT_EQ(f.vs_row(h, 2), "second");
  EXPECT_EQ(f.layer.get_vs_cursor_column(h, 0), 1);
  EXPECT_EQ(f.layer.get_vs_cursor_row(h, 0), 4);
}

// ESC shows the question over the EditWindow; any answer but "J"/"j" puts the
// screen back exactly as it was.
TEST(MainLoop, EscAnsweredOtherThanJLeavesTheScreenUnchanged) {
  const key::Word answers[] = {ch('n'), ch('N'), key::kEnter, key::kEsc, key::f(1), ch('y'), key::kAltQ};
  for (const key::Word answer : answers) {
    SCOPED_TRACE(answer);
    ShellFixture f;
    f.layer.vs_format(f.handle(WindowSlot::kEditWindow), 0, 7, 1, "x**2-2=y");
    write_result(f, "y=   2.000");
    f.keys.add({key::kEsc, answer});
    f.run_until_keys_end();
    ASSERT_EQ(f.terminal.frames.size(), 3u);  // prompt, question, prompt again
    const screen::Grid& before = f.terminal.frames[0];
    const screen::Grid& asking = f.terminal.frames[1];
    EXPECT_EQ(f.terminal.frames[2], before);
    EXPECT_EQ(f.terminal.cursors[2], f.terminal.cursors[0]);
    EXPECT_EQ(f.screen.grid, before);

    EXPECT_EQ(grid_region(asking, 10, 2, 53, 3), golden(R"(
┌───────────────────────────────────────────────────┐
│ Jūs tiešām vēlaties pārtraukt darbu ?  j/n        │
└───────────────────────────────────────────────────┘
)"));
    EXPECT_TRUE(screen::testing::region_has_attr(asking, 11, 3, 51, 1, make_attr(15, 5)));
    EXPECT_TRUE(screen::testing::region_has_attr(asking, 10, 2, 53, 1, make_attr(14, 1)));
    // The ResultWindow's frame is inactive while the question is up.
    EXPECT_TRUE(screen::testing::region_has_attr(asking, 1, 5, 80, 1, make_attr(7, 0)));
    // The EditWindow's text left of the question is still there.
    EXPECT_EQ(grid_region(asking, 1, 3, 9, 1), "│");
    EXPECT_EQ(grid_region(asking, 1, 2, 9, 1), "│x**2-2=y");
  }
}

TEST(MainLoop, EscThenJEndsTheSystemLeavingTheScreen) {
  for (const char answer : {'j', 'J'}) {
    SCOPED_TRACE(answer);
    ShellFixture f;
    write_result(f, "y=   2.000");
    f.keys.add({key::kEsc, ch(answer), key::kAltQ});
    MainLoop loop(f.context);
    try {
      loop.run(f.first_code);
      FAIL() << "the loop returned";
    } catch (const platform::SystemExit& e) {
      EXPECT_EQ(e.status, 0);
      EXPECT_EQ(e.message, "Stop - Program terminated.");
    } catch (const screen::InputEnded&) {
      FAIL() << "the answer did not end the system";
    }
    EXPECT_EQ(f.keys.remaining(), 1u);  // nothing was read after the answer
    // The question is gone, the rest stays as the user last saw it.
    EXPECT_EQ(f.screen.grid, f.terminal.frames[0]);
  }
}

// Records which action ran for which code and character.
struct Dispatched {
  Action action;
  std::int16_t code;
  char typed;
  friend bool operator==(const Dispatched&, const Dispatched&) = default;
};

HandlerTable recording_handlers(std::vector<Dispatched>& log) {
  HandlerTable table;
  for (std::size_t a = 1; a < kActionCount; ++a) {
    const Action action = static_cast<Action>(a);
    bind_handler(table, action, [&log, action](ShellContext& c) {
      log.push_back({action, c.state().key, c.state().typed_char});
      return Outcome::wait();
    });
  }
  return table;
}

TEST(MainLoop, KeysDispatchToTheirActions) {
  ShellFixture f;
  std::vector<Dispatched> log;
  MainLoop loop(f.context, recording_handlers(log));
  f.keys.add({ch('A'),     ch('Z'),    ch('a'),         ch('i'),         ch('j'),         ch('k'),
              ch('z'),     ch('='),    ch('1'),         ch('+'),         key::f(1),       key::f(2),
              key::f(3),   key::f(4),  key::f(5),       key::f(6),       key::f(7),       key::f(8),
              key::f(9),   key::f(10), key::alt_f(9),   key::kAlt0,      key::kAltEquals, key::kAltQ,
              key::kEnter, key::kEsc,  key::shift_f(5), key::shift_f(7), key::kUp,        key::kKeypadEnter,
              key::f(1)});
  try {
    for (;;) loop.step();
  } catch (const screen::InputEnded&) {
  }
  const std::vector<Dispatched> expected = {
      {Action::kEnterVariable, 1, 'A'},
      {Action::kEnterVariable, 26, 'Z'},
      {Action::kEnterVariable, 27, 'a'},  // lower case follows upper case
      {Action::kEnterVariable, 35, 'i'},
      // "j" is the imaginary unit, not a variable: the prompt ignores it.
      {Action::kEnterVariable, 36, 'k'},
      {Action::kEnterVariable, 51, 'z'},
      {Action::kEvaluate, 52, '='},
      // "1" and "+" are not allowed characters.
      {Action::kHelp, -59, '='},
      {Action::kEditExpression, -60, '='},
      {Action::kFilesMenu, -61, '='},
      {Action::kPackage, -62, '='},
      {Action::kSave, -63, '='},
      {Action::kLoad, -64, '='},
      {Action::kListVariables, -65, '='},
      {Action::kCalculator, -66, '='},
      {Action::kPlotCurrent, -67, '='},
      {Action::kSettings, -68, '='},
      {Action::kPlotComplex, -112, '='},
      {Action::kSolve, -129, '='},
      {Action::kEvaluateAll, -131, '='},
      {Action::kClearResults, -16, '='},
      {Action::kNewLine, 7181, '='},
      {Action::kAskToEnd, -283, '='},
      // Shift-F5 and Shift-F7 are accepted by the prompt but run nothing; UP and
      // keypad ENTER are not accepted at all.
      {Action::kHelp, -59, '='},
  };
  EXPECT_EQ(log, expected);
}

TEST(MainLoop, AcceptedCodesWithoutAnActionOnlySetTheKey) {
  ShellFixture f;
  std::vector<Dispatched> log;
  MainLoop loop(f.context, recording_handlers(log));
  for (const std::int16_t c : {code::kShiftF5, code::kShiftF6, code::kShiftF7}) {
    loop.dispatch(c);
    EXPECT_EQ(f.workbench.state.key, c);
  }
  EXPECT_TRUE(log.empty());
}

TEST(MainLoop, ChainedCodesAreDispatchedWithoutWaiting) {
  ShellFixture f;
  std::vector<Dispatched> log;
  HandlerTable table = recording_handlers(log);
  // Load hands over F6, F6 hands over "=", "=" ends the chain.
  bind_handler(table, Action::kFilesMenu, [&log](ShellContext& c) {
    log.push_back({Action::kFilesMenu, c.state().key, 0});
    return Outcome::dispatch(code::kF6);
  });
  bind_handler(table, Action::kLoad, [&log](ShellContext& c) {
    log.push_back({Action::kLoad, c.state().key, 0});
    return Outcome::dispatch(code::kEquals);
  });
  bind_handler(table, Action::kEvaluate, [&log](ShellContext& c) {
    log.push_back({Action::kEvaluate, c.state().key, 0});
    return Outcome::wait();
  });
  MainLoop loop(f.context, table);
  f.keys.add({key::f(3), key::kAltQ});
  f.run_until_keys_end(loop);
  const std::vector<Dispatched> expected = {
      {Action::kCalculator, code::kF8, ' '},  // start-up's own chain comes first
      {Action::kFilesMenu, code::kF3, 0},    {Action::kLoad, code::kF6, 0},
      {Action::kEvaluate, code::kEquals, 0}, {Action::kClearResults, code::kAltQ, ' '},
  };
  EXPECT_EQ(log, expected);
  // Both real keys were read, one after the other: the chain waited for none.
  EXPECT_EQ(f.terminal.frames.size(), 3u);
}

// The loop waits in the ResultWindow: before each key the prompt blanks the rest
// of the cursor's row there (and only there).
TEST(MainLoop, PromptBlanksTheRestOfTheCursorRow) {
  ShellFixture f;
  const int h = f.handle(WindowSlot::kResultWindow);
  write_result(f, "keep this\nold text here");
  f.layer.vs_locatecur(h, 0, 4, 2);
  f.run_until_keys_end();
  EXPECT_EQ(f.vs_row(h, 1), "keep this");
  EXPECT_EQ(f.vs_row(h, 2), "old");
  EXPECT_EQ(f.layer.get_vs_cursor_column(h, 0), 4);
}

}  // namespace
}  // namespace jcalc::shell
