/*
 * Checks the help screens reached by F1, from the main loop and from inside the field editor. In
 * the main loop the active window decides which text appears; in the editor a selector number
 * does. The tests queue the keys, let the code under test consume them, and compare the frame kept
 * for each key wait with the expected screens below. They also check that closing the help brings
 * back the earlier screen, cursor and active window. Frames are indexed from 0 here, so frame i
 * shows the screen while key i + 1 was awaited.
 */
#include "shell/help.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "screen/field_editor.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/first_screen.h"
#include "shell/handlers.h"
#include "shell/shell_fixture.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using screen::testing::golden;
using screen::testing::grid_region;
using screen::testing::grid_text;
using testing::ShellFixture;

// The cast keeps a character above 127 from turning negative where char is signed.
key::Word ch(char c) { return key::for_char(static_cast<unsigned char>(c)); }

// Rows 5 to 25 of the screen while a help text is shown: its 19 x 78 window
// in the lower part of the screen, the text line by line, a line longer than
// 78 characters continued on the next row.
constexpr const char* kKeyHelpScreen = R"(
┌─ =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ──────┐
│   Palīdzība: galvenā loga taustiņi                                           │
│       Taustiņu nozīme :                                                      │
│burts - atbilstošā mainīgā ievade                                             │
│=     - ievadītās matemātiskās izteiksmes aprēķina rezultāts                  │
│ALT=  - visu izteiksmju aprēķins sākot ar redzamo logā F2                     │
│ALT0  -  vienādojuma F(x)=0 atrisinājums                                      │
│ENTER - pāreja uz jaunu rindu                                                 │
│ALTQ  - ekrāna dzēšana                                                        │
│ESC   - beigt programmu                                                       │
│F2    - matemātiskās izteiksmes ievade un rediģēšana                          │
│F3    - failu *.ALG nolasīšana,ierakstīšana un dzēšana                        │
│F4    - programmu pakete                                                      │
│F5    - ievadītās matematiskās izteiksmes saglabāšana datora atmiņā           │
│F6    - iepriekš saglabātās izteiksmes nolasīšana                             │
│F7    - izteiksmē izmantoto mainīgo vērtību izvade uz ekrāna                  │
│F8    - kalkulātora režīms                                                    │
│F9    - ievadītās funkcijas grafika izvade uz ekrāna                          │
│ALTF9 - kompleksā mainīgā funkcijas grafika izvade uz ekrāna                  │
│F10   - programmas parametru iestādīšana                                      │
└──── F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ────┘
)";

// Shown when the EditWindow is active. Its frame carries no key legends, unlike the one above, so
// a mix-up of the two windows shows in the border as well as in the text. The three blank rows at
// the end belong to the expected picture.
constexpr const char* kGeneralHelpScreen = R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│   Справка: ввод математических выражений                                     │
│Введите математическое выражение и нажмите клавишу ENTER.                     │
│Пример  a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3 +j*15*s=T                     │
│Результат расчета выражения присваивается переменной, которая  записана  после│
│знака ' = ' ( если он есть ). Все переменные являются глобальными для всех вы-│
│ражений запысанных в памяти ЭВМ. Можно сохранить 16 выражений.                │
│знаки операций   +   -   *   /   **  , круглые скобки любой вложенности       │
│константы - pi=3.14159... 0..9 3+j4  j5 -j  34<-125                           │
│идентификатор переменной - один символ из ряда:                               │
│         ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz                  │
│функции соответствуют  аргументу:  z - комплексный, x - действительный        │
│sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),       │
│sid(x)=sin(x°), cod(x)=cos(x°), tad(x)=tan(x°), asd(x)=asin(x)=y°,            │
│acd(x)=acos(x)=y°, atd(x)=atan(x)=y°,sh(z), ch(z), th(z), ash(z), ach(z),     │
│ath(z), ln(z), exp(z), lg(x), inv(z)=1/z, sqr(z)=√z, rad(x°)=y, deg(x)=y°,    │
│int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*                  │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
)";

