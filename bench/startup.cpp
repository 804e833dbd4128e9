// Start-up to the first complete screen, the goal being well under 10 ms:
//  - in process: the screen memory, window layer and Workbench made, start-up
//    run and the first screen handed to a headless terminal;
//  - the whole program: jcalc started in a pseudo-terminal of 80 x 25 until the
//    last row of its first screen has been written (the program is then ended
//    by SIGTERM, which it answers by restoring the terminal), in paired rounds
//    (see paired_timing.h) with its peer measured the same way: a bare ncurses
//    program that draws one full screen with the same last row
//    (peers/first_screen.cpp). Counter jcalc/bare_ncurses: the median ratio.
// The program is found through JCALC_BINARY, else next to this benchmark's
// build directory (../src/jcalc); the peer next to this benchmark.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/workbench_session.h"
#include "paired_timing.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"

namespace {

void BM_StartupToFirstScreenInProcess(benchmark::State& state) {
  for (auto _ : state) {
    jcalc::screen::HeadlessTerminal terminal;
    jcalc::screen::ScriptedKeySource keys;  // empty: the loop stops at its first wait
    jcalc::cli::WorkbenchSession session(terminal, keys);
    try {
      session.run({});
    } catch (const jcalc::screen::InputEnded&) {
    }
    if (terminal.presents() != 1) state.SkipWithError("the first screen was not presented");
    benchmark::DoNotOptimize(terminal.grid());
  }
}
BENCHMARK(BM_StartupToFirstScreenInProcess)->Unit(benchmark::kMicrosecond);

std::filesystem::path own_directory() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self.parent_path();
}

std::string program_path() {
  if (const char* p = std::getenv("JCALC_BINARY"); p != nullptr && *p != '\0') return p;
  const std::filesystem::path dir = own_directory();
  return dir.empty() ? std::string() : (dir.parent_path() / "src" / "jcalc").string();
}

std::string peer_path() {
  const std::filesystem::path dir = own_directory();
  return dir.empty() ? std::string() : (dir / "bench_first_screen_peer").string();
}

// Runs jcalc in a pseudo-terminal until "marker" has come out; returns the
// seconds from fork to then, or a negative value on failure.
double time_to_marker(const std::string& program, const std::string& marker) {
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return -1.0;
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string seen;
  bool answered = false;
  double seconds = -1.0;
  const auto deadline = start + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[8192];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<std::size_t>(n));
    // Answer the device attributes query jcalc makes before its screen starts,
    // as a terminal without sixel graphics does.
    if (!answered && seen.find("\x1b[c") != std::string::npos) {
      constexpr std::string_view kReply = "\x1b[?65;1;9c";
      answered = ::write(master, kReply.data(), kReply.size()) > 0;
    }
    if (seen.find(marker) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  ::kill(pid, SIGTERM);
  // Drain what the program writes while it restores the terminal, then reap it.
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) break;
    char buf[8192];
    if (::read(master, buf, sizeof buf) <= 0) break;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  return seconds;
}

void BM_ProcessToFirstScreenInPty(benchmark::State& state) {
  const std::string program = program_path();
  const std::string peer = peer_path();
  if (program.empty() || !std::filesystem::exists(program)) {
    state.SkipWithError("jcalc not found: set JCALC_BINARY");
    return;
  }
  if (peer.empty() || !std::filesystem::exists(peer)) {
    state.SkipWithError("bench_first_screen_peer not found next to this benchmark");
    return;
  }
  // The last row's legend is the last text of the first screen to be drawn,
  // in both programs.
  constexpr const char* kMarker = "ALTQ clrs";
  jcalc_bench::PairedRounds rounds({
      {"jcalc", [program] { return time_to_marker(program, kMarker); }},
      {"bare_ncurses", [peer] { return time_to_marker(peer, kMarker); }},
  });
  jcalc_bench::run_rounds(state, rounds, "start-up to the first full screen in a pseudo-terminal", {{0, 1}});
}
BENCHMARK(BM_ProcessToFirstScreenInPty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(41);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  jcalc_bench::print_paired_summary();
  return 0;
}
