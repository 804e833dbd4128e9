// The circuit programs' computations, and the whole programs beside ngspice.
//  - Δ(p) of nine-branch circuits by the pruned permutation expansion, beside
//    the flat enumeration of all 9! permutations (goal: a typical circuit
//    under 100 µs, a dense worst case under 0.5 s);
//  - whole transient computations in process (file text to report, goal:
//    under 20 ms of processor time) and the steady state of 20 branches
//    (goal: under 1 ms);
//  - the whole process `jcalc run steady|transient FILE` against `ngspice -b`
//    on the same circuits (.op, .ac at one frequency, .tran), in paired
//    rounds, both outputs checked (what each computes: see "whole
//    processes" below); the counter ngspice/jcalc is the median ratio
//    (goal: jcalc faster).
// jcalc is found through JCALC_BINARY, else next to this benchmark's build
// directory (../src/jcalc); ngspice on the PATH (Debian package ngspice).

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "package/circuits/characteristic.h"
#include "package/circuits/circuit_run_file.h"
#include "package/circuits/parse_branch_lines.h"
#include "package/circuits/permutation_expansion.h"
#include "paired_timing.h"
#include "processes.h"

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
  std::string s =
      "branches = " + std::to_string(t.branches.size()) + "\nnodes = " + std::to_string(t.nodes) + "\n";
  for (const Branch& b : t.branches) {
    s += std::to_string(b.from) + " " + std::to_string(b.to) + " " + number(b.r) + " " + number(b.l) + " " +
         number(b.c) + "\n";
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
        s += "VE" + id + "_" + std::to_string(&src - t.sources.data()) + " " + out + " " + node + " DC " +
             number(src.value) + "\n";
      } else {
        s += "VE" + id + "_" + std::to_string(&src - t.sources.data()) + " " + out + " " + node + " SIN(0 " +
             number(src.value) + " " + number(1.0 / src.period) + ")\n";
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
  s += ".tran " + number(t.t_max / steps) + " " + number(t.t_max) + " uic\n.control\nrun\nprint i(VM" +
       std::to_string(t.computed) + ")\nquit\n.endc\n.end\n";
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
  TransientCase parallel{"parallel", 2,   {}, {{1, SourceKind::kDc, 1, 0}, {2, SourceKind::kSine, 2, 0.01}},
                         1,          0.05};
  for (int k = 1; k <= 6; ++k) parallel.branches.push_back({0, 1, double(k), 0.1 * k, std::pow(10.0, -k)});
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
  TransientCircuit circuit = parsed.value();
  ch = jcalc::package::circuits::build_characteristic(circuit).value();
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
  const std::vector<RunFileLine> lines = lines_of(jcalc_transient_input(t) + "action = " + action + "\n");
  for (auto _ : state) {
    auto result = jcalc::package::circuits::run_transient_file(lines, 4);
    if (!std::holds_alternative<jcalc::package::Report>(result)) {
      state.SkipWithError(std::get<jcalc::package::circuits::RunFileFailure>(result).message.c_str());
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
      state.SkipWithError(std::get<jcalc::package::circuits::RunFileFailure>(result).message.c_str());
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
//
// jcalc and ngspice solve the same circuit, but not the same problem, and
// print different amounts:
//  - steady state: jcalc solves the node-potential equations and prints the
//    equations, the potentials, every branch's current, voltage and powers and
//    the power balance (2.5 KB DC, 3.7 KB AC); ngspice solves its modified
//    nodal equations (.op, or .ac at 50 Hz) and prints every node voltage and
//    source current ("print all", 1.6 KB and 3.5 KB).
//  - transient: jcalc finds the Laplace image F1(p)/F2(p) of the chosen
//    branch's current, the roots of F2 and the expansion coefficients, i.e.
//    the closed form i(t) = sum c_k exp(p_k t), and prints them (1 to
//    1.9 KB); ngspice integrates the circuit numerically over 1000 steps and
//    prints the current at each of its 1000-odd time points (34 KB).
// Each run's output is kept and checked: the branch currents of the steady
// state must agree between the two (to jcalc's four printed digits), and
// jcalc's closed form, evaluated at ngspice's time points, must follow
// ngspice's current within 1% of its largest value. The two are timed in
// paired rounds (see paired_timing.h), exec to exit, output to a file.

// A complex number as jcalc prints it: "a", "a +jb", "a -jb", "+jb" or "-jb",
// possibly followed by " = modulus < angle".
std::optional<std::complex<double>> jcalc_complex(std::string_view text) {
  if (const auto eq = text.find('='); eq != std::string_view::npos) text = text.substr(0, eq);
  std::istringstream words{std::string(text)};
  double re = 0.0, im = 0.0;
  bool any = false;
  for (std::string w; words >> w;) {
    const bool imaginary = w.size() > 2 && (w[0] == '+' || w[0] == '-') && w[1] == 'j';
    const std::string digits = imaginary ? w.substr(2) : w;
    char* end = nullptr;
    const double v = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str() || *end != '\0') return std::nullopt;
    if (imaginary) {
      im = w[0] == '-' ? -v : v;
    } else {
      re = v;
    }
    any = true;
  }
  if (!any) return std::nullopt;
  return std::complex<double>(re, im);
}

// The branch currents I1=... of jcalc's steady-state report, by branch.
std::map<int, std::complex<double>> jcalc_currents(const std::string& out) {
  std::map<int, std::complex<double>> currents;
  static const std::regex kCurrent(R"( I(\d+)=(\S+)(?: ([+-]j\S+))?)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kCurrent); it != std::sregex_iterator(); ++it) {
    const auto z = jcalc_complex((*it)[2].str() + " " + (*it)[3].str());
    if (z) currents[std::stoi((*it)[1].str())] = *z;
  }
  return currents;
}

// The currents through the measuring sources VMk of ngspice's "print all":
// "vmk#branch = re" (.op) or "vmk#branch = re,im" (.ac).
std::map<int, std::complex<double>> ngspice_currents(const std::string& out) {
  std::map<int, std::complex<double>> currents;
  static const std::regex kCurrent(R"(\bvm(\d+)#branch = ([^,\s]+)(?:,(\S+))?)");
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kCurrent); it != std::sregex_iterator(); ++it) {
    const double re = std::strtod((*it)[2].str().c_str(), nullptr);
    const double im = (*it)[3].matched ? std::strtod((*it)[3].str().c_str(), nullptr) : 0.0;
    currents[std::stoi((*it)[1].str())] = {re, im};
  }
  return currents;
}

