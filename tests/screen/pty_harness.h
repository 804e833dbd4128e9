#pragma once
// A pseudo-terminal for tests of the terminal backend: the code under test
// writes to the slave side as it would to a real terminal, the test reads the
// bytes from the master side and sets the window size there. Every wait has a
// deadline, so a broken backend fails a test instead of hanging it.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

namespace jcalc::screen::testing {

inline constexpr std::chrono::milliseconds kDeadline{10000};

class Pty {
 public:
  Pty(int lines, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(lines);
    ws.ws_col = static_cast<unsigned short>(columns);
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, &ws) != 0) {
      m_master = m_slave = -1;
      return;
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
  }
  ~Pty() {
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  bool ok() const { return m_master >= 0; }
  int master() const { return m_master; }
  int slave() const { return m_slave; }

  void set_size(int lines, int columns) const {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(lines);
    ws.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(m_master, TIOCSWINSZ, &ws);
  }

  // Everything the slave side has written so far (waits briefly for stragglers).
  std::string drain() const {
    std::string out;
    for (;;) {
      pollfd fd{m_master, POLLIN, 0};
      if (::poll(&fd, 1, 20) <= 0 || (fd.revents & POLLIN) == 0) break;
      char buf[65536];
      const ssize_t n = ::read(m_master, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }

  // Reads until the output so far contains needle (or the deadline passes);
  // returns all that was read, the needle included.
  std::string read_until(std::string_view needle) const {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + kDeadline;
    while (out.find(needle) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd fd{m_master, POLLIN, 0};
      if (::poll(&fd, 1, 50) <= 0) continue;
      char buf[65536];
      const ssize_t n = ::read(m_master, buf, sizeof buf);
      if (n > 0) out.append(buf, static_cast<std::size_t>(n));
      if (n == 0 || (n < 0 && errno == EIO)) break;  // every slave closed
    }
    return out;
  }

  void type(std::string_view bytes) const { (void)!::write(m_master, bytes.data(), bytes.size()); }

 private:
  int m_master = -1;
  int m_slave = -1;
};

// A child process whose standard input and output are the pty's slave side.
// body runs in the child and returns its exit status.
template <typename Body>
pid_t spawn_on(const Pty& pty, Body body) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  // Its own process group, so that a stop signal really stops it.
  ::setpgid(0, 0);
  ::dup2(pty.slave(), STDIN_FILENO);
  ::dup2(pty.slave(), STDOUT_FILENO);
  ::_exit(body());
}

struct ChildEnd {
  bool ended = false;    // exited, or killed by a signal
  bool stopped = false;  // stopped by a signal
  int exit_status = -1;  // when it exited
  int signal = 0;        // the signal that killed or stopped it
};

// Waits until the child ends or stops; past the deadline it is killed.
inline ChildEnd wait_child(pid_t pid) {
  ChildEnd out;
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (r == pid) {
      if (WIFEXITED(status)) {
        out.ended = true;
        out.exit_status = WEXITSTATUS(status);
      } else if (WIFSIGNALED(status)) {
        out.ended = true;
        out.signal = WTERMSIG(status);
      } else if (WIFSTOPPED(status)) {
        out.stopped = true;
        out.signal = WSTOPSIG(status);
      }
      return out;
    }
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace jcalc::screen::testing
