#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system_exit.h"
#include "screen_fixture.h"

namespace jcalc::screen::testing {
namespace {

// Keeps every picture shown, so a test can see the cursor while each key was awaited.
class TraceTerminal final : public Terminal {
 public:
  struct Shot {
    std::string text;
    CursorState cursor;
  };
  void present(const Grid& grid, const CursorState& cursor) override {
    shots.push_back(Shot{grid_text(grid), cursor});
  }
  std::vector<Shot> shots;
};

struct ScreenPoint {
  int column;
  int row;
};

class FieldEditorTest : public ScreenTest {
 protected:
  FieldEditorTest() { screen.attach(&trace); }

  // An open window of rows x cols at the top-left corner: its text starts at
  // screen column 2, row 2.
  int window(int rows, int cols) {
    const int h = layer.wn_createw(rows, cols, 1, 1, 1, 1, rows, cols, 0, kFrameFull, "", "");
    layer.vs_clear(h, 0, 7, 1);
    layer.wn_openw(h);
    return h;
  }

  // Runs the editor over text (blank-padded to capacity n) with length l.
  int edit(FieldEditRequest request, std::string& buffer, int& length) {
    return editor.run(request, std::span<char>(buffer.data(), buffer.size()), length);
  }

  static std::string padded(std::string_view text, int n) {
    std::string b(text);
    b.resize(static_cast<std::size_t>(n), ' ');
    return b;
  }

  std::vector<ScreenPoint> cursor_trace() const {
    std::vector<ScreenPoint> out;
    for (const auto& shot : trace.shots) out.push_back({shot.cursor.column, shot.cursor.row});
    return out;
  }

