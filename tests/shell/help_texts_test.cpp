/*
 * Checks that the four help texts reach a help window cell by cell. A table holds the expected
 * picture of each text; the tests create a window, let write_help_text fill it while it is still
 * closed, then read the virtual screen back as bytes and compare it with the picture converted to
 * the code page. Further tests open the window to look at the real screen, write a second text
 * over a first, and compare the line list with the joined text without using a window. The
 * pictures are kept by hand, so a change to a help text must be made here as well.
 */
#include "shell/help_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_fixture.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

using screen::testing::golden;
using screen::testing::ScreenTest;

// Each text as its 19 x 78 window shows it, row by row (UTF-8): the lines of
// the text, a line longer than 78 characters continued on the next row.
// Trailing blanks are part of the rows; the cells after them stay cleared.
struct WindowPicture {
  HelpText text;
  // Holds at most 19 entries, one for each window row. A shorter text simply has fewer, and the
  // rows below it are expected to be cleared.
  std::vector<std::string> rows;
};

// The order matters: RewritingReplacesTheWholeText takes the kExpression picture by index 2. The
// texts fill 19, 16, 17 and 19 rows, so both full and partly filled windows are covered.
const WindowPicture kPictures[] = {
    {HelpText::kKeys,
     {
         "   Palīdzība: galvenā loga taustiņi",
         "       Taustiņu nozīme :",
         "burts - atbilstošā mainīgā ievade ",
         "=     - ievadītās matemātiskās izteiksmes aprēķina rezultāts",
         "ALT=  - visu izteiksmju aprēķins sākot ar redzamo logā F2",
         "ALT0  -  vienādojuma F(x)=0 atrisinājums",
         "ENTER - pāreja uz jaunu rindu",
         "ALTQ  - ekrāna dzēšana",
         "ESC   - beigt programmu",
         "F2    - matemātiskās izteiksmes ievade un rediģēšana",
         "F3    - failu *.ALG nolasīšana,ierakstīšana un dzēšana",
         "F4    - programmu pakete",
         "F5    - ievadītās matematiskās izteiksmes saglabāšana datora atmiņā",
         "F6    - iepriekš saglabātās izteiksmes nolasīšana",
         "F7    - izteiksmē izmantoto mainīgo vērtību izvade uz ekrāna",
         "F8    - kalkulātora režīms",
         "F9    - ievadītās funkcijas grafika izvade uz ekrāna",
         "ALTF9 - kompleksā mainīgā funkcijas grafika izvade uz ekrāna",
         "F10   - programmas parametru iestādīšana",
     }},
    {HelpText::kGeneral,
     {
         "   Справка: ввод математических выражений",
         "Введите математическое выражение и нажмите клавишу ENTER.",
         "Пример  a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3 +j*15*s=T",
         "Результат расчета выражения присваивается переменной, которая  записана  после",
         "знака ' = ' ( если он есть ). Все переменные являются глобальными для всех вы-",
         "ражений запысанных в памяти ЭВМ. Можно сохранить 16 выражений.",
         "знаки операций   +   -   *   /   **  , круглые скобки любой вложенности",
         "константы - pi=3.14159... 0..9 3+j4  j5 -j  34<-125",
         "идентификатор переменной - один символ из ряда:",
         "         ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz",
         "функции соответствуют  аргументу:  z - комплексный, x - действительный ",
         "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),",
         "sid(x)=sin(x°), cod(x)=cos(x°), tad(x)=tan(x°), asd(x)=asin(x)=y°,",
         "acd(x)=acos(x)=y°, atd(x)=atan(x)=y°,sh(z), ch(z), th(z), ash(z), ach(z),",
         "ath(z), ln(z), exp(z), lg(x), inv(z)=1/z, sqr(z)=√z, rad(x°)=y, deg(x)=y°,",
         "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*",
     }},
    {HelpText::kExpression,
     {
         "   Palīdzība: matemātiskās izteiksmes ievade",
         "Ievadiet matemātisku izteiksmi un nospiežiet taustiņu Enter",
         "Piemērs: a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T",
         "Ja izteiksme beidzas ar '=', tad aprēķina rezultāts tiek piešķirts mainīgam T.",
         "Visi mainīgie ir globāli visām izteksmēm kuras saglabātas datora atmiņā izman-",
         "tojot F5. Var saglabāt 16 izteiksmes.",
         "operāciju zīmes  + = * / **  , apaļās iekavas  ",
         "konstantes - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125",
         "mainīgā identifikators - viens simbols no rindas:",
         "   ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz",
         "funkcijas atbilst argumentam: z - kompleksas, x - reālas     ",
         "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),",
         "sid(x)=sin(x_grad), cod(x)=cos(x_grad), tad(x)=tan(x_grad),",
         "asd(x)=asin(x)=y_grad, acd(x)=acos(x)=y_grad, atd(x)=atan(x)=y_grad,",
         "sh(z), ch(z), th(z), ash(z), ach(z), ath(z), ln(z), exp(z), lg(x),",
         "inv(z)=1/z, sqr(z)=√z, rad(x_grad)=y, deg(x)=y_grad, ",
         "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*",
     }},
    {HelpText::kCalculator,
     {
         "   Palīdzība: kalkulātora režīms",
         "    Kalkulātora režīmā var veikt jebkuru matemātisko izteiksmju aprēķinu. Iz- ",
         "teiksmes var saturēt kompleksas un reālas konstantes, kā arī visus iepriekš ",
         "noteiktos mainīgo lielumu identifikātorus. Ievadiet izteiksmi un nospiediet   ",
         "taustiņu Enter ( ◄─┘).",
         "   Aprēķina rezultāts parādās uz ekrāna un tiek piešķirts mainīgam, kurš ieva-",
         "dīts pēc simbola '=' (ja tas tur ir).    ",
         "Piemēram,   5=a ◄─┘ 6=b ◄─┘ 7=c ◄─┘ sqr(b*b-4*a*c)=d ◄─┘ (-b+d)/2/a=y ◄─┘",
         "operāciju zīmes  + = * / **  , apaļās iekavas",
         "konstantes - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125",
         "mainīgā identifikators - viens simbols no rindas:",
         "    ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz",
         "funkcijas atbilst argumentam: z - kompleksas, x - reālas",
         "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),",
         "sid(x)=sin(x_grad), cod(x)=cos(x_grad), tad(x)=tan(x_grad),",
         "asd(x)=asin(x)=y_grad, acd(x)=acos(x)=y_grad, atd(x)=atan(x)=y_grad,",
         "sh(z), ch(z), th(z), ash(z), ach(z),ath(z), ln(z), exp(z), lg(x),",
         "inv(z)=1/z, sqr(z)=√z, rad(x_grad)=y, deg(x)=y_grad,",
         "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*",
     }},
};