// Shown for the selector kExpressionHelp. The text fills 17 of the 19 rows; the two blank rows
// under it matter, because the longer calculator text would show through there if the window were
// not cleared.
constexpr const char* kExpressionHelpScreen = R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│   Palīdzība: matemātiskās izteiksmes ievade                                  │
│Ievadiet matemātisku izteiksmi un nospiežiet taustiņu Enter                   │
│Piemērs: a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T                     │
│Ja izteiksme beidzas ar '=', tad aprēķina rezultāts tiek piešķirts mainīgam T.│
│Visi mainīgie ir globāli visām izteksmēm kuras saglabātas datora atmiņā izman-│
│tojot F5. Var saglabāt 16 izteiksmes.                                         │
│operāciju zīmes  + = * / **  , apaļās iekavas                                 │
│konstantes - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125                         │
│mainīgā identifikators - viens simbols no rindas:                             │
│   ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz                        │
│funkcijas atbilst argumentam: z - kompleksas, x - reālas                      │
│sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),       │
│sid(x)=sin(x_grad), cod(x)=cos(x_grad), tad(x)=tan(x_grad),                   │
│asd(x)=asin(x)=y_grad, acd(x)=acos(x)=y_grad, atd(x)=atan(x)=y_grad,          │
│sh(z), ch(z), th(z), ash(z), ach(z), ath(z), ln(z), exp(z), lg(x),            │
│inv(z)=1/z, sqr(z)=√z, rad(x_grad)=y, deg(x)=y_grad,                          │
│int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*                  │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
)";

// Shown for the selector kCalculatorHelp. The text fills all 19 rows, which makes it the one to
// show first when testing that nothing is left over.
constexpr const char* kCalculatorHelpScreen = R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│   Palīdzība: kalkulātora režīms                                              │
│    Kalkulātora režīmā var veikt jebkuru matemātisko izteiksmju aprēķinu. Iz- │
│teiksmes var saturēt kompleksas un reālas konstantes, kā arī visus iepriekš   │
│noteiktos mainīgo lielumu identifikātorus. Ievadiet izteiksmi un nospiediet   │
│taustiņu Enter ( ◄─┘).                                                        │
│   Aprēķina rezultāts parādās uz ekrāna un tiek piešķirts mainīgam, kurš ieva-│
│dīts pēc simbola '=' (ja tas tur ir).                                         │
│Piemēram,   5=a ◄─┘ 6=b ◄─┘ 7=c ◄─┘ sqr(b*b-4*a*c)=d ◄─┘ (-b+d)/2/a=y ◄─┘     │
│operāciju zīmes  + = * / **  , apaļās iekavas                                 │
│konstantes - pi=3.14159... 0 .. 9 3+j4  j5 -j 34<-125                         │
│mainīgā identifikators - viens simbols no rindas:                             │
│    ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz                       │
│funkcijas atbilst argumentam: z - kompleksas, x - reālas                      │
│sin(z), cos(z), tan(z), asi(z)=asin(z), aco(z)=acos(z), ata(z)=atan(z),       │
│sid(x)=sin(x_grad), cod(x)=cos(x_grad), tad(x)=tan(x_grad),                   │
│asd(x)=asin(x)=y_grad, acd(x)=acos(x)=y_grad, atd(x)=atan(x)=y_grad,          │
│sh(z), ch(z), th(z), ash(z), ach(z),ath(z), ln(z), exp(z), lg(x),             │
│inv(z)=1/z, sqr(z)=√z, rad(x_grad)=y, deg(x)=y_grad,                          │
│int(x), re(z), im(z), mod(z), arg(z), one(x)=1(x), con(z)=z*                  │
└──────────────────────────────────────────────────────────────────────────────┘
)";

// The lower part of a screen: the place of the 19-row windows.
std::string lower_part(const screen::Grid& g) { return grid_region(g, 1, 5, 80, 21); }

// The default table with the settings, solver and help handlers bound on top; the main loop tests
// that press F1 use this one.
HandlerTable feature_handlers() {
  HandlerTable table = default_handlers();
  bind_settings_solver_help(table);
  return table;
}

// Dispatches the F1 code directly instead of queueing the key. The queue then holds only what the
// help itself should read, and a test can tell from the number of remaining keys whether the help
// waited. The call returns after the help has closed.
void press_f1(ShellFixture& f) {
  MainLoop loop(f.context, feature_handlers());
  loop.dispatch(code::kF1);
}

