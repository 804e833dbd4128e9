/*
 * Runs the package menu on scripted keys and checks the pictures it shows and the selection it
 * hands back. The selection goes in and comes out through one variable: it picks the item the menu
 * opens on, and afterwards holds the item number when a program was left by ESC in its editor, or
 * minus the item when ESC closed the menu itself. The highlighted item is recognised by its
 * colours, since the text of the menu is the same whichever item is current. Pictures are numbered
 * across all runs of one rig, so a test that runs the package twice has to remember how many keys
 * the first run read.
 */
#include "package/package_menu.h"
#include "package/screens/package_programs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/screens/package_rig.h"
#include "screen/screen_fixture.h"

namespace jcalc::package {
namespace {

using screen::make_attr;
using screen::testing::region_has_attr;
using testing::golden;
using testing::grid_region;
using testing::grid_text;
using testing::PackageRig;
namespace key = screen::key;

// The menu window: frame at column 30, row 8; items on rows 9 to 16, text
// columns 31 to 68.
constexpr int kFirstItemRow = 9;
constexpr int kTextColumn = 31;
constexpr int kTextWidth = 38;

// Which item a picture shows highlighted (0 on 7), 0 when none.
int highlighted_item(const screen::Grid& grid) {
  // The whole width must carry the highlight for an item to count. Item 3, for example, is looked
  // for on row 9 + 3 - 1 = 11.
  for (int k = 1; k <= kProgramCount; ++k) {
    if (region_has_attr(grid, kTextColumn, kFirstItemRow + k - 1, kTextWidth, 1, make_attr(0, 7))) return k;
  }
  return 0;
}

// The rig's selection starts at 1, so the first picture has item 1 highlighted; ESC then lets
// run() return.
TEST(PackageMenu, ShowsTheEightTitlesWithItsFrameTexts) {
  PackageRig rig;
  rig.keys.add({key::kEsc});
  EXPECT_TRUE(rig.run());
  const std::string menu = grid_region(rig.at_key(1), 30, 8, 40, 10);
  EXPECT_EQ(menu, golden(R"(
╔═ Programas ══════════════════════════╗
║   Vienādojumu sistēmas atrisinājums  ║
║   Harmoniskā analīze                 ║
║   Polinoma saknes                    ║
║   Izvēršanas teorēma                 ║
║   Trapeču metode                     ║
║   Stacionāra elektriskā ķēde         ║
║   Pārejas process sazarotā ķēdē      ║
║   Grafiks                            ║
╚══════   ◄─┘  or   ESC  or  F1  ══════╝
)"));
  EXPECT_EQ(highlighted_item(rig.at_key(1)), 1);
}

// The same number serves as the highlighted item and, negated, as the selection expected after
// ESC.
struct MenuCase {
  std::string name;
  // May be an item, minus an item, or kMenuHelp plus an item; the menu opens on that item in all
  // three forms.
  std::int16_t selection;       // MenuSelection handed in
  std::vector<key::Word> keys;  // then ESC
  int highlighted;              // the item highlighted when ESC is awaited
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuKeys : public ::testing::TestWithParam<MenuCase> {};

// ESC is the last key of the script, so the picture numbered keys_read() is the menu after all the
// case's keys have taken effect.
TEST_P(MenuKeys, MoveTheHighlightAndEscHandsBackMinusTheItem) {
  const MenuCase& c = GetParam();
  PackageRig rig;
  rig.selection = c.selection;
  for (const key::Word w : c.keys) rig.keys.add({w});
  rig.keys.add({key::kEsc});
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(highlighted_item(rig.at_key(rig.keys_read())), c.highlighted);
  EXPECT_EQ(rig.selection, -c.highlighted);
  // ESC closes the menu window.
  EXPECT_EQ(grid_region(rig.screen.grid, 30, 8, 40, 10).find("Programas"), std::string::npos);
}

// In OtherKeysAreIgnored, x and F2 leave the highlight on item 2 and Down moves it to 3, which
// also shows that the menu goes on reading after a key it ignores.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuKeys,
    ::testing::Values(MenuCase{"OpensOnTheItemOfAnEnter", 3, {}, 3},
                      MenuCase{"OpensOnTheItemOfAnEsc", -5, {}, 5},
                      MenuCase{"OpensOnTheItemOfAnF1", kMenuHelp + 4, {}, 4},
                      MenuCase{"PgDnGoesToGrafiks", 2, {key::kPgDn}, 8},
                      MenuCase{"PgUpGoesToTheFirstItem", 6, {key::kPgUp}, 1},
                      MenuCase{"UpWrapsFromTheFirstToTheLast", 1, {key::kUp}, 8},
                      MenuCase{"DownWrapsFromTheLastToTheFirst", 8, {key::kDown}, 1},
                      MenuCase{"OtherKeysAreIgnored", 2, {key::for_char('x'), key::f(2), key::kDown}, 3}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// Starting from item 1, two Downs reach item 3. Its editor opens without a count prompt, so the
// ESC after ENTER is read by the editor and not by the menu.
TEST(PackageMenu, OpensOnTheProgramUsedLastAtTheNextF4) {
  PackageRig rig;
  // ENTER on " Polinoma saknes ", ESC in its editor: back to the main loop.
  rig.keys.add({key::kDown, key::kDown, key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.selection, 3);
  // Four keys have been read by now, so picture before + 1 is the first one of the second run.
  const std::size_t before = rig.keys_read();
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(highlighted_item(rig.at_key(before + 1)), 3);
  // This ESC was read in the menu, so the same item comes back negated.
  EXPECT_EQ(rig.selection, -3);
}

// ESC directly after F1 closes the menu. Had a help page opened, ESC would have been spent on it
// and the second picture would differ from the first.
TEST(PackageMenu, F1OnPolinomaSaknesRedrawsTheMenuOnTheSameItemWithoutHelp) {
  PackageRig rig;
  rig.selection = 3;
  rig.keys.add({key::f(1), key::kEsc});
  ASSERT_TRUE(rig.run());
  // The second key is awaited on the same picture as the first: the menu, item 3.
  EXPECT_EQ(grid_text(rig.at_key(2)), grid_text(rig.at_key(1)));
  EXPECT_EQ(highlighted_item(rig.at_key(2)), 3);
  EXPECT_EQ(rig.selection, -3);
}

// Three keys, three pictures: the menu waiting for F1, the help page waiting for a key, and the
// menu again waiting for ESC.
TEST(PackageMenu, F1OnTheLinearSystemsShowsItsHelpThenTheMenuAgain) {
  PackageRig rig;
  rig.keys.add({key::f(1), key::for_char(' '), key::kEsc});
  ASSERT_TRUE(rig.run());
  // The page covers the full 80 columns and rows 4 to 25, hiding the menu while it is open.
  EXPECT_EQ(grid_region(rig.at_key(2), 1, 4, 80, 22), golden(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│     Lai atrisinātu algebrisku vienādojumu sistēmu ar reāliem vai kompleksiem │
│ koefficientiem jāievada vienādojumu skaits un paplašināto koefficientu matri-│
│cu.                                                                           │
│   Piemēram, 3 vienādojumu sistēmai                                           │
│                                                                              │
│        2x1 +(3-j3)x2 = 100-j50                                               │
│        -j5x1 -20x2 +3x3 = 0                                                  │
│        x2 -(5+j6)x3 = 30<-150                                                │
│                                                                              │
│paplašinātā koefficientu matrica:                                             │
│                                                                              │
│         2   3-j3    0     100-j50                                            │
│         -j5  -20    3     0                                                  │
│         0     1   -5-j6   30<-150                                            │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
)"));
  // After a key the help is gone and the menu is back on item 1.
  EXPECT_EQ(grid_text(rig.at_key(3)), grid_text(rig.at_key(1)));
  EXPECT_EQ(highlighted_item(rig.at_key(3)), 1);
}

// Calls run_package directly because rig.run() offers no way to pass an altered program table.
TEST(PackageMenu, AnItemWithoutAProgramShowsTheMenuAgain) {
  PackageRig rig;
  // A local copy, so the entries replaced below stay changed for this test only. Item k is at
  // index k - 1.
  ProgramTable programs = package_programs();
  int runs = 0;
  programs[1].run = [&runs](PackageContext&) {
    ++runs;
    return ProgramEnd::kMenu;
  };
  // A default-made entry has no program to run, so ENTER on item 6 must leave the menu open.
  programs[5] = PackageProgram{};
  // Item 2 hands back to the menu; item 6 has no program: the menu stays.
  rig.keys.add({key::kDown, key::kEnter, key::kPgDn, key::kUp, key::kUp, key::kEnter, key::kEsc});
  // Running out of keys is reported as a failure with its own message, and the checks below still
  // run.
  try {
    run_package(rig.context, rig.selection, programs);
  } catch (const screen::InputEnded&) {
    ADD_FAILURE() << "the package did not end on ESC";
  }
  // Exactly one run shows that ENTER on item 6 did not start the program of item 2 again.
  EXPECT_EQ(runs, 1);
  // After the stub the menu is on item 2; PgDn goes to 8 and two Ups lead to 6, where ENTER
  // changes nothing and ESC is awaited.
  EXPECT_EQ(highlighted_item(rig.at_key(rig.keys_read())), 6);
  EXPECT_EQ(rig.selection, -6);
}

}  // namespace
}  // namespace jcalc::package
