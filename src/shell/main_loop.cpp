/*
 * Turns keys into actions and follows the codes that actions hand back. After a first code, run
 * repeats step, which reads one key in the ResultWindow and gives its code to dispatch; that looks
 * up the action, then its handler. Handlers find the key and the typed character in the
 * ShellState, so both are stored before a handler runs.
 */
#include "shell/main_loop.h"

#include "platform/system_exit.h"
#include "screen/dialogs/key_prompt.h"
#include "screen/keys.h"
#include "screen/window_writer.h"
#include "text/catalogue.h"

namespace jcalc::shell {
namespace {

// Every action but kNothing is reachable from exactly one row of the table.
constexpr bool every_action_bound_once() {
  // Starts at 1 because kNothing has the value 0 and needs no row.
  for (std::size_t a = 1; a < kActionCount; ++a) {
    int rows = 0;
    for (const Binding& b : kDispatchTable) {
      if (static_cast<std::size_t>(b.action) == a) ++rows;
    }
    if (rows != 1) return false;
  }
  return true;
}
static_assert(every_action_bound_once());

// Text colours of the ResultWindow.
constexpr screen::Colours kText = screen::colour::kText;

}  // namespace

// Binding an action again replaces its earlier handler.
void bind_handler(HandlerTable& table, Action action, ActionHandler handler) {
  table[static_cast<std::size_t>(action)] = std::move(handler);
}

HandlerTable default_handlers() {
  HandlerTable table;
  bind_handler(table, Action::kNewLine, new_line);
  bind_handler(table, Action::kClearResults, clear_results);
  bind_handler(table, Action::kAskToEnd, ask_to_end);
  return table;
}

Outcome new_line(ShellContext& context) {
  // vs_format moves to column 1 of the next row and scrolls the text up one
  // row when the cursor was on the last row.
  screen::WindowWriter(context.layer, context.window(WindowSlot::kResultWindow), kText).write("\n");
  return Outcome::wait();
}

Outcome clear_results(ShellContext& context) {
  const screen::WindowWriter result(context.layer, context.window(WindowSlot::kResultWindow), kText);
  result.clear();
  result.move_cursor(1, 1);
  return Outcome::wait();
}

Outcome ask_to_end(ShellContext& context) {
  const screen::WindowWriter confirm(context.layer, context.window(WindowSlot::kConfirmWindow));
  confirm.open();
  // Any key answers, so the raw read, not the key prompt.
  const screen::key::Word answer = context.keyboard.raw_read();
  // Closed before the answer is judged, so the window is gone on a yes as well.
  confirm.close();
  const int ch = screen::key::char_code(answer);
  if (ends_the_work(ch)) throw platform::stop_program();
  return Outcome::wait();
}

bool ends_the_work(int ch) {
  if (ch == 'J' || ch == 'j') return true;
  return text::language() == text::Language::kEnglish && (ch == 'Y' || ch == 'y');
}

MainLoop::MainLoop(ShellContext& context, HandlerTable handlers)
    : m_context(&context), m_handlers(std::move(handlers)) {}

void MainLoop::dispatch(std::int16_t key_code) {
  std::optional<std::int16_t> next = key_code;
  // A loop, so chains do not nest: F3 may return F6, whose handler may return 52 for "=", and each
  // handler has finished before the next starts.
  while (next) {
    m_context->state().key = *next;
    const ActionHandler& handler = m_handlers[static_cast<std::size_t>(action_for(*next))];
    // Calling an empty std::function would throw, so an unbound action ends the chain here.
    next = handler ? handler(*m_context).next : std::nullopt;
  }
}

void MainLoop::step() {
  const screen::KeyPromptResult r =
      screen::key_prompt(m_context->layer, m_context->keyboard, m_context->window(WindowSlot::kResultWindow),
                         0, 0, 0, kText.fg, kText.bg, "", kPromptCharacters);
  // Only codes 1 to 52 carry a character; function keys leave the previous typed_char in place.
  if (r.code >= code::kFirstLetter && r.code <= code::kEquals) {
    m_context->state().typed_char = static_cast<char>(r.typed);
  }
  dispatch(static_cast<std::int16_t>(r.code));
}

void MainLoop::run(std::int16_t first_code) {
  dispatch(first_code);
  for (;;) step();
}

}  // namespace jcalc::shell
