// The help texts. The lines are kept exactly as the screens show them,
// including the blanks inside and at the end of lines and the hyphenations that
// the window's wrapping at column 78 completes ("Iz- teiksmes"). A line that
// runs over more rows is translated with blanks up to column 78 where a row
// should end, so that its rows break between words.

#include "shell/help_texts.h"

#include <array>

#include "screen/window_writer.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

// KeyHelpText: what each key of the main key loop does.
constexpr std::array<text::MarkedText, 19> kKeyHelpLines = {
    text::trc_mark("help keys", "   Palīdzība: galvenā loga taustiņi"),
    text::trc_mark("help keys", "       Taustiņu nozīme :"),
    text::trc_mark("help keys", "burts - atbilstošā mainīgā ievade "),
    text::trc_mark("help keys", "=     - ievadītās matemātiskās izteiksmes aprēķina rezultāts"),
    text::trc_mark("help keys", "ALT=  - visu izteiksmju aprēķins sākot ar redzamo logā F2"),
    text::trc_mark("help keys", "ALT0  -  vienādojuma F(x)=0 atrisinājums"),
    text::trc_mark("help keys", "ENTER - pāreja uz jaunu rindu"),
    text::trc_mark("help keys", "ALTQ  - ekrāna dzēšana"),
    text::trc_mark("help keys", "ESC   - beigt programmu"),
    text::trc_mark("help keys", "F2    - matemātiskās izteiksmes ievade un rediģēšana"),
    text::trc_mark("help keys", "F3    - failu *.ALG nolasīšana,ierakstīšana un dzēšana"),
    text::trc_mark("help keys", "F4    - programmu pakete"),
    text::trc_mark("help keys", "F5    - ievadītās matematiskās izteiksmes saglabāšana datora atmiņā"),
    text::trc_mark("help keys", "F6    - iepriekš saglabātās izteiksmes nolasīšana"),
    text::trc_mark("help keys", "F7    - izteiksmē izmantoto mainīgo vērtību izvade uz ekrāna"),
    text::trc_mark("help keys", "F8    - kalkulātora režīms"),
    text::trc_mark("help keys", "F9    - ievadītās funkcijas grafika izvade uz ekrāna"),
    text::trc_mark("help keys", "ALTF9 - kompleksā mainīgā funkcijas grafika izvade uz ekrāna"),
    text::trc_mark("help keys", "F10   - programmas parametru iestādīšana"),
};

// GeneralHelpText: how to write an expression, in Russian.
constexpr std::array<text::MarkedText, 14> kGeneralHelpLines = {
    text::trc_mark("help general", "   Справка: ввод математических выражений"),
    text::trc_mark("help general", "Введите математическое выражение и нажмите клавишу ENTER."),
    text::trc_mark("help general", "Пример  a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3 +j*15*s=T"),
    text::trc_mark(
        "help general",
        "Результат расчета выражения присваивается переменной, которая  записана  послезнака ' = ' ( если он "
        "есть ). Все переменные являются глобальными для всех вы-ражений запысанных в памяти ЭВМ. Можно "
        "сохранить 16 выражений."),
    text::trc_mark("help general", "знаки операций   +   -   *   /   **  , круглые скобки любой вложенности"),
    text::trc_mark("help general", "константы - pi=3.14159... 0..9 3+j4  j5 -j  34<-125"),
    text::trc_mark("help general", "идентификатор переменной - один символ из ряда:"),
    text::trc_mark("help general", "         ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz"),
    text::trc_mark("help general", "функции соответствуют  аргументу:  z - комплексный, x - действительный "),
    text::trc_mark("help general", "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),"),
    text::trc_mark("help general", "sid(x)=sin(x°), cod(x)=cos(x°), tad(x)=tan(x°), asd(x)=asin(x)=y°,"),
    text::trc_mark("help general",
                   "acd(x)=acos(x)=y°, atd(x)=atan(x)=y°,sh(z), ch(z), th(z), ash(z), ach(z),"),
    text::trc_mark("help general",
                   "ath(z), ln(z), exp(z), lg(x), inv(z)=1/z, sqr(z)=√z, rad(x°)=y, deg(x)=y°,"),
    text::trc_mark("help general", "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*"),
};

