/*
 * Tests saving the current expression to numbered memory slots and recalling it, mostly by queuing
 * keystrokes and running a real main loop until they are used up. A recall puts the slot's saved
 * prefix into the workspace, redraws the edit and result windows and triggers "=", which is bound
 * here to a counter so that a test can tell whether evaluation was requested. Two tests skip the
 * keyboard and call the list builder or the recall function directly.
 */
#include "shell/expression_memory_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "expr/result_line.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/memory_test_support.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using screen::testing::region_has_attr;
using testing::ShellFixture;

// A shell with start-up run, F5 and F6 bound and "=" counted.
struct MemoryKeys {
  testing::ScratchDirectory dir;
  ShellFixture f;
  int evaluations = 0;
  // Must stay the last member: its initializer uses f, dir and evaluations, and members are
  // initialized in declaration order.
  MainLoop loop{f.context, testing::memory_handlers(dir.path(), evaluations)};

  // Can be called repeatedly on one object; the loop and shell state carry over, so a test can
  // queue more keys and continue.
  void run() { f.run_until_keys_end(loop); }
  int edit() const { return f.handle(WindowSlot::kEditWindow); }
  int result() const { return f.handle(WindowSlot::kResultWindow); }
};

TEST(SlotList, ShowsTheFirst29CharactersOfEachSlot) {
  ExpressionMemory memory;
  expr::ExpressionWorkspace ws;
  testing::check_into(ws, "a+b");
  expr::write_saved_prefix(ws, memory.slot(1));
  // The 29th character of this 36-character text is the "a" of "abs", which is where the shown
  // entry must end.
  testing::check_into(ws, "sin(x)+cos(x)+tan(x)+sqr(x)+abs(x)=y");
  expr::write_saved_prefix(ws, memory.slot(16));

  const auto entries = slot_list(memory);
  struct Case {
    int slot;
    std::string shown;
  };
  for (const Case& c : {Case{1, "a+b"}, Case{2, ""}, Case{16, "sin(x)+cos(x)+tan(x)+sqr(x)+a"}}) {
    const std::string& entry = entries[static_cast<std::size_t>(c.slot - 1)];
    EXPECT_EQ(screen::item_text(entry), c.shown) << c.slot;
    // The length holds for the empty slot 2 as well, so entries have a fixed width whatever the
    // text.
    EXPECT_EQ(entry.size(), 30u) << "29 characters and the terminator";
  }
}

TEST(ExpressionMemoryKeys, F5ThenF6RestoresExpressionVariablesAndSamples) {
  MemoryKeys m;
  expr::ExpressionWorkspace& ws = m.f.workbench.workspace;
  ws = testing::sampled_workspace("a*x+b=y", 21, 3.0f);
  // Taken before any key runs, so it serves as the reference for both the slot after F5 and the
  // workspace after F6.
  const expr::SavedPrefix stored = expr::saved_prefix(ws);

  // F5 into slot 4, then spoil the workspace, then F6 from slot 4 (the list
  // starts on the slot chosen last).
  m.f.keys.add({key::f(5), key::kDown, key::kDown, key::kDown, key::kEnter});
  m.run();
  EXPECT_EQ(m.f.workbench.memory.slot(4), stored);
  EXPECT_EQ(m.f.workbench.state.slot_menu_item, 4);
  EXPECT_EQ(m.evaluations, 0);

  // ws refers to the shell's own workspace, so this overwrites it in place. With the flag cleared
  // too, the later checks can pass only if F6 restores both.
  ws = testing::sampled_workspace("c-d", 5, 9.0f);
  m.f.workbench.state.valid_samples = false;
  m.f.keys.add({key::f(6), key::kEnter});
  m.run();

  EXPECT_EQ(expr::saved_prefix(ws), stored);
  EXPECT_EQ(m.f.workbench.state.current_slot, 4);
  EXPECT_TRUE(m.f.workbench.state.valid_samples);
  EXPECT_EQ(m.evaluations, 1) << "F6 hands over =";
  EXPECT_EQ(m.f.vs_row(m.edit(), 1), "a*x+b=y");
  // The variables the expression uses, the target left out, one row each (a
  // complex value with its polar part ends its row).
  int row = 1;
  for (const char letter : {'a', 'x', 'b'}) {
    // variable_index counts from 1 while the variables array counts from 0, hence the k - 1 below.
    const int k = expr::variable_index(static_cast<unsigned char>(letter));
    std::string line =
        expr::result_line_text(std::string(" ") + letter + "=", ws.variables[static_cast<std::size_t>(k - 1)],
                               " ", m.f.workbench.settings.digits, 7);
    // The formatted line can end in blanks or a line feed, which a window row read back does not
    // contain.
    line.erase(line.find_last_not_of(" \n") + 1);
    EXPECT_EQ(m.f.vs_row(m.result(), row++), text::utf8(line)) << letter;
  }
  EXPECT_EQ(m.f.layer.active_window(), m.result());
}