// F1 must pick the text by the active window, wait for one key, and then leave the ResultWindow
// open and active. The second case starts with that window closed, so there the help has to open
// it and not merely put back what it found.
TEST(MainLoopHelp, ShowsTheHelpOfTheActiveWindowUntilAKey) {
  struct Case {
    const char* what;
    bool edit_window_active;  // the ResultWindow closed, as after ESC in a letter prompt
    const char* screen;
  };
  const Case cases[] = {
      {"the ResultWindow: the keys, with the key legends in the frame", false, kKeyHelpScreen},
      {"the EditWindow: the general help", true, kGeneralHelpScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    const int result = f.handle(WindowSlot::kResultWindow);
    // With the ResultWindow closed the EditWindow becomes the active one, which is what selects
    // the general help.
    if (c.edit_window_active) f.layer.wn_closew(result);
    f.keys.add({ch('q')});
    press_f1(f);
    EXPECT_EQ(f.keys.remaining(), 0u);
    // A single frame means a single wait: the help is drawn once and any key, here q, ends it.
    ASSERT_EQ(f.terminal.frames.size(), 1u);
    EXPECT_EQ(lower_part(f.terminal.frames[0]), golden(c.screen));
    EXPECT_FALSE(f.terminal.cursors[0].visible);
    // Afterwards the ResultWindow is open and active, the cursor shown, and
    // the screen is the first screen again.
    f.screen.flush();
    // The flush above is needed because nothing waits for a key after the help has closed, so the
    // restored screen would not be among the frames yet.
    EXPECT_EQ(f.layer.active_window(), result);
    EXPECT_FALSE(f.layer.get_closed(result));
    EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kKeyHelpWindow)));
    EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kGeneralHelpWindow)));
    EXPECT_TRUE(f.terminal.cursors.back().visible);
    // The last frame is now the flushed one, and the full 25 rows are compared, so remains of the
    // help outside its own rows would be found too.
    EXPECT_EQ(grid_text(f.terminal.frames.back()), golden(testing::kFirstScreen));
  }
}

// The MessageWindow has no help text, so F1 must do nothing. The unread q proves that no wait took
// place, and the active window shows that none was opened or closed on the way.
TEST(MainLoopHelp, AnyOtherActiveWindowShowsNothing) {
  ShellFixture f;
  f.layer.wn_openw(f.handle(WindowSlot::kMessageWindow));
  f.keys.add({ch('q')});
  press_f1(f);
  EXPECT_EQ(f.keys.remaining(), 1u);  // no key was waited for
  EXPECT_EQ(f.layer.active_window(), f.handle(WindowSlot::kMessageWindow));
}

// The expression editor's run over a text, with F1 calling the help as the
// shell's editors do.
struct EditorRun {
  // Filled up with blanks while the editor works on it, and cut to the final length afterwards.
  std::string text;
  // Goes in as the length of the start text and comes back as the length after editing.
  int length = 0;
  int result = 0;
};

// Edits a copy of start in the given window and returns when the editor ends. The window must
// already be open, and start must fit in the 160 characters of the buffer. The keys have to be
// queued before the call, including the one that ends the editor.
EditorRun run_editor(ShellFixture& f, WindowSlot window, int selector, std::string_view start) {
  EditorRun run;
  run.text = std::string(start);
  // The editor gets a span over this string, which cannot grow, so the room for typing has to
  // exist beforehand. For the same reason the string is not resized again until the run is over.
  run.text.resize(160, ' ');
  run.length = static_cast<int>(start.size());
  screen::FieldEditRequest request;
  request.window = f.handle(window);
  request.start_column = 1;
  request.start_row = 1;
  request.variant = screen::FieldVariant::kExpression;
  // The editor hands this number to the help callback when F1 is pressed; the callback alone turns
  // it into a text.
  request.help_selector = selector;
  // Captures the fixture by reference, which is sound because the request and the editor do not
  // outlive this function.
  request.help = [&f](int s) { show_editor_help(f.context, s); };
  screen::FieldEditor editor(f.layer, f.keyboard);
  run.result = editor.run(request, std::span<char>(run.text), run.length);
  // Drops the blank filling, so that a test can compare with the plain text: after typing X into
  // an empty field the result is "X" and not 160 characters.
  run.text.resize(static_cast<std::size_t>(run.length));
  return run;
}

// Runs the same key script in two windows with their selectors. The help opens in the middle of an
// edit, with the cursor moved back onto a typed letter, so that a lost cursor position or lost
// text would show in what the next key does.
TEST(EditorHelp, ShowsTheTextOfTheSelectorAndTheEditorGoesOnWhereItWas) {
  struct Case {
    const char* what;
    WindowSlot window;
    int selector;
    const char* screen;
  };
  const Case cases[] = {
      {"editing the expression", WindowSlot::kEditWindow, kExpressionHelp, kExpressionHelpScreen},
      {"a calculator line", WindowSlot::kResultWindow, kCalculatorHelp, kCalculatorHelpScreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShellFixture f;
    const int window = f.handle(c.window);
    // Opening the window also makes it the active one, whichever window the fixture left active,
    // and the check at the end expects to find it so again.
    f.layer.wn_openw(window);
    // Keys: a, b, c, LEFT (frames 0..3), F1 (frame 4), the key that ends the
    // help (frame 5), X (frame 6), ENTER (frame 7).
    f.keys.type("abc").add({key::kLeft, key::f(1), ch('q'), ch('X'), key::kEnter});
    const EditorRun run = run_editor(f, c.window, c.selector, "");
    // The editor types over (insert is off): X replaces the c under the cursor.
    EXPECT_EQ(run.text, "abX");
    EXPECT_EQ(f.keys.remaining(), 0u);
    // Eight keys, eight frames: ENTER ends the editor, so there is no further wait as there would
    // be in a main loop.
    ASSERT_EQ(f.terminal.frames.size(), 8u);
    // Frame 5 was kept while q was awaited, the only moment when the help is on the screen.
    EXPECT_EQ(lower_part(f.terminal.frames[5]), golden(c.screen));
    EXPECT_FALSE(f.terminal.cursors[5].visible);
    // Back in the editor: the same screen and the cursor on the same cell as
    // when F1 was pressed.
    EXPECT_EQ(grid_text(f.terminal.frames[6]), grid_text(f.terminal.frames[4]));
    EXPECT_EQ(f.terminal.cursors[6], f.terminal.cursors[4]);
    EXPECT_TRUE(f.terminal.cursors[6].visible);
    EXPECT_EQ(f.layer.active_window(), window);
    // Being off the screen is not enough: the help window must be closed as well, or it could
    // still count among the open windows.
    EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kEditorHelpWindow)));
  }
}

