// `jcalc run steady` on netlists beside `ngspice -b` on the same files, whole
// processes in the same run: a ladder of 100 elements (a source, then series
// resistors and shunt capacitors) at one frequency and swept over 1000
// frequencies, each printing the magnitude and phase of its last node with
// its output thrown away. The counters give both times and their ratio (goal:
// jcalc no slower). The in-process solution of the same ladder is measured
// beside, per frequency.
// jcalc is found through JCALC_BINARY, else next to this benchmark's build
// directory (../src/jcalc); ngspice on the PATH (Debian package ngspice).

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
#include <vector>

#include "package/circuits/netlist_analysis.h"
#include "package/circuits/netlist_reader.h"

extern char** environ;

namespace {

using jcalc::package::circuits::Netlist;
using jcalc::package::circuits::RunFileLine;

constexpr int kLadderElements = 100;

// V1, then R and C in turn: 99 elements after the source, 50 nodes.
std::string ladder(const std::string& analysis) {
  std::string out = "RC ladder of " + std::to_string(kLadderElements) + " elements\n";
  out += "V1 n0 0 AC 1\n";
  int node = 0;
  for (int k = 1; k < kLadderElements; ++k) {
    if (k % 2 == 1) {
      out +=
          "R" + std::to_string(k) + " n" + std::to_string(node) + " n" + std::to_string(node + 1) + " 1k\n";
      ++node;
    } else {
      out += "C" + std::to_string(k) + " n" + std::to_string(node) + " 0 10n\n";
    }
  }
  out += analysis + "\n";
  out += ".print ac vm(n" + std::to_string(node) + ") vp(n" + std::to_string(node) + ")\n.end\n";
  return out;
}

const std::string kOnePoint = ".ac lin 1 1k 1k";
const std::string kSweep = ".ac lin 1000 10 100k";

std::string jcalc_path() {
  if (const char* p = std::getenv("JCALC_BINARY"); p != nullptr && *p != '\0') return p;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return (self.parent_path().parent_path() / "src" / "jcalc").string();
}

std::string ngspice_path() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / "ngspice";
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Runs the program with its output to /dev/null; the seconds it took, or a
// negative value when it could not be started or was killed. (ngspice -b ends
// an .ac run with status 1, so the status is not asked for.)
double run_seconds(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (std::string& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1.0;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1.0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) ? seconds : -1.0;
}

void whole_process(benchmark::State& state, const std::string& analysis) {
  const std::string jcalc = jcalc_path();
  const std::string ngspice = ngspice_path();
  if (jcalc.empty() || ::access(jcalc.c_str(), X_OK) != 0) {
    state.SkipWithError("jcalc not found (set JCALC_BINARY)");
    return;
  }
  if (ngspice.empty()) {
    state.SkipWithError("ngspice not found on the PATH (Debian package ngspice)");
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "jcalc-bench-netlists-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path dir = pattern;
  const std::filesystem::path circuit = dir / "ladder.cir";
  std::ofstream(circuit, std::ios::binary) << ladder(analysis);
  double jcalc_total = 0.0;
  double ngspice_total = 0.0;
  bool failed = false;
  for (auto _ : state) {
    const double j = run_seconds({jcalc, "run", "steady", circuit.string()});
    const double n = run_seconds({ngspice, "-b", circuit.string()});
    if (j < 0.0 || n < 0.0) {
      state.SkipWithError(j < 0.0 ? "jcalc run failed" : "ngspice -b failed");
      failed = true;
      break;
    }
    state.SetIterationTime(j);
    jcalc_total += j;
    ngspice_total += n;
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  if (failed) return;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["jcalc_ms"] = 1e3 * jcalc_total / iterations;
  state.counters["ngspice_ms"] = 1e3 * ngspice_total / iterations;
  state.counters["ngspice/jcalc"] = ngspice_total / jcalc_total;
}

void BM_WholeProcessLadder(benchmark::State& state, const std::string& analysis) {
  whole_process(state, analysis);
  state.SetLabel(analysis + ", " + std::to_string(kLadderElements) + " elements");
}
BENCHMARK_CAPTURE(BM_WholeProcessLadder, one_frequency, kOnePoint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_WholeProcessLadder, sweep_1000, kSweep)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The ladder solved at one frequency in process, as a sweep solves each of its
// frequencies.
void BM_LadderSolution(benchmark::State& state) {
  std::vector<RunFileLine> lines;
  std::istringstream in(ladder(kOnePoint));
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) lines.push_back({line, n});
  const auto read = jcalc::package::circuits::read_netlist(lines);
  const Netlist& netlist = std::get<Netlist>(read);
  jcalc::package::circuits::NetlistSolver solver(netlist);
  for (auto _ : state) {
    auto solved = solver.solve(1000.0);
    benchmark::DoNotOptimize(solved);
  }
}
BENCHMARK(BM_LadderSolution)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
