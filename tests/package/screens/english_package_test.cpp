// The package in English: the F4 menu, the programs' help texts, editor
// titles, prompts, messages and listings, with the same numbers and the same
// places on the screen as in Latvian.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "english_language.h"
#include "package/core/input_error.h"
#include "package/package_menu.h"
#include "package/program_help.h"
#include "package/screens/package_rig.h"
#include "screen/screen_fixture.h"
#include "text/catalogue.h"

namespace jcalc::package {
namespace {

using testing::golden;
using testing::grid_region;
using testing::grid_text;
using testing::message_row;
using testing::PackageRig;
namespace key = screen::key;

class EnglishPackage : public test_support::EnglishLanguage {};

// Whether a text (UTF-8) holds a Latvian letter with a diacritic or a
// Cyrillic one: what an English screen must not show.
bool has_latvian_or_cyrillic(std::string_view utf8_text) {
  static constexpr std::u32string_view kLatvian = U"āčēģīķļņšūžĀČĒĢĪĶĻŅŠŪŽ";
  for (std::size_t pos = 0; pos < utf8_text.size();) {
    const char32_t c = text::decode_utf8(utf8_text, pos);
    if (kLatvian.find(c) != std::u32string_view::npos || (c >= 0x400 && c <= 0x4FF)) return true;
  }
  return false;
}

// The characters of a UTF-8 text.
std::size_t code_points(std::string_view utf8_text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < utf8_text.size(); ++n) text::decode_utf8(utf8_text, pos);
  return n;
}

TEST_F(EnglishPackage, TheMenuKeepsItsWindowWithEnglishTitles) {
  PackageRig rig;
  rig.keys.add({key::kEsc});
  EXPECT_TRUE(rig.run());
  EXPECT_EQ(grid_region(rig.at_key(1), 30, 8, 40, 10), golden(R"(
╔═ Programs ═══════════════════════════╗
║   Solution of a system of equations  ║
║   Harmonic analysis                  ║
║   Polynomial roots                   ║
║   Expansion theorem                  ║
║   Trapezoid rule                     ║
║   Steady-state circuit               ║
║   Transient in branched circuit      ║
║   Graph                              ║
╚══════   ◄─┘  or   ESC  or  F1  ══════╝
)"));
}

// The help screen's rows 1..20 (inside the frame at column 1, row 4) as text.
std::vector<std::string> help_rows(const screen::Grid& grid) {
  std::vector<std::string> rows;
  for (int r = 5; r <= 24; ++r) rows.push_back(grid_region(grid, 2, r, 78, 1));
  return rows;
}

// The number of the last row holding anything but blanks, 0 when none does.
int last_used_row(const std::vector<std::string>& rows) {
  int last = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (rows[r].find_first_not_of(' ') != std::string::npos) last = static_cast<int>(r) + 1;
  }
  return last;
}

// The help text of a menu item as F1 shows it, in the language set.
std::vector<std::string> shown_help(int item) {
  PackageRig rig;
  rig.selection = static_cast<std::int16_t>(item);
  rig.keys.add({key::f(1), key::for_char(' '), key::kEsc});
  EXPECT_TRUE(rig.run());
  return help_rows(rig.at_key(2));
}

// Each English help text takes no more rows than its Latvian source, and it is
// all there: its first line opens the window's first row (nothing scrolled
// away), the end of its last line is shown (nothing cut off), and no Latvian
// line is left untranslated.
TEST_F(EnglishPackage, HelpTextsKeepToTheRowsOfTheirSources) {
  struct Case {
    int item;
    std::span<const std::string_view> lines;
  } cases[] = {{1, kLinearSystemsHelp}, {6, kSteadyStateHelp}, {7, kTransientHelp}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    text::set_language(text::Language::kLatvian);
    const int latvian_rows = last_used_row(shown_help(c.item));
    text::set_language(text::Language::kEnglish);
    const std::vector<std::string> rows = shown_help(c.item);
    std::string all;
    for (const std::string& row : rows) all += row + "\n";

    EXPECT_LE(last_used_row(rows), latvian_rows) << all;
    EXPECT_GT(last_used_row(rows), 0);
    std::string first(text::trc(kProgramHelpContext, c.lines.front()).substr(0, 78));
    first.erase(first.find_last_not_of(' ') + 1);
    EXPECT_EQ(rows.front(), first) << all;
    std::string last(text::trc(kProgramHelpContext, c.lines.back()));
    last.erase(last.find_last_not_of(' ') + 1);
    last = last.substr(last.size() > 20 ? last.size() - 20 : 0);
    EXPECT_NE(all.find(last), std::string::npos) << "'" << last << "' is missing from\n" << all;
    EXPECT_FALSE(has_latvian_or_cyrillic(all)) << all;
  }
}

TEST_F(EnglishPackage, TheLinearSystemsHelpScreen) {
  EXPECT_EQ(shown_help(1),
            (std::vector<std::string>{
                "     To solve a system of algebraic equations with real or complex",
                "coefficients, enter the number of equations and the augmented matrix of the",
                "coefficients.",
                "   For example, for the system of 3 equations",
                "",
                "        2x1 +(3-j3)x2 = 100-j50",
                "        -j5x1 -20x2 +3x3 = 0",
                "        x2 -(5+j6)x3 = 30<-150",
                "",
                "the augmented matrix of the coefficients:",
                "",
                "         2   3-j3    0     100-j50",
                "         -j5  -20    3     0",
                "         0     1   -5-j6   30<-150",
                "",
                "",
                "",
                "",
                "",
                "",
            }));
}

// A bad number: the English message names its line and column in the box,
// and the editor reopens with the cursor on it, as in Latvian.
TEST_F(EnglishPackage, ABadNumberIsReportedWithItsLineAndColumn) {
  PackageRig rig;
  testing::type_a_bad_number_in_line_3_column_12(rig.keys);
  ASSERT_TRUE(rig.run());

  const std::size_t prompt = rig.key_showing("Enter number of equations");
  ASSERT_NE(prompt, 0u);
  EXPECT_EQ(grid_region(rig.at_key(prompt), 10, 2, 40, 3), golden(R"(
┌────────────────────────────────┐
│Enter number of equations       │
└────────────────────────────────┘
)"));
  const std::size_t box = rig.key_showing("error at");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(message_row(rig.at_key(box)), " error at line 3, col 12");
  EXPECT_EQ(rig.cursor_at_key(box + 1).column, 3 + 12);
  EXPECT_EQ(rig.cursor_at_key(box + 1).row, 5 + 3);
  EXPECT_NE(grid_text(rig.at_key(box + 1)).find(" Enter the augmented coefficient matrix of 3 equations "),
            std::string::npos);
}

TEST(EnglishBadNumber, KeepsTheLatvianFormOfTheNumbersAndItsLength) {
  struct Case {
    int line;
    int column;
    const char* latvian;
    const char* english;
  } cases[] = {
      {3, 12, " kļūda 3.rindā 12.kolonā", " error at line 3, col 12"},
      {20, 1, " kļūda20.rindā  1.kolonā", " error at line20, col  1"},
      {1, 150, " kļūda 1.rindā 150.kolonā", " error at line 1, col 150"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::utf8(bad_number_text(c.line, c.column)), c.latvian);
    text::set_language(text::Language::kEnglish);
    const std::string english = bad_number_text(c.line, c.column);
    text::set_language(text::Language::kLatvian);
    EXPECT_EQ(english, c.english);
    EXPECT_EQ(english.size(), bad_number_text(c.line, c.column).size());
  }
}

// The transient program tells an arithmetic failure from the other failures
// by its message, which must hold in either language.
TEST_F(EnglishPackage, AnArithmeticFailureIsKnownByItsEnglishMessage) {
  const ProgramError failure = arithmetic_failure("exp ");
  EXPECT_EQ(failure.message, "  invalid operation     exp ");
  EXPECT_TRUE(is_arithmetic_failure_message(failure));
  EXPECT_FALSE(is_arithmetic_failure_message(program_message(kNoRoots)));
  text::set_language(text::Language::kLatvian);
  EXPECT_FALSE(is_arithmetic_failure_message(failure));
  EXPECT_TRUE(is_arithmetic_failure_message(arithmetic_failure("exp ")));
  EXPECT_FALSE(is_arithmetic_failure_message(bad_number(1, 1)));
}

// The polynomial roots on the screen: the editor's English title, then the
// listing with its English heading and the very rows of numbers Latvian shows.
TEST_F(EnglishPackage, TheRootsListingHasTheLatvianNumbers) {
  auto listing = [] {
    PackageRig rig;
    rig.selection = 3;
    rig.keys.add({key::kEnter}).type("2 -3 1").add({key::kEnter});
    EXPECT_TRUE(rig.run());
    return std::pair{grid_region(rig.at_key(2), 3, 5, 73, 3), rig.result_rows()};
  };
  const auto [english_editor, english] = listing();
  text::set_language(text::Language::kLatvian);
  const auto [latvian_editor, latvian] = listing();
  text::set_language(text::Language::kEnglish);

  // The editor window as wide as in Latvian, its title padded.
  EXPECT_EQ(english_editor, golden(R"(
┌─ Enter all coefficients of the polynomial, free term first      ──────┐
│                                                                       │
└─────↑ ↓ <- -> END HOME BS INS DEL CTRL+K  ESC     ENTER - solve ──────┘
)"));
  EXPECT_EQ(code_points(english_editor), code_points(latvian_editor)) << latvian_editor;
  ASSERT_EQ(english.size(), latvian.size());
  ASSERT_GE(english.size(), 3u);
  EXPECT_EQ(english[0], "   polynomial of degree 2: coefficients and roots");
  EXPECT_EQ(latvian[0], "   2-ās pakāpes polinoma koefficienti un tā saknes");
  for (std::size_t r = 1; r < english.size(); ++r) EXPECT_EQ(english[r], latvian[r]) << r;
  EXPECT_EQ(english[2], " p1=1.000 p2=2.000");
}

}  // namespace
}  // namespace jcalc::package
