// The circuit programs' computations, and the whole programs beside ngspice.
//  - Δ(p) of nine-branch circuits by the pruned permutation expansion, beside
//    the flat enumeration of all 9! permutations (goal: a typical circuit
//    under 100 µs, a dense worst case under 0.5 s);
//  - whole transient computations in process (file text to report, goal:
//    under 20 ms of processor time) and the steady state of 20 branches
//    (goal: under 1 ms);
//  - the whole process `jcalc run steady|transient FILE` against `ngspice -b`
//    on the same circuits (.op, .ac at one frequency, .tran), each run with
//    its output thrown away; the counters give both times and their ratio
//    (goal: jcalc faster).
// jcalc is found through JCALC_BINARY, else next to this benchmark's build
// directory (../src/jcalc); ngspice on the PATH (Debian package ngspice).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "package/circuits/characteristic.h"
#include "package/circuits/circuit_run_file.h"
#include "package/circuits/parse_branch_lines.h"
#include "package/circuits/permutation_expansion.h"

extern char** environ;

namespace {

using jcalc::package::circuits::Characteristic;
using jcalc::package::circuits::OperatorMatrix;
using jcalc::package::circuits::Polynomial;
using jcalc::package::circuits::RunFileLine;
using jcalc::package::circuits::TransientCircuit;

// --- circuits as data, written for jcalc and for ngspice --------------------

struct Branch {
  int from = 0;
  int to = 0;
  double r = 0.0;
  double l = 0.0;
  double c = 0.0;
};

enum class SourceKind { kDc, kSine };

struct Source {
  int branch = 1;  // 1-based
  SourceKind kind = SourceKind::kDc;
  double value = 1.0;   // Eo, or the amplitude Em
  double period = 0.0;  // T for a sinusoid
};

struct TransientCase {
  const char* name;
  int nodes;
  std::vector<Branch> branches;
  std::vector<Source> sources;
  int computed = 1;
  double t_max = 0.0;
};

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", v);
  return buffer;
}

std::string jcalc_transient_input(const TransientCase& t) {
  std::string s = "branches = " + std::to_string(t.branches.size()) +
                  "\nnodes = " + std::to_string(t.nodes) + "\n";
  for (const Branch& b : t.branches) {
    s += std::to_string(b.from) + " " + std::to_string(b.to) + " " + number(b.r) + " " +
         number(b.l) + " " + number(b.c) + "\n";
  }
  s += "branch = " + std::to_string(t.computed) + "\nsource branches =";
  std::string dc = "Eo =";
  std::string sine = "Em T to =";
  // The form gives DC values first, then the sinusoids: list the sources so.
  for (const SourceKind kind : {SourceKind::kDc, SourceKind::kSine}) {
    for (const Source& src : t.sources) {
      if (src.kind != kind) continue;
      s += " " + std::to_string(src.branch);
      if (kind == SourceKind::kDc) {
        dc += " " + number(src.value);
      } else {
        sine += " " + number(src.value) + " " + number(src.period) + " 0";
      }
    }
  }
  s += "\n" + dc + "\n" + sine + "\nt_max = " + number(t.t_max) + "\n";
  return s;
}

// A branch from a to b: its EMF raises the potential from a towards b; the
// current is measured by a zero-volt source at its start.
std::string spice_transient_netlist(const TransientCase& t, int steps) {
  std::string s = std::string("* ") + t.name + "\n";
  for (std::size_t k = 0; k < t.branches.size(); ++k) {
    const Branch& b = t.branches[k];
    const std::string id = std::to_string(k + 1);
    std::string node = std::to_string(b.from);
    const auto next = [&](const std::string& tag) { return "n" + id + tag; };
    s += "VM" + id + " " + node + " " + next("m") + " 0\n";
    node = next("m");
    for (const Source& src : t.sources) {
      if (src.branch != static_cast<int>(k + 1)) continue;
      const std::string out = next("e" + std::to_string(&src - t.sources.data()));
      if (src.kind == SourceKind::kDc) {
        s += "VE" + id + "_" + std::to_string(&src - t.sources.data()) + " " + out + " " + node +
             " DC " + number(src.value) + "\n";
      } else {
        s += "VE" + id + "_" + std::to_string(&src - t.sources.data()) + " " + out + " " + node +
             " SIN(0 " + number(src.value) + " " + number(1.0 / src.period) + ")\n";
      }
      node = out;
    }
    const std::string end = std::to_string(b.to);
    std::vector<std::string> parts;
    if (b.r != 0.0) parts.push_back("R" + id + " %a %b " + number(b.r));
    if (b.l != 0.0) parts.push_back("L" + id + " %a %b " + number(b.l) + " IC=0");
    if (b.c != 0.0) parts.push_back("C" + id + " %a %b " + number(b.c) + " IC=0");
    if (parts.empty()) parts.push_back("VS" + id + " %a %b 0");
    for (std::size_t p = 0; p < parts.size(); ++p) {
      const std::string to = p + 1 == parts.size() ? end : next("x" + std::to_string(p));
      std::string line = parts[p];
      line.replace(line.find("%a"), 2, node);
      line.replace(line.find("%b"), 2, to);
      s += line + "\n";
      node = to;
    }
  }
  s += ".tran " + number(t.t_max / steps) + " " + number(t.t_max) +
       " uic\n.control\nrun\nprint i(VM" + std::to_string(t.computed) + ")\nquit\n.endc\n.end\n";
  return s;
}

