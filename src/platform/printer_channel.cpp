#include "platform/printer_channel.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

PrinterDestination choose_printer_destination(const std::optional<std::string>& option,
                                              const char* env_value, const char* path_env) {
  if (option) return PrinterDestination::parse(*option);
  if (env_value != nullptr) return PrinterDestination::parse(env_value);
  if (executable_on_path("lp", path_env)) return {PrinterDestination::Kind::kCommand, "lp"};
  return {};
}

bool PrinterChannel::open() {
  if (m_stream != nullptr) return true;
  switch (m_destination.kind) {
    case PrinterDestination::Kind::kNone:
      return false;
    case PrinterDestination::Kind::kFile:
      m_stream = std::fopen(m_destination.target.c_str(), "ab");
      m_is_pipe = false;
      break;
    case PrinterDestination::Kind::kCommand:
      std::fflush(nullptr);
      // What the command prints itself ("request id is ...") must not land on
      // the screen: its own output goes nowhere unless it redirects it.
      m_stream = ::popen(("{ " + m_destination.target + "\n} >/dev/null 2>&1").c_str(), "w");
      m_is_pipe = true;
      break;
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
  if (size > 0 && std::fwrite(data, 1, size, m_stream) != size) return false;
  return std::fflush(m_stream) == 0 && std::ferror(m_stream) == 0;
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

bool PrinterChannel::close() {
  if (m_stream == nullptr) return true;
  bool ok = true;
  {
    SigpipeGuard guard;
    if (m_is_pipe) {
      const int status = ::pclose(m_stream);
      ok = status == 0;
    } else {
      ok = std::fclose(m_stream) == 0;
    }
  }
  m_stream = nullptr;
  return ok;
}

}  // namespace jcalc::platform
