#include "shell/package_key.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/handlers.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::region_has_attr;
using testing::ShellFixture;

// F4 in the main key loop runs the package with the Workbench's tables: the
// roots of 2 - 3p + p^2 land in the ResultWindow under the digits setting, the
// menu opens on the program used last, and the loop goes on in the ResultWindow.
TEST(PackageKey, F4RunsThePackageOnTheWorkbenchAndKeepsTheMenuSelection) {
  ShellFixture f;
  f.workbench.settings.digits = 6;
  f.keys.add({key::kEsc});  // leave calculator mode for the main key loop
  f.keys.add({key::f(4), key::kDown, key::kDown, key::kEnter}).type("2 -3 1").add({key::kEnter});
  f.keys.add({key::f(4), key::kEsc});
  MainLoop loop(f.context, workbench_handlers());
  f.run_until_keys_end(loop);

  const int result = f.handle(WindowSlot::kResultWindow);
  bool found = false;
  for (int row = 1; row <= 19; ++row) found |= f.vs_row(result, row) == " p1=1.00000 p2=2.00000";
  EXPECT_TRUE(found) << "the roots in 6 digits in the ResultWindow";
  EXPECT_EQ(f.workbench.state.package_menu_selection, -3);
  EXPECT_TRUE(f.workbench.package.visited(package::ProgramItem::kPolynomialRoots));
  EXPECT_EQ(
      package::line_text(f.workbench.package.text(package::ProgramItem::kPolynomialRoots)[0]).substr(0, 6),
      "2 -3 1");
  // The second F4 opened on " Polinoma saknes " (menu text row 11, columns
  // 31..68): the picture at its ESC, the next-to-last key read.
  ASSERT_GE(f.terminal.frames.size(), 2u);
  const screen::Grid& second_menu = f.terminal.frames[f.terminal.frames.size() - 2];
  EXPECT_NE(screen::testing::grid_region(second_menu, 30, 8, 40, 1).find("Programas"), std::string::npos);
  EXPECT_TRUE(region_has_attr(second_menu, 31, 11, 38, 1, make_attr(0, 7)));
  // Back in the main loop: the ResultWindow is the active window again.
  EXPECT_EQ(f.layer.active_window(), result);
}

TEST(PackageKey, TheSettingsTheProgramsReadComeFromTheWorkbench) {
  Workbench wb;
  wb.settings.digits = 5;
  wb.settings.printer_type = 2;
  wb.settings.background = '1';
  wb.settings.line_thickness = 3;
  wb.settings.graph_type = 1;
  wb.state.graphics_code = 4;
  const package::PackageSettings s = package_settings(wb);
  EXPECT_EQ(s.digits, 5);
  EXPECT_EQ(s.printer_type, 2);
  EXPECT_EQ(s.graphics_code, 4);
  EXPECT_EQ(s.plot.background, plot::Background::kWhite);
  EXPECT_EQ(s.plot.line_thickness, 3);
  EXPECT_EQ(s.plot.graph_type, 1);
  wb.settings.background = '0';
  EXPECT_EQ(package_settings(wb).plot.background, plot::Background::kBlack);
}

}  // namespace
}  // namespace jcalc::shell
