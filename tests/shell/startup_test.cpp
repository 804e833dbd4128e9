#include "shell/startup.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "screen/screen_fixture.h"
#include "shell/first_screen.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using screen::testing::grid_text;
using testing::ShellFixture;

// The attributes of a grid as a picture, one letter per cell.
std::string attr_picture(const screen::Grid& grid, const std::map<std::uint8_t, char>& legend) {
  std::string out;
  for (int r = 1; r <= screen::kScreenRows; ++r) {
    for (int c = 1; c <= screen::kScreenCols; ++c) {
      const auto it = legend.find(grid.at(c, r).attr);
      out += it == legend.end() ? '?' : it->second;
    }
    if (r < screen::kScreenRows) out += '\n';
  }
  return out;
}

// a: active frame and labels 14 on 1; i: inactive frame 7 on 0; t: text 7 on 1.
const std::map<std::uint8_t, char> kLegend = {
    {make_attr(14, 1), 'a'}, {make_attr(7, 0), 'i'}, {make_attr(7, 1), 't'}};

constexpr const char* kFirstScreenAttrs = R"(
iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii
itttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttti
itttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttti
iiiiiiiiiiiiiiiiiiaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaiiiiiiiiiiiiiiiiii
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
atttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttta
aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa
)";

// Start-up hands F8 to the loop. With only the loop's own actions bound (as
// here) F8 does nothing, so this is the main key loop's screen waiting in the
// ResultWindow; the workbench binds calculator mode, whose first screen the
// calculator tests check.
TEST(Startup, FirstScreenShowsTheEditAndResultWindows) {
  ShellFixture f;
  EXPECT_EQ(f.first_code, code::kF8);
  f.run_until_keys_end();
  ASSERT_FALSE(f.terminal.frames.empty());
  const screen::Grid& shown = f.terminal.frames.back();
  EXPECT_EQ(grid_text(shown), golden(testing::kFirstScreen));
  EXPECT_EQ(attr_picture(shown, kLegend), golden(kFirstScreenAttrs));
  // The cursor waits in the ResultWindow's first text cell.
  const screen::CursorState& cursor = f.terminal.cursors.back();
  EXPECT_EQ(cursor.column, 2);
  EXPECT_EQ(cursor.row, 6);
  EXPECT_TRUE(cursor.visible);
}

