#pragma once
// One private tmux server for an end-to-end test: its own socket name, a
// configuration with a short escape time, one 80 x 25 session running a shell
// command in a scratch directory. Keys go in with send-keys, the pane comes back
// with capture-pane; waits poll the pane against a deadline. The server is
// killed when the object goes.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace jcalc::e2e {

// A text as one single-quoted shell word.
inline std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (const char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs a shell command line; returns its standard output and sets status.
inline std::string run_command(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int rc = ::pclose(p);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

inline bool tmux_available() {
  int status = 0;
  run_command("command -v tmux >/dev/null 2>&1", &status);
  return status == 0;
}

class TmuxSession {
 public:
  // Starts the server and a session running shell_command (through sh -c).
  TmuxSession(const std::string& name, const std::string& shell_command) {
    m_dir = std::filesystem::temp_directory_path() / ("jcalc-e2e-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::create_directories(m_dir);
    m_socket = "jcalc-e2e-" + std::to_string(::getpid()) + "-" + name;
    const std::filesystem::path conf = m_dir / "tmux.conf";
    std::ofstream(conf) << "set -s escape-time 10\n"
                           "set -g default-terminal tmux-256color\n"
                           "set -g status off\n"
                           "set -g history-limit 2000\n";
    m_prefix = "LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L " + shell_quote(m_socket) + " -f " +
               shell_quote(conf.string()) + " ";
    int status = 0;
    run_command(m_prefix + "new-session -d -x 80 -y 25 -c " + shell_quote(m_dir.string()) + " " +
                    shell_quote("sh -c " + shell_quote(shell_command)) + " 2>&1",
                &status);
    m_started = status == 0;
    // The server leaves its socket behind in the temporary folder's tmux
    // directory when it is killed; it is removed with the scratch directory.
    if (m_started) {
      m_socket_path = run_command(m_prefix + "display-message -p '#{socket_path}' 2>/dev/null");
      while (!m_socket_path.empty() && (m_socket_path.back() == '\n' || m_socket_path.back() == '\r'))
        m_socket_path.pop_back();
    }
  }
  ~TmuxSession() {
    run_command(m_prefix + "kill-server >/dev/null 2>&1");
    std::error_code ec;
    if (!m_socket_path.empty()) std::filesystem::remove(m_socket_path, ec);
    std::filesystem::remove_all(m_dir, ec);
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool started() const { return m_started; }
  const std::filesystem::path& dir() const { return m_dir; }

  // tmux key names (Escape, Enter, M-q, F2 ...), one send-keys each.
  void send_keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) run_command(m_prefix + "send-keys " + shell_quote(k));
  }
  // Literal text.
  void send_text(const std::string& text) { run_command(m_prefix + "send-keys -l " + shell_quote(text)); }

  // The visible pane, rows joined by '\n' (tmux trims trailing blanks).
  std::string capture() { return run_command(m_prefix + "capture-pane -p"); }
  // The pane with all of its history above it.
  std::string capture_with_history() { return run_command(m_prefix + "capture-pane -p -S -"); }
  // A tmux format of the pane, e.g. "#{cursor_x},#{cursor_y}".
  std::string display(const std::string& format) {
    std::string out = run_command(m_prefix + "display-message -p " + shell_quote(format));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  // Polls the pane until accept(pane) holds or the deadline passes; returns
  // the last pane seen (the caller checks accept again to report a failure).
  // A screen reaches the terminal in many small writes, so an accepted pane
  // may still be half drawn: it is taken once it stops changing (or the last
  // accepted one, should it change into one that is not).
  std::string wait_for(const std::function<bool(const std::string&)>& accept,
                       std::chrono::milliseconds deadline = std::chrono::seconds(10),
                       bool with_history = false) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    const auto take = [&] { return with_history ? capture_with_history() : capture(); };
    std::string pane;
    for (;;) {
      pane = take();
      if (accept(pane)) break;
      if (std::chrono::steady_clock::now() >= end) return pane;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int settle = 0; settle < 20; ++settle) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::string again = take();
      if (again == pane || !accept(again)) break;
      pane = std::move(again);
    }
    return pane;
  }
  std::string wait_for_text(const std::string& text,
                            std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    return wait_for([&](const std::string& p) { return p.find(text) != std::string::npos; }, deadline);
  }

 private:
  std::filesystem::path m_dir;
  std::string m_socket;
  std::string m_socket_path;  // where the server made its socket
  std::string m_prefix;
  bool m_started = false;
};

}  // namespace jcalc::e2e
