// The four help texts in English: each takes, wrapped in its 78-column window,
// no more rows than its Latvian (Russian) original and fits the window's 19
// rows, and the window shows it as written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_fixture.h"
#include "shell/help_texts.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

using screen::testing::ScreenTest;

// Serves both as the height of the help window and as the limit the row counts are checked
// against, so the two cannot drift apart.
constexpr int kWindowRows = 19;
constexpr int kWindowColumns = 78;
// Taller than any text could be, so that nothing scrolls away while counting.
constexpr int kTallRows = 80;

// Only the texts listed here are measured, so a new help text has to be added by hand. The
// position in the list does not matter to the test that walks it.
constexpr HelpText kTexts[] = {HelpText::kKeys, HelpText::kGeneral, HelpText::kExpression,
                               HelpText::kCalculator};

// Both helpers draw a text through write_help_text into a window of their own and read it back
// cell by cell with vs_char; one measures it, the other returns what is visible. They draw in the
// language current at the call, so a test must call set_language before using them.
class EnglishHelpTexts : public ScreenTest {
 protected:
  // The language is state outside the fixture, and the tests here finish in English. Putting
  // Latvian back keeps that from leaking into later tests of the same process, and it also runs
  // when a test stops early at an ASSERT.
  void TearDown() override { text::set_language(text::Language::kLatvian); }

  // The rows of a virtual screen 78 columns wide the text takes when written
  // into it as into its help window: up to the last row with a character
  // written (a cleared cell holds byte 0, a written blank 32).
  int rows_taken(HelpText t) {
    // Only the first argument differs from the window made in window_rows. With 19 rows here the
    // count could never exceed 19, and a text too long for its window would go unnoticed.
    const int h = layer.wn_createw(kTallRows, kWindowColumns, 1, 6, 1, 1, kWindowRows, kWindowColumns, 0,
                                   screen::kFrameFull, "", "");
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void and
    // this one returns a count.
    EXPECT_GE(h, 0);
    EXPECT_EQ(write_help_text(layer, h, t, 7, 1), screen::kWnOk);
    // Stays 0 when nothing was written, which the caller rules out by expecting more than 0 rows.
    int last = 0;
    for (int row = 1; row <= kTallRows; ++row) {
      for (int col = 1; col <= kWindowColumns; ++col) {
        // Goes on to the last row instead of stopping at the first empty one, so gaps inside a
        // text count: characters in rows 1, 2 and 4 give 4. vs_char takes the column before the
        // row, both counted from 1.
        if (layer.vs_char(h, 0, col, row) != 0) last = row;
      }
    }
    // The test measures each text twice, so every window is given back before the next one is
    // made.
    layer.wn_delw(h);
    return last;
  }

  // The bytes of rows 1 to 19 of the text's help window, cleared cells as
  // blanks and trailing blanks dropped, in UTF-8.
  std::vector<std::string> window_rows(HelpText t) {
    // Here the virtual screen is exactly as large as the window, so the cells read below are the
    // ones on view.
    const int h = layer.wn_createw(kWindowRows, kWindowColumns, 1, 6, 1, 1, kWindowRows, kWindowColumns, 0,
                                   screen::kFrameFull, "", "");
    EXPECT_EQ(write_help_text(layer, h, t, 7, 1), screen::kWnOk);
    std::vector<std::string> rows;
    for (int row = 1; row <= kWindowRows; ++row) {
      std::string bytes;
      for (int col = 1; col <= kWindowColumns; ++col) {
        const int c = layer.vs_char(h, 0, col, row);
        // A cleared cell has to become a blank, since a zero byte would survive the trimming below
        // and make the row differ from its picture.
        bytes += c == 0 ? ' ' : static_cast<char>(c);
      }
      // For "ab  " the last other character is at index 1, so the erase starts at 2. In a row of
      // blanks find_last_not_of gives npos, and npos + 1 wraps to 0, which empties the string;
      // hence the "" rows in the pictures.
      bytes.erase(bytes.find_last_not_of(' ') + 1);
      // Converted only after the row is complete: until then one byte is one column, while in
      // UTF-8 a sign such as √ takes several bytes.
      rows.push_back(text::utf8(bytes));
    }
    layer.wn_delw(h);
    return rows;
  }
};

TEST_F(EnglishHelpTexts, TakeNoMoreRowsThanTheOriginalsAndFitTheirWindows) {
  for (const HelpText t : kTexts) {
    SCOPED_TRACE(static_cast<int>(t));
    // Needed in every round, because the round before left English set.
    text::set_language(text::Language::kLatvian);
    const int original = rows_taken(t);
    // These are views, still compared after the switch to English, so the lines they point to must
    // outlive set_language.
    const std::vector<std::string_view> original_lines = help_lines_utf8(t);
    text::set_language(text::Language::kEnglish);
    const int english = rows_taken(t);
    const std::vector<std::string_view> english_lines = help_lines_utf8(t);
    EXPECT_GT(original, 0);
    EXPECT_LE(original, kWindowRows);
    EXPECT_LE(english, original);
    EXPECT_LE(english, kWindowRows);
    // Line by line, so the lines keep their number and title line, and the
    // text really is another one.
    ASSERT_EQ(english_lines.size(), original_lines.size());
    EXPECT_NE(english_lines[0], original_lines[0]);
    // Together with the next check this demands exactly three blanks before the title, neither
    // fewer nor more.
    EXPECT_EQ(english_lines[0].substr(0, 3), "   ");
    EXPECT_NE(english_lines[0][3], ' ');
    for (const std::string_view line : english_lines) {
      // Going to the code page and back changes a line if one of its characters has no code there.
      EXPECT_EQ(text::utf8(text::cp(line)), line) << "a character the code page lacks";
    }
  }
}

