// The help texts. The lines are kept exactly as the screens show them,
// including the blanks inside and at the end of lines and the hyphenations that
// the window's wrapping at column 78 completes ("Iz- teiksmes").

#include "shell/help_texts.h"

#include <array>

#include "screen/window_writer.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

// KeyHelpText: what each key of the main key loop does.
constexpr std::array<std::string_view, 19> kKeyHelpLines = {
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
};

// GeneralHelpText: how to write an expression, in Russian.
constexpr std::array<std::string_view, 14> kGeneralHelpLines = {
    "   Справка: ввод математических выражений",
    "Введите математическое выражение и нажмите клавишу ENTER.",
    "Пример  a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3 +j*15*s=T",
    "Результат расчета выражения присваивается переменной, которая  записана  послезнака ' = ' ( если он "
    "есть ). Все переменные являются глобальными для всех вы-ражений запысанных в памяти ЭВМ. Можно "
    "сохранить 16 выражений.",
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
};

// ExpressionHelpText: how to write an expression, shown from the editor.
constexpr std::array<std::string_view, 15> kExpressionHelpLines = {
    "   Palīdzība: matemātiskās izteiksmes ievade",
    "Ievadiet matemātisku izteiksmi un nospiežiet taustiņu Enter",
    "Piemērs: a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T",
    "Ja izteiksme beidzas ar '=', tad aprēķina rezultāts tiek piešķirts mainīgam T.Visi mainīgie ir globāli "
    "visām izteksmēm kuras saglabātas datora atmiņā izman-tojot F5. Var saglabāt 16 izteiksmes.",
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
};

// CalculatorHelpText: how calculator mode works, shown from a calculator line.
constexpr std::array<std::string_view, 16> kCalculatorHelpLines = {
    "   Palīdzība: kalkulātora režīms",
    "    Kalkulātora režīmā var veikt jebkuru matemātisko izteiksmju aprēķinu. Iz- teiksmes var saturēt "
    "kompleksas un reālas konstantes, kā arī visus iepriekš ",
    "noteiktos mainīgo lielumu identifikātorus. Ievadiet izteiksmi un nospiediet   taustiņu Enter ( ◄─┘).",
    "   Aprēķina rezultāts parādās uz ekrāna un tiek piešķirts mainīgam, kurš ieva-dīts pēc simbola '=' (ja "
    "tas tur ir).    ",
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
};

// The line counts as listed; wrapped, each text fits the 19 rows of its window.
static_assert(kKeyHelpLines.size() == 19);
static_assert(kGeneralHelpLines.size() == 14);
static_assert(kExpressionHelpLines.size() == 15);
static_assert(kCalculatorHelpLines.size() == 16);

}  // namespace

std::span<const std::string_view> help_lines_utf8(HelpText text) {
  switch (text) {
    case HelpText::kKeys:
      return kKeyHelpLines;
    case HelpText::kGeneral:
      return kGeneralHelpLines;
    case HelpText::kExpression:
      return kExpressionHelpLines;
    case HelpText::kCalculator:
      return kCalculatorHelpLines;
  }
  return {};
}

std::vector<std::string> help_lines(HelpText text) {
  std::vector<std::string> lines;
  for (const std::string_view line : help_lines_utf8(text)) lines.push_back(text::cp(line));
  return lines;
}

std::string help_text(HelpText text) {
  std::string joined;
  for (const std::string_view line : help_lines_utf8(text)) {
    if (!joined.empty()) joined += '\n';
    joined += text::cp(line);
  }
  return joined;
}

int write_help_text(screen::WindowLayer& layer, int h, HelpText text, int fg, int bg) {
  const screen::WindowWriter window(layer, h, {fg, bg});
  if (const int e = window.clear(); e != screen::kWnOk) return e;
  if (const int e = window.move_cursor(1, 1); e != screen::kWnOk) return e;
  return window.write(help_text(text));
}

}  // namespace jcalc::shell
