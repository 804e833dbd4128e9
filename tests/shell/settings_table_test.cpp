/*
 * Checks the settings table without a screen or scripted keys: the tests overwrite characters in
 * its fixed-width text lines, then call the functions that turn those lines into values. Tables
 * are built fresh, and the start texts checked first are the base that the typed positions rely
 * on. read_settings_form returns 0 or the number of the first line it cannot read, while
 * take_background handles the background and the printer parameters built from it. The last group
 * runs apply_printer_setting against files in a scratch directory and compares the bytes that
 * arrive there.
 */
#include "shell/settings_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "screen/dialogs/dialog_frame.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

namespace fs = std::filesystem;

// The shown part of a line (up to its terminator), as UTF-8.
std::string shown(const std::string& line) { return text::utf8(screen::item_text(line)); }

// Puts UTF-8 text into a line from a 1-based position, as typing in the form would.
void type_at(SettingsTable& s, int line, int position, std::string_view utf8_text) {
  // Positions count code page bytes, where a letter such as ļ takes one byte but two in UTF-8, so
  // the text is converted before it is placed. Replacing as many bytes as are inserted keeps the
  // line length and the terminator's place, provided the text ends before the terminator.
  const std::string bytes = text::cp(utf8_text);
  s.lines[static_cast<std::size_t>(line - 1)].replace(static_cast<std::size_t>(position - 1), bytes.size(),
                                                      bytes);
}

TEST(SettingsTable, StartsWithTheListedTextsAndValues) {
  const SettingsTable s;
  const char* const texts[kSettingsLineCount] = {
      " Skaitļu formats   4  zīmes ",
      " Precizitāte    1e-5      ",
      " Vienādojuma   F(x) = 0  arguments ",
      " Printeris 0 0-nav,1-Epson,2-Laser ",
      " Grafiku fons 0  0-Melns,1-Balts   ",
      " Grafika līknes biezums 1          ",
      " Grafika tips 1                    ",
      " 870 480 0 0 1 1 0 0 0 0 0 0 0 0 0 0 0",
      " 1200 900 0 0 1 0 0 2 0 0 0 0 -1 -1 -1 -1 0",
  };
  for (int i = 0; i < kSettingsLineCount; ++i) {
    const std::string& line = s.lines[static_cast<std::size_t>(i)];
    const std::string expected = text::cp(texts[i]);
    SCOPED_TRACE(i + 1);
    // Stops the test on a wrong length, because the terminator check below indexes into the line.
    ASSERT_EQ(line.size(), static_cast<std::size_t>(kSettingsLineLength));
    EXPECT_EQ(shown(line), texts[i]);
    // The terminator right behind the text, blanks behind it.
    EXPECT_EQ(line[expected.size()], '\0');
    // npos means that nothing but blanks follows the terminator, so no remains of other text hide
    // behind it.
    EXPECT_EQ(line.find_first_not_of(' ', expected.size() + 1), std::string::npos);
  }
  EXPECT_EQ(s.digits, 4);
  EXPECT_EQ(s.precision, 1e-5f);
  EXPECT_EQ(s.equation_argument, 'x');
  EXPECT_EQ(s.printer_type, 0);
  EXPECT_EQ(s.background, '0');
  EXPECT_EQ(s.line_thickness, 1);
  EXPECT_EQ(s.graph_type, 1);  // as line 7 shows it
  EXPECT_EQ(s.printer_parameters.epson, std::string(60, ' '));
  EXPECT_EQ(s.printer_parameters.laserjet, std::string(60, ' '));
  // The form is the longest shown line plus 3 wide.
  EXPECT_EQ(screen::dialog_width(s.form_lines(), "", ""), 38);
}

