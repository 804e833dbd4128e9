#pragma once
// Leaves the terminal usable when the process dies of a signal. While a
// FatalSignalGuard lives, the fatal signals (segment violation, bus error,
// arithmetic fault, illegal instruction, abort, termination, hang-up, quit
// and interrupt) run a handler that writes a prepared restore text to the
// terminal (attributes, colours, cursor, keypad mode, normal screen, xterm
// modes), puts the saved terminal modes back and ends the process with the
// signal number as its exit status.
//
// A signal handler can reach nothing but static storage, so the restore text
// and the saved modes live in one block inside fatal_signals.cpp, written only
// by the guard and only while the asynchronous signals are held back. It is
// the one piece of process-wide state of the terminal platform; at most one
// guard exists at a time.

#include <termios.h>

#include <array>
#include <csignal>
#include <string_view>

namespace jcalc::screen {

class FatalSignalGuard {
 public:
  static constexpr std::array<int, 9> kSignals = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                                  SIGTERM, SIGHUP, SIGQUIT, SIGINT};
  // Longest restore text kept; a longer one is cut (terminfo strings are short).
  static constexpr std::size_t kMaxRestoreText = 1024;

  // Installs the handlers. fd is the terminal, saved its modes to put back
  // (nullptr: leave the modes alone). Throws std::logic_error when another
  // guard is alive.
  FatalSignalGuard(int fd, const termios* saved);
  // Puts back the handlers that were there before.
  ~FatalSignalGuard();
  FatalSignalGuard(const FatalSignalGuard&) = delete;
  FatalSignalGuard& operator=(const FatalSignalGuard&) = delete;

  // The bytes written to the terminal before exiting.
  void set_restore_text(std::string_view bytes);

  // Holds back the asynchronous fatal signals (termination, hang-up, quit,
  // interrupt) for its lifetime: one that arrives meanwhile is handled when it
  // ends, so the terminal can be switched over and the restore text prepared
  // without a gap.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    sigset_t m_previous;
  };

 private:
  std::array<struct sigaction, kSignals.size()> m_previous{};
};

}  // namespace jcalc::screen
