/*
 * Runs the name list editor on scripted keys and checks the names it leaves behind. Edits go
 * straight into the test's own entries, so they stay whether the editor is closed by ENTER, by ESC
 * or by an exception. Moving to another entry changes current, which carries the start entry in
 * and the final entry out. Tests of the picture queue no closing key and look at the terminal
 * after InputEnded has unwound the editor.
 */
#include "screen/dialogs/name_list_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialog_test_support.h"

namespace jcalc::screen::testing {
namespace {

// The "Save as" list: two names and the blank entry, positions 1 to 12 editable.
// Width 15 (12 + 3); at column 30, row 5 position p of entry e is on screen
// column p + 32, row e + 5.
class NameListEditorTest : public DialogTest {
 protected:
  // Each name is filled with blanks to 12 characters, the last editable position. Expected names
  // need the same filling because the strings are compared whole.
  std::vector<std::string> entries = {"A.ALG       ", "BB.ALG      ", "            "};
  std::string title = text::cp(" Save as ... ");
  std::string label = text::cp(" ◄─┘ or  ESC ");
  DialogLayout layout{30, 5, kColours, title, label};

  // 1 and 12 are the first and last editable positions of each entry, counted from 1 and both
  // included.
  int edit(int& current) { return name_list_editor(layer, keyboard, entries, 1, 12, current, layout); }
};

TEST_F(NameListEditorTest, Keys) {
  // Within a step the keys come before the typed text. To type first, a case uses a step with no
  // keys and puts the closing key in the next one: {{}, "X"}, {{key::kEsc}, ""} types X and then
  // presses ESC.
  struct Step {
    std::vector<key::Word> keys;
    std::string typed;
  };
  struct Case {
    const char* name;
    int start;
    std::vector<Step> steps;
    std::vector<std::string> expected;
    int result;
    int current;
  };
  // Taken before the first run, since the editor overwrites entries; it also serves as the
  // expected list where nothing may change.
  const std::vector<std::string> original = entries;
  // Some results need tracing. After ZZ the name A.ALG reads ZZALG; F2 goes back to position 1, so
  // Y makes it YZALG. On BB.ALG, RIGHT and DEL remove the second B and BS the first, leaving .ALG.
  // HOME pressed at position 3 of entry 2 moves to entry 1 and not to the start of the field, so Q
  // lands in A.ALG. After INS and DOWN, X replaces a letter and gives XB.ALG; still inserting, it
  // would have given XBB.ALG.
  const std::vector<Case> cases = {
      {"type a name into the blank entry",
       3,
       {{{}, "NEW.ALG"}, {{key::kEnter}, ""}},
       {"A.ALG       ", "BB.ALG      ", "NEW.ALG     "},
       7181,
       3},
      {"CTRL-K on position 1 blanks the whole name",
       1,
       {{{key::kCtrlK, key::kEnter}, ""}},
       {"            ", "BB.ALG      ", "            "},
       7181,
       1},
      {"ESC keeps the edit",
       2,
       {{{}, "X"}, {{key::kEsc}, ""}},
       {"A.ALG       ", "XB.ALG      ", "            "},
       -283,
       2},
      {"every edited entry keeps its edit",
       1,
       {{{}, "Z"}, {{key::kDown}, "Y"}, {{key::kEsc}, ""}},
       {"Z.ALG       ", "YB.ALG      ", "            "},
       -283,
       2},
      {"HOME leaves the field for entry 1",
       2,
       {{{key::kRight, key::kRight, key::kHome}, "Q"}, {{key::kEnter}, ""}},
       {"Q.ALG       ", "BB.ALG      ", "            "},
       7181,
       1},
      {"END goes to the last entry",
       1,
       {{{key::kEnd}, "E"}, {{key::kEnter}, ""}},
       {"A.ALG       ", "BB.ALG      ", "E           "},
       7181,
       3},
      {"UP on entry 1 wraps to the last", 1, {{{key::kUp, key::kEnter}, ""}}, original, 7181, 3},
      {"DOWN on the last entry wraps to 1", 3, {{{key::kDown, key::kEnter}, ""}}, original, 7181, 1},
      {"F2 stays on the entry and starts again at position 1",
       1,
       {{{}, "ZZ"}, {{key::f(2)}, "Y"}, {{key::kEnter}, ""}},
       {"YZALG       ", "BB.ALG      ", "            "},
       7181,
       1},
      {"INS inserts",
       2,
       {{{key::kIns}, "X"}, {{key::kEnter}, ""}},
       {"A.ALG       ", "XBB.ALG     ", "            "},
       7181,
       2},
      {"leaving the field ends insert mode",
       1,
       {{{key::kIns, key::kDown}, "X"}, {{key::kEnter}, ""}},
       {"A.ALG       ", "XB.ALG      ", "            "},
       7181,
       2},
      {"RIGHT, DEL, BS",
       2,
       {{{key::kRight, key::kDel, key::kBackspace, key::kEnter}, ""}},
       {"A.ALG       ", ".ALG        ", "            "},
       7181,
       2},
      {"LEFT stops at position 1",
       1,
       {{{key::kLeft, key::kLeft}, "W"}, {{key::kEnter}, ""}},
       {"W.ALG       ", "BB.ALG      ", "            "},
       7181,
       1},
      {"other keys are ignored",
       2,
       {{{key::kPgUp, key::kPgDn, key::kTab, key::f(1), key::kCtrlA, key::kEnter}, ""}},
       original,
       7181,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the unedited names, whatever the one before it wrote.
    entries = original;
    for (const Step& step : c.steps) {
      for (const key::Word w : step.keys) keys.add({w});
      keys.type(step.typed);
    }
    int current = c.start;
    EXPECT_EQ(edit(current), c.result);
    EXPECT_EQ(current, c.current);
    EXPECT_EQ(entries, c.expected);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_FALSE(layer.exists(1));
    // The INS case closes while inserting. The editor has to end insert mode and restore the
    // cursor shape itself, or the next case would insert where it expects to overwrite.
    EXPECT_FALSE(keyboard.insert_on());
    EXPECT_EQ(screen.cursor.shape, CursorShape::kNormal);
    expect_layer_restored();
  }
}

TEST_F(NameListEditorTest, FieldIsHighlightedAndTheCursorInIt) {
  int current = 2;
  keys.type("XY");
  EXPECT_THROW(edit(current), InputEnded);
  const Grid& seen = terminal.grid();
  EXPECT_EQ(grid_region(seen, 30, 5, 17, 5), golden(R"(
╔═ Save as ... ═╗
║  A.ALG        ║
║  XY.ALG       ║
║               ║
╚═ ◄─┘ or  ESC ═╝)"));
  // Only the 12 editable positions, columns 33 to 44, are highlighted; the two columns before them
  // and the one after keep the text colours.
  EXPECT_TRUE(region_has_attr(seen, 33, 7, 12, 1, kHighlight));
  EXPECT_TRUE(region_has_attr(seen, 31, 7, 2, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 45, 7, 1, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 31, 6, 15, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 30, 5, 17, 1, kDialogFrameAttr));
  // After two characters the cursor is at position 3 of entry 2, which is column 3 + 32 and row 2
  // + 5.
  EXPECT_EQ(terminal.cursor().column, 35);
  EXPECT_EQ(terminal.cursor().row, 7);
  EXPECT_TRUE(terminal.cursor().visible);
  EXPECT_EQ(entries[1], "XY.ALG      ");  // written into the entry at once
}

TEST_F(NameListEditorTest, LongListKeepsTheCurrentEntryInView) {
  // 30 names: the window gets 23 rows and rests at row 1 (text rows 2 to 24).
  entries.clear();
  // Four letters, two digits, the extension and two blanks make the 12 characters the editable
  // range needs.
  for (int i = 1; i <= 30; ++i) {
    entries.push_back("NAME" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".ALG  ");
  }
  struct Case {
    const char* name;
    int start;
    std::vector<key::Word> keys;
    int first_shown;
    // The row is 2 + current - first_shown: entry 5 with entry 1 on top gives 6, entry 30 with
    // entry 8 on top gives 24.
    int cursor_row;
  };
  const std::vector<Case> cases = {
      {"first view of entry 30", 30, {}, 8, 24},
      {"first view of entry 24", 24, {}, 2, 24},
      {"first view of entry 5", 5, {}, 1, 6},
      {"DOWN below the last visible row scrolls", 23, {key::kDown}, 2, 24},
      {"HOME from entry 30", 30, {key::kHome}, 1, 2},
      {"UP from entry 1 wraps into view", 1, {key::kUp}, 8, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const key::Word w : c.keys) keys.add({w});
    int current = c.start;
    EXPECT_THROW(edit(current), InputEnded);
    const std::string first = grid_region(terminal.grid(), 33, 2, 12, 1);
    const std::string last = grid_region(terminal.grid(), 33, 24, 12, 1);
    // Entry numbers start at 1 and indexes at 0, hence - 1 here; the last visible entry is
    // first_shown + 22, hence + 21 below. The cut at 10 drops the two filling blanks, which the
    // text read from the grid does not have.
    EXPECT_EQ(first, text::utf8(entries[static_cast<std::size_t>(c.first_shown - 1)]).substr(0, 10));
    EXPECT_EQ(last, text::utf8(entries[static_cast<std::size_t>(c.first_shown + 21)]).substr(0, 10));
    EXPECT_EQ(terminal.cursor().row, c.cursor_row);
    EXPECT_EQ(terminal.cursor().column, 33);
    EXPECT_TRUE(terminal.cursor().visible);
    EXPECT_TRUE(region_has_attr(terminal.grid(), 33, c.cursor_row, 12, 1, kHighlight));
  }
}

// No entry means no field to edit, so the editor returns the ESC value and leaves the queued ENTER
// unread.
TEST_F(NameListEditorTest, EmptyListReadsNoKey) {
  entries.clear();
  keys.add({key::kEnter});
  int current = 1;
  EXPECT_EQ(edit(current), -283);
  EXPECT_EQ(keys.remaining(), 1u);
}

}  // namespace
}  // namespace jcalc::screen::testing