TEST(SettingsTable, PlotFormStartsWithItsLinesAndValues) {
  const SettingsTable s;
  const char* const texts[kPlotLineCount] = {
      "",
      "Funkcijas arguments",
      "   min= -10",
      "   max= 20",
      "Funkcijas dalījumu skaits   100",
      "",
      "",
      "",
      "",
      "",
      "",
  };
  for (int i = 0; i < kPlotLineCount; ++i) {
    const std::string& line = s.plot.lines[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i + 1);
    ASSERT_EQ(line.size(), static_cast<std::size_t>(kPlotLineLength));
    // Offset 35 comes after 35 text positions. Short texts are padded with blanks up to there, and
    // those blanks count as shown text, which is why they are trimmed before the comparison.
    EXPECT_EQ(line[35], '\0');
    const std::string text = shown(line);
    // A round trip through the code page must give the same number of bytes, which would fail if a
    // letter were replaced by one of another UTF-8 length.
    EXPECT_EQ(text.size(), text::utf8(text::cp(text)).size());
    // An all-blank line has no last non-blank character; npos is then turned into length 0, which
    // matches the empty expected text.
    const auto end = text.find_last_not_of(' ');
    EXPECT_EQ(text.substr(0, end == std::string::npos ? 0 : end + 1), texts[i]);
  }
  // The subdivisions field (29 to 31) holds the start value.
  EXPECT_EQ(s.plot.lines[4].substr(28, 3), "100");
  // Offsets are 0-based: "   min=" fills 0 to 6 and a blank stands at 7, so the number starts at
  // 8, which is position 9.
  EXPECT_EQ(s.plot.lines[2].substr(8, 3), "-10");
  EXPECT_EQ(s.plot.subdivisions, 100);
  EXPECT_EQ(s.plot.minimum, (expr::ComplexValue{-10.0f, 0.0f}));
  EXPECT_EQ(s.plot.maximum, (expr::ComplexValue{20.0f, 0.0f}));
}

TEST(SettingsForm, FieldsReadWithTheirRules) {
  struct Case {
    int line;
    int position;
    const char* typed;
    int failing_line;         // what read_settings_form returns
    const char* shown_after;  // the line's shown text afterwards; nullptr: as typed
  };
  // The precision texts are padded to nine characters so that they cover positions 17 to 25
  // completely. Without the padding, a short entry such as "x" would leave "e-5" of the start text
  // behind it.
  const Case cases[] = {
      {1, 20, "9", 0, " Skaitļu formats   7  zīmes "},  // capped at 7, written back
      {1, 20, "0", 0, nullptr},                         // no lower limit
      {1, 20, " ", 0, nullptr},                         // blank reads 0
      {1, 20, "a", 1, nullptr},
      {2, 17, "1e-3     ", 0, nullptr},
      {2, 17, "0.001    ", 0, nullptr},
      {2, 17, "   1e-3  ", 0, nullptr},
      {2, 17, "         ", 0, nullptr},  // blank precision reads 0
      {2, 17, "1e-3x    ", 2, nullptr},  // nothing but blanks may follow the number
      {2, 17, "1.2.3    ", 2, nullptr},
      {2, 17, "x        ", 2, nullptr},
      {2, 17, "1 2      ", 2, nullptr},
      {4, 12, "3", 0, " Printeris 0 0-nav,1-Epson,2-Laser "},  // above 2 becomes 0
      {4, 12, "2", 0, nullptr},
      {4, 12, "p", 4, nullptr},
      {6, 25, "-", 6, nullptr},
      {7, 15, "?", 7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ": '" + c.typed + "'");
    SettingsTable s;
    type_at(s, c.line, c.position, c.typed);
    // Taken before the read, since reading may rewrite the line: a typed 9 comes back as 7, and
    // printer type 3 as 0.
    const std::string typed_line = shown(s.lines[static_cast<std::size_t>(c.line - 1)]);
    EXPECT_EQ(read_settings_form(s), c.failing_line);
    EXPECT_EQ(shown(s.lines[static_cast<std::size_t>(c.line - 1)]),
              c.shown_after != nullptr ? std::string(c.shown_after) : typed_line);
  }
}