// The bytes of a virtual-screen row: the character of every cell, byte 0 for
// cells that were cleared and never written.
std::string vs_row_bytes(const screen::WindowLayer& layer, int h, int row) {
  // Zero bytes are kept in the string, so a cleared cell stays distinct from a written blank.
  // Columns and rows count from 1, and vs_char takes the column before the row.
  std::string bytes;
  for (int c = 1; c <= layer.get_vs_cols(h, 0); ++c) bytes += static_cast<char>(layer.vs_char(h, 0, c, row));
  return bytes;
}

// Gives the tests a fresh help window of the shell's size; the layer and the screen checks come
// from ScreenTest.
class HelpTextTest : public ScreenTest {
 protected:
  // A closed 19 x 78 window at the place of the shell's help windows.
  int help_window() { return layer.wn_createw(19, 78, 1, 6, 1, 1, 19, 78, 0, screen::kFrameFull, "", ""); }
};

TEST_F(HelpTextTest, EachTextFillsItsWindowRowByRow) {
  for (const WindowPicture& picture : kPictures) {
    // The second row differs in all four pictures, so a failure message shows which text was being
    // checked.
    SCOPED_TRACE(picture.rows[1]);
    // Each picture gets a new window, so nothing left by the previous text can hide a missing row.
    const int h = help_window();
    ASSERT_GE(h, 0);
    ASSERT_EQ(write_help_text(layer, h, picture.text, 7, 1), screen::kWnOk);
    EXPECT_TRUE(layer.get_closed(h));  // written while closed, as at start-up
    // Goes through all 19 rows, not just those with text, so that stray output below a short text
    // is found. For kGeneral, rows 17 to 19 must be 78 zero bytes each.
    for (int row = 1; row <= 19; ++row) {
      std::string expected;
      if (static_cast<std::size_t>(row) <= picture.rows.size()) {
        expected = text::cp(picture.rows[static_cast<std::size_t>(row - 1)]);
      }
      // Checked before the resize, which would otherwise cut an overlong picture row without
      // notice. The length is taken after conversion, since in UTF-8 a Latvian or Russian letter
      // needs more than one byte.
      ASSERT_LE(expected.size(), 78u);
      // Pads with zero bytes, not blanks: "F4    - programmu pakete" is 24 characters, so 54
      // cleared cells must follow it.
      expected.resize(78, '\0');
      EXPECT_EQ(vs_row_bytes(layer, h, row), expected) << "row " << row;
    }
    // The first and last cells stand for the whole window. No text reaches column 78 of row 19, so
    // the colour must also cover cells without a character.
    EXPECT_EQ(layer.vs_attr(h, 0, 1, 1), screen::make_attr(7, 1));
    EXPECT_EQ(layer.vs_attr(h, 0, 78, 19), screen::make_attr(7, 1));
    layer.wn_delw(h);
  }
}