TEST(Startup, FixedWindowsGetTheirHandlesPlacesAndStates) {
  ShellFixture f;
  struct Case {
    WindowSlot slot;
    int handle;
    int column, row;  // where the frame's top-left corner came to rest
    int height, width;
    bool closed;
  };
  const Case cases[] = {
      {WindowSlot::kEditWindow, 0, 1, 1, 2, 78, false},
      {WindowSlot::kConfirmWindow, 1, 10, 2, 1, 51, true},
      {WindowSlot::kCalcErrorWindow, 2, 1, 1, 1, 58, true},
      {WindowSlot::kCalculatorMark, 3, 67, 1, 1, 12, true},
      {WindowSlot::kResultWindow, 4, 1, 5, 19, 78, false},     // asked for at row 6
      {WindowSlot::kEditorHelpWindow, 5, 1, 5, 19, 78, true},  // asked for at 2, 7
      {WindowSlot::kKeyHelpWindow, 6, 1, 5, 19, 78, true},
      {WindowSlot::kGeneralHelpWindow, 7, 1, 5, 19, 78, true},
      {WindowSlot::kPlotTypeMenu, 8, 35, 13, 4, 8, true},  // widest item + 3
      {WindowSlot::kErrorWindow, 9, 10, 7, 1, 58, true},
      {WindowSlot::kMessageWindow, 10, 10, 4, 1, 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    ASSERT_EQ(f.handle(c.slot), c.handle);
    EXPECT_EQ(f.layer.get_column(c.handle), c.column);
    EXPECT_EQ(f.layer.get_row(c.handle), c.row);
    EXPECT_EQ(f.layer.get_height(c.handle), c.height);
    EXPECT_EQ(f.layer.get_width(c.handle), c.width);
    EXPECT_EQ(f.layer.get_closed(c.handle), c.closed);
    // Every 19-row window ends on the screen's last row.
    if (c.height == 19) {
      EXPECT_EQ(c.row + c.height + 1, 25);
    }
  }
  EXPECT_FALSE(f.layer.exists(11));  // nothing else was created
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
}

TEST(Startup, ClosedWindowsHoldTheirTextsAndColours) {
  ShellFixture f;
  struct Case {
    WindowSlot slot;
    std::string text;  // row 1 of the virtual screen
    std::uint8_t attr;
  };
  const Case cases[] = {
      {WindowSlot::kConfirmWindow, " Jūs tiešām vēlaties pārtraukt darbu ?  j/n", make_attr(15, 5)},
      {WindowSlot::kCalculatorMark, " Calculator", make_attr(15, 5)},
      {WindowSlot::kMessageWindow, "", make_attr(15, 5)},
      // The help windows hold their texts from the start, title line first.
      {WindowSlot::kKeyHelpWindow, "   Palīdzība: galvenā loga taustiņi", make_attr(7, 1)},
      {WindowSlot::kGeneralHelpWindow, "   Справка: ввод математических выражений", make_attr(7, 1)},
      {WindowSlot::kEditWindow, "", make_attr(7, 1)},
  };
  for (const Case& c : cases) {
    const int h = f.handle(c.slot);
    SCOPED_TRACE(h);
    EXPECT_EQ(f.vs_row(h, 1), c.text);
    // The whole virtual screen, question and blanks alike, is in the colours.
    EXPECT_TRUE(f.vs_has_attr(h, c.attr));
  }
}

TEST(Startup, CalculatorMarkShowsItsLabelWhenOpened) {
  ShellFixture f;
  f.layer.wn_openw(f.handle(WindowSlot::kCalculatorMark));
  EXPECT_EQ(grid_region(f.screen.grid, 67, 1, 14, 3), golden(R"(
┌────────────┐
│ Calculator │
└─◄─┘ ESC F1─┘
)"));
  EXPECT_EQ(f.screen.grid.at(69, 3).attr, make_attr(14, 1));  // label
  EXPECT_EQ(f.screen.grid.at(67, 1).attr, make_attr(14, 1));  // active frame
  EXPECT_EQ(f.screen.grid.at(69, 2).attr, make_attr(15, 5));  // text
}

TEST(Startup, ErrorWindowsCarryTheirTitleAndLabel) {
  ShellFixture f;
  f.layer.wn_openw(f.handle(WindowSlot::kErrorWindow));
  // Frame at 10, 7: title from the third frame column, label centred in 58 columns.
  EXPECT_EQ(grid_region(f.screen.grid, 10, 7, 60, 1),
            "┌─ Error ! ────────────────────────────────────────────────┐");
  EXPECT_EQ(grid_region(f.screen.grid, 10, 9, 60, 1),
            "└──────────────────────── Error ! ─────────────────────────┘");
}

TEST(Startup, AdapterKindNamesTheGraphicsDriverAndCode) {
  struct Case {
    AdapterKind kind;
    std::string_view driver;
    int graphics_code;
  };
  const Case cases[] = {
      {AdapterKind::kCga, "/haloibm.dev/", 1},
      {AdapterKind::kEga, "/haloibme.dev/", 4},
      {AdapterKind::kMcga, "/haloibmv.dev/", 7},
      {AdapterKind::kHercules, "/haloherc.dev/", 0},
      {AdapterKind::kVga, "", 0},
  };
  for (const Case& c : cases) {
    ShellFixture f(StartupOptions{c.kind});
    EXPECT_EQ(f.workbench.state.graphics_driver, c.driver);
    EXPECT_EQ(f.workbench.state.graphics_code, c.graphics_code);
  }
  // An adapter field with no driver of its own (monochrome, or unknown) names none.
  for (int field : {1, 0, 16, 64}) {
    EXPECT_TRUE(graphics_driver_for(field).driver.empty()) << field;
    EXPECT_EQ(graphics_driver_for(field).graphics_code, 0) << field;
  }
  EXPECT_EQ(ShellFixture().workbench.state.graphics_code, 7);  // mcga is the default
}

TEST(Startup, AdapterNamesReadInEitherCase) {
  EXPECT_EQ(adapter_kind_from_name("hercules"), AdapterKind::kHercules);
  EXPECT_EQ(adapter_kind_from_name("MCGA"), AdapterKind::kMcga);
  EXPECT_EQ(adapter_kind_from_name("Vga"), AdapterKind::kVga);
  EXPECT_EQ(adapter_kind_from_name("vg"), std::nullopt);
  EXPECT_EQ(adapter_kind_from_name("vgax"), std::nullopt);
  EXPECT_EQ(adapter_kind_from_name(""), std::nullopt);
}

TEST(Startup, StateStartsAtItsStartValues) {
  ShellFixture f;
  ShellState& s = f.workbench.state;
  // Dirty every field start-up sets, then start up again on the same state.
  s.key = 5;
  s.current_slot = s.files_menu_item = s.slot_menu_item = s.load_pick = s.delete_pick = 9;
  s.settings_row = s.package_menu_selection = s.plot_type_item = s.edit_cursor = 9;
  s.evaluating_all = s.error_window_shown = s.calc_error_shown = true;
  expr::ExpressionWorkspace& ws = f.workbench.workspace;
  ws.variables[0] = {1.0f, 2.0f};
  ws.variables[50] = {-3.0f, 0.5f};
  expr::set_text(ws, "a*b=c");
  screen::Screen screen2;
  screen::WindowLayer layer2(screen2);
  ShellContext context2{f.workbench, layer2, f.keyboard};
  EXPECT_EQ(run_startup(context2, {}), code::kF8);
  EXPECT_EQ(s.key, code::kF8);
  for (std::int16_t v : {s.current_slot, s.files_menu_item, s.slot_menu_item, s.load_pick, s.delete_pick,
                         s.settings_row, s.package_menu_selection, s.plot_type_item}) {
    EXPECT_EQ(v, 1);
  }
  EXPECT_EQ(s.edit_cursor, 0);
  EXPECT_FALSE(s.evaluating_all);
  EXPECT_FALSE(s.error_window_shown);
  EXPECT_FALSE(s.calc_error_shown);
  // All 51 variables are 0 + j0; the text is 160 blanks of length 0.
  for (const expr::ComplexValue& v : ws.variables) EXPECT_EQ(v, (expr::ComplexValue{0.0f, 0.0f}));
  EXPECT_EQ(ws.text_length, 0);
  EXPECT_EQ(std::string_view(ws.text.data(), expr::kTextCapacity), std::string(160, ' '));
}

}  // namespace
}  // namespace jcalc::shell