  TraceTerminal trace;
  FieldEditor editor{layer, keyboard};
};

bool operator==(const ScreenPoint& a, const ScreenPoint& b) { return a.column == b.column && a.row == b.row; }
std::ostream& operator<<(std::ostream& os, const ScreenPoint& p) {
  return os << "(" << p.column << "," << p.row << ")";
}

constexpr key::Word kX = 0x2D58;  // 'X'

TEST_F(FieldEditorTest, EditingKeys) {
  struct Case {
    const char* name;
    const char* text;
    int n;
    FieldVariant variant;
    int start_position;
    std::vector<key::Word> keys;  // ENTER or ESC is added
    const char* want_text;
    int want_length;
  };
  using enum FieldVariant;
  const key::Word a = key::for_char('a');
  const key::Word z = key::for_char('Z');
  const std::vector<Case> cases = {
      {"typing into an empty text", "", 8, kField, 0, {a, z, a}, "aZa", 3},
      {"overwrite in the middle", "abcde", 8, kField, 0, {key::kRight, kX}, "aXcde", 5},
      {"insert with room", "abcde", 8, kField, 0, {key::kIns, key::kRight, kX}, "aXbcde", 6},
      {"insert into a full text overwrites", "abcde", 5, kField, 0, {key::kIns, kX}, "Xbcde", 5},
      {"BS at position 1 does nothing", "abc", 5, kField, 0, {key::kBackspace}, "abc", 3},
      {"LEFT at position 1 does nothing", "abc", 5, kField, 0, {key::kLeft, z}, "Zbc", 3},
      {"BS in the middle", "abcde", 8, kField, 0, {key::kRight, key::kRight, key::kBackspace}, "acde", 4},
      {"BS after the end", "abcde", 8, kField, 0, {key::kEnd, key::kBackspace}, "abcd", 4},
      {"DEL under the cursor", "abcde", 8, kField, 0, {key::kRight, key::kDel}, "acde", 4},
      {"DEL after the end", "abcde", 8, kField, 0, {key::kEnd, key::kDel}, "abcde", 5},
      {"RIGHT stops after the last character",
       "ab",
       5,
       kField,
       0,
       {key::kRight, key::kRight, key::kRight, key::kRight, z},
       "abZ",
       3},
      {"a full text takes nothing after it",
       "abcde",
       5,
       kField,
       0,
       {key::kEnd, kX, key::kRight, kX},
       "abcde",
       5},
      {"HOME after END", "abc", 5, kField, 0, {key::kEnd, key::kHome, z}, "Zbc", 3},
      {"other extended keys are ignored",
       "ab",
       5,
       kField,
       0,
       {key::kPgUp, key::f(1), key::kCtrlHome, z},
       "Zb",
       2},
      {"start position", "abcdef", 10, kExpression, 3, {kX}, "abXdef", 6},
      {"start position beyond the text", "abcdef", 10, kExpression, 9, {kX}, "abcdefX", 7},
      {"the field variant starts at 1", "abcdef", 10, kField, 3, {kX}, "Xbcdef", 6},
  };
  const int h = window(3, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layer.vs_clear(h, 0, 7, 1);
    for (const key::Word k : c.keys) keys.add({k});
    keys.add({key::kEnter});
    std::string buffer = padded(c.text, c.n);
    int length = static_cast<int>(std::string_view(c.text).size());
    FieldEditRequest request;
    request.window = h;
    request.start_column = 1;
    request.start_row = 1;
    request.variant = c.variant;
    request.start_position = c.start_position;
    EXPECT_EQ(edit(request, buffer, length), c.want_length);
    EXPECT_EQ(buffer, padded(c.want_text, c.n));
    EXPECT_EQ(length, c.want_length);
    EXPECT_EQ(region(2, 2, 10, 1), c.want_text);
    EXPECT_EQ(keys.remaining(), 0u);
    // The cursor ends after the text, insert state off.
    EXPECT_EQ(layer.get_vs_cursor_column(h, 0), c.want_length + 1);
    EXPECT_FALSE(keyboard.insert_on());
  }
}

TEST_F(FieldEditorTest, EscReturnsMinusOneAndKeepsTheEdits) {
  const int h = window(1, 10);
  std::string buffer = padded("abc", 6);
  int length = 3;
  keys.add({kX, key::kEnd, key::for_char('d'), key::kEsc});
  FieldEditRequest request;
  request.window = h;
  EXPECT_EQ(edit(request, buffer, length), -1);
  EXPECT_EQ(buffer, "Xbcd  ");
  EXPECT_EQ(length, 4);
}

TEST_F(FieldEditorTest, TextWrapsOverDisplayRowsWithUpAndDown) {
  const int h = window(3, 10);
  std::string buffer = padded("abcdefghijklmno", 20);
  int length = 15;
  keys.add({key::kUp, kX, key::kDown, key::for_char('Y'), key::kLeft, key::kLeft, key::kLeft, key::kLeft,
            key::kLeft, key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.start_column = 1;
  request.start_row = 1;
  request.variant = FieldVariant::kExpression;
  request.start_position = 13;
  EXPECT_EQ(edit(request, buffer, length), 15);
  EXPECT_EQ(buffer, padded("abXdefghijklmYo", 20));
  EXPECT_EQ(region(2, 2, 10, 3), "abXdefghij\nklmYo");
  // Position p shows at screen column 1 + p, row 2 on the first display row;
  // p - 10 on the second, row 3. LEFT from 11 wraps to the end of row 2.
  const std::vector<ScreenPoint> want = {
      {4, 3},                                   // P = 13
      {4, 2},                                   // UP: 3
      {5, 2},                                   // after X: 4
      {5, 3},                                   // DOWN: 14
      {6, 3},                                   // after Y: 15
      {5, 3}, {4, 3}, {3, 3}, {2, 3}, {11, 2},  // LEFT from 11: 10
  };
  EXPECT_EQ(cursor_trace(), want);
}

TEST_F(FieldEditorTest, UpOnTheFirstRowIsHomeDownOnTheLastIsEnd) {
  const int h = window(3, 10);
  struct Case {
    key::Word key;
    int start_position;
    const char* want;
  } cases[] = {
      {key::kUp, 5, "Zbcdefghijklmno"},
      {key::kUp, 10, "Zbcdefghijklmno"},
      {key::kDown, 5, "abcdefghijklmnoZ"},  // L - pos = 10 is not more than the width
      {key::kDown, 4, "abcdefghijklmZo"},   // 11 > 10: one row down to 14
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    std::string buffer = padded("abcdefghijklmno", 20);
    int length = 15;
    keys.add({c.key, key::for_char('Z'), key::kEnter});
    FieldEditRequest request;
    request.window = h;
    request.start_column = 1;
    request.start_row = 1;
    request.variant = FieldVariant::kExpression;
    request.start_position = c.start_position;
    edit(request, buffer, length);
    EXPECT_EQ(buffer.substr(0, std::string_view(c.want).size()), c.want);
  }
}

TEST_F(FieldEditorTest, StartsInTheMiddleOfARowAndWraps) {
  const int h = window(3, 10);
  layer.vs_fillchar(h, 0, 1, 1, 10, 3, '.', 7, 1);
  std::string buffer = padded("abcdefghij", 12);
  int length = 10;
  keys.add({key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.start_column = 6;
  request.start_row = 1;
  edit(request, buffer, length);
  // Only the L characters are written; the rest of the buffer is not shown.
  EXPECT_EQ(region(2, 2, 10, 3), ".....abcde\nfghij.....\n..........");
  EXPECT_EQ(editor.started_column(), 6);
  EXPECT_EQ(editor.started_row(), 1);
  EXPECT_EQ(trace.shots.front().cursor.column, 7);  // the cursor starts on position 1
  EXPECT_EQ(layer.get_vs_cursor_column(h, 0), 6);   // and ends after the text
  EXPECT_EQ(layer.get_vs_cursor_row(h, 0), 2);
}

TEST_F(FieldEditorTest, DeletionsBlankTheOldLastCell) {
  const int h = window(1, 10);
  layer.vs_fillchar(h, 0, 1, 1, 10, 1, '.', 7, 1);
  std::string buffer = padded("abcde", 8);
  int length = 5;
  keys.add({key::kDel, key::kEnd, key::kBackspace, key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.start_column = 1;
  request.start_row = 1;
  edit(request, buffer, length);
  EXPECT_EQ(region(2, 2, 10, 1), "bcd  .....");
  EXPECT_EQ(length, 3);
}

TEST_F(FieldEditorTest, InsertStateAndCursorShapes) {
  const int h = window(1, 10);
  // An INS read before the editor starts is forgotten: editing starts in overwrite mode.
  keys.add({key::kIns});
  keyboard.kbchr();
  ASSERT_TRUE(keyboard.insert_on());
  std::string buffer = padded("abcd", 5);
  int length = 4;
  keys.add({kX, key::kIns, key::for_char('Y'), key::for_char('Z'), key::kIns, key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.start_column = 1;
  request.start_row = 1;
  EXPECT_EQ(edit(request, buffer, length), 5);
  // X overwrote a; Y was inserted (the text became full); Z overwrote the b.
  EXPECT_EQ(buffer, "XYZcd");
  const std::vector<CursorShape> want = {
      CursorShape::kNormal,  // the INS read before the editor
      CursorShape::kNormal,  // X
      CursorShape::kNormal,  // INS
      CursorShape::kBlock,   // Y, inserted
      CursorShape::kBlock,   // Z: the text is full, it overwrites and the normal shape returns
      CursorShape::kNormal,  // INS: the full text keeps the normal shape
      CursorShape::kNormal,  // ENTER
  };
  std::vector<CursorShape> shapes;
  for (const auto& shot : trace.shots) shapes.push_back(shot.cursor.shape);
  EXPECT_EQ(shapes, want);
  EXPECT_EQ(screen.cursor.shape, CursorShape::kNormal);
  EXPECT_FALSE(keyboard.insert_on());
}

TEST_F(FieldEditorTest, F1CallsTheHelpOfTheExpressionVariant) {
  const int h = window(1, 10);
  const int other = layer.wn_createw(1, 5, 30, 10, 1, 1, 1, 5, 0, kFrameFull, "", "");
  std::vector<int> selectors;
  FieldEditRequest request;
  request.window = h;
  request.start_column = 1;
  request.start_row = 1;
  request.variant = FieldVariant::kExpression;
  request.help_selector = 2;
  request.help = [&](int selector) {
    selectors.push_back(selector);
    // What the help does: another window over the editor, then the editor's back.
    layer.wn_openw(other);
    layer.vs_locatecur(other, 0, 3, 1);
    layer.wn_closew(other);
    layer.vs_locatecur(h, 0, 9, 1);
  };
  std::string buffer = padded("abc", 10);
  int length = 3;
  keys.add({key::kRight, key::f(1), kX, key::kEnter});
  EXPECT_EQ(edit(request, buffer, length), 3);
  EXPECT_EQ(selectors, std::vector<int>{2});
  EXPECT_EQ(buffer, padded("aXc", 10));
  EXPECT_EQ(trace.shots[2].cursor.column, 3);  // back on position 2 after the help

  // No help given: F1 is ignored.
  request.help = nullptr;
  keys.add({key::f(1), kX, key::kEnter});
  EXPECT_EQ(edit(request, buffer, length), 3);
  EXPECT_EQ(buffer, padded("XXc", 10));
}

TEST_F(FieldEditorTest, CtrlCInAFieldEndsTheSystem) {
  const int h = window(1, 10);
  std::string buffer = padded("12", 5);
  int length = 2;
  keys.add({key::for_char('3'), key::kCtrlC, key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.variant = FieldVariant::kField;
  try {
    edit(request, buffer, length);
    FAIL() << "CTRL-C did not end the system";
  } catch (const platform::SystemExit& e) {
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.message, "Stop - Program terminated.");
  }
  EXPECT_EQ(keys.remaining(), 1u);
}

TEST_F(FieldEditorTest, ALineRunningPastTheLastRowScrollsTheWindow) {
  const int h = window(3, 10);
  format(h, "old\n\n     ");  // the cursor waits at column 6 of the last row
  std::string buffer = padded("", 20);
  int length = 0;
  keys.type("abcdefgh").add({key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.variant = FieldVariant::kExpression;
  EXPECT_EQ(edit(request, buffer, length), 8);
  EXPECT_EQ(region(2, 2, 10, 3), "\n     abcde\nfgh");
  EXPECT_EQ(editor.started_column(), 6);
  EXPECT_EQ(editor.started_row(), 2);  // the line moved up with the scroll
  // The result continues behind the text.
  format(h, " =5");
  EXPECT_EQ(region(2, 2, 10, 3), "\n     abcde\nfgh =5");
}

TEST_F(FieldEditorTest, AFieldFillingTheLastRowDoesNotScrollItAway) {
  const int h = window(2, 5);
  format(h, "top");
  std::string buffer = padded("", 5);
  int length = 0;
  keys.type("abcde").add({key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.start_column = 1;
  request.start_row = 2;
  EXPECT_EQ(edit(request, buffer, length), 5);
  EXPECT_EQ(region(2, 2, 5, 2), "top\nabcde");
  EXPECT_EQ(cursor_trace().back(), (ScreenPoint{6, 3}));  // shown on the last cell
  // The cursor stands past the row: the next output starts a new row, and a
  // line feed there is that new row, not a second one.
  EXPECT_EQ(layer.get_vs_cursor_column(h, 0), 6);
  format(h, "\nZ");
  EXPECT_EQ(region(2, 2, 5, 2), "abcde\nZ");
}

TEST_F(FieldEditorTest, ATextLongerThanTheVirtualScreenShowsThePartAroundTheCursor) {
  const int h = window(2, 10);
  std::string buffer = padded("", 25);
  int length = 0;
  keys.type("abcdefghijklmnopqrstuvwxy").add({key::kHome, kX, key::kEnter});
  FieldEditRequest request;
  request.window = h;
  request.start_column = 1;
  request.start_row = 1;
  EXPECT_EQ(edit(request, buffer, length), 25);
  EXPECT_EQ(buffer, "Xbcdefghijklmnopqrstuvwxy");
  const auto& at_home = trace.shots[trace.shots.size() - 2];  // waiting for X
  EXPECT_EQ(at_home.text, golden(R"(
╔══════════╗
║abcdefghij║
║klmnopqrst║
╚══════════╝)"));
  EXPECT_EQ(at_home.cursor.column, 2);
  EXPECT_EQ(at_home.cursor.row, 2);
  EXPECT_EQ(trace.shots.back().text, golden(R"(
╔══════════╗
║Xbcdefghij║
║klmnopqrst║
╚══════════╝)"));
  EXPECT_EQ(region(2, 2, 10, 2), "klmnopqrst\nuvwxy");  // ends after the text
}

// END on a 160-character text in a 2 x 78 window (the EditWindow's size) puts
// the cursor after the last character and scrolls the view so that the last
// row shows the text's end; a BS there shows the rest of the text as it is.
TEST_F(FieldEditorTest, EndOnATextLongerThanTheWindowShowsItsEnd) {
  struct Case {
    const char* name;
    std::vector<key::Word> keys;  // after the text is typed
    int length;
    std::string shown;
    ScreenPoint cursor;
  };
  const Case cases[] = {
      {"HOME END",
       {key::kHome, key::kEnd},
       160,
       golden(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║890123456789012345678901234567890123456789012345678901234567890123456789012345║
║6789                                                                          ║
╚══════════════════════════════════════════════════════════════════════════════╝
)"),
       {6, 3}},
      {"HOME END BS",
       {key::kHome, key::kEnd, key::kBackspace},
       159,
       golden(R"(
╔══════════════════════════════════════════════════════════════════════════════╗
║890123456789012345678901234567890123456789012345678901234567890123456789012345║
║678                                                                           ║
╚══════════════════════════════════════════════════════════════════════════════╝
)"),
       {5, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trace.shots.clear();
    const int h = window(2, 78);
    std::string buffer = padded("", 160);
    int length = 0;
    for (int i = 0; i < 16; ++i) keys.type("0123456789");
    for (const key::Word k : c.keys) keys.add({k});
    keys.add({key::kEnter});
    FieldEditRequest request;
    request.window = h;
    request.start_column = 1;
    request.start_row = 1;
    request.variant = FieldVariant::kExpression;
    EXPECT_EQ(edit(request, buffer, length), c.length);
    // The screen while ENTER was awaited.
    EXPECT_EQ(trace.shots.back().text, c.shown);
    EXPECT_EQ((ScreenPoint{trace.shots.back().cursor.column, trace.shots.back().cursor.row}), c.cursor);
    layer.wn_delw(h);
  }
}

TEST_F(FieldEditorTest, ABadWindowIsReportedNotEdited) {
  std::string buffer = padded("ab", 4);
  int length = 2;
  FieldEditRequest request;
  request.window = 77;
  EXPECT_EQ(edit(request, buffer, length), kWnBadHandle);
  EXPECT_EQ(buffer, "ab  ");
  EXPECT_EQ(keys.remaining(), 0u);
}

}  // namespace
}  // namespace jcalc::screen::testing
