/*
 * Turns input bytes into key words in a loop: each pass asks the decoder for a finished key, then
 * polls the input and signal descriptors and serves whichever is ready. The decoder keeps bytes
 * between calls, so one read can supply several keys. After the input ends, read_key() no longer
 * polls and only empties the decoder.
 */
#include "screen/terminal_key_source.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace jcalc::screen {

TerminalKeySource::TerminalKeySource(int input_fd, int signal_fd, KeyWaitHost* host,
                                     std::chrono::milliseconds escape_delay)
    : m_fd(input_fd),
      m_signal_fd(signal_fd),
      m_host(host),
      m_delay_ms(static_cast<int>(escape_delay.count())) {}

TerminalKeySource::Wait TerminalKeySource::wait(int timeout_ms) const {
  pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_signal_fd, POLLIN, 0}};
  // Without a signal descriptor (-1, also after detach()) only the first entry is polled.
  const nfds_t count = m_signal_fd >= 0 ? 2 : 1;
  const int n = ::poll(fds, count, timeout_ms);
  if (n < 0) return Wait::kInterrupted;
  if (n == 0) return Wait::kTimeout;
  // Signals first: a resize must be answered before the keys typed after it.
  if (count == 2 && (fds[1].revents & POLLIN) != 0) return Wait::kSignal;
  return Wait::kInput;  // readable, or hung up / in error: read() tells which
}

void TerminalKeySource::read_input() {
  char buffer[1024];
  const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
  if (n > 0) {
    m_decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    // Never cleared again; EINTR and EAGAIN leave it unset, so the loop simply waits once more.
    m_ended = true;
  }
}

void TerminalKeySource::answer_signal() {
  signalfd_siginfo info{};
  // Takes one record; further pending signals keep the descriptor readable for the next poll.
  const ssize_t n = ::read(m_signal_fd, &info, sizeof info);
  if (n == static_cast<ssize_t>(sizeof info) && m_host != nullptr) {
    m_host->on_signal(static_cast<int>(info.ssi_signo));
  }
}

std::optional<key::Word> TerminalKeySource::read_key() {
  for (;;) {
    // Asked anew on each pass, because answering a signal may change it.
    if (!keys_wanted()) {
      m_decoder.clear();
    } else if (auto k = m_decoder.next(false)) {
      return k;
    }
    if (m_ended) {
      // What was left unfinished when the input ended counts as timed out.
      if (keys_wanted()) {
        if (auto k = m_decoder.next(true)) return k;
      }
      return std::nullopt;
    }
    // Undecoded bytes, such as a lone ESC, limit the wait to the delay (25 ms by default);
    // otherwise -1 blocks indefinitely.
    const int timeout = m_decoder.has_input() ? m_delay_ms : -1;
    switch (wait(timeout)) {
      case Wait::kInput:
        read_input();
        break;
      case Wait::kSignal:
        answer_signal();
        break;
      case Wait::kTimeout:
        if (keys_wanted()) {
          if (auto k = m_decoder.next(true)) return k;
        }
        break;
      case Wait::kInterrupted:
        break;
    }
  }
}

bool TerminalKeySource::key_pending() {
  if (m_decoder.has_input()) return true;
  if (m_ended) return false;
  pollfd fd{m_fd, POLLIN, 0};
  // A hang-up without POLLIN makes poll() return 1 but counts as no key.
  return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

}  // namespace jcalc::screen