// Empty when the two reports give the same current in all `branches`
// branches, to jcalc's four printed digits; else what is wrong.
std::string steady_agreement(const std::string& jcalc, const std::string& ngspice, int branches) {
  const auto a = jcalc_currents(jcalc);
  const auto b = ngspice_currents(ngspice);
  if (static_cast<int>(a.size()) != branches)
    return "jcalc printed " + std::to_string(a.size()) + " branch currents";
  if (static_cast<int>(b.size()) != branches)
    return "ngspice printed " + std::to_string(b.size()) + " currents";
  double largest = 0.0;
  for (const auto& [k, i] : b) largest = std::max(largest, std::abs(i));
  for (const auto& [k, i] : b) {
    const auto mine = a.find(k);
    if (mine == a.end() || std::abs(mine->second - i) > 1e-3 * largest) {
      return "the current of branch " + std::to_string(k) + " differs";
    }
  }
  return {};
}

// The closed form of jcalc's transient report: its roots p_k and expansion
// coefficients c_k, read from the table under "F1(pk)/F2'(pk)". In a row
// " pk = ROOT   COEFFICIENT" the parts of one number are one blank apart, the
// two numbers at least two.
std::vector<std::pair<std::complex<double>, std::complex<double>>> jcalc_expansion(const std::string& out) {
  std::vector<std::pair<std::complex<double>, std::complex<double>>> terms;
  std::istringstream lines(out);
  bool in_table = false;
  for (std::string line; std::getline(lines, line);) {
    if (!in_table) {
      in_table = line.find("F1(pk)/F2'(pk)") != std::string::npos;
      continue;
    }
    const auto eq = line.find(" = ");
    if (line.rfind(" p", 0) != 0 || eq == std::string::npos) break;
    const auto gap = line.find("  ", eq + 3);
    if (gap == std::string::npos) return {};
    const auto p = jcalc_complex(std::string_view(line).substr(eq + 3, gap - (eq + 3)));
    const auto c = jcalc_complex(std::string_view(line).substr(gap));
    if (!p || !c) return {};
    terms.emplace_back(*p, *c);
  }
  return terms;
}

// The rows "index time value" of ngspice's "print i(...)" after a .tran.
std::vector<std::pair<double, double>> ngspice_samples(const std::string& out) {
  std::vector<std::pair<double, double>> samples;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    long index = 0;
    double t = 0.0, i = 0.0;
    std::string rest;
    if ((words >> index >> t >> i) && !(words >> rest)) samples.emplace_back(t, i);
  }
  return samples;
}

// Empty when jcalc's closed form follows ngspice's integration within 1% of
// the largest current; else what is wrong.
std::string transient_agreement(const std::string& jcalc, const std::string& ngspice, double t_max) {
  const auto terms = jcalc_expansion(jcalc);
  const auto samples = ngspice_samples(ngspice);
  if (terms.empty()) return "jcalc printed no expansion";
  if (samples.size() < 100 || samples.back().first < 0.99 * t_max) return "ngspice printed too few samples";
  double largest = 0.0;
  for (const auto& [t, i] : samples) largest = std::max(largest, std::fabs(i));
  for (const auto& [t, i] : samples) {
    std::complex<double> sum = 0.0;
    for (const auto& [p, c] : terms) sum += c * std::exp(p * t);
    if (std::fabs(sum.real() - i) > 0.01 * largest) {
      return "jcalc's i(" + std::to_string(t) + ") = " + std::to_string(sum.real()) + ", ngspice's " +
             std::to_string(i);
    }
  }
  return {};
}