// Typical nine-branch circuits and the most the count form admits.
std::vector<TransientCase> transient_cases() {
  std::vector<TransientCase> cases;
  // A ladder: the path tree 0-1-2-3-4 of RL branches and five chords.
  cases.push_back({"ladder",
                   5,
                   {{0, 1, 1, 0.01, 0},
                    {1, 2, 2, 0.02, 0},
                    {2, 3, 1, 0.01, 0},
                    {3, 4, 2, 0, 0},
                    {1, 0, 10, 0, 1e-3},
                    {2, 0, 20, 0, 0},
                    {3, 0, 5, 0.05, 0},
                    {4, 0, 10, 0, 2e-3},
                    {4, 0, 50, 0, 0}},
                   {{1, SourceKind::kDc, 10, 0}, {5, SourceKind::kSine, 5, 0.02}},
                   4,
                   0.1});
  // A bridge on four nodes: every pair joined, three pairs twice.
  cases.push_back({"bridge",
                   4,
                   {{0, 1, 1, 0.01, 0},
                    {1, 2, 2, 0, 1e-3},
                    {2, 3, 3, 0.02, 0},
                    {0, 2, 4, 0, 0},
                    {1, 3, 5, 0, 2e-3},
                    {3, 0, 6, 0.03, 0},
                    {1, 0, 7, 0, 0},
                    {2, 0, 8, 0, 5e-4},
                    {3, 1, 9, 0, 0}},
                   {{1, SourceKind::kDc, 12, 0}, {7, SourceKind::kSine, 3, 0.01}},
                   5,
                   0.05});
  // Nine branches in parallel (eight loops): six RLC, three R.
  TransientCase parallel{
      "parallel", 2, {}, {{1, SourceKind::kDc, 1, 0}, {2, SourceKind::kSine, 2, 0.01}}, 1, 0.05};
  for (int k = 1; k <= 6; ++k)
    parallel.branches.push_back({0, 1, double(k), 0.1 * k, std::pow(10.0, -k)});
  for (int k = 7; k <= 9; ++k) parallel.branches.push_back({1, 0, double(k), 0, 0});
  cases.push_back(parallel);
  return cases;
}

TransientCircuit built(const TransientCase& t, Characteristic& ch) {
  std::vector<std::string> data;
  for (const Branch& b : t.branches) {
    data.push_back(std::to_string(b.from) + " " + std::to_string(b.to) + " " + number(b.r) + " " +
                   number(b.l) + " " + number(b.c));
  }
  const int nb = static_cast<int>(data.size());
  auto parsed = jcalc::package::circuits::parse_branch_lines(
      jcalc::package::circuits::prepare_branch_lines(data, nb), nb, t.nodes);
  TransientCircuit circuit = std::get<TransientCircuit>(parsed);
  ch = std::get<Characteristic>(jcalc::package::circuits::build_characteristic(circuit));
  return circuit;
}

std::vector<RunFileLine> lines_of(const std::string& text) {
  std::vector<RunFileLine> lines;
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) lines.push_back({line, n});
  return lines;
}

// --- Δ(p) -------------------------------------------------------------------

