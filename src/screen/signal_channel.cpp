#include "screen/signal_channel.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace jcalc::screen {
namespace {

// Installed so that the signals are neither ignored (an ignored signal is
// discarded before the descriptor sees it) nor left at their default, which
// ncurses would replace with handlers of its own. Blocked, it never runs.
extern "C" void collected_elsewhere(int) {}

}  // namespace

SignalChannel::SignalChannel(std::initializer_list<int> signals) : m_signals(signals) {
  sigemptyset(&m_set);
  for (const int s : m_signals) sigaddset(&m_set, s);
  sigprocmask(SIG_BLOCK, &m_set, &m_previous_mask);
  m_fd = signalfd(-1, &m_set, SFD_NONBLOCK | SFD_CLOEXEC);
  if (m_fd < 0) {
    const int error = errno;
    sigprocmask(SIG_SETMASK, &m_previous_mask, nullptr);
    throw std::system_error(error, std::generic_category(), "signalfd");
  }
  struct sigaction action {};
  action.sa_handler = collected_elsewhere;
  sigemptyset(&action.sa_mask);
  m_previous_actions.resize(m_signals.size());
  for (std::size_t i = 0; i < m_signals.size(); ++i) sigaction(m_signals[i], &action, &m_previous_actions[i]);
}

SignalChannel::~SignalChannel() {
  ::close(m_fd);
  // Collected but unread instances would otherwise be delivered on unblocking.
  while (take()) {
  }
  for (std::size_t i = 0; i < m_signals.size(); ++i) sigaction(m_signals[i], &m_previous_actions[i], nullptr);
  sigset_t restore;
  sigemptyset(&restore);
  for (const int s : m_signals) {
    if (sigismember(&m_previous_mask, s) == 0) sigaddset(&restore, s);
  }
  sigprocmask(SIG_UNBLOCK, &restore, nullptr);
}

std::optional<int> SignalChannel::take() {
  const timespec zero{0, 0};
  const int s = sigtimedwait(&m_set, nullptr, &zero);
  if (s > 0) return s;
  return std::nullopt;
}

void SignalChannel::discard(int signal_number) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal_number);
  const timespec zero{0, 0};
  while (sigtimedwait(&one, nullptr, &zero) > 0) {
  }
}

void SignalChannel::stop_process(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction ours {};
  sigaction(signal_number, &default_action, &ours);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal_number);
  // Pending while blocked; delivered, with its default action, on unblocking.
  raise(signal_number);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  sigprocmask(SIG_BLOCK, &one, nullptr);
  sigaction(signal_number, &ours, nullptr);
}

}  // namespace jcalc::screen
