/*
 * Runs the Files menu by playing queued keys through the main loop, then checks the captured
 * screens, the scratch directory and the workbench state. A test first puts its files and keys in
 * place, then runs the loop until the keys are used up. One frame is kept for each wait for a key,
 * so the position of a key in the queue tells which frame shows the screen it answered. The last
 * tests call the name table and the name and message functions directly, without a shell.
 */
#include "shell/files_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/alg_file.h"
#include "shell/memory_test_support.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace fs = std::filesystem;
namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using screen::testing::grid_text;
using screen::testing::region_has_attr;
using testing::distinct_memory;
using testing::file_bytes;
using testing::ShellFixture;
using testing::write_bytes;

// A shell with start-up run whose Files menu works on a scratch directory.
struct Files {
  testing::ScratchDirectory dir;
  ShellFixture f;
  int evaluations = 0;
  // Takes the context of f, the path of dir and the counter that the handlers raise, so it must
  // stay declared below them: members are initialised in declaration order.
  MainLoop loop{f.context, testing::memory_handlers(dir.path(), evaluations)};

  // The wait that finds the queue empty also leaves a frame, so n keys give n + 1 frames.
  void run() { f.run_until_keys_end(loop); }
  // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
  // calling test goes on.
  void save(std::string_view name, const ExpressionMemory& memory) {
    ASSERT_TRUE(save_alg_file(dir / name, memory).ok());
  }
  // The screen while the n-th key (from 1) was awaited.
  const screen::Grid& at_key(std::size_t n) const { return f.terminal.frames.at(n - 1); }
  // Checks both the bookkeeping and the picture: the slot must hold no window handle (-1), and the
  // title must be gone from the cells where the menu stood.
  bool menu_gone() const {
    return f.handle(WindowSlot::kFilesMenu) == -1 &&
           grid_region(f.screen.grid, 9, 8, 16, 5).find("Files") == std::string::npos;
  }
};

// The workspace and memory a test starts from, to see what a flow changes.
void fill_current(Workbench& wb) {
  testing::check_into(wb.workspace, "k*2=m");
  // Writes slots 1, 4, 7 and so on and leaves the two between them alone, so that both written and
  // untouched slots can show a change.
  for (int k = 1; k <= kBackupSlot; k += 3) expr::write_saved_prefix(wb.workspace, wb.memory.slot(k));
}