// The same round trip as above, but through the F2 handler instead of a hand-made request. It
// shows that the shell's own expression editor passes the right selector and callback.
TEST(EditorHelp, F1WhileEditingTheExpressionWithF2) {
  ShellFixture f;
  MainLoop loop(f.context, workbench_handlers());
  // a, +, b, LEFT (frames 0..3), F1 (4), the key that ends the help (5), ESC (6).
  f.keys.type("a+b").add({key::kLeft, key::f(1), ch('q'), key::kEsc});
  // Returns when ESC ends the editor, after which the seven queued keys must be used up.
  loop.dispatch(code::kF2);
  EXPECT_EQ(f.keys.remaining(), 0u);
  ASSERT_EQ(f.terminal.frames.size(), 7u);
  EXPECT_EQ(lower_part(f.terminal.frames[5]), golden(kExpressionHelpScreen));
  EXPECT_EQ(grid_text(f.terminal.frames[6]), grid_text(f.terminal.frames[4]));
  EXPECT_EQ(f.terminal.cursors[6], f.terminal.cursors[4]);
  // The cursor is on the b of the expression (column 4 of row 2).
  EXPECT_EQ(f.terminal.cursors[6].column, 4);
  // Column 1 is the window frame, so a, + and b stand in columns 2, 3 and 4. Typing leaves the
  // cursor in column 5 and LEFT moves it back to 4.
  EXPECT_EQ(f.terminal.cursors[6].row, 2);
}

// Both runs use the same fixture and so the same help window. Two fixtures would hide remains of
// the first text.
TEST(EditorHelp, WritesTheTextAfreshEachTime) {
  ShellFixture f;
  f.layer.wn_openw(f.handle(WindowSlot::kEditWindow));
  // The calculator help first, then the expression help: the second must not
  // show what is left of the first (the calculator's text is longer).
  f.keys.add({key::f(1), ch('q'), key::kEnter});
  run_editor(f, WindowSlot::kEditWindow, kCalculatorHelp, "");
  // The number of frames so far is the index of the next one. The second run adds its wait for F1
  // at before and the wait inside the help at before + 1.
  const std::size_t before = f.terminal.frames.size();
  f.keys.add({key::f(1), ch('q'), key::kEnter});
  run_editor(f, WindowSlot::kEditWindow, kExpressionHelp, "");
  EXPECT_EQ(lower_part(f.terminal.frames.at(before + 1)), golden(kExpressionHelpScreen));
}

// A selector without a text must make F1 a no-op, below the valid numbers as well as beside them.
// The editor simply goes on with the next key.
TEST(EditorHelp, OtherSelectorsShowNothing) {
  for (const int selector : {0, 3, -1}) {
    SCOPED_TRACE(selector);
    ShellFixture f;
    f.layer.wn_openw(f.handle(WindowSlot::kEditWindow));
    // X tells the two outcomes apart: a help that waited would take it as its closing key, and
    // ENTER would then end an empty field.
    f.keys.add({key::f(1), ch('X'), key::kEnter});
    const EditorRun run = run_editor(f, WindowSlot::kEditWindow, selector, "");
    // F1 read no key of its own: X went into the text.
    EXPECT_EQ(run.text, "X");
    EXPECT_EQ(f.keys.remaining(), 0u);
    EXPECT_TRUE(f.layer.get_closed(f.handle(WindowSlot::kEditorHelpWindow)));
  }
}

}  // namespace
}  // namespace jcalc::shell
