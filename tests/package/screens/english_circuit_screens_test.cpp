// The circuit programs on the screen in English: the count forms, the
// editors' titles and prefixes, the sources form and a refused count, each in
// the frame and at the columns the Latvian screens use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english_language.h"
#include "package/screens/circuit_rig.h"
#include "package/screens/circuit_screens.h"
#include "text/catalogue.h"

namespace jcalc::package {
namespace {

using testing::CircuitRig;
using testing::golden;
using testing::grid_region;
using testing::grid_text;
namespace key = screen::key;

constexpr int kSteadyItem = 6;
constexpr int kTransientItem = 7;

// The rig is made in each test, after the switch: the forms' lines are made
// with the package's state.
class EnglishCircuitScreens : public test_support::EnglishLanguage {};

TEST_F(EnglishCircuitScreens, SteadyCountFormAndEditor) {
  CircuitRig rig(kSteadyItem);
  testing::type_count_form(rig.keys, {" 2", " 3", " 1", " 2", "10-j5"});
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  // The form with its values typed, before the ENTER that reads it: the
  // counts in columns 24 and 25, the impedance from column 14.
  const std::size_t form = rig.keys_read() - 1;
  EXPECT_EQ(grid_region(rig.at_key(form), kCountFormColumn, kCountFormRow, 35, 7), golden(R"(
╔═════════════════════════════════╗
║   Branch count           2      ║
║   Node count             3      ║
║   Current source count   1      ║
║   Thevenin load branch   2      ║
║   Impedance   10-j5             ║
╚══════════  ENTER ESC ═══════════╝
)"));
  // The editor: its title, the branch and source prefixes, the data from column 10.
  const std::string editor = grid_text(rig.at_key(rig.keys_read()));
  EXPECT_NE(editor.find("Branch data: from node...  to node...      Impedance & EMF   or   J"),
            std::string::npos)
      << editor;
  EXPECT_NE(editor.find(" 1. br.   "), std::string::npos) << editor;
  EXPECT_NE(editor.find(" 2. br.   "), std::string::npos) << editor;
  EXPECT_NE(editor.find(" 1. J     "), std::string::npos) << editor;
  EXPECT_EQ(rig.typed_line(ProgramItem::kSteadyState, 1), " 1. br.");
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).column, 3 + 10);
}

TEST_F(EnglishCircuitScreens, ARefusedCountShowsItsMessageAndTheFormComesBack) {
  CircuitRig rig(kSteadyItem);
  testing::type_count_form(rig.keys, {"21", " 2", " 0", " 0", ""});  // and read
  rig.keys.add({key::kEnter, key::kEsc});                            // the message's key, ESC
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::size_t last = rig.keys_read();
  EXPECT_NE(grid_text(rig.at_key(last - 1)).find("  branch count must be 1 to 20 !"), std::string::npos)
      << grid_text(rig.at_key(last - 1));
  EXPECT_NE(grid_text(rig.at_key(last)).find("Branch count"), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(last).row, kCountFormRow + 1);
}

TEST_F(EnglishCircuitScreens, TransientCountFormEditorAndSourcesForm) {
  CircuitRig rig(kTransientItem);
  testing::type_count_form(rig.keys, {"2", "2"});
  testing::type_branch_lines(rig.keys, {"0 1 1 0 1", "1 0"});
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_NE(rig.key_showing("Branch data: from node...  to node...      R   L   C"), 0u);
  EXPECT_EQ(rig.typed_line(ProgramItem::kTransient, 1), " 1. br.  0 1 1 0 1");
  EXPECT_EQ(rig.typed_line(ProgramItem::kTransient, 2), " 2. br.  1 0");
  EXPECT_EQ(grid_region(rig.at_key(rig.keys_read()), kSourcesFormColumn, kSourcesFormRow, 50, 11), golden(R"(
╔═SOURCES════════════════════════════════════════╗
║  Computed br.                                  ║
║  Source br.                                    ║
║   Eo                                           ║
║  Em T to                                       ║
║  F1(p)/F2(p)                                   ║
║  t_max                                         ║
║  t_sh  t_0                                     ║
║            forced component                    ║
║  uC1(-0)=                                      ║
╚════════════════  ENTER TAB ESC ════════════════╝
)"));
}

}  // namespace
}  // namespace jcalc::package
