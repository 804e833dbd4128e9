#pragma once
// One run of the workbench on a display and a key source: the screen memory,
// the window layer, the keyboard and the Workbench's tables, then start-up and
// the main key loop. The terminal side (ncurses, signals, the stop message) is
// the caller's; this part is the same for the real terminal, the tests and the
// benchmarks.

#include <cstdint>

#include "screen/keyboard.h"
#include "screen/terminal.h"
#include "screen/window_layer.h"
#include "shell/main_loop.h"
#include "shell/shell_context.h"
#include "shell/startup.h"
#include "shell/workbench.h"

namespace jcalc::cli {

class WorkbenchSession {
 public:
  WorkbenchSession(screen::Terminal& terminal, screen::KeySource& keys);
  WorkbenchSession(const WorkbenchSession&) = delete;
  WorkbenchSession& operator=(const WorkbenchSession&) = delete;

  // Runs start-up, then the main key loop. Ends only by an exception:
  // platform::SystemExit when the user ends the system, screen::InputEnded
  // when the key source has no more keys.
  [[noreturn]] void run(const shell::StartupOptions& options);

  // Shows the screen memory as it is now. The terminal is otherwise brought up
  // to date only before each wait for a key; an ending run calls this so that
  // the screen it leaves behind is the last one drawn (the end-of-work question
  // already closed, for one).
  void show_screen() { m_screen.flush(); }

  const screen::Screen& screen() const { return m_screen; }
  // The run's keyboard (keystroke recording and replay install themselves on
  // it) and its tables (the command line names the printer destination).
  screen::Keyboard& keyboard() { return m_keyboard; }
  shell::Workbench& workbench() { return m_workbench; }
  // The graphics screen the plots draw on (the real terminal's); without one
  // they draw on a headless display.
  void set_plot_display(plot::PlotDisplay* display) { m_context.plot_display = display; }

 private:
  screen::Screen m_screen;
  screen::WindowLayer m_layer{m_screen};
  screen::Keyboard m_keyboard;
  shell::Workbench m_workbench;
  shell::ShellContext m_context{m_workbench, m_layer, m_keyboard};
};

}  // namespace jcalc::cli
