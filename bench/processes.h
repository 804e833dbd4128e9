// Whole programs for the benchmarks that time them: where jcalc, a peer built
// beside the benchmark and a program on the PATH are found, a temporary
// directory for their files, and one run of a program timed from spawn to
// exit.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace jcalc_bench {

// The directory this benchmark program is in; empty when it cannot be told.
inline std::filesystem::path own_directory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

// jcalc: JCALC_BINARY, else the program in ../src of this benchmark's
// directory, where the build puts it.
inline std::string jcalc_path() {
  if (const char* p = std::getenv("JCALC_BINARY"); p != nullptr && *p != '\0') return p;
  const std::filesystem::path dir = own_directory();
  return dir.empty() ? std::string() : (dir.parent_path() / "src" / "jcalc").string();
}

// A peer program built next to this benchmark.
inline std::string peer_path(std::string_view name) {
  const std::filesystem::path dir = own_directory();
  return dir.empty() ? std::string() : (dir / name).string();
}

// The first executable `name` in a directory of the PATH; empty when there is
// none.
inline std::string program_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Whether `path` names a program this process may run; when not, the
// benchmark is skipped with `missing` as the reason.
inline bool executable_or_skip(benchmark::State& state, const std::string& path, const std::string& missing) {
  if (!path.empty() && ::access(path.c_str(), X_OK) == 0) return true;
  state.SkipWithError(missing.c_str());
  return false;
}

// A directory of our own under the system's temporary directory, removed
// with everything in it when the object goes (also when a row fails). Its
// path is empty when it could not be made.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    const std::filesystem::path file = m_path / name;
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

 private:
  std::filesystem::path m_path;
};

// A file's whole content.
inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One run of a program and where its streams go: by default no input, both
// output streams to /dev/null, and only an exit with status 0 counts.
struct Process {
  explicit Process(std::vector<std::string> program_and_arguments) : argv(std::move(program_and_arguments)) {}
  // Written to its standard input, a pipe that then ends.
  Process& input_of(std::string text) {
    input = std::move(text);
    return *this;
  }
  Process& output_to(std::filesystem::path file) {
    output = std::move(file);
    return *this;
  }
  // Its standard error is this program's own.
  Process& errors_shown() {
    errors.clear();
    return *this;
  }
  Process& any_exit_status() {
    any_status = true;
    return *this;
  }

  std::vector<std::string> argv;  // argv[0] is the program: a path, or a name looked for on the PATH
  std::string input;
  std::filesystem::path output = "/dev/null";  // its standard output
  std::filesystem::path errors = "/dev/null";  // its standard error; empty: this program's own
  bool any_status = false;
};

// The seconds from spawn to exit of one run, or a negative value when the
// program could not be started, its input could not be written, it was
// killed, or (unless any_status) it exited with a status other than 0.
inline double process_seconds(const Process& p) {
  int in[2];
  if (::pipe(in) != 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addopen(&actions, 1, p.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!p.errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, p.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  std::vector<std::string> args = p.argv;
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  if (spawned != 0) {
    ::close(in[1]);
    return -1.0;
  }
  const bool written = p.input.empty() ||
                       ::write(in[1], p.input.data(), p.input.size()) == static_cast<ssize_t>(p.input.size());
  ::close(in[1]);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1.0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool finished = WIFEXITED(status) && (p.any_status || WEXITSTATUS(status) == 0);
  return written && finished ? seconds : -1.0;
}

}  // namespace jcalc_bench