void BM_DeltaTypical(benchmark::State& state, std::size_t which, bool flat) {
  const TransientCase t = transient_cases()[which];
  Characteristic ch;
  const TransientCircuit circuit = built(t, ch);
  const OperatorMatrix m = jcalc::package::circuits::characteristic_matrix(circuit, ch);
  for (auto _ : state) {
    Polynomial delta = flat ? jcalc::package::circuits::permutation_determinant_flat(m)
                            : jcalc::package::circuits::permutation_determinant(m);
    benchmark::DoNotOptimize(delta);
  }
  state.SetLabel(std::string(t.name) + ", degree " + std::to_string(ch.delta.degree()));
}
BENCHMARK_CAPTURE(BM_DeltaTypical, ladder_pruned, 0, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DeltaTypical, ladder_flat, 0, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DeltaTypical, bridge_pruned, 1, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DeltaTypical, bridge_flat, 1, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DeltaTypical, parallel_pruned, 2, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DeltaTypical, parallel_flat, 2, true)->Unit(benchmark::kMicrosecond);

// The dense worst case: nine rows, eight of them loop rows, every entry
// non-zero (every permutation is a term); each polynomial 1/C + R p + L p².
void BM_DeltaDense(benchmark::State& state, bool flat) {
  std::vector<Polynomial> polys;
  polys.reserve(81);
  OperatorMatrix m(9, 8);
  for (int r = 0; r < 9; ++r) {
    for (int c = 0; c < 9; ++c) {
      const int factor = (r + c) % 2 == 0 ? 1 : -1;
      if (r < 8) {
        polys.push_back(Polynomial{1.0 + r, 0.5 + c, 0.1 * (1 + (r * c) % 5)});
        m.at(r, c) = {factor, &polys.back()};
      } else {
        m.at(r, c) = {factor, nullptr};
      }
    }
  }
  for (auto _ : state) {
    Polynomial delta = flat ? jcalc::package::circuits::permutation_determinant_flat(m)
                            : jcalc::package::circuits::permutation_determinant(m);
    benchmark::DoNotOptimize(delta);
  }
}
BENCHMARK_CAPTURE(BM_DeltaDense, pruned, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DeltaDense, flat, true)->Unit(benchmark::kMillisecond);

// --- whole computations in process -------------------------------------------

void BM_TransientInProcess(benchmark::State& state, std::size_t which, const char* action) {
  const TransientCase t = transient_cases()[which];
  const std::vector<RunFileLine> lines =
      lines_of(jcalc_transient_input(t) + "action = " + action + "\n");
  for (auto _ : state) {
    auto result = jcalc::package::circuits::run_transient_file(lines, 4);
    if (!std::holds_alternative<jcalc::package::Report>(result)) {
      state.SkipWithError(
          std::get<jcalc::package::circuits::RunFileFailure>(result).message.c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetLabel(t.name);
}
BENCHMARK_CAPTURE(BM_TransientInProcess, ladder, 0, "transient")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_TransientInProcess, bridge, 1, "transient")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_TransientInProcess, parallel, 2, "transient")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
// The heaviest actions: the forced mode, and carrying twelve initial
// conditions over (one branch current per reactive branch).
BENCHMARK_CAPTURE(BM_TransientInProcess, parallel_forced, 2, "forced")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_TransientInProcess, parallel_carry, 2, "carry")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_TransientInProcess, bridge_carry, 1, "carry")
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// Twenty branches on eleven nodes: the path tree and ten chords, complex
// impedances, EMFs in every third branch.
struct SteadyBranch {
  int from;
  int to;
  std::complex<double> z;
  double emf;
};

std::vector<SteadyBranch> steady_branches() {
  std::vector<SteadyBranch> b;
  for (int j = 1; j <= 10; ++j)
    b.push_back({j - 1, j, {1.0 + j, 0.5 * (j % 3) - 0.4}, j % 3 == 0 ? 10.0 + j : 0.0});
  for (int k = 0; k < 10; ++k) {
    const int from = (3 * k + 1) % 11;
    const int to = (7 * k + 4) % 11;
    b.push_back({from,
                 to == from ? 0 : to,
                 {5.0 + k, (k % 2 == 0 ? 1.0 : -2.0) * (1 + k % 4)},
                 k % 3 == 0 ? 5.0 : 0.0});
  }
  return b;
}

std::string jcalc_steady_input(bool ac) {
  std::string s = "branches = 20\nnodes = 11\n";
  for (const SteadyBranch& b : steady_branches()) {
    s += std::to_string(b.from) + " " + std::to_string(b.to) + " " + number(b.z.real());
    if (ac) s += (b.z.imag() < 0 ? "-j" : "+j") + number(std::fabs(b.z.imag()));
    if (b.emf != 0.0) s += " " + number(b.emf);
    s += "\n";
  }
  return s;
}

