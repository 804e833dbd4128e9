#include "screen/fatal_signals.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace jcalc::screen {
namespace {

// What the handler needs. Written by the guard with the asynchronous signals
// held back; read only by the handler.
struct RestoreBlock {
  int fd = -1;
  bool have_modes = false;
  termios modes{};
  std::size_t length = 0;
  char text[FatalSignalGuard::kMaxRestoreText] = {};
};

RestoreBlock g_restore;                   // reachable from the handler only this way
volatile sig_atomic_t g_guard_alive = 0;  // one guard at a time

sigset_t async_fatal_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGTERM, SIGHUP, SIGQUIT, SIGINT}) sigaddset(&set, s);
  return set;
}

// Only async-signal-safe calls: write, tcsetattr, _exit.
extern "C" void restore_terminal_and_exit(int signal_number) {
  const RestoreBlock& b = g_restore;
  std::size_t done = 0;
  while (done < b.length) {
    const ssize_t n = ::write(b.fd, b.text + done, b.length - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  if (b.have_modes) ::tcsetattr(b.fd, TCSANOW, &b.modes);
  ::_exit(signal_number);
}

}  // namespace

FatalSignalGuard::FatalSignalGuard(int fd, const termios* saved) {
  if (g_guard_alive != 0) throw std::logic_error("a fatal-signal guard is already installed");
  {
    Hold hold;
    g_restore.fd = fd;
    g_restore.have_modes = saved != nullptr;
    if (saved != nullptr) g_restore.modes = *saved;
    g_restore.length = 0;
    g_guard_alive = 1;
  }
  struct sigaction action {};
  action.sa_handler = restore_terminal_and_exit;
  sigemptyset(&action.sa_mask);
  // No second fatal signal may interrupt the restoring.
  for (const int s : kSignals) sigaddset(&action.sa_mask, s);
  action.sa_flags = 0;
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &m_previous[i]);
}

FatalSignalGuard::~FatalSignalGuard() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &m_previous[i], nullptr);
  Hold hold;
  g_restore.length = 0;
  g_restore.have_modes = false;
  g_guard_alive = 0;
}

void FatalSignalGuard::set_restore_text(std::string_view bytes) {
  Hold hold;
  const std::size_t n = bytes.size() < kMaxRestoreText ? bytes.size() : kMaxRestoreText;
  g_restore.length = 0;  // never a half-copied text
  std::memcpy(g_restore.text, bytes.data(), n);
  g_restore.length = n;
}

FatalSignalGuard::Hold::Hold() {
  const sigset_t set = async_fatal_signals();
  sigprocmask(SIG_BLOCK, &set, &m_previous);
}

FatalSignalGuard::Hold::~Hold() { sigprocmask(SIG_SETMASK, &m_previous, nullptr); }

}  // namespace jcalc::screen
