/*
 * Attaches the terminal to the session's screen; run() then performs start-up and enters the main
 * key loop with the value start-up returns.
 */
#include "cli/workbench_session.h"

#include "shell/handlers.h"

namespace jcalc::cli {

WorkbenchSession::WorkbenchSession(screen::Terminal& terminal, screen::KeySource& keys)
    : m_keyboard(keys, m_screen) {
  m_screen.attach(&terminal);
}

void WorkbenchSession::run(const shell::StartupOptions& options) {
  const std::int16_t first = shell::run_startup(m_context, options);
  shell::MainLoop loop(m_context, shell::workbench_handlers());
  loop.run(first);
}

}  // namespace jcalc::cli