using Agreement = std::function<std::string(const std::string& jcalc, const std::string& ngspice)>;

// Both programs in paired rounds; the table's time is jcalc's, the counter
// ngspice/jcalc the median ratio. Every run's output is checked.
void whole_process(benchmark::State& state, const std::string& program, const std::string& jcalc_input,
                   const std::string& netlist, const Agreement& agree, const std::string& title) {
  const std::string jcalc = jcalc_bench::jcalc_path();
  const std::string ngspice = jcalc_bench::program_on_path("ngspice");
  if (!jcalc_bench::executable_or_skip(state, jcalc, "jcalc not found (set JCALC_BINARY)") ||
      !jcalc_bench::executable_or_skip(state, ngspice,
                                       "ngspice not found on the PATH (Debian package ngspice)")) {
    return;
  }
  auto dir = std::make_shared<jcalc_bench::TemporaryDirectory>("jcalc-bench-circuits");
  if (dir->path().empty()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path input = dir->write(program + ".txt", jcalc_input);
  const std::filesystem::path circuit = dir->write(program + ".cir", netlist);
  const std::filesystem::path jcalc_out = dir->path() / "jcalc.out";
  const std::filesystem::path ngspice_out = dir->path() / "ngspice.out";
  auto problem = std::make_shared<std::string>();
  auto bytes = std::make_shared<std::pair<std::size_t, std::size_t>>();
  // ngspice runs second in its round or first; its output is checked against
  // jcalc's latest, which is there in both orders after the first round.
  const auto check = [=] {
    const std::string a = jcalc_bench::read_file(jcalc_out);
    const std::string b = jcalc_bench::read_file(ngspice_out);
    *bytes = {a.size(), b.size()};
    if (!a.empty() && !b.empty() && problem->empty()) {
      *problem = agree(a, b);
      if (!problem->empty())
        std::fprintf(stderr, "%s: the outputs disagree: %s\n", title.c_str(), problem->c_str());
    }
    return problem->empty();
  };
  jcalc_bench::PairedRounds rounds({
      {"jcalc",
       [=] {
         return jcalc_bench::process_seconds(
             jcalc_bench::Process({jcalc, "run", program, input.string()}).output_to(jcalc_out));
       }},
      {"ngspice",
       [=] {
         const double seconds = jcalc_bench::process_seconds(
             jcalc_bench::Process({ngspice, "-b", circuit.string()}).output_to(ngspice_out));
         return check() ? seconds : -1.0;
       }},
  });
  jcalc_bench::run_rounds(state, rounds, title, {{1, 0}});
  if (!problem->empty()) {
    state.SkipWithError(("outputs disagree: " + *problem).c_str());
    return;
  }
  if (!check() || bytes->first == 0 || bytes->second == 0) {
    state.SkipWithError("the outputs were not checked");
    return;
  }
  state.counters["jcalc_bytes"] = static_cast<double>(bytes->first);
  state.counters["ngspice_bytes"] = static_cast<double>(bytes->second);
  state.SetLabel(title);
}

void BM_WholeProcessSteady(benchmark::State& state, bool ac) {
  const int branches = static_cast<int>(steady_branches().size());
  whole_process(
      state, "steady", jcalc_steady_input(ac), spice_steady_netlist(ac),
      [branches](const std::string& a, const std::string& b) { return steady_agreement(a, b, branches); },
      ac ? "steady state at 50 Hz, 20 branches (ngspice .ac)"
         : "steady state, DC, 20 branches (ngspice .op)");
}
BENCHMARK_CAPTURE(BM_WholeProcessSteady, dc, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_WholeProcessSteady, ac, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

void BM_WholeProcessTransient(benchmark::State& state, std::size_t which) {
  const TransientCase t = transient_cases()[which];
  // ngspice integrates in steps; 1000 of them over t_max resolves the
  // fastest sinusoid here with 25 points per period or more.
  const double t_max = t.t_max;
  whole_process(
      state, "transient", jcalc_transient_input(t), spice_transient_netlist(t, 1000),
      [t_max](const std::string& a, const std::string& b) { return transient_agreement(a, b, t_max); },
      std::string("transient, ") + t.name + ": jcalc's closed form, ngspice .tran of 1000 steps");
}
BENCHMARK_CAPTURE(BM_WholeProcessTransient, ladder, 0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_WholeProcessTransient, bridge, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);
BENCHMARK_CAPTURE(BM_WholeProcessTransient, parallel, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(21);

}  // namespace

JCALC_PAIRED_BENCHMARK_MAIN()
