#include "shell/settings_form.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/help.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::make_attr;
using screen::testing::golden;
using screen::testing::grid_region;
using testing::ShellFixture;

key::Word ch(char c) { return key::for_char(static_cast<unsigned char>(c)); }

// The main loop with the keys of this feature bound (and no others, so that
// nothing else reads the scripted keys).
HandlerTable feature_handlers() {
  HandlerTable table = default_handlers();
  bind_settings_solver_help(table);
  return table;
}

// Runs F10 over the scripted keys; true when the form ended and every field
// read before the keys ran out.
bool press_f10(ShellFixture& f) {
  MainLoop loop(f.context, feature_handlers());
  try {
    loop.dispatch(code::kF10);
  } catch (const screen::InputEnded&) {
    return false;
  }
  return true;
}

std::string shown(const SettingsTable& s, int line) {
  // The shown text of a line: up to its terminator.
  const std::string& l = s.lines[static_cast<std::size_t>(line - 1)];
  return text::utf8(l.substr(0, l.find('\0')));
}

TEST(SettingsFormFlow, OpensAtRowEightColumnTenWithTheSevenLines) {
  ShellFixture f;
  f.keys.add({key::kEnter});
  ASSERT_TRUE(press_f10(f));
  // The screen while the form waited for its key: a double frame, 38 columns
  // of text, the digits field highlighted.
  const screen::Grid& g = f.terminal.frames.at(0);
  EXPECT_EQ(grid_region(g, 10, 8, 40, 9), golden(R"(
╔═ Utilities ══════════════════════════╗
║   Skaitļu formats   4  zīmes         ║
║   Precizitāte    1e-5                ║
║   Vienādojuma   F(x) = 0  arguments  ║
║   Printeris 0 0-nav,1-Epson,2-Laser  ║
║   Grafiku fons 0  0-Melns,1-Balts    ║
║   Grafika līknes biezums 1           ║
║   Grafika tips 1                     ║
╚═════════   ◄─┘  or   ESC   ══════════╝
)"));
  // Text 15 on 5; the field of line 1 (position 20, column 2 + 2 + 20) in 0 on 7.
  EXPECT_EQ(g.at(13, 9).attr, make_attr(15, 5));
  EXPECT_EQ(g.at(32, 9).attr, make_attr(0, 7));
  EXPECT_EQ(g.at(32, 9).ch, U'4');
  // The form window is gone again and its handle kept in the WindowTable.
  const int form = f.handle(WindowSlot::kSettingsForm);
  EXPECT_GE(form, 0);
  EXPECT_FALSE(f.layer.exists(form));
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
}

TEST(SettingsFormFlow, ReadsTheEditedLinesByTheRules) {
  struct Case {
    const char* what;
    std::vector<key::Word> keys;
    int digits;
    float precision;
    int printer_type;
    int settings_row;  // the line the user left
    int line;          // a line to look at, as it is shown afterwards
    std::string text;
  };
  const key::Word down = key::kDown;
  const Case cases[] = {
      {"9 digits become 7", {ch('9'), key::kEnter}, 7, 1e-5f, 0, 1, 1, " Skaitļu formats   7  zīmes "},
      {"0 digits stay 0", {ch('0'), key::kEnter}, 0, 1e-5f, 0, 1, 1, " Skaitļu formats   0  zīmes "},
      {"ESC keeps the edits", {ch('6'), key::kEsc}, 6, 1e-5f, 0, 1, 1, " Skaitļu formats   6  zīmes "},
      {"F2 ends the form too", {ch('3'), key::f(2)}, 3, 1e-5f, 0, 1, 1, " Skaitļu formats   3  zīmes "},
      {"printer type 3 becomes 0",
       {down, down, down, ch('3'), key::kEnter},
       4,
       1e-5f,
       0,
       4,
       4,
       " Printeris 0 0-nav,1-Epson,2-Laser "},
      {"printer type 1 is taken",
       {down, down, down, ch('1'), key::kTab},
       4,
       1e-5f,
       1,
       4,
       4,
       " Printeris 1 0-nav,1-Epson,2-Laser "},
      {"1e-3 reads 0.001",
       {down, ch('1'), ch('e'), ch('-'), ch('3'), key::kEnter},
       4,
       1e-3f,
       0,
       2,
       2,
       " Precizitāte    1e-3      "},
      {"0.001 reads 0.001",
       {down, key::kCtrlK, ch('0'), ch('.'), ch('0'), ch('0'), ch('1'), key::kEnter},
       4,
       1e-3f,
       0,
       2,
       2,
       " Precizitāte    0.001     "},
      {"a blank precision reads 0",
       {down, key::kCtrlK, key::kEnter},
       4,
       0.0f,
       0,
       2,
       2,
       " Precizitāte              "},
      // A letter in the digits field: the form opens again on the line left
      // (line 1), where the 5 goes in.
      {"a letter reopens the form",
       {ch('a'), key::kEnter, ch('5'), key::kEnter},
       5,
       1e-5f,
       0,
       1,
       1,
       " Skaitļu formats   5  zīmes "},
      // A precision that is not a number: reopened on line 2 itself.
      {"a bad precision reopens the form",
       {down, ch('x'), key::kEnter, key::kCtrlK, ch('2'), key::kEnter},
       4,
       2.0f,
       0,
       2,
       2,
       " Precizitāte    2         "},
      // The user left line 3 after a bad digit count: the form comes back on
      // line 3, not on the failing line.
      {"reopened on the line the user left",
       {ch('z'), down, down, key::kEnter, key::kUp, key::kUp, ch('2'), key::kEnter},
       2,
       1e-5f,
       0,
       1,
       3,
       " Vienādojuma   F(x) = 0  arguments "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    for (const key::Word k : c.keys) f.keys.add({k});
    ASSERT_TRUE(press_f10(f));
    EXPECT_EQ(f.keys.remaining(), 0u);
    const SettingsTable& s = f.workbench.settings;
    EXPECT_EQ(s.digits, c.digits);
    EXPECT_FLOAT_EQ(s.precision, c.precision);
    EXPECT_EQ(s.printer_type, c.printer_type);
    EXPECT_EQ(f.workbench.state.settings_row, c.settings_row);
    EXPECT_EQ(shown(s, c.line), c.text);
    // The values not edited are the lines' own: the graph type becomes 1.
    EXPECT_EQ(s.graph_type, 1);
    EXPECT_EQ(s.line_thickness, 1);
    EXPECT_EQ(s.equation_argument, 'x');
  }
}

TEST(SettingsFormFlow, ACappedDigitCountShowsSevenNextTime) {
  ShellFixture f;
  f.keys.add({ch('9'), key::kEnter, key::kEnter});
  ASSERT_TRUE(press_f10(f));
  const std::size_t before = f.terminal.frames.size();
  ASSERT_TRUE(press_f10(f));
  ASSERT_GT(f.terminal.frames.size(), before);
  // The second form, waiting for its key, starts on line 1 and shows 7.
  EXPECT_EQ(grid_region(f.terminal.frames[before], 13, 9, 36, 1), " Skaitļu formats   7  zīmes");
  EXPECT_EQ(f.workbench.settings.digits, 7);
}

TEST(SettingsFormFlow, RebuildsThePrinterParametersWithTheBackground) {
  ShellFixture f;
  EXPECT_EQ(f.workbench.settings.printer_parameters.epson, std::string(60, ' '));
  f.keys.add({key::kDown, key::kDown, key::kDown, key::kDown, ch('1'), key::kEnter});
  ASSERT_TRUE(press_f10(f));
  const SettingsTable& s = f.workbench.settings;
  EXPECT_EQ(s.background, '1');
  EXPECT_EQ(s.printer_parameters.background, '1');
  EXPECT_EQ(s.printer_parameters.epson, " 870 480 0 1 1 1 0 0 0 0 0 0  0  0  0  0 0" + std::string(18, ' '));
  EXPECT_EQ(s.printer_parameters.laserjet,
            "1200 900 0 1 1 0 0 2 0 0 0 0 -1 -1 -1 -1 0" + std::string(18, ' '));
}

// A scratch directory for printer destinations, removed afterwards.
class PrinterDirectory {
 public:
  PrinterDirectory()
      : m_dir(std::filesystem::temp_directory_path() /
              ("jcalc-settings-form-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  ~PrinterDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  std::filesystem::path path(const char* name) const { return m_dir / name; }

 private:
  std::filesystem::path m_dir;
};

std::string contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SettingsFormFlow, OpensThePrinterChannelByTheType) {
  const std::string laserjet_start = "\x1B&l0o26a6d1l1E\x1B(&a0L\x1B(1L\x1B(s10h12v0s0b1Q";
  ASSERT_EQ(laserjet_start.size(), 39u);
  struct Case {
    const char* what;
    char type;
    int f10_count;
    bool file_exists;
    std::string file;  // what the destination holds afterwards
  };
  const Case cases[] = {
      {"no printer: the destination is not touched", '0', 1, false, ""},
      {"Epson: opened, nothing written", '1', 1, true, ""},
      // One record: the 39 bytes and the line feed that ends a record.
      {"LaserJet: the start sequence as one record", '2', 1, true, laserjet_start + "\n"},
      {"LaserJet at every F10", '2', 2, true, laserjet_start + "\n" + laserjet_start + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrinterDirectory dir;
    const std::filesystem::path out = dir.path("printer.out");
    ShellFixture f;
    f.workbench.printer.set_destination(
        platform::PrinterDestination{platform::PrinterDestination::Kind::kFile, out.string()});
    f.keys.add({key::kDown, key::kDown, key::kDown, ch(c.type), key::kEnter});
    for (int i = 1; i < c.f10_count; ++i) f.keys.add({key::kEnter});
    for (int i = 0; i < c.f10_count; ++i) ASSERT_TRUE(press_f10(f));
    // The channel stays open for the plots and the package; close it to read.
    f.workbench.printer.close();
    EXPECT_EQ(std::filesystem::exists(out), c.file_exists);
    EXPECT_EQ(contents(out), c.file);
  }
}

TEST(SettingsFormFlow, APrinterThatIsNotReadyIsNotReportedAndTheSettingsAreTaken) {
  PrinterDirectory dir;
  struct Case {
    const char* what;
    platform::PrinterDestination destination;
  };
  const Case cases[] = {
      {"no destination", {}},
      {"a file that cannot be opened",
       {platform::PrinterDestination::Kind::kFile, dir.path("missing/printer.out").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    f.workbench.printer.set_destination(c.destination);
    f.keys.add({ch('5'), key::kDown, key::kDown, key::kDown, ch('2'), key::kEnter});
    EXPECT_EQ(run_settings_form(f.context), PrinterState::kNotReady);
    EXPECT_EQ(f.keys.remaining(), 0u);
    EXPECT_EQ(f.workbench.settings.printer_type, 2);
    EXPECT_EQ(f.workbench.settings.digits, 5);
    EXPECT_FALSE(f.workbench.printer.is_open());
    // No error window: the screen is the one the form left.
    f.screen.flush();
    EXPECT_EQ(grid_region(f.terminal.frames.back(), 10, 7, 60, 3).find("Error"), std::string::npos);
    EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kResultWindow));
  }
}

}  // namespace
}  // namespace jcalc::shell
