/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit status with the text
 * of both output streams. The child writes to two files in a temporary directory named after the
 * calling process, and they are read only after the wait, when they are complete. Calls from one
 * process share that directory, so they must not overlap.
 */
#pragma once
// Runs a program with arguments and environment additions, standard input from
// /dev/null, and collects its exit status and both output streams (through
// temporary files, so a large output cannot block it).

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace jcalc::cli::testing {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// Binary mode keeps the bytes as the child wrote them. A file that cannot be opened gives an empty
// string.
inline std::string read_whole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// env_extra: "NAME=value" entries added to (or replacing) the environment.
inline ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env_extra = {},
                                 const std::filesystem::path& cwd = {}) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("jcalc-run-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string out_path = (dir / "out").string();
  const std::string err_path = (dir / "err").string();

  std::vector<std::string> env_strings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // Names are compared up to the first '=', so "HOME=/x" in env_extra replaces "HOME=/root" but
    // leaves "HOMEDIR=/y" alone.
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : env_extra) replaced |= x.substr(0, x.find('=')) == name;
    if (!replaced) env_strings.push_back(entry);
  }
  env_strings.insert(env_strings.end(), env_extra.begin(), env_extra.end());

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  // These pointers refer into argv_strings, and those of envp into env_strings, so neither vector
  // may change before the spawn.
  std::vector<char*> argv;
  for (std::string& a : argv_strings) argv.push_back(a.data());
  // posix_spawn finds the end of both arrays by a null pointer.
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so the output files are opened before the
  // directory changes.
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  // posix_spawn does not search PATH, so program has to be a path.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);

  ProcessResult result;
  if (rc == 0) {
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    result.out = read_whole(out_path);
    result.err = read_whole(err_path);
  } else {
    // No child exists here: status stays -1 and err carries the error number.
    result.err = "posix_spawn failed: " + std::to_string(rc);
  }
  // With an error code remove_all reports a failure there instead of throwing, so the result is
  // still returned.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}

}  // namespace jcalc::cli::testing