// ExpressionHelpText: how to write an expression, shown from the editor.
constexpr std::array<text::MarkedText, 15> kExpressionHelpLines = {
    text::trc_mark("help expression", "   Palīdzība: matemātiskās izteiksmes ievade"),
    text::trc_mark("help expression", "Ievadiet matemātisku izteiksmi un nospiežiet taustiņu Enter"),
    text::trc_mark("help expression", "Piemērs: a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T"),
    text::trc_mark(
        "help expression",
        "Ja izteiksme beidzas ar '=', tad aprēķina rezultāts tiek piešķirts mainīgam T.Visi mainīgie "
        "ir globāli visām izteksmēm kuras saglabātas datora atmiņā izman-tojot F5. Var saglabāt 16 "
        "izteiksmes."),
    text::trc_mark("help expression", "operāciju zīmes  + = * / **  , apaļās iekavas  "),
    text::trc_mark("help expression", "konstantes - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125"),
    text::trc_mark("help expression", "mainīgā identifikators - viens simbols no rindas:"),
    text::trc_mark("help expression", "   ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz"),
    text::trc_mark("help expression", "funkcijas atbilst argumentam: z - kompleksas, x - reālas     "),
    text::trc_mark("help expression",
                   "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),"),
    text::trc_mark("help expression", "sid(x)=sin(x_grad), cod(x)=cos(x_grad), tad(x)=tan(x_grad),"),
    text::trc_mark("help expression", "asd(x)=asin(x)=y_grad, acd(x)=acos(x)=y_grad, atd(x)=atan(x)=y_grad,"),
    text::trc_mark("help expression", "sh(z), ch(z), th(z), ash(z), ach(z), ath(z), ln(z), exp(z), lg(x),"),
    text::trc_mark("help expression", "inv(z)=1/z, sqr(z)=√z, rad(x_grad)=y, deg(x)=y_grad, "),
    text::trc_mark("help expression", "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*"),
};

// CalculatorHelpText: how calculator mode works, shown from a calculator line.
constexpr std::array<text::MarkedText, 16> kCalculatorHelpLines = {
    text::trc_mark("help calculator", "   Palīdzība: kalkulātora režīms"),
    text::trc_mark(
        "help calculator",
        "    Kalkulātora režīmā var veikt jebkuru matemātisko izteiksmju aprēķinu. Iz- teiksmes var saturēt "
        "kompleksas un reālas konstantes, kā arī visus iepriekš "),
    text::trc_mark("help calculator",
                   "noteiktos mainīgo lielumu identifikātorus. Ievadiet izteiksmi un nospiediet   taustiņu "
                   "Enter ( ◄─┘)."),
    text::trc_mark("help calculator",
                   "   Aprēķina rezultāts parādās uz ekrāna un tiek piešķirts mainīgam, kurš ieva-dīts pēc "
                   "simbola '=' (ja tas tur ir).    "),
    text::trc_mark("help calculator",
                   "Piemēram,   5=a ◄─┘ 6=b ◄─┘ 7=c ◄─┘ sqr(b*b-4*a*c)=d ◄─┘ (-b+d)/2/a=y ◄─┘"),
    text::trc_mark("help calculator", "operāciju zīmes  + = * / **  , apaļās iekavas"),
    text::trc_mark("help calculator", "konstantes - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125"),
    text::trc_mark("help calculator", "mainīgā identifikators - viens simbols no rindas:"),
    text::trc_mark("help calculator", "    ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz"),
    text::trc_mark("help calculator", "funkcijas atbilst argumentam: z - kompleksas, x - reālas"),
    text::trc_mark("help calculator",
                   "sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),"),
    text::trc_mark("help calculator", "sid(x)=sin(x_grad), cod(x)=cos(x_grad), tad(x)=tan(x_grad),"),
    text::trc_mark("help calculator", "asd(x)=asin(x)=y_grad, acd(x)=acos(x)=y_grad, atd(x)=atan(x)=y_grad,"),
    text::trc_mark("help calculator", "sh(z), ch(z), th(z), ash(z), ach(z),ath(z), ln(z), exp(z), lg(x),"),
    text::trc_mark("help calculator", "inv(z)=1/z, sqr(z)=√z, rad(x_grad)=y, deg(x)=y_grad,"),
    text::trc_mark("help calculator", "int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*"),
};

