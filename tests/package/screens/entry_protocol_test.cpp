// The entry protocol of the package programs on the screen: the count prompt,
// the error exit with its message box and re-entry on the bad number, a failed
// computation that keeps the text, and the typed texts that outlive the package.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/core/input_error.h"
#include "package/package_menu.h"
#include "package/screens/package_rig.h"
#include "screen/screen_fixture.h"

namespace jcalc::package {
namespace {

using testing::golden;
using testing::grid_region;
using testing::grid_text;
using testing::message_row;
using testing::PackageRig;
namespace key = screen::key;

TEST(ErrorExit, ABadNumberInLine3Column12IsReportedAndTheEditorReopensOnIt) {
  PackageRig rig;
  testing::type_a_bad_number_in_line_3_column_12(rig.keys);
  ASSERT_TRUE(rig.run());

  const std::size_t box = rig.key_showing("kļūda");
  ASSERT_NE(box, 0u);
  const std::string pieces =
      text::utf8(text::cp(" kļūda") + " 3" + text::cp(".rindā ") + "12" + text::cp(".kolonā"));
  EXPECT_EQ(message_row(rig.at_key(box)), pieces);
  EXPECT_EQ(message_row(rig.at_key(box)), text::utf8(bad_number_text(3, 12)));
  // The message box stands over the editor, which still shows the text.
  EXPECT_NE(grid_text(rig.at_key(box)).find("1 2 3      x"), std::string::npos);

  // The next key is awaited in the reopened editor, the cursor on line 3,
  // column 12 (the window's frame at column 3, row 5), with no count asked.
  const std::size_t reopened = box + 1;
  EXPECT_EQ(rig.cursor_at_key(reopened).column, 3 + 12);
  EXPECT_EQ(rig.cursor_at_key(reopened).row, 5 + 3);
  EXPECT_EQ(message_row(rig.at_key(reopened)).find("kļūda"), std::string::npos);
  EXPECT_EQ(grid_text(rig.at_key(reopened)).find("skaitu"), std::string::npos);
  // The editor's title is built with the count.
  EXPECT_NE(
      grid_text(rig.at_key(reopened)).find(" Ievadiet paplašināto 3   vienādojumu koeficientu matricu "),
      std::string::npos);
  EXPECT_EQ(rig.typed_line(ProgramItem::kLinearSystems, 3), "1 2 3      x");
  EXPECT_EQ(rig.state.cursor, (EditorCursor{3, 12}));
  EXPECT_EQ(rig.state.reentry, 0);  // cleared when the program was left
}

TEST(ErrorExit, ASingularSystemShowsItsMessageAndKeepsTheTextAsItWas) {
  PackageRig rig;
  rig.keys.add({key::kEnter}).type("2").add({key::kEnter});
  rig.keys.type("1 1 2").add({key::kDown}).type("2 2 4");
  rig.keys.add({key::kEnter, key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::size_t box = rig.key_showing("nav atrisinājuma");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(message_row(rig.at_key(box)), "  vienādojumu sistēmai nav atrisinājuma !");
  EXPECT_EQ(rig.typed_line(ProgramItem::kLinearSystems, 1), "1 1 2");
  EXPECT_EQ(rig.typed_line(ProgramItem::kLinearSystems, 2), "2 2 4");
  // Re-entered: the editor again, the cursor where the user left it.
  EXPECT_NE(grid_text(rig.at_key(box + 1)).find("2 2 4"), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(box + 1).column, 3 + 6);
  EXPECT_EQ(rig.cursor_at_key(box + 1).row, 5 + 2);
  EXPECT_TRUE(rig.result_rows().empty());
}

TEST(ErrorExit, TheExpansionMessageCountsFromTheFirstEditableColumnTheCursorDoesNot) {
  PackageRig rig;
  rig.selection = 4;
  rig.keys.add({key::kEnter}).type("1").add({key::kDown}).type("1 1 x");
  rig.keys.add({key::kEnter, key::for_char(' '), key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::size_t box = rig.key_showing("kļūda");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(message_row(rig.at_key(box)), text::utf8(bad_number_text(2, 5)));
  EXPECT_EQ(rig.cursor_at_key(box + 1).column, 3 + 11);
  EXPECT_EQ(rig.cursor_at_key(box + 1).row, 5 + 2);
}

TEST(CountPrompt, BlankIsAskedAgainAnOutOfRangeCountIsRefusedANegativeOneGoesBackToTheMenu) {
  PackageRig rig;
  rig.keys.add({key::kEnter, key::kEnter});  // item 1; a blank count
  rig.keys.type("25").add({key::kEnter});    // more than the 20 lines
  rig.keys.add({key::for_char(' ')});        // the message box
  rig.keys.add({key::kBackspace, key::kBackspace});
  rig.keys.type("0").add({key::kEnter, key::for_char(' ')});
  rig.keys.add({key::kBackspace}).type("-1").add({key::kEnter});  // back to the menu
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(grid_region(rig.at_key(2), 10, 2, 40, 3), golden(R"(
┌────────────────────────────────┐
│Ievadiet vienādojumu skaitu     │
└────────────────────────────────┘
)"));
  // The blank field was asked for again in the same prompt.
  EXPECT_EQ(grid_region(rig.at_key(3), 10, 2, 40, 3), grid_region(rig.at_key(2), 10, 2, 40, 3));
  const std::size_t refused = rig.key_showing("skaitam");
  ASSERT_NE(refused, 0u);
  EXPECT_EQ(message_row(rig.at_key(refused)), "  skaitam jābūt no 1 līdz 20 !");
  EXPECT_NE(rig.key_showing("skaitam", refused + 1), 0u);  // 0 is refused too
  // ESC was read in the menu, which is back on item 1.
  EXPECT_NE(grid_text(rig.at_key(rig.keys_read())).find("Programas"), std::string::npos);
  EXPECT_EQ(rig.selection, -1);
  EXPECT_FALSE(rig.state.visited(ProgramItem::kPolynomialRoots));
  EXPECT_TRUE(rig.state.visited(ProgramItem::kLinearSystems));
}

TEST(CountPrompt, EscReturnsToTheMainLoop) {
  PackageRig rig;
  rig.selection = 5;
  rig.keys.add({key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.selection, 5);
  EXPECT_NE(grid_text(rig.at_key(2)).find("Ievadiet trapeču skaitu"), std::string::npos);
  EXPECT_EQ(grid_text(rig.screen.grid).find("Ievadiet trapeču skaitu"), std::string::npos);
}

// For each program: the keys from the menu to its editor (after ENTER), the
// text typed there, and what its editor shows when it is entered again.
struct KeptTextCase {
  std::string name;
  ProgramItem item;
  std::string count;               // typed into the count prompt; empty: none
  std::vector<std::string> typed;  // line by line (Down between)
  std::vector<std::string> shown;  // the lines as the editor keeps them
};

void PrintTo(const KeptTextCase& c, std::ostream* os) { *os << c.name; }

class KeptText : public ::testing::TestWithParam<KeptTextCase> {};

TEST_P(KeptText, TheTextTypedBeforeIsThereAfterLeavingAndComingBack) {
  const KeptTextCase& c = GetParam();
  PackageRig rig;
  rig.selection = static_cast<std::int16_t>(item_number(c.item));
  auto to_editor = [&] {
    rig.keys.add({key::kEnter});
    if (!c.count.empty()) rig.keys.type(c.count).add({key::kEnter});
  };
  to_editor();
  testing::type_lines(rig.keys, c.typed);
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  to_editor();
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::string editor = grid_text(rig.at_key(rig.keys_read()));
  for (std::size_t i = 0; i < c.shown.size(); ++i) {
    EXPECT_EQ(rig.typed_line(c.item, static_cast<int>(i) + 1), c.shown[i]);
    EXPECT_NE(editor.find("│" + c.shown[i]), std::string::npos) << editor;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, KeptText,
    ::testing::Values(
        KeptTextCase{
            "LinearSystems", ProgramItem::kLinearSystems, "2", {"1 2 3", "4 5 6"}, {"1 2 3", "4 5 6"}},
        KeptTextCase{"HarmonicAnalysis", ProgramItem::kHarmonicAnalysis, "", {"0 1 0 -1"}, {"0 1 0 -1"}},
        KeptTextCase{"PolynomialRoots", ProgramItem::kPolynomialRoots, "", {"2 -3 1"}, {"2 -3 1"}},
        KeptTextCase{
            "ExpansionTheorem", ProgramItem::kExpansionTheorem, "", {"1", "1 1"}, {"F1(p)=1", "F2(p)=1 1"}},
        KeptTextCase{"TrapezoidMethod", ProgramItem::kTrapezoidMethod, "1", {"1 1 1"}, {"1 1 1"}},
        KeptTextCase{"Grafiks", ProgramItem::kPlotPoints, "", {"0 0 1 1"}, {"0 0 1 1"}}),
    [](const ::testing::TestParamInfo<KeptTextCase>& info) { return info.param.name; });

TEST(SharedText, HarmonicAnalysisAndGrafiksShowEachOthersText) {
  PackageRig rig;
  rig.selection = 8;
  rig.keys.add({key::kEnter}).type("1 2 3 4").add({key::kEsc});
  ASSERT_TRUE(rig.run());
  // The next F4: " Harmoniskā analīze " shows what was typed for " Grafiks ".
  rig.keys.add({key::kPgUp, key::kDown, key::kEnter});
  const std::size_t harmonic = rig.keys_read() + 4;
  rig.keys.add({key::kEnd}).type(" 5 6").add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_NE(grid_text(rig.at_key(harmonic)).find("│1 2 3 4 "), std::string::npos);
  EXPECT_NE(grid_text(rig.at_key(harmonic)).find("grafika dalījuma posmu"), std::string::npos);
  // And " Grafiks " shows what was added in " Harmoniskā analīze ".
  rig.keys.add({key::kPgDn, key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::string grafiks = grid_text(rig.at_key(rig.keys_read()));
  EXPECT_NE(grafiks.find("│1 2 3 4 5 6 "), std::string::npos);
  EXPECT_NE(grafiks.find("grafika x un y koordinatas"), std::string::npos);
}

}  // namespace
}  // namespace jcalc::package
