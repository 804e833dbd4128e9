/*
 * Drives WindowLayer on a headless screen and checks what it leaves behind: the screen memory as
 * text and attributes, the screen cursor, each window's virtual screen, and the returned handles
 * and error codes. A window is created closed, with its text kept in a virtual screen; writing
 * changes that, and opening puts the visible part on the screen with its frame, on top of the
 * others and active. The tests follow that order, and their expected positions rest on one sum:
 * window position, plus one for the frame, plus the offset within the view.
 */
#include "screen/window_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.h"

namespace jcalc::screen::testing {
namespace {

// The same pairs the fixture gives the layer for active and inactive frames; kText is the text
// colour used by make_open.
constexpr std::uint8_t kActive = make_attr(14, 1);
constexpr std::uint8_t kInactive = make_attr(7, 0);
constexpr std::uint8_t kText = make_attr(7, 1);

class WindowLayerTest : public ScreenTest {
 protected:
  // Must come after the fixture's constructor, which calls wn_init, because wn_init sets the
  // default frame back to double. Base classes are built first, so the order holds.
  WindowLayerTest() { layer.set_default_frame(FrameSet::kSingle); }

  // A window of rows x cols (virtual screen the same size), framed, at column, row.
  int make(int column, int row, int rows, int cols, std::string_view title = "",
           std::string_view label = "") {
    // The order of the arguments is virtual rows and columns, screen column and row, first visible
    // column and row, then the height and width of the view. Here the view shows the whole virtual
    // screen.
    return layer.wn_createw(rows, cols, column, row, 1, 1, rows, cols, 0, kFrameFull, text::cp(title),
                            text::cp(label));
  }
  int make_open(int column, int row, int rows, int cols, std::string_view title = "",
                std::string_view label = "") {
    const int h = make(column, row, rows, cols, title, label);
    // Cleared before opening, so that the blank cells already have colour 7 on 1 when the window
    // is first drawn.
    layer.vs_clear(h, 0, 7, 1);
    layer.wn_openw(h);
    return h;
  }
  // Returns the raw code page bytes of one row, blanks and zeros included. A cleared cell holds
  // character 0, which region would show as a space, so tests that must tell the two apart use
  // this.
  std::string vs_row(int h, int row) {
    std::string bytes;
    for (int c = 1; c <= layer.get_vs_cols(h, 0); ++c)
      bytes += static_cast<char>(layer.vs_char(h, 0, c, row));
    return bytes;
  }
};

// The frame adds two rows and two columns, so the text area is at most 23 x 78 and the last
// possible column is 80 - width - 1, the last row 25 - height - 1. A height of 19 asked at row 6
// goes to 25 - 19 - 1 = 5, and a width of 10 at column 70 goes to 69. The size is cut first, then
// the position.
TEST_F(WindowLayerTest, PlacementCutsAndMovesWindowsOntoTheScreen) {
  struct Case {
    int column, row, height, width;  // asked
    int want_column, want_row, want_height, want_width;
  } cases[] = {
      {1, 6, 19, 78, 1, 5, 19, 78},    // the ResultWindow: frame rows 5..25
      {2, 7, 19, 78, 1, 5, 19, 78},    // the EditorHelpWindow
      {10, 2, 1, 51, 10, 2, 1, 51},    // fits as asked
      {0, 0, 0, 0, 1, 1, 1, 1},        // zeros become 1
      {5, 5, 30, 100, 1, 1, 23, 78},   // cut to 23 x 78, then moved to the corner
      {1, 1, 23, 78, 1, 1, 23, 78},    // height + 2 = 25 and width + 2 = 80 are cut to themselves
      {70, 20, 3, 10, 69, 20, 3, 10},  // moved left by one column
      {79, 24, 1, 1, 78, 23, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "asked " << c.height << "x" << c.width << " at " << c.column << "," << c.row);
    const int h =
        layer.wn_createw(c.height, c.width, c.column, c.row, 1, 1, c.height, c.width, 0, kFrameFull, "", "");
    ASSERT_GE(h, 0);
    EXPECT_EQ(layer.get_column(h), c.want_column);
    EXPECT_EQ(layer.get_row(h), c.want_row);
    EXPECT_EQ(layer.get_height(h), c.want_height);
    EXPECT_EQ(layer.get_width(h), c.want_width);
    // Creating a window does not show it; wn_openw does.
    EXPECT_TRUE(layer.get_closed(h));
    layer.wn_delw(h);
  }
}

TEST_F(WindowLayerTest, FixedWindowsOfTheShellOnTheWholeScreen) {
  const int edit = make(1, 1, 2, 78, " Edit       F1 help             ◄─┘  ",
                        " ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ");
  layer.vs_clear(edit, 0, 7, 1);
  layer.wn_openw(edit);
  const int result =
      make(1, 6, 19, 78, " =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ",
           " F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ");
  // Sets only the colours; the characters stay 0 and show as blanks.
  layer.vs_fillattr(result, 0, 1, 1, 78, 19, 7, 1);
  layer.wn_openw(result);
  format(result, "2+3 =5.000");

  EXPECT_EQ(screen_text(), golden(R"(
┌─ Edit       F1 help             ◄─┘  ────────────────────────────────────────┐
│                                                                              │
│                                                                              │
└────────────────── ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ──────────────────┘
┌─ =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ──────┐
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
│                                                                              │
└──── F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ────┘)"));
  // The active window's frame is 14 on 1, the other 7 on 0; labels keep 14 on 1.
  EXPECT_TRUE(has_attr(1, 5, 80, 1, kActive));
  EXPECT_TRUE(has_attr(1, 1, 80, 1, kInactive));
  EXPECT_TRUE(has_attr(1, 2, 1, 2, kInactive));
  // With width 78 and a label of 42 characters the mark before the label is at (78 - 2 - 42) / 2 +
  // 2 = 19. The label takes columns 20 to 61 and the second mark 62, which makes 44 cells.
  EXPECT_TRUE(has_attr(19, 4, 44, 1, kActive));  // EditWindow's label and its two marks
  EXPECT_EQ(attr(18, 4), kInactive);
  EXPECT_EQ(attr(63, 4), kInactive);
  EXPECT_TRUE(has_attr(2, 6, 78, 19, kText));
  // Ten characters were written, so the window's cursor is in its column 11: 1 for the window, 1
  // for the frame and 10 for the offset give 12. The row is 6 because the window was moved up from
  // row 6 to 5 and its text starts one below the frame.
  EXPECT_EQ(screen.cursor.column, 12);
  EXPECT_EQ(screen.cursor.row, 6);
}

TEST_F(WindowLayerTest, TitlesAreCutAndLabelsCentred) {
  // Title and label are each cut to width - 2, but a title also needs a width above 3 and a label
  // one above 2. The sum in the last case gives the frame column of the mark before the label, so
  // the label's first letter stands in column 5.
  struct Case {
    int width;
    const char* title;
    const char* label;
    const char* top;
    const char* bottom;
  } cases[] = {
      {10, " Ab ", "Lbl", "┌─ Ab ─────┐", "└───Lbl────┘"},
      {6, "ABCDEFGH", "", "┌─ABCD─┐", "└──────┘"},               // cut to width - 2
      {6, "", "", "┌──────┐", "└──────┘"},                       // empty title: plain border
      {3, "X", "ab", "┌───┐", "└─a─┘"},                          // width 3: no title; label cut to 1
      {2, "X", "ab", "┌──┐", "└──┘"},                            // width 2: no label either
      {10, "", "ABCDEFGHIJKL", "┌──────────┐", "└─ABCDEFGH─┘"},  // label cut to width - 2
      {9, "", "ab", "┌─────────┐", "└───ab────┘"},               // (9 - 2 - 2) / 2 + 2 = 4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " '" << c.title << "' '" << c.label << "'");
    const int h = make_open(3, 2, 1, c.width, c.title, c.label);
    EXPECT_EQ(region(3, 2, c.width + 2, 1), c.top);
    // The window starts at row 2 and has one text row, so its lower border is in row 4.
    EXPECT_EQ(region(3, 4, c.width + 2, 1), c.bottom);
    layer.wn_delw(h);
  }
}

TEST_F(WindowLayerTest, TitleInFrameAttributeLabelInItsOwn) {
  // Set before the window is created, because that is when a window takes its label attribute.
  layer.set_active_label_attr(make_attr(15, 4));
  const int h = make(5, 2, 3, 10, " Ab ", "Lbl");
  layer.wn_openw(h);
  // Frame columns 5..16, rows 2..6; the label's before/after characters sit at
  // columns 8 and 12.
  EXPECT_TRUE(has_attr(5, 2, 12, 1, kActive));
  // With width 10 and three letters the first mark is in frame column (10 - 2 - 3) / 2 + 2 = 4,
  // which is screen column 8. The marks and the label together are five cells.
  EXPECT_TRUE(has_attr(8, 6, 5, 1, make_attr(15, 4)));
  EXPECT_EQ(attr(7, 6), kActive);
  EXPECT_EQ(attr(13, 6), kActive);
  // The label attribute is the window's own: it does not follow activation.
  const int other = make_open(40, 10, 1, 5);
  // Opening the other window made this one inactive: its frame and title change colour, the label
  // does not.
  EXPECT_TRUE(has_attr(5, 2, 12, 1, kInactive));
  EXPECT_TRUE(has_attr(8, 6, 5, 1, make_attr(15, 4)));
  layer.wn_delw(other);
}

TEST(FrameSets, CharactersOfTheFiveSets) {
  // Each string starts with the corners clockwise from the top left, then the horizontal and the
  // vertical line of the border; the last two characters are the left and right junctions.
  EXPECT_EQ(frame_chars(FrameSet::kSingle), text::cp("┌┐┘└─│─────├┤"));
  EXPECT_EQ(frame_chars(FrameSet::kDouble), text::cp("╔╗╝╚═║═════╠╣"));
  EXPECT_EQ(frame_chars(FrameSet::kDoubleSingleInner), text::cp("╔╗╝╚═║─────╟╢"));
  EXPECT_EQ(frame_chars(FrameSet::kShade), text::cp("▒▒▒▒▒▒▒▒▒▒▒▒▒"));
  // The first two corners of the fourth set have no byte of their own in this
  // code page; the rest match.
  EXPECT_EQ(frame_chars(FrameSet::kSingleDoubleSides).substr(2), text::cp("╜╙─║─────╟╢"));
  EXPECT_EQ(frame_chars(FrameSet::kSingleDoubleSides).size(), 13u);
}

TEST_F(WindowLayerTest, DefaultFrameIsDoubleAfterInitAndTakenAtCreation) {
  WindowLayer fresh(screen);
  // Chosen before wn_init on purpose: the result below shows that wn_init overrides it.
  fresh.set_default_frame(FrameSet::kSingle);
  fresh.wn_init();
  EXPECT_EQ(fresh.default_frame(), FrameSet::kDouble);
  const int h = make_open(1, 1, 1, 4);  // created single; the default changes later
  layer.set_default_frame(FrameSet::kShade);
  const int g = make_open(10, 1, 1, 4);
  // Opening a window that is already open draws it again, which is what would reveal a wrongly
  // shared frame set.
  layer.wn_openw(h);  // redraws h with its own set
  EXPECT_EQ(region(1, 1, 6, 3), golden(R"(
┌────┐
│    │
└────┘)"));
  EXPECT_EQ(region(10, 1, 6, 3), golden(R"(
▒▒▒▒▒▒
▒    ▒
▒▒▒▒▒▒)"));
  layer.wn_delw(g);
}

TEST_F(WindowLayerTest, StackingActiveFrameAndRestoreOnClose) {
  const int a = make_open(1, 1, 3, 10);
  layer.vs_puts(a, 0, 1, 1, 10, 7, 1, "aaaaaaaaaa");
  layer.vs_puts(a, 0, 1, 2, 10, 7, 1, "AAAAAAAAAA");
  layer.vs_puts(a, 0, 1, 3, 10, 7, 1, "aaaaaaaaaa");
  const int b = make(6, 2, 3, 10);
  layer.vs_clear(b, 0, 15, 5);
  // Written while b is closed, so the text appears on the screen only with the opening below.
  format(b, "bbbbbbbbbb", 15, 5);
  layer.wn_openw(b);
  EXPECT_EQ(screen_text(), golden(R"(
┌──────────┐
│aaaa┌──────────┐
│AAAA│bbbbbbbbbb│
│aaaa│          │
└────│          │
     └──────────┘)"));
  EXPECT_EQ(layer.active_window(), b);
  EXPECT_TRUE(has_attr(6, 2, 12, 1, kActive));
  EXPECT_TRUE(has_attr(1, 1, 12, 1, kInactive));
  // The text cells start one column and one row inside the frame, at column 7 and row 3.
  EXPECT_TRUE(has_attr(7, 3, 10, 1, make_attr(15, 5)));

  ASSERT_EQ(layer.wn_closew(b), 0);
  EXPECT_EQ(screen_text(), golden(R"(
┌──────────┐
│aaaaaaaaaa│
│AAAAAAAAAA│
│aaaaaaaaaa│
└──────────┘)"));
  EXPECT_EQ(layer.active_window(), a);
  EXPECT_TRUE(has_attr(1, 1, 12, 1, kActive));
  EXPECT_TRUE(has_attr(1, 5, 12, 1, kActive));
  EXPECT_TRUE(has_attr(2, 2, 10, 3, kText));
  // Window a reaches to column 12 and b covered columns 6 to 17 on rows 2 to 6, so columns 13 to
  // 16 belong to no window once b is closed.
  EXPECT_TRUE(has_attr(13, 2, 4, 5, make_attr(7, 0)));  // background where only b was
  EXPECT_TRUE(layer.get_closed(b));

  // Reopening b shows its kept content again.
  layer.wn_openw(b);
  EXPECT_EQ(region(7, 3, 10, 1), "bbbbbbbbbb");
}

TEST_F(WindowLayerTest, ClosingPassesActivityToTheWindowDirectlyBelow) {
  const int a = make_open(1, 1, 1, 5);
  const int b = make_open(20, 1, 1, 5);
  // All three are apart from each other, so only the frame colours and active_window can show the
  // order of the stack.
  const int c = make_open(40, 1, 1, 5);
  // Closing a window that is not active leaves the active one alone.
  layer.wn_closew(a);
  EXPECT_EQ(layer.active_window(), c);
  layer.wn_openw(a);  // stack b, c, a
  layer.wn_closew(a);
  // Activity goes to c, the window below a in the stack, and not to b, which is further down.
  EXPECT_EQ(layer.active_window(), c);
  EXPECT_EQ(attr(40, 1), kActive);
  EXPECT_EQ(attr(20, 1), kInactive);
  layer.wn_closew(c);
  EXPECT_EQ(layer.active_window(), b);
  EXPECT_EQ(attr(20, 1), kActive);
  layer.wn_closew(b);
  // With no open window left there is no active handle, no cursor and nothing on the screen.
  EXPECT_EQ(layer.active_window(), -1);
  EXPECT_FALSE(screen.cursor.visible);
  EXPECT_EQ(screen_text(), "");
  EXPECT_EQ(layer.wn_closew(b), 0);  // closing a closed window changes nothing
}

TEST_F(WindowLayerTest, TextWrittenWhileClosedOrCoveredShowsWhenVisible) {
  const int a = make_open(1, 1, 2, 10);
  const int b = make(20, 5, 2, 10);
  layer.vs_clear(b, 0, 7, 1);
  format(b, "hidden");
  EXPECT_EQ(region(20, 5, 12, 4), "");  // closed: nothing on the screen
  const int cover = make_open(1, 1, 2, 4);
  format(a, "0123456789");
  // The frame of cover takes screen columns 1 to 6. The text of a starts in column 2, so column 7
  // shows its sixth character, 5.
  EXPECT_EQ(region(1, 2, 12, 1), "│    │56789│");  // the covered part stays under cover
  layer.wn_openw(b);
  EXPECT_EQ(region(21, 6, 10, 1), "hidden");
  layer.wn_closew(cover);
  // The digits written under cover were kept in the virtual screen of a and come back without
  // being written again.
  EXPECT_EQ(region(1, 2, 12, 1), "│0123456789│");
}

TEST_F(WindowLayerTest, WritesRedrawOnlyTheirOwnCells) {
  const int a = make_open(1, 1, 3, 10);
  const int b = make(30, 1, 3, 10);
  // Marks in the screen memory outside every window: a redraw of the whole
  // screen (or of more than the changed windows) would wipe them.
  screen.grid.at(60, 20) = Cell{U'Z', kText};
  screen.grid.at(5, 10) = Cell{U'Y', kText};
  // The operations below write, fill, open, scroll by nothing, close and delete a row. Neither
  // mark lies inside a or b, so both must survive them.
  format(a, "text\n\tmore\r");
  layer.vs_fillchar(a, 0, 1, 3, 10, 3, '-', 7, 1);
  layer.wn_openw(b);
  layer.wn_scrollvs(a, 0, 0, 0);
  layer.wn_closew(b);
  layer.vs_delrow(a, 0, 1, 1, 10, 3, 1, 7, 1);
  EXPECT_EQ(cell(60, 20).ch, U'Z');
  EXPECT_EQ(cell(5, 10).ch, U'Y');
}

TEST_F(WindowLayerTest, FormatLineFeedCarriageReturnWrapAndScroll) {
  const int h = make_open(1, 1, 3, 5);
  // The text cdefg fills the five columns of row 2, so h wraps to row 3 and the cursor ends in
  // column 2 of that row.
  format(h, "ab\r\ncdefgh");
  EXPECT_EQ(region(2, 2, 5, 3), golden(R"(
ab
cdefg
h)"));
  EXPECT_EQ(layer.get_vs_cursor_column(h, 0), 2);
  EXPECT_EQ(layer.get_vs_cursor_row(h, 0), 3);
  // A line feed on the last row moves the whole virtual screen up one row; the
  // new last row is blank in the written colours.
  format(h, "\nij", 15, 4);
  // The cursor stood in column 2 after h, yet ij starts in column 1, so a line feed also returns
  // to the first column.
  EXPECT_EQ(region(2, 2, 5, 3), golden(R"(
cdefg
h
ij)"));
  EXPECT_EQ(layer.vs_attr(h, 0, 5, 3), make_attr(15, 4));
  EXPECT_EQ(layer.vs_char(h, 0, 5, 3), 0);
  EXPECT_EQ(layer.get_vs_cursor_row(h, 0), 3);
  // Column 3 of the virtual screen becomes 1 + 1 + 2 = 4 on the screen, and row 3 becomes 1 + 1 +
  // 2 = 4.
  EXPECT_EQ(screen.cursor.column, 4);
  EXPECT_EQ(screen.cursor.row, 4);
  // Filling the last column of the last row scrolls at once.
  format(h, "klm");
  // The letters klm fill columns 3 to 5 of the last row. The scroll follows straight away, without
  // waiting for another character, and leaves an empty last row with the cursor at its start.
  EXPECT_EQ(region(2, 2, 5, 3), golden(R"(
h
ijklm)"));
  EXPECT_EQ(layer.get_vs_cursor_column(h, 0), 1);
  EXPECT_EQ(layer.get_vs_cursor_row(h, 0), 3);
}

TEST_F(WindowLayerTest, FormatStopsAtTheTerminator) {
  const int h = make_open(1, 1, 1, 10);
  // The explicit length 5 keeps the zero byte inside the view; the two characters after it must
  // not be written.
  layer.vs_format(h, 0, 7, 1, std::string_view("ab\0cd", 5));
  EXPECT_EQ(vs_row(h, 1), std::string("ab\0\0\0\0\0\0\0\0", 10));
  EXPECT_EQ(layer.get_vs_cursor_column(h, 0), 3);
}

TEST_F(WindowLayerTest, TabStopsAtMultiplesOfTen) {
  // A tab goes to the nearest multiple of ten that is not before the cursor: 9 goes to 10, 11 goes
  // to 20, and 10 stays where it is and clears nothing. From 71 the stop would be 80, past the
  // last column, so the cursor goes to the start of the next row.
  struct Case {
    int from;
    int to_column;
    int to_row;
  } cases[] = {
      {1, 10, 1},  {9, 10, 1}, {10, 10, 1}, {11, 20, 1},
      {19, 20, 1}, {71, 1, 2},  // the stop at 80 lies past the last column 78: the tab ends the row
      {78, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    const int h = make_open(1, 1, 3, 78);
    layer.vs_fillchar(h, 0, 1, 1, 78, 3, 'x', 7, 1);
    layer.vs_locatecur(h, 0, c.from, 1);
    format(h, "\t");
    EXPECT_EQ(layer.get_vs_cursor_column(h, 0), c.to_column);
    EXPECT_EQ(layer.get_vs_cursor_row(h, 0), c.to_row);
    // First column that is not cleared: the stop itself, or 79 when the tab runs to the end of the
    // row.
    const int end = c.to_row == 1 ? c.to_column : 79;
    for (int col = 1; col <= 78; ++col) {
      const bool cleared = col >= c.from && col < end;
      EXPECT_EQ(layer.vs_char(h, 0, col, 1), cleared ? 0 : 'x') << "column " << col;
    }
    // A tab that ends the row moves the cursor down but clears nothing in the new row.
    EXPECT_EQ(vs_row(h, 2), std::string(78, 'x'));
    layer.wn_delw(h);
  }
}

TEST_F(WindowLayerTest, PutsWritesExactlyCountCells) {
  const int h = make_open(1, 1, 2, 10);
  layer.vs_fillchar(h, 0, 1, 1, 10, 2, 'x', 7, 1);
  layer.vs_locatecur(h, 0, 4, 2);
  // Five cells from column 2 get the new colour; the text fills two of them and the other three
  // get character 0.
  ASSERT_EQ(layer.vs_puts(h, 0, 2, 1, 5, 15, 5, "ab"), 0);
  EXPECT_EQ(vs_row(h, 1), std::string("xab\0\0\0xxxx", 10));
  for (int c = 2; c <= 6; ++c) EXPECT_EQ(layer.vs_attr(h, 0, c, 1), make_attr(15, 5)) << c;
  EXPECT_EQ(layer.vs_attr(h, 0, 7, 1), kText);
  // A text longer than count is cut; count reaching past the row stops at its end.
  ASSERT_EQ(layer.vs_puts(h, 0, 8, 1, 9, 7, 1, "123456"), 0);
  // From column 8 only columns 8 to 10 are left, so three of the six characters are written and
  // nothing runs on into row 2.
  EXPECT_EQ(vs_row(h, 1), std::string("xab\0\0\0x123", 10));
  EXPECT_EQ(vs_row(h, 2), std::string(10, 'x'));
  ASSERT_EQ(layer.vs_puts(h, 0, 1, 2, 2, 7, 1, "ABCD"), 0);
  EXPECT_EQ(vs_row(h, 2), "ABxxxxxxxx");
  EXPECT_EQ(layer.get_vs_cursor_column(h, 0), 4);  // the cursor did not move
  EXPECT_EQ(layer.get_vs_cursor_row(h, 0), 2);
  EXPECT_EQ(region(2, 2, 10, 1), "xab   x123");
}

TEST_F(WindowLayerTest, RectangleOperationsAndTheirBounds) {
  const int h = make_open(1, 1, 3, 6);
  // Corners are given as column, row, column, row, both inclusive: columns 2 to 5 of rows 1 to 3.
  ASSERT_EQ(layer.vs_fillchar(h, 0, 2, 1, 5, 3, '#', 15, 4), 0);
  ASSERT_EQ(layer.vs_fillattr(h, 0, 1, 2, 6, 2, 14, 2), 0);
  EXPECT_EQ(region(2, 2, 6, 3), " ####\n ####\n ####");
  EXPECT_EQ(layer.vs_char(h, 0, 3, 2), '#');  // fillattr kept the characters
  EXPECT_EQ(layer.vs_attr(h, 0, 3, 2), make_attr(14, 2));
  EXPECT_EQ(layer.vs_attr(h, 0, 3, 1), make_attr(15, 4));
  // Screen cell (4, 3) is virtual cell (3, 2), one further in each direction because of the frame
  // at (1, 1).
  EXPECT_EQ(attr(4, 3), make_attr(14, 2));

  // Gives column 1 the letters A, B and C from top to bottom, so that the deletion below can be
  // followed.
  format(h, "A");
  layer.vs_putc(h, 0, 1, 2, 7, 1, 'B');
  layer.vs_putc(h, 0, 1, 3, 7, 1, 'C');
  // Deleting two rows within column 1 removes A and B and moves C up to row 1. Columns 2 to 6 are
  // outside the rectangle and stay.
  ASSERT_EQ(layer.vs_delrow(h, 0, 1, 1, 1, 3, 2, 7, 1), 0);  // column 1 only, twice
  EXPECT_EQ(region(2, 2, 6, 3), "C####\n ####\n ####");

  // A zero start in either direction, an end one past the 6 columns or 3 rows, and reversed
  // corners.
  struct Bad {
    int c1, r1, c2, r2;
  } bad[] = {{0, 1, 6, 3}, {1, 0, 6, 3}, {1, 1, 7, 3}, {1, 1, 6, 4}, {3, 1, 2, 3}, {1, 3, 6, 2}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(::testing::Message() << b.c1 << "," << b.r1 << " " << b.c2 << "," << b.r2);
    EXPECT_EQ(layer.vs_fillchar(h, 0, b.c1, b.r1, b.c2, b.r2, '!', 7, 1), kWnBadParams);
    EXPECT_EQ(layer.vs_fillattr(h, 0, b.c1, b.r1, b.c2, b.r2, 7, 1), kWnBadParams);
    EXPECT_EQ(layer.vs_delrow(h, 0, b.c1, b.r1, b.c2, b.r2, 1, 7, 1), kWnBadParams);
  }
  EXPECT_EQ(layer.vs_delrow(h, 0, 1, 1, 6, 3, -1, 7, 1), kWnBadParams);
  // A refused rectangle is not cut to fit: the picture is the same as before the bad calls.
  EXPECT_EQ(region(2, 2, 6, 3), "C####\n ####\n ####");
}

TEST_F(WindowLayerTest, ClearsWorkFromTheCursor) {
  const int h = make_open(1, 1, 3, 6);
  struct Case {
    // All four operations take the handle, the virtual screen and the two colours, which allows
    // one loop over member pointers.
    int (WindowLayer::*clear)(int, int, int, int);
    const char* picture;
  } cases[] = {
      {&WindowLayer::vs_clear_to_eol, "abcdef\nab\nabcdef"},
      {&WindowLayer::vs_clear_to_bol, "abcdef\n   def\nabcdef"},
      {&WindowLayer::vs_clear_to_eos, "abcdef\nab"},
      {&WindowLayer::vs_clear, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    // Each case starts from full rows and a cursor at column 3, row 2. The cell under the cursor
    // is cleared in both directions: to the end of the line leaves ab, to the beginning leaves
    // def.
    for (int r = 1; r <= 3; ++r) layer.vs_puts(h, 0, 1, r, 6, 7, 1, "abcdef");
    layer.vs_locatecur(h, 0, 3, 2);
    ASSERT_EQ((layer.*c.clear)(h, 0, 7, 1), 0);
    EXPECT_EQ(region(2, 2, 6, 3), c.picture);
  }
  // A cursor put out of range through the accessors is refused, not followed.
  layer.set_vs_cursor_column(h, 0, 9);
  EXPECT_EQ(layer.vs_clear_to_eol(h, 0, 7, 1), kWnBadParams);
}

TEST_F(WindowLayerTest, LocateCursorChecksBoundsAndMovesTheScreenCursorOfTheActiveWindow) {
  // A virtual screen of 10 rows and 20 columns, shown at column 5, row 3 through a view of 3 rows
  // and 5 columns that starts at its column 3, row 4.
  const int h = layer.wn_createw(10, 20, 5, 3, 3, 4, 3, 5, 0, kFrameFull, "", "");
  layer.wn_openw(h);
  struct Case {
    int column, row, result;
  } cases[] = {{1, 1, 0},
               {20, 10, 0},
               {21, 1, kWnBadParams},
               {1, 11, kWnBadParams},
               {0, 1, kWnBadParams},
               {1, 0, kWnBadParams},
               {-1, -1, kWnBadParams}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.column << "," << c.row);
    // Puts the cursor at a known place first, so that a refused move can be seen to leave it
    // there.
    layer.vs_locatecur(h, 0, 2, 2);
    EXPECT_EQ(layer.vs_locatecur(h, 0, c.column, c.row), c.result);
    EXPECT_EQ(layer.get_vs_cursor_column(h, 0), c.result == 0 ? c.column : 2);
    EXPECT_EQ(layer.get_vs_cursor_row(h, 0), c.result == 0 ? c.row : 2);
  }
  // The view starts at column 3, row 4 of the virtual screen: its cell (4, 5)
  // is the second text cell of the second text row.
  layer.vs_locatecur(h, 0, 4, 5);
  // Window column, plus one for the frame, plus 4 - 3 for the offset in the view, which gives 7;
  // the row is worked out the same way, with 5 - 4.
  EXPECT_EQ(screen.cursor.column, 5 + 1 + 1);
  EXPECT_EQ(screen.cursor.row, 3 + 1 + 1);
  EXPECT_TRUE(screen.cursor.visible);
  // Outside the view the cursor is hidden; back inside it shows again.
  layer.vs_locatecur(h, 0, 1, 1);
  EXPECT_FALSE(screen.cursor.visible);
  // The view covers columns 3 to 7 and rows 4 to 6, so this is its last cell and still visible.
  layer.vs_locatecur(h, 0, 7, 6);
  EXPECT_TRUE(screen.cursor.visible);
  EXPECT_EQ(screen.cursor.column, 5 + 1 + 4);
  EXPECT_EQ(screen.cursor.row, 3 + 1 + 2);
  // A window that is not active keeps its cursor to itself.
  const int g = make(40, 10, 2, 5);
  layer.vs_locatecur(g, 0, 3, 2);
  EXPECT_EQ(screen.cursor.column, 10);
  EXPECT_EQ(screen.cursor.row, 6);
  // Opening it moves the screen cursor to its virtual-screen cursor.
  layer.wn_openw(g);
  EXPECT_EQ(screen.cursor.column, 40 + 1 + 2);
  EXPECT_EQ(screen.cursor.row, 10 + 1 + 1);
}

TEST_F(WindowLayerTest, ErrorReportForBadParametersToLocateCursor) {
  const int h = make_open(1, 5, 3, 30);
  format(h, "keep me");
  // Copies of the grid and the cursor, to compare with after the report has been shown and
  // removed.
  const Grid before = screen.grid;
  const CursorState cursor_before = screen.cursor;
  int waits = 0;
  std::string shown;
  // Replaces the wait for a key. The callback runs while the report is on the terminal, so the
  // picture has to be taken inside it; afterwards the screen is restored.
  layer.set_error_wait([&] {
    ++waits;
    shown = presented_text();
    EXPECT_EQ(terminal.cursor().row, 2);
    // The prompt in row 2 is 40 characters long, so the cursor waits just behind it.
    EXPECT_EQ(terminal.cursor().column, 41);
  });
  layer.set_error_report(true);
  // Column 31 is one past the 30 columns of the window.
  EXPECT_EQ(layer.vs_locatecur(h, 0, 31, 1), kWnBadParams);
  EXPECT_EQ(waits, 1);
  EXPECT_EQ(shown, golden(R"(
Passed bad parameters to vs_locatecur
Press Ctrl-C to exit, Enter to continue?


┌──────────────────────────────┐
│keep me                       │
│                              │
│                              │
└──────────────────────────────┘)"));
  // Nothing changed: screen memory, cursor and the window's own cursor.
  EXPECT_EQ(screen.grid, before);
  EXPECT_EQ(screen.cursor, cursor_before);
  EXPECT_EQ(layer.get_vs_cursor_column(h, 0), 8);
  // Reporting off: the code alone.
  layer.set_error_report(false);
  EXPECT_EQ(layer.vs_locatecur(h, 0, 31, 1), kWnBadParams);
  EXPECT_EQ(waits, 1);
}

TEST_F(WindowLayerTest, ErrorCodesForHandlesAndVirtualScreens) {
  const int h = make_open(1, 1, 2, 10);
  const int freed = make(20, 1, 1, 5);
  layer.wn_delw(freed);
  // Negative, one past the highest handle, far past it, already deleted, and in range but never
  // created.
  const std::vector<int> bad_handles = {-1, 256, 1000, freed, 200};
  const Grid before = screen.grid;
  for (const int b : bad_handles) {
    SCOPED_TRACE(b);
    EXPECT_EQ(layer.wn_openw(b), kWnBadHandle);
    EXPECT_EQ(layer.wn_closew(b), kWnBadHandle);
    EXPECT_EQ(layer.wn_delw(b), kWnBadHandle);
    EXPECT_EQ(layer.wn_locatew(b, 1, 1), kWnBadHandle);
    EXPECT_EQ(layer.wn_scrollvs(b, 0, 1, 1), kWnBadHandle);
    EXPECT_EQ(layer.wn_togscroll(b, 0, true), kWnBadHandle);
    EXPECT_EQ(layer.vs_format(b, 0, 7, 1, "x"), kWnBadHandle);
    EXPECT_EQ(layer.vs_puts(b, 0, 1, 1, 1, 7, 1, "x"), kWnBadHandle);
    EXPECT_EQ(layer.vs_putc(b, 0, 1, 1, 7, 1, 'x'), kWnBadHandle);
    EXPECT_EQ(layer.vs_locatecur(b, 0, 1, 1), kWnBadHandle);
    EXPECT_EQ(layer.vs_fillattr(b, 0, 1, 1, 1, 1, 7, 1), kWnBadHandle);
    EXPECT_EQ(layer.vs_fillchar(b, 0, 1, 1, 1, 1, 'x', 7, 1), kWnBadHandle);
    EXPECT_EQ(layer.vs_delrow(b, 0, 1, 1, 1, 1, 1, 7, 1), kWnBadHandle);
    EXPECT_EQ(layer.vs_clear(b, 0, 7, 1), kWnBadHandle);
  }
  // This window has only virtual screen 0, so each of these numbers is refused even though the
  // handle is good.
  for (const int s : {1, 9, -1}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(layer.vs_format(h, s, 7, 1, "x"), kWnBadTile);
    EXPECT_EQ(layer.vs_putc(h, s, 1, 1, 7, 1, 'x'), kWnBadTile);
    EXPECT_EQ(layer.vs_locatecur(h, s, 1, 1), kWnBadTile);
    EXPECT_EQ(layer.wn_scrollvs(h, s, 0, 0), kWnBadTile);
    EXPECT_EQ(layer.vs_clear(h, s, 7, 1), kWnBadTile);
  }
  // None of the refused calls may have drawn anything or changed which window is active.
  EXPECT_EQ(screen.grid, before);
  EXPECT_EQ(layer.active_window(), h);

  // The report names the message and the operation.
  std::string shown;
  layer.set_error_wait([&] { shown = presented_text(); });
  layer.set_error_report(true);
  layer.wn_openw(300);
  // Only the first line is compared; the lines below it hold the prompt and the windows.
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "Passed bad window handle to wn_openw");
  layer.vs_format(h, 2, 7, 1, "x");
  EXPECT_EQ(shown.substr(0, shown.find('\n')), "Passed bad tile handle to vs_format");
}

// Each text ends in a preposition, because the report adds the name of the operation after it.
TEST(WindowErrorMessages, OneTextPerCode) {
  EXPECT_EQ(window_error_message(kWnBadHandle), "Passed bad window handle to");
  EXPECT_EQ(window_error_message(kWnBadParams), "Passed bad parameters to");
  EXPECT_EQ(window_error_message(kWnOutOfMemory), "Out of memory in");
  EXPECT_EQ(window_error_message(kWnTooManyWindows), "Exceeded maximum number of allowable windows in");
  EXPECT_EQ(window_error_message(kWnNoSpaceToSplit), "Not enough space in active tile to split in");
}

TEST_F(WindowLayerTest, HandlesAreTheLowestFreeSlotsUpTo256) {
  std::vector<int> handles;
  for (int i = 0; i < kMaxWindows; ++i) handles.push_back(make(1, 1, 1, 1));
  // Handles count up from 0, so 256 windows use 0 to 255.
  for (int i = 0; i < kMaxWindows; ++i) ASSERT_EQ(handles[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(make(1, 1, 1, 1), kWnTooManyWindows);
  // Freed in the order 7, 3 and handed out again as 3, 7: the lowest free slot is taken, not the
  // one freed first.
  layer.wn_delw(7);
  layer.wn_delw(3);
  EXPECT_FALSE(layer.exists(3));
  EXPECT_EQ(make(1, 1, 1, 1), 3);
  EXPECT_EQ(make(1, 1, 1, 1), 7);
  EXPECT_EQ(make(1, 1, 1, 1), kWnTooManyWindows);
}

TEST_F(WindowLayerTest, CreateRefusesNonsense) {
  // Each call has one bad argument: a frame type of 6, then -1 virtual rows, then screen row -3.
  // Zeros are different: they are raised to 1.
  EXPECT_EQ(layer.wn_createw(1, 1, 1, 1, 1, 1, 1, 1, 0, 6, "", ""), kWnBadParams);
  EXPECT_EQ(layer.wn_createw(-1, 1, 1, 1, 1, 1, 1, 1, 0, 5, "", ""), kWnBadParams);
  EXPECT_EQ(layer.wn_createw(1, 1, 1, -3, 1, 1, 1, 1, 0, 5, "", ""), kWnBadParams);
  // The product is ten thousand million cells, more than a 32-bit int can hold, and the answer has
  // to be an error code.
  EXPECT_EQ(layer.wn_createw(100000, 100000, 1, 1, 1, 1, 1, 1, 0, 5, "", ""), kWnOutOfMemory);
  EXPECT_EQ(make(1, 1, 1, 1), 0);  // nothing was taken by the failures
}

TEST_F(WindowLayerTest, DeleteFreesAndUncoversTheScreen) {
  const int a = make_open(1, 1, 1, 5);
  layer.vs_puts(a, 0, 1, 1, 5, 7, 1, "first");
  // Covers part of the word first, so that deleting b has something to uncover.
  const int b = make_open(3, 1, 1, 5);
  ASSERT_EQ(layer.wn_delw(b), 0);
  EXPECT_FALSE(layer.exists(b));
  EXPECT_EQ(layer.active_window(), a);
  EXPECT_EQ(region(1, 1, 10, 3), "┌─────┐\n│first│\n└─────┘");
  const int again = make(30, 1, 1, 5);
  EXPECT_EQ(again, b);
  // The slot is used again but its old content is not.
  EXPECT_EQ(layer.vs_char(again, 0, 1, 1), 0);  // a fresh, blank virtual screen
}

TEST_F(WindowLayerTest, LocateMovesAnOpenWindowAndUncoversItsOldPlace) {
  const int a = make_open(1, 1, 1, 4);
  layer.vs_puts(a, 0, 1, 1, 4, 7, 1, "abcd");
  layer.vs_locatecur(a, 0, 4, 1);
  ASSERT_EQ(layer.wn_locatew(a, 10, 5), 0);
  EXPECT_EQ(screen_text(), golden(R"(




         ┌────┐
         │abcd│
         └────┘)"));
  // The cursor was in column 4, an offset of 3, and keeps that place in the window at its new
  // position.
  EXPECT_EQ(screen.cursor.column, 10 + 1 + 3);  // the cursor moved with the window
  EXPECT_EQ(screen.cursor.row, 6);
  // Moved off the screen, the window is pushed back on it.
  layer.wn_locatew(a, 79, 30);
  // The same limits apply as at creation: 80 - 4 - 1 = 75 and 25 - 1 - 1 = 23.
  EXPECT_EQ(layer.get_column(a), 75);
  EXPECT_EQ(layer.get_row(a), 23);
  // A closed window only changes its position.
  layer.wn_closew(a);
  layer.wn_locatew(a, 1, 1);
  EXPECT_EQ(screen_text(), "");
}

TEST_F(WindowLayerTest, ScrollTheViewAndLetItFollowTheCursor) {
  // Ten virtual rows behind a view of three, so there are seven rows to scroll.
  const int h = layer.wn_createw(10, 4, 1, 1, 1, 1, 3, 4, 0, kFrameFull, "", "");
  layer.wn_openw(h);
  for (int r = 1; r <= 10; ++r) layer.vs_puts(h, 0, 1, r, 4, 7, 1, "r" + std::to_string(r));
  EXPECT_EQ(region(2, 2, 4, 3), "r1\nr2\nr3");
  layer.wn_scrollvs(h, 0, 0, 2);
  EXPECT_EQ(region(2, 2, 4, 3), "r3\nr4\nr5");
  // The first visible row can be at most 10 - 3 + 1 = 8, however far the call asks to go.
  layer.wn_scrollvs(h, 0, 0, 100);  // the view stays on the virtual screen
  EXPECT_EQ(region(2, 2, 4, 3), "r8\nr9\nr10");
  layer.wn_scrollvs(h, 0, 0, -100);
  EXPECT_EQ(region(2, 2, 4, 3), "r1\nr2\nr3");
  // Without scroll-follows the view stays put and the cursor is hidden.
  layer.vs_locatecur(h, 0, 1, 7);
  EXPECT_EQ(region(2, 2, 4, 3), "r1\nr2\nr3");
  EXPECT_FALSE(screen.cursor.visible);
  ASSERT_EQ(layer.wn_togscroll(h, 0, true), 0);
  layer.vs_locatecur(h, 0, 1, 7);
  // The view moves only as far as it must: row 7 becomes the last visible row, so it shows 5 to 7.
  // Going back up to row 2 makes that the first visible row, which gives 2 to 4.
  EXPECT_EQ(region(2, 2, 4, 3), "r5\nr6\nr7");
  EXPECT_TRUE(screen.cursor.visible);
  // Row 7 is the third of the view: 1 + 1 + 2 = 4.
  EXPECT_EQ(screen.cursor.row, 4);
  layer.vs_locatecur(h, 0, 1, 2);
  EXPECT_EQ(region(2, 2, 4, 3), "r2\nr3\nr4");
  EXPECT_EQ(screen.cursor.row, 2);
}

TEST_F(WindowLayerTest, CursorVisibilityAndShape) {
  const int h = make_open(1, 1, 1, 5);
  layer.vs_locatecur(h, 0, 2, 1);
  struct Case {
    int first, last;
    CursorShape shape;
  } cases[] = {{1, 14, CursorShape::kBlock},
               {0, 15, CursorShape::kBlock},
               {6, 7, CursorShape::kNormal},
               {12, 13, CursorShape::kNormal},
               {1, 7, CursorShape::kNormal}};
  for (const Case& c : cases) {
    layer.set_cursor_shape(c.first, c.last);
    EXPECT_EQ(screen.cursor.shape, c.shape) << c.first << ".." << c.last;
    layer.restore_cursor_shape();
    EXPECT_EQ(screen.cursor.shape, CursorShape::kNormal);
  }
  layer.cursor_off();
  EXPECT_FALSE(screen.cursor.visible);
  layer.vs_locatecur(h, 0, 3, 1);  // moving it does not show it
  EXPECT_FALSE(screen.cursor.visible);
  layer.set_cursor_shape(1, 14);
  layer.cursor_on();
  EXPECT_TRUE(screen.cursor.visible);
  // Switching the cursor on also brings back the normal shape, so the block set while it was
  // hidden does not last.
  EXPECT_EQ(screen.cursor.shape, CursorShape::kNormal);
  // The move to column 3 made while the cursor was hidden was kept: 1 + 1 + 2 = 4.
  EXPECT_EQ(screen.cursor.column, 4);
}

TEST_F(WindowLayerTest, FrameTypesNoneAndSingleSideKeepTheGeometry) {
  const int none = layer.wn_createw(1, 3, 1, 1, 1, 1, 1, 3, 0, kFrameNone, "", "");
  layer.vs_clear(none, 0, 7, 1);
  layer.vs_puts(none, 0, 1, 1, 3, 7, 1, "abc");
  layer.wn_openw(none);
  // Frame type 1 draws the top border only.
  const int top = layer.wn_createw(1, 3, 10, 1, 1, 1, 1, 3, 0, 1, "", "");
  layer.vs_puts(top, 0, 1, 1, 3, 7, 1, "xyz");
  layer.wn_openw(top);
  // Without a frame the text still starts one column and one row inside the window, so abc begins
  // in column 2 of row 2. The top border has no corners and runs the full width of 3 + 2 cells.
  EXPECT_EQ(screen_text(), golden(R"(
         ─────
 abc      xyz)"));
}

TEST_F(WindowLayerTest, ModesOutsideTheTextModesAreRefused) {
  EXPECT_EQ(layer.video_mode(), 3);
  // Mode 4 is refused, while 7 and 1 are accepted below.
  EXPECT_EQ(layer.v_smode(4), kWnBadParams);
  EXPECT_EQ(layer.v_smode(7), 0);
  EXPECT_EQ(layer.video_mode(), 7);
  // 40-column modes place windows on 40 columns.
  ASSERT_EQ(layer.v_smode(1), 0);
  const int h = make(30, 1, 1, 20);
  // Asked for column 30, but the limit is worked out from 40 columns: 40 - 20 - 1 = 19.
  EXPECT_EQ(layer.get_column(h), 40 - 20 - 1);
}

}  // namespace
}  // namespace jcalc::screen::testing
