/*
 * Feeds a LineEditor scripted keys and compares the text lines and the cursor it leaves with the
 * expected ones. The editor changes the test's own lines and cursor in place, so the outcome is
 * read from those variables after run() returns. A table of cases covers editing and cursor
 * movement, with ENTER ending each run; two separate tests look at the recorded pictures, the
 * cursor shapes and the window handle. Keys are queued before run(), because the rig's keyboard
 * reads them from a script, and picture n is the screen as it stood while key n was awaited.
 */
#include "package/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/screens/package_rig.h"
#include "screen/screen_fixture.h"

namespace jcalc::package {
namespace {

using testing::PackageRig;
namespace key = screen::key;

// Seventy characters: a line whose last editable column is filled.
const std::string kFullLine = [] {
  // Ten digits go in at a time, so the loop stops at exactly 70. Column c holds the digit (c - 1)
  // mod 10, which makes a shift by one column show up in a comparison.
  std::string s;
  while (s.size() < 70) s += "0123456789";
  return s;
}();

// Rows and columns count from 1, so a cursor just past a full line stands at column 71.
struct EditCase {
  std::string name;
  std::vector<std::string> lines;  // UTF-8, the rest of each line blank
  // Columns before this one hold a label that editing must leave alone: 7 protects the six
  // characters of "F1(p)=".
  int first_column;
  EditorCursor start;
  std::vector<key::Word> keys;        // ENTER or ESC is added
  std::vector<std::string> expected;  // trailing blanks removed
  EditorCursor end;
};

// The text goes through the code page first, so one letter gives one key word. The cast to
// unsigned char keeps codes above 127, such as the one for "ā", from turning negative where char
// is signed.
std::vector<key::Word> typed(std::string_view text) {
  std::vector<key::Word> words;
  for (const char ch : text::cp(text)) words.push_back(key::for_char(static_cast<unsigned char>(ch)));
  return words;
}

// Lets a case mix bare key words with typed text in one sequence, in the order given.
std::vector<key::Word> join(std::initializer_list<std::vector<key::Word>> parts) {
  std::vector<key::Word> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A line of blanks only gives npos and is erased from position 0, so it compares equal to "".
std::string trimmed(const TextLine& line) {
  std::string t = text::utf8(line_text(line));
  const auto end = t.find_last_not_of(' ');
  t.erase(end == std::string::npos ? 0 : end + 1);
  return t;
}

const std::vector<EditCase>& edit_cases() {
  static const std::vector<EditCase> cases = {
      {"OverwriteIsTheStartState", {"abc"}, 1, {1, 1}, typed("XY"), {"XYc"}, {1, 3}},
      {"InsertShiftsTheRestRight", {"abc"}, 1, {1, 2}, join({{key::kIns}, typed("XY")}), {"aXYbc"}, {1, 4}},
      {"InsertOnAFullLineOverwrites",
       {kFullLine},
       1,
       {1, 5},
       join({{key::kIns}, typed("XY")}),
       {"0123XY6789" + kFullLine.substr(10)},
       {1, 7}},
      {"CtrlKAtTheFirstColumnBlanksTheLine", {"1 2 3"}, 1, {1, 1}, {key::kCtrlK}, {""}, {1, 1}},
      {"CtrlKKeepsTheLabelBeforeTheFirstEditableColumn",
       {"F1(p)=1 2 3"},
       7,
       {1, 1},
       {key::kCtrlK},
       {"F1(p)="},
       {1, 7}},
      {"CtrlKBlanksFromTheCursorOn", {"12345"}, 1, {1, 3}, {key::kCtrlK}, {"12"}, {1, 3}},
      {"BackspaceClosesTheGap", {"abc"}, 1, {1, 3}, {key::kBackspace}, {"ac"}, {1, 2}},
      {"BackspaceAtTheFirstEditableColumnDoesNothing",
       {"F2(p)=12"},
       7,
       {1, 7},
       {key::kBackspace},
       {"F2(p)=12"},
       {1, 7}},
      {"DelClosesTheGapAndBlanksTheEnd", {kFullLine}, 1, {1, 1}, {key::kDel}, {kFullLine.substr(1)}, {1, 1}},
      {"EndGoesPastTheLastNonBlankHomeToTheFirstColumn",
       {"F1(p)=ab  c"},
       7,
       {1, 9},
       {key::kEnd},
       {"F1(p)=ab  c"},
       {1, 12}},
      {"HomeGoesToTheFirstEditableColumn", {"F1(p)=abc"}, 7, {1, 9}, {key::kHome}, {"F1(p)=abc"}, {1, 7}},
      {"RightStopsOnePastTheLastNonBlank",
       {"ab"},
       1,
       {1, 1},
       {key::kRight, key::kRight, key::kRight, key::kRight},
       {"ab"},
       {1, 3}},
      {"LeftStopsAtTheFirstEditableColumn",
       {"F1(p)=1"},
       7,
       {1, 8},
       {key::kLeft, key::kLeft, key::kLeft},
       {"F1(p)=1"},
       {1, 7}},
      {"UpWrapsFromTheFirstLineToTheLast",
       {"a", "b", "c"},
       1,
       {1, 1},
       join({{key::kUp}, typed("X")}),
       {"a", "b", "X"},
       {3, 2}},
      {"DownWrapsFromTheLastLineToTheFirst",
       {"a", "b"},
       1,
       {2, 1},
       join({{key::kDown}, typed("X")}),
       {"X", "b"},
       {1, 2}},
      {"PgUpAndPgDnGoToTheFirstAndLastLines",
       {"a", "b", "c"},
       1,
       {2, 1},
       join({{key::kPgDn}, typed("X"), {key::kPgUp}, typed("Y")}),
       {"aY", "b", "X"},
       {1, 3}},
      {"ANewLineKeepsTheColumnWithinItsText",
       {"abcdef", "x"},
       1,
       {1, 6},
       {key::kDown},
       {"abcdef", "x"},
       {2, 2}},
      {"EveryLineStartsInOverwriteState",
       {"ab", "cd"},
       1,
       {1, 1},
       join({{key::kIns, key::kDown}, typed("X")}),
       {"ab", "Xd"},
       {2, 2}},
      {"NothingIsTypedPastTheLastEditableColumn",
       {kFullLine},
       1,
       {1, 1},
       join({{key::kEnd}, typed("X")}),
       {kFullLine},
       {1, 71}},
      {"CodesAbove127AndControlCodesAreIgnored",
       {"ab"},
       1,
       {1, 1},
       join({typed("ā"), {key::kTab}, typed("Z")}),
       {"Zb"},
       {1, 2}},
      {"BlanksTypedAtTheEndMoveTheCursorOn", {""}, 1, {1, 1}, typed("1 2"), {"1 2"}, {1, 4}},
  };
  return cases;
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditorKeys : public ::testing::TestWithParam<EditCase> {};

// Each case starts with a fresh rig, so neither the insert state nor leftover keys pass from one
// case to the next.
TEST_P(LineEditorKeys, EditsTheLinesAndLeavesTheCursor) {
  const EditCase& c = GetParam();
  PackageRig rig;
  std::vector<TextLine> lines(c.lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) set_line_text(lines[i], text::cp(c.lines[i]));
  EditorCursor cursor = c.start;
  for (const key::Word w : c.keys) rig.keys.add({w});
  // ENTER ends the run; without it the script would run out and the keyboard would throw
  // InputEnded.
  rig.keys.add({key::kEnter});
  LineEditor editor(rig.layer, rig.keyboard, lines, cursor, text::cp(" T "), c.first_column);
  EXPECT_EQ(editor.run(), EditorExit::kEnter);
  std::vector<std::string> got;
  for (const TextLine& line : lines) got.push_back(trimmed(line));
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(cursor, c.end) << "cursor at " << cursor.row << "," << cursor.column;
  // Shifting text right or filling column 70 must not run over the terminator. The column counts
  // from 1, hence the - 1 for the index.
  for (const TextLine& line : lines) EXPECT_EQ(line[kTerminatorColumn - 1], '\0');
}

INSTANTIATE_TEST_SUITE_P(Keys, LineEditorKeys, ::testing::ValuesIn(edit_cases()),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// Only ENTER is sent, so picture 1 is the window as first drawn, before any key has changed it.
TEST(LineEditor, ShowsItsLinesTitleAndHintAtRow5Column3WithTheCurrentLineHighlighted) {
  PackageRig rig;
  std::vector<TextLine> lines(2);
  set_line_text(lines[0], "F1(p)=1");
  set_line_text(lines[1], "F2(p)=1 1");
  EditorCursor cursor{2, 8};
  rig.keys.add({key::kEnter});
  LineEditor editor(rig.layer, rig.keyboard, lines, cursor,
                    text::cp(" Ievadiet polinomu  F1(p) un F2(p)  koeficientus sākot ar brīvo locekli  "), 7);
  editor.run();
  const screen::Grid& shown = rig.at_key(1);
  // The window is as wide as its 73-character title; the title's trailing
  // blanks give way to the frame.
  EXPECT_EQ(testing::grid_region(shown, 3, 5, 75, 4), testing::golden(R"(
┌─ Ievadiet polinomu  F1(p) un F2(p)  koeficientus sākot ar brīvo locekli─┐
│F1(p)=1                                                                  │
│F2(p)=1 1                                                                │
└──────↑ ↓ <- -> END HOME BS INS DEL CTRL+K  ESC     ENTER - solve ───────┘
)"));
  // Line 2 is the current line: black on light grey over the window's width.
  EXPECT_TRUE(screen::testing::region_has_attr(shown, 4, 7, 73, 1, screen::make_attr(0, 7)));
  EXPECT_TRUE(screen::testing::region_has_attr(shown, 4, 6, 73, 1, screen::make_attr(7, 1)));
  // The cursor stands on column 8 of line 2.
  EXPECT_EQ(rig.cursor_at_key(1).column, 3 + 8);
  EXPECT_EQ(rig.cursor_at_key(1).row, 7);
  // ENTER keeps the window for the program's message box; close() removes it.
  EXPECT_GE(editor.handle(), 0);
  editor.close();
  EXPECT_EQ(editor.handle(), -1);
  // 78 columns from column 3 reach the right edge of an 80-column screen, so the check covers more
  // than the window's own 75.
  EXPECT_EQ(testing::grid_region(rig.screen.grid, 3, 5, 78, 4).find("F1(p)"), std::string::npos);
}

// The line starts with 69 characters, leaving room for exactly one insertion. X takes it, and Y
// then has to overwrite although insert is still switched on.
TEST(LineEditor, EscRemovesTheWindowAndInsertShowsABlockCursorUntilTheLineIsFull) {
  PackageRig rig;
  std::vector<TextLine> lines(1);
  set_line_text(lines[0], text::cp(kFullLine.substr(0, 69)));
  EditorCursor cursor{1, 1};
  rig.keys.add({key::kIns});
  rig.keys.add(std::initializer_list<key::Word>{key::for_char('X')});  // fills column 70
  rig.keys.add({key::for_char('Y'), key::kEsc});                       // full: overwrites
  LineEditor editor(rig.layer, rig.keyboard, lines, cursor, text::cp(" T "), 1);
  EXPECT_EQ(editor.run(), EditorExit::kEsc);
  // Picture 2 is the wait for X, right after INS; picture 4 is the wait for ESC, after both
  // letters.
  EXPECT_EQ(rig.cursor_at_key(2).shape, screen::CursorShape::kBlock);   // after INS
  EXPECT_EQ(rig.cursor_at_key(4).shape, screen::CursorShape::kNormal);  // after the overwrite
  // X pushes the first 0 to column 2 and Y replaces it there, so the 68 characters from the first
  // 1 on follow: 2 + 68 = 70.
  EXPECT_EQ(trimmed(lines[0]), "XY" + kFullLine.substr(1, 68));
  EXPECT_EQ(editor.handle(), -1);
  // The insert state belongs to the shared keyboard, so leaving the editor has to switch it off
  // for whatever reads keys next.
  EXPECT_FALSE(rig.keyboard.insert_on());
}

}  // namespace
}  // namespace jcalc::package
