#include "screen/terminal_session.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace jcalc::screen {
namespace {

// xterm: Alt sends ESC before the key (else Debian's xterm sends Alt-q as
// "ñ", which cannot be told from a typed letter), and the keypad sends its
// application sequences whatever the NumLock state. Both are saved first and
// restored at the end.
constexpr std::string_view kXtermStart = "\x1b[?1036s\x1b[?1036h\x1b[?1035s\x1b[?1035l";
constexpr std::string_view kXtermRestore = "\x1b[?1036r\x1b[?1035r";

bool codeset_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Terminals that call themselves xterm-something; kitty's own type names it
// but has none of xterm's Alt and keypad modes (it logs them as errors).
bool is_xterm() {
  const char* term = std::getenv("TERM");
  return term != nullptr && std::strncmp(term, "xterm", 5) == 0 && std::strcmp(term, "xterm-kitty") != 0;
}

}  // namespace

bool use_utf8_locale() {
  if (std::setlocale(LC_ALL, "") == nullptr || !codeset_is_utf8()) {
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr || !codeset_is_utf8()) {
      std::setlocale(LC_ALL, "C");
      return false;
    }
  }
  std::setlocale(LC_NUMERIC, "C");
  return true;
}

std::unique_ptr<TerminalSession> TerminalSession::start(std::string& error) { return start(error, {}); }

std::unique_ptr<TerminalSession> TerminalSession::start(std::string& error,
                                                        const std::function<void()>& before_screen) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "the workbench needs a terminal on standard input and output";
    return nullptr;
  }
  if (!use_utf8_locale()) {
    error = "no UTF-8 locale is available (set LANG, e.g. LANG=C.UTF-8)";
    return nullptr;
  }
  auto session = std::unique_ptr<TerminalSession>(new TerminalSession());
  if (::tcgetattr(STDOUT_FILENO, &session->m_saved) != 0) {
    error = std::string("cannot read the terminal modes: ") + std::strerror(errno);
    return nullptr;
  }
  session->m_xterm = is_xterm();
  session->m_fatal = std::make_unique<FatalSignalGuard>(STDOUT_FILENO, &session->m_saved);
  const std::string xterm_restore = session->m_xterm ? std::string(kXtermRestore) : std::string();
  session->m_fatal->set_restore_text(xterm_restore);
  session->m_signals =
      std::make_unique<SignalChannel>(std::initializer_list<int>{SIGWINCH, SIGTSTP, SIGCONT});
  if (before_screen) before_screen();
  {
    FatalSignalGuard::Hold hold;  // a termination now waits until the restore text is ready
    session->m_terminal = NcursesTerminal::open(stdout, stdin, nullptr, error);
    if (!session->m_terminal) {
      session->m_done = true;
      ::tcsetattr(STDOUT_FILENO, TCSANOW, &session->m_saved);
      return nullptr;
    }
    if (session->m_xterm) session->write_out(std::string(kXtermStart));
    session->m_fatal->set_restore_text(session->m_terminal->restore_sequence() + xterm_restore);
  }
  KeyWaitHost* host = session.get();
  session->m_keys = std::make_unique<TerminalKeySource>(STDIN_FILENO, session->m_signals->fd(), host);
  return session;
}

TerminalSession::~TerminalSession() { shutdown(ScreenOnExit::kClear); }

void TerminalSession::write_out(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void TerminalSession::shutdown(ScreenOnExit screen) {
  if (m_done) return;
  m_done = true;
  const bool keep =
      screen == ScreenOnExit::kKeep && m_terminal->has_presented() && m_terminal->columns() >= kScreenCols;
  std::string snapshot;
  if (keep) snapshot = screen_snapshot(m_terminal->last_grid(), m_terminal->colours());
  {
    FatalSignalGuard::Hold hold;
    m_terminal->close();
    if (m_xterm) write_out(std::string(kXtermRestore));
    ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &m_saved);
    m_keys->detach();
    m_signals.reset();
    m_fatal.reset();
  }
  if (keep) write_out(snapshot);
  std::fflush(stdout);
}

bool TerminalSession::keys_wanted() { return !m_terminal->too_small(); }

void TerminalSession::on_signal(int signal_number) {
  switch (signal_number) {
    case SIGWINCH:
      m_terminal->update_size();
      break;
    case SIGTSTP:
      suspend_process();
      break;
    case SIGCONT:
      // Continued after a stop that was not ours: the shell may have changed
      // the modes and drawn over the screen.
      m_terminal->suspend();
      if (m_xterm) write_out(std::string(kXtermStart));
      m_terminal->resume();
      m_terminal->update_size();
      break;
    default:
      break;
  }
}

void TerminalSession::suspend_process() {
  m_terminal->suspend();
  if (m_xterm) write_out(std::string(kXtermRestore));
  m_signals->stop_process(SIGTSTP);
  // Continued.
  m_signals->discard(SIGCONT);
  if (m_xterm) write_out(std::string(kXtermStart));
  m_terminal->resume();
  m_terminal->update_size();
}

}  // namespace jcalc::screen