// Each text as its window shows it in English. The paragraphs that run over
// more than one row are padded so that each row ends at a word.
TEST_F(EnglishHelpTexts, WindowsShowTheEnglishTexts) {
  struct Picture {
    HelpText text;
    // Must hold 19 entries, with "" for unused rows at the end, since window_rows returns one
    // string for each window row and vectors of different length are unequal.
    std::vector<std::string> rows;
  };
  // Rows break where the 78 columns end: "All variables are global to all the expressions saved in
  // the computer's memory" is exactly 78 characters long, so "with F5." starts the next row.
  const Picture pictures[] = {
      {HelpText::kKeys,
       {
           "   Help: the keys of the main window",
           "       What the keys do :",
           "A..z  - input of the variable of that letter",
           "=     - the result of the mathematical expression entered",
           "ALT=  - evaluation of all expressions, from the one shown in F2 on",
           "ALT0  -  solution of the equation F(x)=0",
           "ENTER - go to a new line",
           "ALTQ  - clear the screen",
           "ESC   - end the program",
           "F2    - input and editing of a mathematical expression",
           "F3    - loading, saving and deleting files *.ALG",
           "F4    - the package of engineering programs",
           "F5    - saving the mathematical expression entered in the computer's memory",
           "F6    - loading an expression saved before",
           "F7    - the values of the variables the expression uses, on the screen",
           "F8    - calculator mode",
           "F9    - the plot of the function entered, on the screen",
           "ALTF9 - the plot of a function of a complex variable, on the screen",
           "F10   - setting the program's parameters",
       }},
      {HelpText::kGeneral,
       {
           "   Help: entering mathematical expressions",
           "Enter a mathematical expression and press the ENTER key.",
           "Example  a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3 +j*15*s=T",
           "The result of the expression is assigned to the variable written after the",
           "sign ' = ' ( if there is one ). All variables are global to all expressions",
           "kept in the computer's memory. 16 expressions can be saved.",
           "operation signs   +   -   *   /   **  , parentheses nested to any depth",
           "constants - pi=3.14159... 0..9 3+j4  j5 -j  34<-125",
           "variable identifier - one character of the row:",
           "         ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz",
           "functions by their argument:  z - complex, x - real",
           "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),",
           "sid(x)=sin(x°), cod(x)=cos(x°), tad(x)=tan(x°), asd(x)=asin(x)=y°,",
           "acd(x)=acos(x)=y°, atd(x)=atan(x)=y°,sh(z), ch(z), th(z), ash(z), ach(z),",
           "ath(z), ln(z), exp(z), lg(x), inv(z)=1/z, sqr(z)=√z, rad(x°)=y, deg(x)=y°,",
           "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*",
           "",
           "",
           "",
       }},
      {HelpText::kExpression,
       {
           "   Help: entering a mathematical expression",
           "Enter a mathematical expression and press the Enter key",
           "Example: a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T",
           "If the expression ends with '=T', its result is assigned to the variable T.",
           "All variables are global to all the expressions saved in the computer's memory",
           "with F5. 16 expressions can be saved.",
           "operation signs  + - * / **  , parentheses",
           "constants - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125",
           "variable identifier - one character of the row:",
           "   ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz",
           "functions by their argument: z - complex, x - real",
           "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),",
           "sid(x)=sin(x_deg), cod(x)=cos(x_deg), tad(x)=tan(x_deg),",
           "asd(x)=asin(x)=y_deg, acd(x)=acos(x)=y_deg, atd(x)=atan(x)=y_deg,",
           "sh(z), ch(z), th(z), ash(z), ach(z), ath(z), ln(z), exp(z), lg(x),",
           "inv(z)=1/z, sqr(z)=√z, rad(x_deg)=y, deg(x)=y_deg,",
           "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*",
           "",
           "",
       }},
      {HelpText::kCalculator,
       {
           "   Help: calculator mode",
           "    In calculator mode any mathematical expression can be evaluated. The",
           "expressions may contain complex and real constants and all the variable",
           "identifiers defined before. Enter an expression and press the Enter key",
           "( ◄─┘).",
           "   The result appears on the screen and is assigned to the variable entered",
           "after the sign '=' (if there is one).",
           "Example:    5=a ◄─┘ 6=b ◄─┘ 7=c ◄─┘ sqr(b*b-4*a*c)=d ◄─┘ (-b+d)/2/a=y ◄─┘",
           "operation signs  + - * / **  , parentheses",
           "constants - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125",
           "variable identifier - one character of the row:",
           "    ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz",
           "functions by their argument: z - complex, x - real",
           "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),",
           "sid(x)=sin(x_deg), cod(x)=cos(x_deg), tad(x)=tan(x_deg),",
           "asd(x)=asin(x)=y_deg, acd(x)=acos(x)=y_deg, atd(x)=atan(x)=y_deg,",
           "sh(z), ch(z), th(z), ash(z), ach(z),ath(z), ln(z), exp(z), lg(x),",
           "inv(z)=1/z, sqr(z)=√z, rad(x_deg)=y, deg(x)=y_deg,",
           "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*",
       }},
  };
  text::set_language(text::Language::kEnglish);
  for (const Picture& p : pictures) {
    // The title row differs from picture to picture, so it tells which text failed.
    SCOPED_TRACE(p.rows[0]);
    EXPECT_EQ(window_rows(p.text), p.rows);
  }
}

}  // namespace
}  // namespace jcalc::shell
