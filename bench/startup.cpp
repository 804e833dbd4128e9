// Start-up to the first complete screen, the goal being well under 10 ms:
//  - in process: the screen memory, window layer and Workbench made, start-up
//    run and the first screen handed to a headless terminal;
//  - the whole program: jcalc started in a pseudo-terminal of 80 x 25 until the
//    last row of its first screen has been written (the program is then ended
//    by SIGTERM, which it answers by restoring the terminal), in paired rounds
//    (see paired_timing.h) with its peer measured the same way: a bare ncurses
//    program that draws one full screen with the same last row
//    (peers/first_screen.cpp). Counter jcalc/bare_ncurses: the median ratio.
//  - the command-line forms as whole processes (`jcalc -e 2+3`, one line on
//    `jcalc --batch`'s standard input, one line of `jcalc run roots`), each in
//    paired rounds with an iostream hello world built with the same compiler
//    and flags (peers/hello.cpp). Counters jcalc_*/hello: the median ratios.
// The program is found through JCALC_BINARY, else next to this benchmark's
// build directory (../src/jcalc); the peers next to this benchmark.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/workbench_session.h"
#include "paired_timing.h"
#include "processes.h"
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

// Whether jcalc and the peer are there; skips the benchmark with the reason
// when one is not.
bool contestants_found(benchmark::State& state, const std::string& program, const std::string& peer,
                       std::string_view peer_name) {
  return jcalc_bench::executable_or_skip(state, program, "jcalc not found: set JCALC_BINARY") &&
         jcalc_bench::executable_or_skip(state, peer,
                                         std::string(peer_name) + " not found next to this benchmark");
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
  const std::string program = jcalc_bench::jcalc_path();
  const std::string peer = jcalc_bench::peer_path("bench_first_screen_peer");
  if (!contestants_found(state, program, peer, "bench_first_screen_peer")) return;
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

// Runs argv with `input` on its standard input and its output thrown away;
// returns the seconds from spawn to its exit, or a negative value when it
// failed.
double time_process(const std::vector<std::string>& argv, const std::string& input) {
  return jcalc_bench::process_seconds(jcalc_bench::Process(argv).input_of(input).errors_shown());
}

void BM_CommandLineFormsAgainstHelloWorld(benchmark::State& state) {
  const std::string program = jcalc_bench::jcalc_path();
  const std::string hello = jcalc_bench::peer_path("bench_hello_peer");
  if (!contestants_found(state, program, hello, "bench_hello_peer")) return;
  jcalc_bench::PairedRounds rounds({
      {"hello", [hello] { return time_process({hello}, ""); }},
      {"jcalc_e",
       [program] {
         return time_process({program, "-e", "2+3"}, "");
       }},
      {"jcalc_batch",
       [program] {
         return time_process({program, "--batch"}, "2+3\n");
       }},
      {"jcalc_run_roots",
       [program] {
         return time_process({program, "run", "roots"}, "2 -3 1\n");
       }},
  });
  jcalc_bench::run_rounds(state, rounds, "start-up of the command-line forms, whole processes",
                          {{1, 0}, {2, 0}, {3, 0}});
}
BENCHMARK(BM_CommandLineFormsAgainstHelloWorld)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(61);

}  // namespace

JCALC_PAIRED_BENCHMARK_MAIN()
