#include "shell/help.h"

#include "screen/window_writer.h"
#include "shell/help_texts.h"
#include "shell/settings_form.h"
#include "shell/solve_key.h"

namespace jcalc::shell {
namespace {

constexpr int kHelpFg = screen::colour::kText.fg;
// The expression editor and the calculator both edit 7 on 1; the help text is
// written on the editor's background.
constexpr int kEditorBg = screen::colour::kText.bg;

// Shows window h until the user presses a key; the cursor is hidden meanwhile.
void show_until_key(ShellContext& context, int h) {
  screen::WindowLayer& layer = context.layer;
  screen::WindowWriter(layer, h).open();
  layer.cursor_off();
  context.keyboard.kbchr();
  layer.cursor_on();
}

}  // namespace

void show_editor_help(ShellContext& context, int selector) {
  screen::WindowLayer& layer = context.layer;
  const int remembered = layer.active_window();
  if (selector != kExpressionHelp && selector != kCalculatorHelp) return;
  const HelpText text = selector == kExpressionHelp ? HelpText::kExpression : HelpText::kCalculator;
  const int h = context.window(WindowSlot::kEditorHelpWindow);
  write_help_text(layer, h, text, kHelpFg, kEditorBg);
  show_until_key(context, h);
  screen::WindowWriter(layer, h).close();
  // Back to the window the editor works in, drawn on top again; the editor
  // puts its cursor back itself.
  if (remembered >= 0) screen::WindowWriter(layer, remembered).open();
}

Outcome main_loop_help(ShellContext& context) {
  screen::WindowLayer& layer = context.layer;
  const int active = layer.active_window();
  int h = -1;
  if (active >= 0 && active == context.window(WindowSlot::kResultWindow)) {
    h = context.window(WindowSlot::kKeyHelpWindow);
  } else if (active >= 0 && active == context.window(WindowSlot::kEditWindow)) {
    h = context.window(WindowSlot::kGeneralHelpWindow);
  } else {
    return Outcome::wait();
  }
  show_until_key(context, h);
  // The help window is the active one now; closing it uncovers what lay below.
  screen::WindowWriter(layer, layer.active_window()).close();
  screen::WindowWriter(layer, context.window(WindowSlot::kResultWindow)).open();
  return Outcome::wait();
}

void bind_settings_solver_help(HandlerTable& table) {
  bind_handler(table, Action::kSettings, settings_form);
  bind_handler(table, Action::kSolve, solve_key);
  bind_handler(table, Action::kHelp, main_loop_help);
}

}  // namespace jcalc::shell
