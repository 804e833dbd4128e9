#pragma once
// Signals that the program answers in its own time (window size change,
// stop request, continue) as readable events on a file descriptor: while a
// SignalChannel lives its signals are blocked and collected by a signalfd,
// which the key source polls together with the terminal. Nothing happens
// inside a signal handler, no flag is shared with one, and a signal that
// arrives just before the wait is not lost.
//
// Child processes inherit the blocked mask; a program started from here that
// needs these signals has to unblock them itself.

#include <csignal>
#include <initializer_list>
#include <optional>
#include <vector>

namespace jcalc::screen {

class SignalChannel {
 public:
  // Starts collecting the signals. Throws std::system_error when the system
  // refuses the signal descriptor.
  explicit SignalChannel(std::initializer_list<int> signals);
  // Closes the descriptor, puts back the handlers and unblocks the signals.
  ~SignalChannel();
  SignalChannel(const SignalChannel&) = delete;
  SignalChannel& operator=(const SignalChannel&) = delete;

  // The descriptor to poll for readability.
  int fd() const { return m_fd; }
  // The next collected signal, or nullopt when none waits.
  std::optional<int> take();
  // Drops a collected instance of the signal, if one waits.
  void discard(int signal_number);

  // Stops the process as the stop signal's default action would (nothing
  // happens when its process group is orphaned), returning once it is
  // continued. The signal must be one of the channel's.
  void stop_process(int signal_number);

 private:
  int m_fd = -1;
  sigset_t m_set;
  sigset_t m_previous_mask;
  std::vector<int> m_signals;
  std::vector<struct sigaction> m_previous_actions;
};

}  // namespace jcalc::screen