// The line counts as listed; wrapped, each text fits the 19 rows of its window.
static_assert(kKeyHelpLines.size() == 19);
// size() gives the length declared in the array's type, so adding or removing a line means
// changing the number there and here together. A line counts once however many rows it wraps to:
// the fourth general line is one entry but takes more than one row, so the row limit has to be
// counted separately.
static_assert(kGeneralHelpLines.size() == 14);
static_assert(kExpressionHelpLines.size() == 15);
static_assert(kCalculatorHelpLines.size() == 16);

// The four tables have four different std::array types, one per length, so the span gives callers
// a single type to loop over. It only points at the tables, which live as long as the program, so
// it stays valid after the return.
std::span<const text::MarkedText> marked_lines(HelpText text) {
  // With no default label a compiler can warn when a new HelpText value has no case, so add a
  // table and its case together.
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
  // Reached only by a value outside the four enumerators. The empty span becomes an empty list of
  // lines, and help_text then returns an empty string.
  return {};
}

}  // namespace

// Passes each line through text::tr on every call and keeps nothing between calls. The vector
// holds views, which do not own their characters; help_lines and help_text build strings of their
// own. The table's order is kept, which is what puts the title first.
std::vector<std::string_view> help_lines_utf8(HelpText text) {
  std::vector<std::string_view> lines;
  // The parameter named text does not hide the namespace: in front of :: the compiler considers
  // only namespaces and types, so text::tr still resolves, while the bare text is the parameter.
  for (const text::MarkedText& line : marked_lines(text)) lines.push_back(text::tr(line));
  return lines;
}

// Converts after translating, so text::cp receives the line in the interface's language. The lines
// stay separate and carry no line feeds; help_text does the joining.
std::vector<std::string> help_lines(HelpText text) {
  std::vector<std::string> lines;
  for (const std::string_view line : help_lines_utf8(text)) lines.push_back(text::cp(line));
  return lines;
}

// Joins the translated lines in one pass, putting a line feed between neighbours only. The 19
// lines of kKeys therefore get 18 line feeds, the 14 of kGeneral get 13.
std::string help_text(HelpText text) {
  std::string joined;
  for (const std::string_view line : help_lines_utf8(text)) {
    // An empty string stands for "no line added yet", so the separator goes in front of each line
    // but the first. This relies on the first line having text, as the title lines in the tables
    // do; an empty first line would get no line feed after it and would lose its row.
    if (!joined.empty()) joined += '\n';
    // Each line is converted on its own and the line feed is added outside the conversion, so the
    // separators never pass through text::cp.
    joined += text::cp(line);
  }
  return joined;
}

// Runs three steps that depend on their order: clear, cursor to the start, write. The first code
// other than kWnOk ends the work and is returned, so a failed clear or cursor move leaves the text
// unwritten. Both colours are given to the writer once, so the cleared background and the text
// match.
int write_help_text(screen::WindowLayer& layer, int h, HelpText text, int fg, int bg) {
  const screen::WindowWriter window(layer, h, {fg, bg});
  // Needed because a window can be used again for another text: show_editor_help writes the
  // 15-line expression help and the 16-line calculator help into the same window. Without
  // clearing, the end of a longer text would stay visible below or beside a shorter one.
  if (const int e = window.clear(); e != screen::kWnOk) return e;
  // The tables are laid out for rows that begin at column 1. Starting further right would move
  // each wrap of the first line, and starting lower could push a text that fills the window past
  // its last row.
  if (const int e = window.move_cursor(1, 1); e != screen::kWnOk) return e;
  // Wrapping at column 78 is part of how the long lines read. In the fourth general line the first
  // row ends after 78 characters with "после", and "знака" opens the next row, so the missing
  // blank between them does not show. Editing such a line means counting its columns again.
  return window.write(help_text(text));
}

}  // namespace jcalc::shell
