/*
 * Runs the list picker on scripted keys and checks the entry it ends on, the value it returns and
 * the picture the user saw. The start entry goes in through current and the final one comes back
 * the same way. Where the picture matters, the script holds no closing key: the picker runs out of
 * input, InputEnded unwinds it, and the terminal grid still shows the last state it drew. Where
 * the result matters, the script ends with ENTER or ESC and the screen must be as it was before
 * the call.
 */
#include "screen/dialogs/list_picker.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialog_test_support.h"

namespace jcalc::screen::testing {
namespace {

// Entries of 8 characters: the window is 13 wide (the label). Asked for at
// column 30, row 5, a list of 30 gets the 23 rows the screen leaves and comes to
// rest at row 1: frame rows 1 to 25, text rows 2 to 24, columns 31 to 43, the
// entries from screen column 33.
class ListPickerTest : public DialogTest {
 protected:
  std::vector<std::string> entries = numbered_entries(30);
  std::string title = text::cp("  Load   ");
  std::string label = text::cp(" ◄─┘ or  ESC ");
  // Must stay declared after title and label: members are initialised in declaration order, and
  // the layout is built from both.
  DialogLayout layout{30, 5, kColours, title, label};

  int pick(int& current) { return list_picker(layer, keyboard, entries, current, layout); }