// At 50 Hz: a positive reactance is an inductor, a negative one a capacitor.
std::string spice_steady_netlist(bool ac) {
  const double omega = 2.0 * std::acos(-1.0) * 50.0;
  std::string s = "* twenty branches\n";
  int k = 0;
  for (const SteadyBranch& b : steady_branches()) {
    const std::string id = std::to_string(++k);
    std::string node = std::to_string(b.from);
    s += "VM" + id + " " + node + " m" + id + " 0\n";
    node = "m" + id;
    if (b.emf != 0.0) {
      s += "VE" + id + " e" + id + " " + node + (ac ? " AC " : " DC ") + number(b.emf) + "\n";
      node = "e" + id;
    }
    const std::string end = std::to_string(b.to);
    if (ac && b.z.imag() != 0.0) {
      s += "R" + id + " " + node + " x" + id + " " + number(b.z.real()) + "\n";
      if (b.z.imag() > 0) {
        s += "L" + id + " x" + id + " " + end + " " + number(b.z.imag() / omega) + "\n";
      } else {
        s += "C" + id + " x" + id + " " + end + " " + number(-1.0 / (omega * b.z.imag())) + "\n";
      }
    } else {
      s += "R" + id + " " + node + " " + end + " " + number(b.z.real()) + "\n";
    }
  }
  s += ac ? ".ac lin 1 50 50\n" : ".op\n";
  s += ".control\nrun\nprint all\nquit\n.endc\n.end\n";
  return s;
}

void BM_SteadyInProcess(benchmark::State& state, bool ac) {
  const std::vector<RunFileLine> lines = lines_of(jcalc_steady_input(ac));
  for (auto _ : state) {
    auto result = jcalc::package::circuits::run_steady_file(lines, 4);
    if (!std::holds_alternative<jcalc::package::Report>(result)) {
      state.SkipWithError(
          std::get<jcalc::package::circuits::RunFileFailure>(result).message.c_str());
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK_CAPTURE(BM_SteadyInProcess, dc_20_branches, false)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_SteadyInProcess, ac_20_branches, true)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// --- whole processes ---------------------------------------------------------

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
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Runs the program with its output to /dev/null; the seconds it took, or a
// negative value when it could not run or did not exit with status 0.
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
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

std::filesystem::path write_temporary(const std::string& name, const std::string& text) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("jcalc-bench-circuits-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / name;
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// One iteration runs both programs; the benchmark's time is jcalc's.
void whole_process(benchmark::State& state, const std::string& program,
                   const std::string& jcalc_input, const std::string& netlist) {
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
  const std::filesystem::path input = write_temporary(program + ".txt", jcalc_input);
  const std::filesystem::path circuit = write_temporary(program + ".cir", netlist);
  double jcalc_total = 0.0;
  double ngspice_total = 0.0;
  for (auto _ : state) {
    const double j = run_seconds({jcalc, "run", program, input.string()});
    const double n = run_seconds({ngspice, "-b", circuit.string()});
    if (j < 0.0 || n < 0.0) {
      state.SkipWithError(j < 0.0 ? "jcalc run failed" : "ngspice -b failed");
      return;
    }
    state.SetIterationTime(j);
    jcalc_total += j;
    ngspice_total += n;
  }
  std::error_code ec;
  std::filesystem::remove(input, ec);
  std::filesystem::remove(circuit, ec);
  std::filesystem::remove(input.parent_path(), ec);  // once it is empty
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["jcalc_ms"] = 1e3 * jcalc_total / iterations;
  state.counters["ngspice_ms"] = 1e3 * ngspice_total / iterations;
  state.counters["ngspice/jcalc"] = ngspice_total / jcalc_total;
}

void BM_WholeProcessSteady(benchmark::State& state, bool ac) {
  whole_process(state, "steady", jcalc_steady_input(ac), spice_steady_netlist(ac));
  state.SetLabel(ac ? ".ac at 50 Hz, 20 branches" : ".op, 20 branches");
}
BENCHMARK_CAPTURE(BM_WholeProcessSteady, dc, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_WholeProcessSteady, ac, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_WholeProcessTransient(benchmark::State& state, std::size_t which) {
  const TransientCase t = transient_cases()[which];
  // ngspice integrates in steps; 1000 of them over t_max resolves the
  // fastest sinusoid here with 25 points per period or more.
  whole_process(state, "transient", jcalc_transient_input(t), spice_transient_netlist(t, 1000));
  state.SetLabel(std::string(".tran, ") + t.name);
}
BENCHMARK_CAPTURE(BM_WholeProcessTransient, ladder, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_WholeProcessTransient, bridge, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_WholeProcessTransient, parallel, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
