#pragma once
// The workbench's hold on the real terminal, from start to end: a UTF-8
// locale, the saved terminal modes, the fatal-signal guard (installed before
// the screen starts), the ncursesw display on standard output, the key source
// on standard input, xterm's Alt and keypad modes, answers to window size
// changes and to stop and continue, and the way back: on every exit path the
// terminal is left as it was found.
//
// Use from main:
//   std::string error;
//   auto session = TerminalSession::start(error);
//   if (!session) { print "jcalc: " + error to standard error; exit 1 }
//   ... the workbench draws on session->terminal(), reads session->keys() ...
//   on SystemExit: session->shutdown(ScreenOnExit::kKeep); write the message;
// With kKeep the last screen stays visible in the terminal and the message
// comes on the line below it.

#include <termios.h>

#include <functional>
#include <memory>
#include <string>

#include "screen/fatal_signals.h"
#include "screen/keyboard.h"
#include "screen/ncurses_terminal.h"
#include "screen/signal_channel.h"
#include "screen/terminal_key_source.h"

namespace jcalc::screen {

enum class ScreenOnExit {
  kKeep,   // the last screen is written back as text and stays visible
  kClear,  // the terminal shows what it showed before the start
};

// Makes the process's character type UTF-8: the user's locale when it is a
// UTF-8 one, else C.UTF-8. Numbers keep the C conventions whatever the user's
// locale says (a decimal point, never a comma). False when no UTF-8 locale
// exists.
bool use_utf8_locale();

class TerminalSession final : private KeyWaitHost {
 public:
  // Takes over the terminal on standard input and output. Returns nullptr with
  // the reason in error when the workbench cannot run here (no terminal, no
  // UTF-8 locale, unknown terminal type); nothing is changed then.
  static std::unique_ptr<TerminalSession> start(std::string& error);
  // The same, running before_screen once the terminal's modes are saved and the
  // fatal-signal guard is in place, just before the screen starts (the place
  // for questions to the terminal whose answers must not mix with typed keys).
  static std::unique_ptr<TerminalSession> start(std::string& error,
                                                const std::function<void()>& before_screen);
  // shutdown(ScreenOnExit::kClear) when shutdown() was not called.
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  NcursesTerminal& terminal() { return *m_terminal; }
  KeySource& keys() { return *m_keys; }

  // Gives the terminal back: modes, cursor, colours, keypad, the normal screen
  // and the xterm modes as they were; the signals get their usual handling
  // again. Afterwards present() and bell() do nothing. Called again, it does
  // nothing.
  void shutdown(ScreenOnExit screen);

 private:
  TerminalSession() = default;
  void on_signal(int signal_number) override;
  bool keys_wanted() override;
  void suspend_process();
  void write_out(const std::string& bytes) const;

  termios m_saved{};
  bool m_xterm = false;
  bool m_done = false;
  std::unique_ptr<FatalSignalGuard> m_fatal;
  std::unique_ptr<SignalChannel> m_signals;
  std::unique_ptr<NcursesTerminal> m_terminal;
  std::unique_ptr<TerminalKeySource> m_keys;
};

}  // namespace jcalc::screen