TEST_F(HelpTextTest, OpenedWindowShowsTheTextOnTheScreen) {
  const int h = help_window();
  ASSERT_EQ(write_help_text(layer, h, HelpText::kGeneral, 7, 1), screen::kWnOk);
  layer.wn_openw(h);
  // The window comes to rest with its frame on rows 5 to 25; the text starts on
  // row 6, column 2.
  EXPECT_EQ(region(2, 6, 78, 3), golden(R"(
   Справка: ввод математических выражений
Введите математическое выражение и нажмите клавишу ENTER.
Пример  a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3 +j*15*s=T)"));
  // Covers the whole text area, including screen rows 22 to 24, which lie below the 16 rows of
  // this text.
  EXPECT_TRUE(has_attr(2, 6, 78, 19, screen::make_attr(7, 1)));
}

TEST_F(HelpTextTest, RewritingReplacesTheWholeText) {
  // The editor's help window receives one text, then the other: nothing of the
  // longer first one may stay behind, and the cursor starts again at row 1.
  const int h = help_window();
  ASSERT_EQ(write_help_text(layer, h, HelpText::kCalculator, 7, 1), screen::kWnOk);
  // The second attribute value is 3 instead of 1, so cells coloured by this call can be told from
  // those of the first.
  ASSERT_EQ(write_help_text(layer, h, HelpText::kExpression, 7, 3), screen::kWnOk);
  const WindowPicture& expression = kPictures[2];
  // Guards the fixed index above: if the table is reordered, the test stops here instead of
  // comparing with the wrong picture.
  ASSERT_EQ(expression.text, HelpText::kExpression);
  EXPECT_EQ(vs_row_bytes(layer, h, 1).substr(0, 10), text::cp(expression.rows[0]).substr(0, 10));
  // The first text filled rows 18 and 19, while the second ends at row 17. Zero bytes here show
  // that the old characters were cleared, not overwritten with blanks.
  EXPECT_EQ(vs_row_bytes(layer, h, 18), std::string(78, '\0'));
  EXPECT_EQ(vs_row_bytes(layer, h, 19), std::string(78, '\0'));
  // This cell held a character of the first text and gets none from the second, so its colour must
  // have been renewed along with the clearing.
  EXPECT_EQ(layer.vs_attr(h, 0, 40, 19), screen::make_attr(7, 3));
}

TEST(HelpTexts, LinesAreCodePageTextsWithTitleLines) {
  // The texts are listed by hand; a new one has to be added both here and to kPictures to be
  // checked.
  for (const HelpText t :
       {HelpText::kKeys, HelpText::kGeneral, HelpText::kExpression, HelpText::kCalculator}) {
    const auto utf8_lines = help_lines_utf8(t);
    const std::vector<std::string> lines = help_lines(t);
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), utf8_lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Every character exists in the code page (nothing became "?").
      EXPECT_EQ(text::utf8(lines[i]), utf8_lines[i]);
    }
    // The title line: three blanks, then a title.
    EXPECT_EQ(lines[0].substr(0, 3), "   ");
    EXPECT_NE(lines[0][3], ' ');
    // Lines joined by line feeds, none at the end.
    std::string joined;
    // A line feed goes before every line except the first, recognised by the string still being
    // empty. This relies on the title line not being empty, as checked above.
    for (const std::string& l : lines) joined += (joined.empty() ? "" : "\n") + l;
    EXPECT_EQ(help_text(t), joined);
  }
}

// The test creates no window, so handle 200 stands for one that does not exist; the error must
// come back as a negative result.
TEST_F(HelpTextTest, BadHandleIsReported) {
  EXPECT_LT(write_help_text(layer, 200, HelpText::kKeys, 7, 1), 0);
}

}  // namespace
}  // namespace jcalc::shell
