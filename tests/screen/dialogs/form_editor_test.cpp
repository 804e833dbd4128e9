/*
 * Runs form_editor on a four-line form with scripted keys and checks what it leaves in the
 * caller's lines, in the current line number, on the screen and in the window layer. The fixture
 * holds the lines and their editable ranges, and its run method passes them on by one call. When
 * the script has no key left, the form's next read throws InputEnded; several tests rely on this
 * to look at the terminal as it was while the form was still waiting. The other runs end with a
 * key that closes the form, and their result is checked afterwards.
 */
#include "screen/dialogs/form_editor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dialog_test_support.h"

namespace jcalc::screen::testing {
namespace {

// Three settings lines and a read-only line. The widest line is 35 characters,
// so the window is 38 wide; at column 10, row 8 its frame covers columns 10 to
// 49 and rows 8 to 13, and position p of line r sits on screen column p + 12,
// row r + 8.
class FormEditorTest : public DialogTest {
 protected:
  // A code page character takes one byte, so a range counts characters correctly even behind
  // letters such as ļ and ā.
  std::vector<std::string> lines = cp_lines({
      " Skaitļu formats   4  zīmes ",
      " Precizitāte    1e-5      ",
      " Vienādojuma   F(x) = 0  arguments ",
      " Info line read only ",
  });
  std::vector<ColumnRange> ranges = {{20, 20}, {17, 25}, {18, 18}, {-2, 5}};
  std::string title = text::cp(" Utilities ");
  std::string label = text::cp("   ◄─┘  or   ESC   ");
  DialogLayout layout{10, 8, kColours, title, label};

