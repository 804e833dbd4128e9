#pragma once
// The main key loop: waits in the ResultWindow for one allowed key and
// dispatches its KeyCode to the action that owns it. Every action runs to its end
// and says what happens next: wait for the next key, or dispatch a code it hands
// back (the chains: Load hands over F6, F6 hands over "=", ALT-0 may hand over
// F10). Which code runs which action is a table (kDispatchTable); which function
// carries out an action is a second table (HandlerTable), so a feature joins the
// loop by binding its handler, and an action nobody has bound yet does nothing.
//
// The loop itself owns three actions: ENTER (a line break in the ResultWindow),
// ALT-Q (clear the ResultWindow) and ESC (ask whether to end the system; "J" or
// "j" ends it by throwing platform::SystemExit, in English "Y" and "y" too).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "shell/shell_context.h"

namespace jcalc::shell {

// The 51 variable letters (no lower-case j, the imaginary unit) followed by "=":
// the characters the key prompt of the loop accepts. A letter's KeyCode is its
// position here (1 to 51), "=" is 52.
inline constexpr std::string_view kPromptCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz=";
static_assert(kPromptCharacters.size() == 52);
static_assert(kPromptCharacters.find('j') == std::string_view::npos);

enum class Action : std::uint8_t {
  kNothing,         // codes with no action (Shift-F5..Shift-F7, anything unknown)
  kEnterVariable,   // a letter: a new value for that variable
  kEvaluate,        // "=": evaluate the current expression
  kEvaluateAll,     // ALT-=: evaluate the saved expressions from currentSlot on
  kSolve,           // ALT-0: solve F(x) = 0
  kPlotComplex,     // ALT-F9: plot of a function of a complex argument
  kPlotCurrent,     // F9: plot the current expression
  kSettings,        // F10: settings form
  kCalculator,      // F8: calculator mode
  kListVariables,   // F7: values of the variables the expression uses
  kSave,            // F5: save the expression into ExpressionMemory
  kLoad,            // F6: load it from ExpressionMemory
  kPackage,         // F4: engineering package
  kFilesMenu,       // F3: Files menu
  kEditExpression,  // F2: edit the expression
  kHelp,            // F1: help
  kClearResults,    // ALT-Q: clear the ResultWindow
  kAskToEnd,        // ESC: ask whether to end the system
  kNewLine,         // ENTER: new line in the ResultWindow
};
inline constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::kNewLine) + 1;

// KeyCodes first..last run the action.
struct Binding {
  std::int16_t first;
  std::int16_t last;
  Action action;
};

inline constexpr std::array<Binding, 18> kDispatchTable = {{
    {code::kFirstLetter, code::kLastLetter, Action::kEnterVariable},
    {code::kEquals, code::kEquals, Action::kEvaluate},
    {code::kAltEquals, code::kAltEquals, Action::kEvaluateAll},
    {code::kAlt0, code::kAlt0, Action::kSolve},
    {code::kAltF9, code::kAltF9, Action::kPlotComplex},
    {code::kF9, code::kF9, Action::kPlotCurrent},
    {code::kF10, code::kF10, Action::kSettings},
    {code::kF8, code::kF8, Action::kCalculator},
    {code::kF7, code::kF7, Action::kListVariables},
    {code::kF5, code::kF5, Action::kSave},
    {code::kF6, code::kF6, Action::kLoad},
    {code::kF4, code::kF4, Action::kPackage},
    {code::kF3, code::kF3, Action::kFilesMenu},
    {code::kF2, code::kF2, Action::kEditExpression},
    {code::kF1, code::kF1, Action::kHelp},
    {code::kAltQ, code::kAltQ, Action::kClearResults},
    {code::kEsc, code::kEsc, Action::kAskToEnd},
    {code::kEnter, code::kEnter, Action::kNewLine},
}};

// The action a KeyCode runs (kNothing for codes without one).
constexpr Action action_for(std::int16_t key_code) {
  for (const Binding& b : kDispatchTable) {
    if (key_code >= b.first && key_code <= b.last) return b.action;
  }
  return Action::kNothing;
}
static_assert(action_for(code::kShiftF5) == Action::kNothing);
static_assert(action_for(1) == Action::kEnterVariable && action_for(51) == Action::kEnterVariable);
static_assert(action_for(0) == Action::kNothing && action_for(53) == Action::kNothing);

// What an action says happens next.
struct Outcome {
  std::optional<std::int16_t> next;  // a KeyCode to dispatch at once, or wait for a key

  static Outcome wait() { return Outcome{}; }
  static Outcome dispatch(std::int16_t key_code) { return Outcome{key_code}; }
};

using ActionHandler = std::function<Outcome(ShellContext&)>;
// One handler per Action, indexed by the Action's value; empty: not bound.
using HandlerTable = std::array<ActionHandler, kActionCount>;

// The handlers bound so far: the loop's own ENTER, ALT-Q and ESC.
HandlerTable default_handlers();
void bind_handler(HandlerTable& table, Action action, ActionHandler handler);

// The loop's own actions.
Outcome new_line(ShellContext& context);       // ENTER
Outcome clear_results(ShellContext& context);  // ALT-Q
Outcome ask_to_end(ShellContext& context);     // ESC; throws SystemExit on a yes

// Whether the character answers the end-of-work question with yes: "J" or "j"
// in Latvian; in English also "Y" or "y", the question reading "y/n" there
// while "J"/"j" keep working (the answer is read raw and never recorded, so a
// recording replays the same in both languages).
bool ends_the_work(int ch);

class MainLoop {
 public:
  explicit MainLoop(ShellContext& context, HandlerTable handlers = default_handlers());

  // Dispatches key_code, then every code the actions hand back, until an action
  // says to wait. Each dispatched code is stored as the ShellState's key.
  void dispatch(std::int16_t key_code);
  // Waits for one key with the key prompt in the ResultWindow and dispatches it.
  void step();
  // Dispatches first_code, then steps for ever. Ends only by an exception:
  // platform::SystemExit when the user ends the system, screen::InputEnded when
  // a scripted key source runs dry.
  [[noreturn]] void run(std::int16_t first_code);

 private:
  ShellContext* m_context;
  HandlerTable m_handlers;
};

}  // namespace jcalc::shell