TEST(ExpressionMemoryKeys, F6OnAnEmptySlotShowsAnEmptyEditWindowAndDoesNotEvaluate) {
  MemoryKeys m;
  testing::check_into(m.f.workbench.workspace, "q+r=s");
  // Puts text in the edit window first, so that the empty row checked below proves F6 erased it.
  m.f.layer.vs_format(m.edit(), 0, 7, 1, "q+r=s");
  // Up from slot 1, where the list starts, wraps round to the last slot.
  m.f.keys.add({key::f(6), key::kUp, key::kEnter});  // slot 16
  m.run();
  EXPECT_EQ(m.f.workbench.workspace.text_length, 0);
  EXPECT_EQ(expr::saved_prefix(m.f.workbench.workspace), expr::SavedPrefix{});
  EXPECT_EQ(m.f.workbench.state.current_slot, 16);
  EXPECT_EQ(m.evaluations, 0);
  EXPECT_EQ(m.f.vs_row(m.edit(), 1), "");
  EXPECT_TRUE(m.f.vs_has_attr(m.edit(), make_attr(7, 1)));
  EXPECT_EQ(m.f.layer.active_window(), m.result());
}

TEST(ExpressionMemoryKeys, F6MarksSamplesValidOnlyWhenTheSlotHasThemAndNoAltEqualsRan) {
  struct Case {
    int point_count;
    bool evaluating_all;
    bool flag_before;
    bool flag_after;
  };
  // The two middle cases differ only in the earlier flag and both end false, so a recall
  // overwrites the flag instead of leaving it. The last case shows that a slot without points
  // clears a flag that was set.
  for (const Case& c : {Case{21, false, false, true}, Case{21, true, false, false},
                        Case{21, true, true, false}, Case{0, false, true, false}}) {
    SCOPED_TRACE(std::to_string(c.point_count) + (c.evaluating_all ? " evaluatingAll" : ""));
    Workbench wb;
    const expr::ExpressionWorkspace slot = testing::sampled_workspace("x**2", c.point_count, 1.0f);
    expr::write_saved_prefix(slot, wb.memory.slot(7));
    wb.state.evaluating_all = c.evaluating_all;
    wb.state.valid_samples = c.flag_before;
    recall_slot(wb, 7);
    EXPECT_EQ(wb.state.valid_samples, c.flag_after);
    EXPECT_EQ(wb.state.current_slot, 7);
    // The points come back even when the flag ends up false.
    EXPECT_EQ(wb.workspace.point_count, c.point_count);
  }
}

TEST(ExpressionMemoryKeys, TheSlotListIsAPickerAtRow5Column30) {
  MemoryKeys m;
  expr::ExpressionWorkspace ws;
  testing::check_into(ws, "a+b=c");
  expr::write_saved_prefix(ws, m.f.workbench.memory.slot(1));
  testing::check_into(ws, "sin(x)+cos(x)+tan(x)+sqr(x)+abs(x)=y");
  expr::write_saved_prefix(ws, m.f.workbench.memory.slot(2));
  // One frame is recorded per wait for a key: 0 is the main loop before F6, 1 and 2 the load list
  // before and after Down, 3 the main loop after ESC, 4 the save list.
  m.f.keys.add({key::f(6), key::kDown, key::kEsc, key::f(5), key::kEsc});
  m.run();

  // frames[1]: the F6 list waiting for its first key; frames[4]: the F5 list.
  const screen::Grid& load = m.f.terminal.frames.at(1);
  EXPECT_EQ(grid_region(load, 30, 5, 34, 18), golden(R"(
╔═  Load  Equation ══════════════╗
║  a+b=c                         ║
║  sin(x)+cos(x)+tan(x)+sqr(x)+a ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
║                                ║
╚═══════  ◄─┘  or   ESC   ═══════╝
)"));
  EXPECT_TRUE(region_has_attr(load, 31, 6, 32, 1, make_attr(0, 7)));  // slot 1 highlighted
  // Slot n is drawn on row 5 + n, so the other fifteen slots fill rows 7 to 21.
  EXPECT_TRUE(region_has_attr(load, 31, 7, 32, 15, make_attr(15, 5)));
  EXPECT_TRUE(region_has_attr(load, 30, 5, 1, 1, make_attr(14, 5)));  // the frame while it runs
  // ESC leaves the workspace alone but the list remembers where it was.
  EXPECT_EQ(m.f.workbench.state.slot_menu_item, 2);
  EXPECT_EQ(m.f.workbench.workspace.text_length, 0);
  EXPECT_EQ(m.evaluations, 0);

  const screen::Grid& save = m.f.terminal.frames.at(4);
  EXPECT_EQ(grid_region(save, 30, 5, 34, 1), "╔═ Save   Equation ══════════════╗");
  EXPECT_TRUE(region_has_attr(save, 31, 7, 32, 1, make_attr(0, 7)));  // starts on slot 2
  EXPECT_EQ(m.f.workbench.memory.slot(3), expr::SavedPrefix{}) << "ESC in F5 stores nothing";
  // Starts at row 6 because row 5 also carries the result window's top border, which is visible
  // again once the list closes.
  EXPECT_EQ(grid_region(m.f.screen.grid, 30, 6, 34, 17), "") << "the list is gone";
}

}  // namespace
}  // namespace jcalc::shell