  // current goes in as the line to start on and comes back as the line on which the form ended.
  FormResult run(int& current, KeepOpen keep = KeepOpen::kNo) {
    return form_editor(layer, keyboard, lines, ranges, current, layout, keep);
  }
  std::string line(int r) const { return text::utf8(lines[static_cast<std::size_t>(r - 1)]); }
};

TEST_F(FormEditorTest, OpensWithTheCurrentRangeHighlighted) {
  int current = 2;
  EXPECT_THROW(run(current), InputEnded);
  EXPECT_EQ(grid_region(terminal.grid(), 10, 8, 40, 6), golden(R"(
╔═ Utilities ══════════════════════════╗
║   Skaitļu formats   4  zīmes         ║
║   Precizitāte    1e-5                ║
║   Vienādojuma   F(x) = 0  arguments  ║
║   Info line read only                ║
╚═════════   ◄─┘  or   ESC   ══════════╝)"));
  const Grid& seen = terminal.grid();
  // Position 17 lies on screen column 17 + 12 = 29. The next two checks take the rest of the line
  // on either side, columns 11 to 28 and 38 to 48, so a highlight one column too wide would fail.
  EXPECT_TRUE(region_has_attr(seen, 29, 10, 9, 1, kHighlight));  // positions 17..25 of line 2
  EXPECT_TRUE(region_has_attr(seen, 11, 10, 18, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 38, 10, 11, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 11, 9, 38, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 10, 8, 40, 1, kDialogFrameAttr));
  EXPECT_TRUE(region_has_attr(seen, 1, 1, 22, 1, kInactiveFrame));  // the background window
  EXPECT_EQ(terminal.cursor().column, 29);
  EXPECT_EQ(terminal.cursor().row, 10);
  EXPECT_TRUE(terminal.cursor().visible);
}

TEST_F(FormEditorTest, Keys) {
  struct Case {
    const char* name;
    int start;
    std::vector<key::Word> keys;
    std::string typed_after;  // typed after the keys above, then the final keys
    std::vector<key::Word> final_keys;
    std::vector<std::pair<int, std::string>> changed;  // line, expected UTF-8 text
    // The key's word with the scan code in the high byte and the character in the low one: ENTER
    // is 0x1C0D = 7181. ESC comes back negated, 0x011B = 283 as -283.
    int exit_key;
    int current;
  };
  // In the full-range case nine digits fill positions 17 to 25; after HOME and INS there is no
  // blank left to shift into, so "0" replaces the "1" and the 9 at the end is not pushed out. With
  // room left, as in the INS case before it, "5" moves "1e-5" one place to the right. END goes
  // behind the last character, not to the end of the range, so BS removes the 5 and "3" makes
  // "1e-3".
  const std::vector<Case> cases = {
      {"ENTER changes nothing", 1, {}, "", {key::kEnter}, {}, 7181, 1},
      {"typing into a one-position field",
       1,
       {},
       "7",
       {key::kEnter},
       {{1, " Skaitļu formats   7  zīmes "}},
       7181,
       1},
      {"ESC keeps the typed text", 2, {}, "2e-3", {key::kEsc}, {{2, " Precizitāte    2e-3      "}}, -283, 2},
      {"PGUP goes to line 1",
       3,
       {key::kPgUp},
       "5",
       {key::kEnter},
       {{1, " Skaitļu formats   5  zīmes "}},
       7181,
       1},
      {"PGDN goes to the last line", 1, {key::kPgDn}, "", {key::kEnter}, {}, 7181, 4},
      {"UP on line 1 wraps to the last, F2 ends", 1, {key::kUp}, "", {key::f(2)}, {}, 0x3C00, 4},
      {"DOWN on the last line wraps to 1, TAB ends", 4, {key::kDown}, "", {key::kTab}, {}, 0x0F09, 1},
      {"a read-only line ignores editing, UP still moves",
       4,
       {key::for_char('z'), key::kDel, key::kCtrlK, key::kBackspace, key::kUp},
       "y",
       {key::kEnter},
       {{3, " Vienādojuma   F(y) = 0  arguments "}},
       7181,
       3},
      {"DOWN from a read-only line", 4, {key::for_char('z'), key::kDown}, "", {key::kEnter}, {}, 7181, 1},
      {"without INS typing overwrites",
       2,
       {},
       "5",
       {key::kEnter},
       {{2, " Precizitāte    5e-5      "}},
       7181,
       2},
      {"after INS typing inserts",
       2,
       {key::kIns},
       "5",
       {key::kEnter},
       {{2, " Precizitāte    51e-5     "}},
       7181,
       2},
      {"insert mode ends with the line",
       1,
       {key::kIns, key::kDown},
       "9",
       {key::kEnter},
       {{2, " Precizitāte    9e-5      "}},
       7181,
       2},
      {"insert on a full range overwrites",
       2,
       {},
       "123456789",
       {key::kHome, key::kIns, key::for_char('0'), key::kEnter},
       {{2, " Precizitāte    023456789 "}},
       7181,
       2},
      {"CTRL-K blanks to the end of the range",
       2,
       {key::kRight, key::kCtrlK},
       "",
       {key::kEnter},
       {{2, " Precizitāte    1         "}},
       7181,
       2},
      {"END, BS and typing",
       2,
       {key::kEnd, key::kBackspace},
       "3",
       {key::kEnter},
       {{2, " Precizitāte    1e-3      "}},
       7181,
       2},
      {"keys outside the form's set are ignored",
       2,
       {key::f(1), key::kCtrlA, key::kShiftTab},
       "",
       {key::kEnter},
       {},
       7181,
       2},
      {"a start line beyond the form is clamped", 9, {}, "", {key::kEnter}, {}, 7181, 4},
  };
  const std::vector<std::string> original = lines;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form edits these strings in place, so without the reset each case would start from the
    // last one's result.
    lines = original;
    keyboard.clear_insert();
    for (const key::Word w : c.keys) keys.add({w});
    keys.type(c.typed_after);
    for (const key::Word w : c.final_keys) keys.add({w});
    int current = c.start;
    const FormResult result = run(current);
    // A form that ended on an earlier key would leave some unread.
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_EQ(result.exit_key, c.exit_key);
    EXPECT_EQ(current, c.current);
    // Starting from the original and comparing all lines also catches an edit that lands in a line
    // not listed.
    std::vector<std::string> expected = original;
    for (const auto& [r, text] : c.changed) expected[static_cast<std::size_t>(r - 1)] = text::cp(text);
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(layer.exists(result.handle));
    expect_layer_restored();
  }
}

TEST_F(FormEditorTest, EditsReachTheCallersLineAtOnce) {
  int current = 2;
  keys.type("42");
  EXPECT_THROW(run(current), InputEnded);
  // ENTER was never pressed, yet "42" has already replaced "1e" in the caller's string.
  EXPECT_EQ(line(2), " Precizitāte    42-5      ");
  // ... and the window showed them, still highlighted, cursor after them.
  EXPECT_EQ(grid_region(terminal.grid(), 14, 10, 25, 1), "Precizitāte    42-5");
  EXPECT_TRUE(region_has_attr(terminal.grid(), 29, 10, 9, 1, kHighlight));
  EXPECT_EQ(terminal.cursor().column, 31);
}

TEST_F(FormEditorTest, LeavingALineShowsItsRangeInTheTextColours) {
  int current = 2;
  keys.add({key::kDown});
  EXPECT_THROW(run(current), InputEnded);
  const Grid& seen = terminal.grid();
  EXPECT_TRUE(region_has_attr(seen, 11, 10, 38, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 30, 11, 1, 1, kHighlight));  // line 3, position 18
  EXPECT_TRUE(region_has_attr(seen, 31, 11, 18, 1, kDialogText));
}

TEST_F(FormEditorTest, CursorShapeFollowsTheInsertState) {
  struct Case {
    const char* name;
    std::vector<key::Word> keys;
    CursorShape shape;
    bool insert;
  };
  const std::vector<Case> cases = {
      {"INS shows the block cursor", {key::kIns}, CursorShape::kBlock, true},
      {"INS twice: normal again", {key::kIns, key::kIns}, CursorShape::kNormal, false},
      {"leaving the line ends insert mode", {key::kIns, key::kDown}, CursorShape::kNormal, false},
      {"filling the range in insert mode restores the normal cursor",
       {key::kIns, key::for_char('1'), key::for_char('2'), key::for_char('3'), key::for_char('4'),
        key::for_char('5'), key::for_char('6')},
       CursorShape::kNormal,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The digits typed by one case stay in the line, so it is put back before the next; the
    // filling case counts on "1e-5" plus five blanks, which five inserted digits use up.
    lines[1] = text::cp(" Precizitāte    1e-5      ");
    for (const key::Word w : c.keys) keys.add({w});
    int current = 2;
    EXPECT_THROW(run(current), InputEnded);
    EXPECT_EQ(terminal.cursor().shape, c.shape);
    EXPECT_EQ(keyboard.insert_on(), c.insert);
    // The form was left by the exception, with a block cursor or insert mode possibly still on, so
    // both are reset by hand for the next case.
    layer.restore_cursor_shape();
    keyboard.clear_insert();
  }
  // The form always starts in overwrite mode and ends with the normal cursor.
  keyboard.clear_insert();
  // Three presses leave insert mode on when ENTER comes, so it is the form's ending that has to
  // switch it off.
  keys.add({key::kIns, key::kIns, key::kIns, key::kEnter});
  int current = 2;
  run(current);
  EXPECT_EQ(screen.cursor.shape, CursorShape::kNormal);
  EXPECT_FALSE(keyboard.insert_on());
}

TEST_F(FormEditorTest, StartsInOverwriteModeWhateverTheInsertState) {
  keys.add({key::kIns});
  keyboard.kbchr();  // the user left insert mode on before the form
  ASSERT_TRUE(keyboard.insert_on());
  // Had insert mode been carried over, the line would read "51e-5" instead of "5e-5".
  keys.type("5").add({key::kEnter});
  int current = 2;
  run(current);
  EXPECT_EQ(line(2), " Precizitāte    5e-5      ");
}

TEST_F(FormEditorTest, KeepOpenLeavesTheWindowToTheCaller) {
  int current = 1;
  keys.type("3").add({key::kEnter});
  const FormResult result = run(current, KeepOpen::kYes);
  ASSERT_TRUE(layer.exists(result.handle));
  EXPECT_FALSE(layer.get_closed(result.handle));
  EXPECT_EQ(layer.active_window(), result.handle);
  EXPECT_EQ(layer.active_frame_attr(), kActiveFrame);
  EXPECT_EQ(layer.default_frame(), FrameSet::kSingle);
  EXPECT_EQ(region(14, 9, 30, 1), "Skaitļu formats   3  zīmes");
  EXPECT_TRUE(has_attr(32, 9, 1, 1, kDialogText));
  // With KeepOpen::kYes the caller has to delete the window, and only then does the background
  // become active again.
  layer.wn_delw(result.handle);
  expect_layer_restored();
}

TEST_F(FormEditorTest, LinesWithoutARangeAreReadOnly) {
  ranges.resize(2);
  int current = 3;
  keys.type("q").add({key::kUp}).type("q").add({key::kEnter});
  const FormResult result = run(current);
  EXPECT_EQ(result.exit_key, 7181);
  EXPECT_EQ(current, 2);
  EXPECT_EQ(line(3), " Vienādojuma   F(x) = 0  arguments ");
  EXPECT_EQ(line(2), " Precizitāte    qe-5      ");
}

}  // namespace
}  // namespace jcalc::screen::testing
