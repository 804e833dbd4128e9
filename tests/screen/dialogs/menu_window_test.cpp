#include "screen/dialogs/menu_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialog_test_support.h"

namespace jcalc::screen::testing {
namespace {

// The Files menu: three 11-character items; width 14 (item + 3) beats the
// title (7) and the label (13). At column 9, row 8 its frame covers columns 9
// to 24 and rows 8 to 12; the items start at screen column 12.
class MenuWindowTest : public DialogTest {
 protected:
  std::vector<std::string> items = cp_lines({"Load       ", "Save as ...", "Delete     "});
  std::string title = text::cp(" Files ");
  std::string label = text::cp(" ◄─┘ or  ESC ");
  DialogLayout layout{9, 8, kColours, title, label};

  int create() { return menu_window_create(layer, items, layout); }
  int run(int h, int current, int last_item, KeepOpen keep) {
    return menu_window_run(layer, keyboard, h, current, 9, 8, last_item, keep, kColours);
  }
  // The menu row of item k, as screen cells 10..23.
  ::testing::AssertionResult row_has(int item, std::uint8_t a) const {
    return has_attr(10, 8 + item, 14, 1, a);
  }
};

TEST_F(MenuWindowTest, CreatedClosedWithTheDoubleFrameAndItemsAtColumnThree) {
  const std::string before = screen_text();
  const int h = create();
  ASSERT_GE(h, 0);
  EXPECT_TRUE(layer.get_closed(h));
  EXPECT_EQ(screen_text(), before);  // nothing shows while closed
  EXPECT_EQ(layer.get_width(h), 14);
  EXPECT_EQ(layer.get_height(h), 3);
  EXPECT_EQ(layer.default_frame(), FrameSet::kSingle);

  keys.add({key::kEsc});
  EXPECT_EQ(run(h, 1, 3, KeepOpen::kYes), -1);
  EXPECT_EQ(region(9, 8, 16, 5), golden(R"(
╔═ Files ══════╗
║  Load        ║
║  Save as ... ║
║  Delete      ║
╚═ ◄─┘ or  ESC═╝)"));
  // Item cells carry the text colours, the frame the dialog's active attribute.
  EXPECT_TRUE(row_has(2, kDialogText));
  EXPECT_TRUE(has_attr(9, 8, 1, 1, kDialogFrameAttr));
  EXPECT_TRUE(row_has(1, kHighlight));  // kept open: the highlight stays
  EXPECT_EQ(layer.active_frame_attr(), kActiveFrame);
  EXPECT_EQ(layer.default_frame(), FrameSet::kSingle);
}

TEST_F(MenuWindowTest, RunResults) {
  struct Case {
    const char* name;
    int current;
    int last_item;
    std::vector<key::Word> keys;
    int result;
  };
  const std::vector<Case> cases = {
      {"ENTER on the current item", 2, 3, {key::kEnter}, 2},
      {"UP on item 1 wraps to 3", 1, 3, {key::kUp, key::kEnter}, 3},
      {"DOWN on item 3 wraps to 1", 3, 3, {key::kDown, key::kEnter}, 1},
      {"ESC on item 2", 2, 3, {key::kEsc}, -2},
      {"F1 on item 2", 2, 3, {key::f(1)}, 0x3B02},
      {"PGDN goes to the caller's last item", 1, 2, {key::kPgDn, key::kEnter}, 2},
      {"PGUP goes to item 1", 3, 3, {key::kPgUp, key::kEsc}, -1},
      {"other keys are ignored",
       2,
       3,
       {key::for_char('x'), key::kLeft, key::kTab, key::f(2), key::kHome, key::kEnter},
       2},
      {"keypad ENTER is ENTER", 3, 3, {key::kKeypadEnter}, 3},
      {"a current item beyond the rows is clamped", 7, 3, {key::kEnter}, 3},
  };
  const int h = create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const key::Word w : c.keys) keys.add({w});
    EXPECT_EQ(run(h, c.current, c.last_item, KeepOpen::kNo), c.result);
    EXPECT_EQ(keys.remaining(), 0u);
    EXPECT_TRUE(layer.get_closed(h));
    expect_layer_restored();
  }
}

TEST_F(MenuWindowTest, HighlightMovesWithTheItem) {
  const int h = create();
  keys.add({key::kDown});
  EXPECT_THROW(run(h, 1, 3, KeepOpen::kNo), InputEnded);
  // As the user saw it while waiting for the next key: item 2 highlighted over
  // the full width, item 1 back in the text colours, the cursor hidden, the
  // frame in the dialog's attribute.
  const Grid& seen = terminal.grid();
  EXPECT_TRUE(region_has_attr(seen, 10, 10, 14, 1, kHighlight));
  EXPECT_TRUE(region_has_attr(seen, 10, 9, 14, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 10, 11, 14, 1, kDialogText));
  EXPECT_TRUE(region_has_attr(seen, 9, 8, 16, 1, kDialogFrameAttr));
  EXPECT_FALSE(terminal.cursor().visible);
  // Unwinding put the frame attributes back.
  EXPECT_EQ(layer.active_frame_attr(), kActiveFrame);
}

TEST_F(MenuWindowTest, ClosingRemovesTheHighlightAndShowsTheCursor) {
  const int h = create();
  keys.add({key::kDown, key::kEnter});
  EXPECT_EQ(run(h, 1, 3, KeepOpen::kNo), 2);
  EXPECT_EQ(layer.vs_attr(h, 0, 1, 2), kDialogText);
  EXPECT_EQ(layer.vs_attr(h, 0, 14, 2), kDialogText);
  EXPECT_EQ(region(9, 8, 16, 5), "");
  EXPECT_TRUE(screen.cursor.visible);
  expect_layer_restored();

  // Runs again on the same window, at another place.
  keys.add({key::kEnter});
  EXPECT_EQ(menu_window_run(layer, keyboard, h, 3, 40, 15, 3, KeepOpen::kYes, kColours), 3);
  EXPECT_EQ(region(40, 15, 16, 5), golden(R"(
╔═ Files ══════╗
║  Load        ║
║  Save as ... ║
║  Delete      ║
╚═ ◄─┘ or  ESC═╝)"));
  EXPECT_TRUE(has_attr(41, 18, 14, 1, kHighlight));
}

TEST_F(MenuWindowTest, SizeRuleTakesTheLongestOfItemTitleAndLabel) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string title;
    std::string label;
    int width;
  };
  const std::vector<Case> cases = {
      {"item + 3", {"ab", "abcdef"}, "", "", 9},
      {"title", {"ab"}, "a long title", "", 12},
      {"label", {"ab"}, "t", "label text", 10},
      {"an item ends at its terminator", {std::string("abc\0zzzzzzzz", 12)}, "", "", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dialog_width(c.items, c.title, c.label), c.width);
  }
  // An empty menu is one row with no item.
  const int h = menu_window_create(layer, std::span<const std::string>(), layout);
  ASSERT_GE(h, 0);
  EXPECT_EQ(layer.get_height(h), 1);
}

}  // namespace
}  // namespace jcalc::screen::testing