  // The entry numbers shown on screen rows 2..24, as the user last saw them.
  std::string seen_rows() const { return grid_region(terminal.grid(), 33, 2, 8, 23); }
  // Joins the entries with line breaks and none after the last, the form in which the grid region
  // is read back. Numbers below 10 get a leading 0, so each entry keeps its 8 characters:
  // entries_text(8, 30) gives 23 lines from "Entry 08" to "Entry 30".
  static std::string entries_text(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
      if (i > from) out += '\n';
      out += "Entry " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    }
    return out;
  }
  // The screen row the user saw highlighted, 0 when none.
  int highlighted_row() const {
    // 0 can stand for none because the scan starts at row 2. A row has to be highlighted or in
    // text colours over all 13 columns; a partly coloured row fails both tests.
    int found = 0;
    for (int row = 2; row <= 24; ++row) {
      if (region_has_attr(terminal.grid(), 31, row, 13, 1, kHighlight)) {
        EXPECT_EQ(found, 0) << "two highlighted rows";
        found = row;
      } else {
        EXPECT_TRUE(region_has_attr(terminal.grid(), 31, row, 13, 1, kDialogText));
      }
    }
    return found;
  }
};

TEST_F(ListPickerTest, ViewFollowsTheCurrentEntry) {
  struct Case {
    const char* name;
    int start;
    std::vector<key::Word> keys;
    // The entry on screen row 2. The highlight then belongs on row 2 + current - first_shown:
    // entry 30 with entry 8 on top is on row 24.
    int first_shown;
    int highlighted_row;
  };
  // With 23 rows visible, 22 steps from entry 1 reach entry 23 on the last row without scrolling;
  // one more reaches entry 24 and puts entry 2 on top.
  std::vector<key::Word> down23(23, key::kDown);
  std::vector<key::Word> down22(22, key::kDown);
  std::vector<key::Word> back_up = down23;
  back_up.insert(back_up.end(), 23, key::kUp);
  const std::vector<Case> cases = {
      {"first view of entry 1", 1, {}, 1, 2},
      {"moving to the last visible row does not scroll", 1, down22, 1, 24},
      {"moving below the last visible row scrolls by one", 1, down23, 2, 24},
      {"moving back above the first visible row scrolls back", 1, back_up, 1, 2},
      {"END shows entry 30 on the last row", 1, {key::kEnd}, 8, 24},
      {"HOME from the end", 30, {key::kHome}, 1, 2},
      {"first view of entry 30", 30, {}, 8, 24},
      {"first view of entry 24", 24, {}, 2, 24},
      {"first view of entry 23 needs no scroll", 23, {}, 1, 24},
      {"UP on entry 1 wraps to 30", 1, {key::kUp}, 8, 24},
      {"DOWN on entry 30 wraps to 1", 30, {key::kDown}, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const key::Word w : c.keys) keys.add({w});
    int current = c.start;
    EXPECT_THROW(pick(current), InputEnded);
    EXPECT_EQ(seen_rows(), entries_text(c.first_shown, c.first_shown + 22));
    EXPECT_EQ(highlighted_row(), c.highlighted_row);
    EXPECT_FALSE(terminal.cursor().visible);
    // An unwound picker leaves no window behind.
    EXPECT_FALSE(layer.exists(1));
    // Shows the cursor again, so that finding it hidden in the next case is the picker's own
    // doing.
    layer.cursor_on();
  }
}

// The returned value tells only how the picker was closed, 7181 for ENTER and -283 for ESC; the
// entry itself comes back through current, after ESC as well.
TEST_F(ListPickerTest, ResultsAndTheEntryWrittenBack) {
  struct Case {
    const char* name;
    int start;
    std::vector<key::Word> keys;
    int result;
    int current;
  };
  const std::vector<Case> cases = {
      {"ENTER", 5, {key::kEnter}, 7181, 5},
      {"END then ENTER", 1, {key::kEnd, key::kEnter}, 7181, 30},
      {"ESC keeps the entry moved to", 5, {key::kDown, key::kDown, key::kEsc}, -283, 7},
      {"UP wraps", 1, {key::kUp, key::kUp, key::kEnter}, 7181, 29},
      {"DOWN wraps", 29, {key::kDown, key::kDown, key::kEnter}, 7181, 1},
      {"other keys are ignored",
       3,
       {key::kLeft, key::kPgDn, key::kPgUp, key::for_char('a'), key::f(1), key::kTab, key::kEnter},
       7181,
       3},
      {"start beyond the list is clamped", 99, {key::kEnter}, 7181, 30},
      {"start below 1 is clamped", -4, {key::kEnter}, 7181, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const key::Word w : c.keys) keys.add({w});
    int current = c.start;
    EXPECT_EQ(pick(current), c.result);
    EXPECT_EQ(current, c.current);
    // Nothing left over means that ignored keys were read and dropped, and that the picker did not
    // return before its closing key.
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_FALSE(layer.exists(1));  // the picker's window is deleted
    EXPECT_TRUE(screen.cursor.visible);
    expect_layer_restored();
  }
}

TEST_F(ListPickerTest, ShortListPicture) {
  entries = cp_lines({"PROG.ALG    ", "A.ALG       ", "LONGNAME.ALG"});
  int current = 2;
  keys.add({key::kDown});
  EXPECT_THROW(pick(current), InputEnded);
  // Width 15 (12 + 3); frame at column 30, row 5.
  EXPECT_EQ(grid_region(terminal.grid(), 30, 5, 17, 5), golden(R"(
╔═  Load   ═════╗
║  PROG.ALG     ║
║  A.ALG        ║
║  LONGNAME.ALG ║
╚═ ◄─┘ or  ESC ═╝)"));
  // Entry k is on row k + 5, so DOWN from entry 2 lights row 8 and must give row 7 its text
  // colours back.
  EXPECT_TRUE(region_has_attr(terminal.grid(), 31, 8, 15, 1, kHighlight));
  EXPECT_TRUE(region_has_attr(terminal.grid(), 31, 7, 15, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(terminal.grid(), 30, 5, 17, 1, kDialogFrameAttr));
  EXPECT_EQ(layer.default_frame(), FrameSet::kSingle);
}

// With no entries the picker returns the ESC value at once. The queued ENTER would be used up if
// it read a key, and current keeps its 4 instead of being clamped.
TEST_F(ListPickerTest, EmptyListReadsNoKey) {
  entries.clear();
  keys.add({key::kEnter});
  int current = 4;
  EXPECT_EQ(pick(current), -283);
  EXPECT_EQ(current, 4);
  EXPECT_EQ(keys.remaining(), 1u);
  expect_layer_restored();
}

}  // namespace
}  // namespace jcalc::screen::testing