TEST(SettingsForm, ValuesTakeWhatTheFieldsSay) {
  SettingsTable s;
  type_at(s, 1, 20, "9");
  // No padding is needed here, as these four characters exactly cover the "1e-5" of the start
  // text.
  type_at(s, 2, 17, "1e-3");
  type_at(s, 3, 18, "t");
  type_at(s, 4, 12, "3");
  type_at(s, 6, 25, "3");
  ASSERT_EQ(read_settings_form(s), 0);
  EXPECT_EQ(s.digits, 7);
  EXPECT_EQ(s.precision, 1e-3f);
  EXPECT_EQ(s.equation_argument, 't');
  EXPECT_EQ(s.printer_type, 0);
  EXPECT_EQ(s.line_thickness, 3);
  EXPECT_EQ(s.graph_type, 1);  // the first F10 takes the 1 that line 7 shows

  // Both spellings of a thousandth read as the same value.
  SettingsTable t;
  type_at(t, 2, 17, "0.001    ");
  ASSERT_EQ(read_settings_form(t), 0);
  EXPECT_EQ(t.precision, s.precision);

  // Zero digits and a blank precision are both accepted and stored as 0; neither falls back to the
  // start values 4 and 1e-5.
  SettingsTable z;
  type_at(z, 1, 20, "0");
  type_at(z, 2, 17, "         ");
  ASSERT_EQ(read_settings_form(z), 0);
  EXPECT_EQ(z.digits, 0);
  EXPECT_EQ(z.precision, 0.0f);
}

TEST(SettingsForm, ReadsInOrderAndStopsAtTheFirstBadField) {
  // Digits, precision, argument, thickness, graph type, printer type: a bad
  // thickness leaves the earlier values taken and the later ones as they were.
  SettingsTable s;
  type_at(s, 1, 20, "6");
  type_at(s, 2, 17, "0.5      ");
  type_at(s, 3, 18, "y");
  type_at(s, 6, 25, "x");
  type_at(s, 4, 12, "2");
  EXPECT_EQ(read_settings_form(s), 6);
  EXPECT_EQ(s.digits, 6);
  EXPECT_EQ(s.precision, 0.5f);
  EXPECT_EQ(s.equation_argument, 'y');
  EXPECT_EQ(s.line_thickness, 1);
  EXPECT_EQ(s.graph_type, 1);
  EXPECT_EQ(s.printer_type, 0);

  // A bad digit count is reported before a bad printer type.
  SettingsTable t;
  type_at(t, 1, 20, "a");
  type_at(t, 4, 12, "p");
  EXPECT_EQ(read_settings_form(t), 1);
  // The field that fails keeps its earlier value, too.
  EXPECT_EQ(t.digits, 4);

  // Once mended, the same table reads completely.
  type_at(s, 6, 25, "2");
  EXPECT_EQ(read_settings_form(s), 0);
  EXPECT_EQ(s.line_thickness, 2);
  EXPECT_EQ(s.printer_type, 2);
}

TEST(SettingsForm, BackgroundRebuildsThePrinterParameters) {
  SettingsTable s;
  type_at(s, 5, 15, "1");
  take_background(s);
  EXPECT_EQ(s.background, '1');
  EXPECT_EQ(s.printer_parameters.background, '1');
  // The values fill 42 characters and 18 blanks bring the record to its fixed 60. The four wider
  // columns near the end have room for the -1 entries of the LaserJet record.
  EXPECT_EQ(s.printer_parameters.epson, " 870 480 0 1 1 1 0 0 0 0 0 0  0  0  0  0 0" + std::string(18, ' '));
  EXPECT_EQ(s.printer_parameters.laserjet,
            "1200 900 0 1 1 0 0 2 0 0 0 0 -1 -1 -1 -1 0" + std::string(18, ' '));
  // The background character goes in unchanged, even a 7. It lands at offset 11 in both records,
  // because " 870 480 0 " and "1200 900 0 " are both 11 characters long.
  for (const char bg : {'0', '1', '7'}) {
    const PrinterParameters p = printer_parameters_for(bg);
    EXPECT_EQ(p.epson.size(), 60u);
    EXPECT_EQ(p.laserjet.size(), 60u);
    EXPECT_EQ(p.epson[11], bg);
    EXPECT_EQ(p.laserjet[11], bg);
  }
}