// The frames are 1 main loop, 2 menu on item 1, 3 menu on item 2, 4 main loop, 5 menu again. The
// stored item keeps its number but turns negative when the menu is left by ESC.
TEST(FilesMenu, IsAMenuAtColumn9Row8ThatRemembersTheItem) {
  Files t;
  t.f.keys.add({key::f(3), key::kDown, key::kEsc, key::f(3), key::kEsc});
  t.run();
  EXPECT_EQ(grid_region(t.at_key(2), 9, 8, 16, 5), golden(R"(
╔═ Files ══════╗
║  Load        ║
║  Save as ... ║
║  Delete      ║
╚═ ◄─┘ or  ESC═╝
)"));
  EXPECT_TRUE(region_has_attr(t.at_key(2), 10, 9, 14, 1, make_attr(0, 7)));
  EXPECT_TRUE(region_has_attr(t.at_key(2), 10, 10, 14, 2, make_attr(15, 5)));
  // After ESC on item 2 the next F3 starts there.
  EXPECT_EQ(t.f.workbench.state.files_menu_item, -2);
  EXPECT_TRUE(region_has_attr(t.at_key(5), 10, 10, 14, 1, make_attr(0, 7)));
  EXPECT_TRUE(t.menu_gone());
}

// The second ENTER picks the file and ESC leaves the slot list that follows. Memory has been
// replaced by then, while the workspace would change only with a chosen slot.
TEST(FilesMenu, LoadThenEscInTheSlotListReplacesMemoryButNotTheWorkspace) {
  Files t;
  const ExpressionMemory file = distinct_memory();
  t.save("PROG.ALG", file);
  fill_current(t.f.workbench);
  const expr::SavedPrefix workspace = expr::saved_prefix(t.f.workbench.workspace);
  const expr::SavedPrefix backup = t.f.workbench.memory.slot(kBackupSlot);
  // Set beforehand so that the false expected below can come only from the load.
  t.f.workbench.state.evaluating_all = true;

  t.f.keys.add({key::f(3), key::kEnter, key::kEnter, key::kEsc});
  t.run();

  EXPECT_EQ(grid_region(t.at_key(3), 30, 5, 17, 3), golden(R"(
╔═  Load   ═════╗
║  PROG.ALG     ║
╚═ ◄─┘ or  ESC ═╝
)"));
  // The F6 list came next, showing the loaded texts.
  EXPECT_EQ(grid_region(t.at_key(4), 30, 5, 31, 3), golden(R"(
╔═  Load  Equation ═══════════╗
║  sin(x)*1+a**2-b/(c+j1)=y   ║
║  sin(x)*2+a**2-b/(c+j2)=y   ║
)"));
  // Only the user slots are taken from the file; the backup slot keeps what it held before.
  for (int k = 1; k <= kUserSlots; ++k) EXPECT_EQ(t.f.workbench.memory.slot(k), file.slot(k)) << k;
  EXPECT_EQ(t.f.workbench.memory.slot(kBackupSlot), backup);
  EXPECT_EQ(expr::saved_prefix(t.f.workbench.workspace), workspace);
  EXPECT_FALSE(t.f.workbench.state.evaluating_all);
  EXPECT_EQ(t.evaluations, 0);
  EXPECT_TRUE(t.menu_gone());
}

// DOWN moves from A.ALG to B.alg, which also shows that a lower-case extension is listed. In the
// slot list two DOWNs lead from slot 1 to slot 3, and choosing it evaluates once.
TEST(FilesMenu, LoadHandsOverF6WhichTakesTheChosenSlot) {
  Files t;
  const ExpressionMemory file = distinct_memory();
  t.save("A.ALG", ExpressionMemory{});
  t.save("B.alg", file);
  t.f.keys.add({key::f(3), key::kEnter, key::kDown, key::kEnter, key::kDown, key::kDown, key::kEnter});
  t.run();
  EXPECT_EQ(t.f.workbench.state.load_pick, 2);
  EXPECT_EQ(expr::saved_prefix(t.f.workbench.workspace), file.slot(3));
  EXPECT_EQ(t.f.workbench.state.current_slot, 3);
  EXPECT_EQ(t.evaluations, 1);
}

TEST(FilesMenu, AFileThatDoesNotLoadIsReportedAndChangesNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  std::vector<std::uint8_t> short_file = encode_alg_file(distinct_memory());
  // Cuts a valid encoding, so the start of the file is accepted and the error arises only where
  // the data stops.
  short_file.resize(20000);
  const std::vector<Case> cases = {
      {"BAD.ALG", std::vector<std::uint8_t>(50539, 0), " Load BAD.ALG: not an ALG file (first byte 00h)"},
      {"CUT.ALG", short_file, " Load CUT.ALG: file ends inside a block (20000 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new shell and directory per case: the case's file is then the only one listed, and the
    // second ENTER picks it.
    Files t;
    write_bytes(t.dir / c.name, c.bytes);
    fill_current(t.f.workbench);
    const ExpressionMemory before = t.f.workbench.memory;
    t.f.keys.add({key::f(3), key::kEnter, key::kEnter, key::for_char('x')});
    t.run();

    // The ErrorWindow waited for the fourth key; then the main loop went on.
    const screen::Grid& shown = t.at_key(4);
    EXPECT_EQ(grid_region(shown, 11, 8, 58, 1), c.message);
    EXPECT_TRUE(region_has_attr(shown, 11, 8, 58, 1, make_attr(15, 13)));
    EXPECT_TRUE(t.f.workbench.memory.slots == before.slots);
    EXPECT_EQ(t.evaluations, 0);
    EXPECT_EQ(t.f.terminal.frames.size(), 5u) << "the next key was the main loop's";
    EXPECT_TRUE(t.f.layer.get_closed(t.f.handle(WindowSlot::kErrorWindow)));
    EXPECT_EQ(t.f.layer.active_window(), t.f.handle(WindowSlot::kResultWindow));
    EXPECT_TRUE(t.menu_gone());
  }
}

// PGDN jumps to Delete, the last item, and DOWN picks the second file. The content survives under
// the shorter name, which no longer ends in the listed extension, so one name remains in the
// table.
TEST(FilesMenu, DeleteRenamesToTheNameWithoutItsLastCharacter) {
  Files t;
  t.save("A.ALG", ExpressionMemory{});
  t.save("PROG.ALG", distinct_memory());
  const std::vector<std::uint8_t> content = file_bytes(t.dir / "PROG.ALG");
  t.f.keys.add({key::f(3), key::kPgDn, key::kEnter, key::kDown, key::kEnter});
  t.run();
  EXPECT_EQ(grid_region(t.at_key(4), 30, 5, 17, 1), "╔═  Delete   ═══╗");
  EXPECT_FALSE(fs::exists(t.dir / "PROG.ALG"));
  EXPECT_EQ(file_bytes(t.dir / "PROG.AL"), content);
  EXPECT_TRUE(fs::exists(t.dir / "A.ALG"));
  EXPECT_EQ(t.f.workbench.state.delete_pick, 2);
  EXPECT_EQ(t.f.workbench.state.files_menu_item, 3);
  EXPECT_EQ(FileNameTable::list(t.dir.path()).count(), 1);
}

// PROG.AL is already taken, so the rename must not happen: both files keep their bytes. Four keys
// and five frames leave no room for a further wait.
TEST(FilesMenu, DeleteOntoAnExistingNameChangesNothingAndSaysNothing) {
  Files t;
  t.save("PROG.ALG", distinct_memory());
  write_bytes(t.dir / "PROG.AL", {1, 2, 3});
  const std::vector<std::uint8_t> content = file_bytes(t.dir / "PROG.ALG");
  t.f.keys.add({key::f(3), key::kPgDn, key::kEnter, key::kEnter});
  t.run();
  EXPECT_EQ(file_bytes(t.dir / "PROG.ALG"), content);
  EXPECT_EQ(file_bytes(t.dir / "PROG.AL"), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(t.f.terminal.frames.size(), 5u) << "no message waited for a key";
  EXPECT_EQ(grid_text(t.f.screen.grid).find("Error"), std::string::npos);
  EXPECT_TRUE(t.menu_gone());
}

// The menu reopens on Save as, hence PGUP to reach Load. The name takes keys 4 to 8 and its ENTER
// is key 9, so F5 is key 13 and frame 14 shows the window it opened. A file list would have
// swallowed F5.
TEST(FilesMenu, SaveAsWritesTheTypedNameWhichLoadListsOnlyWithItsExtension) {
  Files t;
  fill_current(t.f.workbench);
  t.f.keys.add({key::f(3), key::kDown, key::kEnter});
  t.f.keys.type("NOEXT").add({key::kEnter});
  // Load has nothing to list: it returns at once, and F5 is the main loop's.
  t.f.keys.add({key::f(3), key::kPgUp, key::kEnter, key::f(5), key::kEsc});
  t.run();

  EXPECT_EQ(grid_region(t.at_key(4), 30, 5, 17, 3), golden(R"(
╔═ Save as ... ═╗
║               ║
╚═ ◄─┘ or  ESC ═╝
)"));
  EXPECT_EQ(file_bytes(t.dir / "NOEXT"), encode_alg_file(t.f.workbench.memory));
  EXPECT_EQ(file_bytes(t.dir / "NOEXT").size(), kAlgFileSize);
  EXPECT_EQ(FileNameTable::list(t.dir.path()).count(), 0);
  EXPECT_EQ(grid_region(t.at_key(14), 30, 5, 20, 1), "╔═ Save   Equation═╗");
}

// The list opens on its blank last row, so one UP reaches the long name. The second F3 needs no
// DOWN because the menu remembers Save as. The file starts as a single byte 9, which makes the
// overwrite visible.
TEST(FilesMenu, SaveAsTakesAListedLongNameWholeUnlessItIsEdited) {
  Files t;
  fill_current(t.f.workbench);
  t.save("A.ALG", ExpressionMemory{});
  write_bytes(t.dir / "LONG_NAME_OVER_12.ALG", {9});
  // Onto the listed long name, unchanged; then onto it with its first letter
  // typed over, which makes the 12 positions the name.
  t.f.keys.add({key::f(3), key::kDown, key::kEnter, key::kUp, key::kEnter});
  t.f.keys.add({key::f(3), key::kEnter, key::kUp});
  t.f.keys.type("Z").add({key::kEnter});
  t.run();

  EXPECT_EQ(grid_region(t.at_key(4), 30, 5, 26, 5), golden(R"(
╔═ Save as ... ══════════╗
║  A.ALG                 ║
║  LONG_NAME_OVER_12.ALG ║
║                        ║
╚═════ ◄─┘ or  ESC ══════╝
)"));
  const std::vector<std::uint8_t> expected = encode_alg_file(t.f.workbench.memory);
  EXPECT_EQ(file_bytes(t.dir / "LONG_NAME_OVER_12.ALG"), expected);
  EXPECT_EQ(file_bytes(t.dir / "ZONG_NAME_OV"), expected);
  EXPECT_EQ(file_bytes(t.dir / "A.ALG"), encode_alg_file(ExpressionMemory{}));
}

TEST(FilesMenu, ASaveThatFailsIsReported) {
  Files t;
  t.f.keys.add({key::f(3), key::kDown, key::kEnter});
  t.f.keys.type("NO/X.ALG").add({key::kEnter, key::kEsc});
  t.run();
  // Three keys open the field, eight type the name and the twelfth is ENTER, so the message is on
  // the screen while key 13 is awaited. The save fails because the directory NO does not exist,
  // and it is not created.
  EXPECT_EQ(grid_region(t.at_key(5 + 8), 11, 8, 58, 1), " Save as NO/X.ALG: No such file or directory");
  EXPECT_FALSE(fs::exists(t.dir / "NO"));
  EXPECT_EQ(t.f.layer.active_window(), t.f.handle(WindowSlot::kResultWindow));
}

TEST(FilesMenu, AnAllBlankNameSavesNothing) {
  Files t;
  t.f.keys.add({key::f(3), key::kDown, key::kEnter, key::kEnter});
  t.run();
  EXPECT_TRUE(fs::is_empty(t.dir.path()));
  // Four keys and the final wait: the blank name is dropped without a message that needs a key.
  EXPECT_EQ(t.f.terminal.frames.size(), 5u);
}

TEST(FileNameTable, HoldsAtMost76NamesPaddedTo12) {
  testing::ScratchDirectory dir;
  for (int i = 0; i < 80; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.ALG", i);
    write_bytes(dir / name, {0});
  }
  write_bytes(dir / "notes.txt", {0});
  const FileNameTable all = FileNameTable::list(dir.path());
  // 80 files match, so the last four are left out; notes.txt does not count. The two-digit numbers
  // make name order and number order agree, which puts F75.ALG at position 76.
  ASSERT_EQ(all.count(), 76);
  EXPECT_EQ(all.name(1), "F00.ALG");
  EXPECT_EQ(all.name(76), "F75.ALG");
  EXPECT_EQ(all.shown(76), "F75.ALG     ");
  EXPECT_EQ(all.entries().size(), 76u);
  // The second argument lowers the limit for this call.
  EXPECT_EQ(FileNameTable::list(dir.path(), FileNameTable::kCapacity - 1).count(), 75);
}

TEST(FilesMenuNames, SaveAsDeleteAndMessageNames) {
  struct SaveCase {
    std::string edited;
    std::string original;
    // Full name of the chosen list row, or empty for the blank row. It is the result only when
    // edited equals original.
    std::string listed;
    std::string name;
  };
  const std::string blank12(12, ' ');
  for (const SaveCase& c : std::vector<SaveCase>{
           {"PROG.ALG    ", blank12, "", "PROG.ALG"},
           {"  X.ALG     ", blank12, "", "X.ALG"},
           {blank12, blank12, "", ""},
           {"LONG_NAME_OVER_12.ALG", "LONG_NAME_OVER_12.ALG", "LONG_NAME_OVER_12.ALG",
            "LONG_NAME_OVER_12.ALG"},
           {"XONG_NAME_OVER_12.ALG", "LONG_NAME_OVER_12.ALG", "LONG_NAME_OVER_12.ALG", "XONG_NAME_OV"},
           {"P.ALG       ", "A.ALG       ", "A.ALG", "P.ALG"},
           {text::cp("Šā.ALG      "), blank12, "", "Šā.ALG"},
       }) {
    // Blanks at both ends are dropped. A changed long name is cut to 12 positions, so
    // XONG_NAME_OVER_12.ALG gives XONG_NAME_OV.
    EXPECT_EQ(save_as_name(c.edited, c.original, c.listed), c.name) << c.edited;
  }
  EXPECT_EQ(deleted_name("PROG.ALG"), "PROG.AL");
  // A whole character goes, not just one byte of its UTF-8 form.
  EXPECT_EQ(deleted_name("ŠĀ"), "Š");
  EXPECT_EQ(deleted_name(""), "");

  EXPECT_EQ(text::utf8(file_error_message("Load", "PROG.ALG", "empty file")), " Load PROG.ALG: empty file");
  const std::string cut =
      file_error_message("Load", std::string(60, 'N') + ".ALG", "slot 3: point count 300");
  // The name gives way and the reason stays whole: 6 characters of " Load ", 23 of the name, 3
  // dots, 2 for the colon and blank, and 23 of the reason make 57.
  EXPECT_EQ(cut.size(), 57u);
  EXPECT_EQ(cut, " Load " + std::string(23, 'N') + "...: slot 3: point count 300");
}

}  // namespace
}  // namespace jcalc::shell
