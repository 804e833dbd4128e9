#include "platform/printer_channel.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "text/code_page.h"

namespace jcalc::platform {
namespace {

bool executable_on_path(std::string_view name, const char* path_env) {
  if (path_env == nullptr) return false;
  std::string_view path(path_env);
  while (!path.empty()) {
    const auto colon = path.find(':');
    const std::string_view dir = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) when a
    // literal is assigned to or put before a std::string here.
    std::string candidate(dir.empty() ? std::string_view(".") : dir);
    candidate += '/';
    candidate += name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
  }
  return false;
}

// Writing into a pipe whose reader has gone raises SIGPIPE; the channel wants
// EPIPE instead. Block the signal around the write and discard it if raised.
class SigpipeGuard {
 public:
  SigpipeGuard() {
    sigset_t pipe_set;
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigpending(&m_pending_before);
    pthread_sigmask(SIG_BLOCK, &pipe_set, &m_old);
  }
  ~SigpipeGuard() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) && !sigismember(&m_pending_before, SIGPIPE)) {
      sigset_t pipe_set;
      sigemptyset(&pipe_set);
      sigaddset(&pipe_set, SIGPIPE);
      const timespec zero{0, 0};
      while (sigtimedwait(&pipe_set, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
  }

 private:
  sigset_t m_old{};
  sigset_t m_pending_before{};
};

// An unnamed file in the temporary folder ($TMPDIR, else /tmp) to hold one
// job: it has no name from the start where the system allows it, otherwise
// its name goes at once, so nothing is left behind whatever happens next.
int open_spool() {
  const char* env_dir = std::getenv("TMPDIR");
  const std::string dir = env_dir != nullptr && *env_dir != '\0' ? env_dir : "/tmp";
#ifdef O_TMPFILE
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = dir + "/jcalc-print-XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

// A file destination, opened without blocking: a FIFO nobody reads from, or a
// device that is not ready, is a printer that is not ready instead of a hang.
// A regular file is then written as usual; anything else stays non-blocking,
// so a reader that stops taking output gives a failed write.
std::FILE* open_file_destination(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  std::FILE* stream = ::fdopen(fd, "ab");
  if (stream == nullptr) ::close(fd);
  return stream;
}

}  // namespace

PrinterDestination PrinterDestination::parse(std::string_view text) {
  if (text.empty()) return {};
  if (text.front() == '|') {
    std::string command(text.substr(1));
    if (command.find_first_not_of(" \t") == std::string::npos) return {};
    return {Kind::kCommand, std::move(command)};
  }
  return {Kind::kFile, std::string(text)};
}

PrinterDestination choose_printer_destination(const std::optional<std::string>& option, const char* env_value,
                                              const char* path_env) {
  if (option) return PrinterDestination::parse(*option);
  if (env_value != nullptr) return PrinterDestination::parse(env_value);
  if (executable_on_path("lp", path_env)) return {PrinterDestination::Kind::kCommand, "lp"};
  return {};
}

bool PrinterChannel::open() {
  reap_finished();
  if (m_stream != nullptr) return true;
  m_failed = false;
  switch (m_destination.kind) {
    case PrinterDestination::Kind::kNone:
      return false;
    case PrinterDestination::Kind::kFile:
      m_stream = open_file_destination(m_destination.target);
      m_is_spool = false;
      break;
    case PrinterDestination::Kind::kCommand: {
      const int fd = open_spool();
      if (fd < 0) return false;
      m_stream = ::fdopen(fd, "w+b");
      if (m_stream == nullptr) ::close(fd);
      m_is_spool = true;
      break;
    }
  }
  if (m_stream == nullptr) return false;
  // The test write: nothing goes out, but the stream must take it.
  if (!write_bytes("", 0)) {
    close();
    return false;
  }
  return true;
}

bool PrinterChannel::write_bytes(const void* data, std::size_t size) {
  if (m_stream == nullptr) return false;
  SigpipeGuard guard;
  const bool ok = (size == 0 || std::fwrite(data, 1, size, m_stream) == size) && std::fflush(m_stream) == 0 &&
                  std::ferror(m_stream) == 0;
  if (!ok) m_failed = true;
  return ok;
}

bool PrinterChannel::write_record(std::span<const std::uint8_t> bytes) {
  std::string out(bytes.begin(), bytes.end());
  out.push_back('\n');
  return write_bytes(out.data(), out.size());
}

bool PrinterChannel::write_line(std::string_view cp_text) {
  std::string out = text::utf8(cp_text);
  out.push_back('\n');
  return write_bytes(out.data(), out.size());
}

bool PrinterChannel::write_raw(std::span<const std::uint8_t> bytes) {
  return write_bytes(bytes.data(), bytes.size());
}

// Starts the command on the spool from its first byte: standard input is the
// spool, output and errors (the shell's own included) go nowhere, the signal
// mask and dispositions are the defaults, and a new session keeps it apart
// from jcalc's terminal. Not waited for.
bool PrinterChannel::start_command() {
  const int fd = ::fileno(m_stream);
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  bool ok = posix_spawn_file_actions_adddup2(&actions, fd, 0) == 0 &&
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
            posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
            posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
            posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
            posix_spawnattr_setflags(
                &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  if (ok) {
    // What the command prints itself ("request id is ...") must not land on
    // the screen: its own output goes nowhere unless it redirects it.
    std::string script = "{ " + m_destination.target + "\n} >/dev/null 2>&1";
    char shell[] = "/bin/sh";
    char dash_c[] = "-c";
    char* argv[] = {shell, dash_c, script.data(), nullptr};
    pid_t pid = 0;
    ok = posix_spawn(&pid, shell, &actions, &attributes, argv, environ) == 0;
    if (ok) m_jobs.push_back(pid);
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

void PrinterChannel::reap_finished() {
  std::erase_if(m_jobs, [](pid_t pid) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool PrinterChannel::close() {
  if (m_stream == nullptr) return true;
  bool ok = !m_failed;
  {
    SigpipeGuard guard;
    if (m_is_spool) {
      ok = std::fflush(m_stream) == 0 && ok && start_command();
    }
    ok = std::fclose(m_stream) == 0 && ok;
  }
  m_stream = nullptr;
  m_failed = false;
  reap_finished();
  return ok;
}

}  // namespace jcalc::platform