TEST(SettingsForm, LayoutIsTheUtilitiesForm) {
  const std::string title = text::cp(kSettingsFormTitle);
  const std::string label = text::cp(kSettingsFormLabel);
  const screen::DialogLayout layout = settings_form_layout(title, label);
  EXPECT_EQ(layout.column, 10);
  EXPECT_EQ(layout.row, 8);
  EXPECT_EQ(layout.colours.fg, 15);
  EXPECT_EQ(layout.colours.bg, 5);
  EXPECT_EQ(layout.colours.highlight, 14);
  EXPECT_EQ(text::utf8(layout.title), " Utilities ");
  EXPECT_EQ(text::utf8(layout.label), "   ◄─┘  or   ESC   ");
  // Every range lies inside the shown text of its line.
  const SettingsTable s;
  for (int i = 0; i < kSettingsFormLineCount; ++i) {
    const screen::ColumnRange r = kSettingsFormRanges[static_cast<std::size_t>(i)];
    // The last position is inclusive and may equal the text length; one more would take in the
    // terminator.
    EXPECT_LE(static_cast<std::size_t>(r.last),
              screen::item_text(s.lines[static_cast<std::size_t>(i)]).size())
        << i + 1;
  }
}

// Reads in binary so that control bytes and line feeds arrive unchanged. A file that cannot be
// opened also gives an empty string, so a test that expects no output must check separately that
// the file exists.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrinterSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // directories.
    m_dir = fs::temp_directory_path() / ("jcalc-settings-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  // Only names the destination and creates nothing, so a file found later was made by the channel.
  platform::PrinterDestination file(const std::string& name) const {
    return {platform::PrinterDestination::Kind::kFile, (m_dir / name).string()};
  }
  fs::path m_dir;
};

TEST_F(PrinterSettingTest, LaserJetGetsItsStartSequenceAsOneRecord) {
  platform::PrinterChannel channel(file("paper"));
  EXPECT_EQ(apply_printer_setting(channel, kPrinterLaserJet), PrinterState::kReady);
  // The file is read only after the close, so the result does not depend on when the channel
  // passes its data on.
  channel.close();
  const std::string expected =
      "\x1B&l0o26a6d1l1E\x1B(&a0L\x1B(1L\x1B(s10h12v0s0b1Q"
      "\n";
  // A \x escape takes in every hex digit that follows it, so the length check guards the literal
  // itself: 39 bytes of sequence and one line feed.
  EXPECT_EQ(expected.size(), 40u);
  EXPECT_EQ(slurp(m_dir / "paper"), expected);
}

TEST_F(PrinterSettingTest, OtherTypesSendNothing) {
  {
    // The inner block ends the channel's life before the file is read, this time without an
    // explicit close.
    platform::PrinterChannel channel(file("epson"));
    EXPECT_EQ(apply_printer_setting(channel, kPrinterEpson), PrinterState::kReady);
    EXPECT_TRUE(channel.is_open());
  }
  EXPECT_TRUE(fs::exists(m_dir / "epson"));
  EXPECT_EQ(slurp(m_dir / "epson"), "");

  platform::PrinterChannel none(file("none"));
  EXPECT_EQ(apply_printer_setting(none, kPrinterNone), PrinterState::kNotUsed);
  EXPECT_FALSE(none.is_open());
  // With no printer selected, the channel is not even opened, so an existing destination would not
  // be touched.
  EXPECT_FALSE(fs::exists(m_dir / "none"));
}

// Covers two ways of not being ready: a default destination, and a file in a directory that SetUp
// does not create. Both come back as a state the caller can ignore, not as an exception.
TEST_F(PrinterSettingTest, APrinterThatIsNotReadyIsNoError) {
  platform::PrinterChannel missing(platform::PrinterDestination{});
  EXPECT_EQ(apply_printer_setting(missing, kPrinterLaserJet), PrinterState::kNotReady);
  platform::PrinterChannel unopenable(file("no-such-dir/paper"));
  EXPECT_EQ(apply_printer_setting(unopenable, kPrinterLaserJet), PrinterState::kNotReady);
  EXPECT_FALSE(unopenable.is_open());
}

}  // namespace
}  // namespace jcalc::shell
