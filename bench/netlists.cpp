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

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "package/circuits/netlist_analysis.h"
#include "package/circuits/netlist_reader.h"
#include "processes.h"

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

void whole_process(benchmark::State& state, const std::string& analysis) {
  const std::string jcalc = jcalc_bench::jcalc_path();
  const std::string ngspice = jcalc_bench::program_on_path("ngspice");
  if (!jcalc_bench::executable_or_skip(state, jcalc, "jcalc not found (set JCALC_BINARY)") ||
      !jcalc_bench::executable_or_skip(state, ngspice,
                                       "ngspice not found on the PATH (Debian package ngspice)")) {
    return;
  }
  const jcalc_bench::TemporaryDirectory dir("jcalc-bench-netlists");
  if (dir.path().empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path circuit = dir.write("ladder.cir", ladder(analysis));
  double jcalc_total = 0.0;
  double ngspice_total = 0.0;
  bool failed = false;
  for (auto _ : state) {
    // ngspice -b ends an .ac run with status 1, so the status is not asked for.
    const double j = jcalc_bench::process_seconds(
        jcalc_bench::Process({jcalc, "run", "steady", circuit.string()}).any_exit_status());
    const double n = jcalc_bench::process_seconds(
        jcalc_bench::Process({ngspice, "-b", circuit.string()}).any_exit_status());
    if (j < 0.0 || n < 0.0) {
      state.SkipWithError(j < 0.0 ? "jcalc run failed" : "ngspice -b failed");
      failed = true;
      break;
    }
    state.SetIterationTime(j);
    jcalc_total += j;
    ngspice_total += n;
  }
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
