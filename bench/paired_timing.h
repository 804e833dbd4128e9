// Paired, interleaved timing of contestants that do the same work.
//
// Timing one contestant for a while and then the other lets the machine's
// load, clock frequency and caches differ between the two, and on a shared
// machine that difference can be larger than the one measured. Here a round
// runs every contestant once, each round starting with the next one (A B,
// B A, A B ...), and a ratio of two contestants is taken within each round.
// What is reported is the median of those ratios with their range (the lowest
// and the highest round), and each contestant's median and least time; never
// a mean, which one disturbed round can move.
//
// A contestant is a function that makes one measurement and returns its
// seconds (per call, per picture, per process: the caller says), or a negative
// value when the work failed or its result was wrong (the contestant says
// why on standard error when it can). seconds_per_call() measures a batch of calls by
// the steady clock, batch_sampler() makes a contestant of a function that
// way; whole processes measure themselves (processes.h).
//
// In a Google Benchmark program, run_rounds() is the body of one benchmark:
// each iteration is one round, the table's time is the first contestant's
// (its CPU column is the whole round's), the counters are the median ratios
// and their ranges, and a line for the closing summary
// (print_paired_summary()) is kept. register_paired() registers such a
// benchmark per problem size; initialize() and run_benchmarks() are main()'s
// start and end, JCALC_PAIRED_BENCHMARK_MAIN() the whole of a plain one.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace jcalc_bench {

using Sample = std::function<double()>;

struct Contestant {
  std::string name;
  Sample sample;
};

struct Spread {
  double median = 0.0;
  double low = 0.0;
  double high = 0.0;
};

inline Spread spread_of(std::vector<double> values) {
  Spread s;
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  s.median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  s.low = values.front();
  s.high = values.back();
  return s;
}

// Seconds per call of f over `calls` calls, by the steady clock.
template <class F>
double seconds_per_call(int calls, F&& f) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count() / calls;
}

// The number of calls of f that take about `seconds` (at least one), so that
// a sample of a fast function is not mostly the clock's own cost.
template <class F>
int calls_for(double seconds, F&& f) {
  int calls = 1;
  while (calls < (1 << 24)) {
    const double per_call = seconds_per_call(calls, f);
    if (per_call * calls >= seconds / 4) {
      return std::max(1, static_cast<int>(seconds / std::max(per_call, 1e-12)));
    }
    calls *= 4;
  }
  return calls;
}

// A sample of f: the seconds per call over a batch of calls that takes about
// `seconds`, the batch's size found once, here.
template <class F>
Sample batch_sampler(double seconds, F f) {
  const int calls = calls_for(seconds, f);
  return [f, calls]() mutable { return seconds_per_call(calls, f); };
}

class PairedRounds {
 public:
  explicit PairedRounds(std::vector<Contestant> contestants)
      : m_contestants(std::move(contestants)), m_seconds(m_contestants.size()) {}

  // One round: every contestant once, this round starting with the contestant
  // after the one the last round started with. False when a sample failed.
  bool run_round() {
    const std::size_t n = m_contestants.size();
    std::vector<double> got(n);
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (m_started + k) % n;
      got[i] = m_contestants[i].sample();
      if (got[i] < 0) {
        m_failed = m_contestants[i].name;
        return false;
      }
    }
    m_started = (m_started + 1) % n;
    for (std::size_t i = 0; i < n; ++i) m_seconds[i].push_back(got[i]);
    return true;
  }

  std::size_t size() const { return m_contestants.size(); }
  std::size_t rounds() const { return m_seconds.empty() ? 0 : m_seconds.front().size(); }
  const std::string& name(std::size_t i) const { return m_contestants[i].name; }
  const std::string& failed() const { return m_failed; }
  double last(std::size_t i) const { return m_seconds[i].back(); }

  Spread seconds(std::size_t i) const { return spread_of(m_seconds[i]); }

  // The time of contestant i over that of contestant j, round by round.
  Spread ratio(std::size_t i, std::size_t j) const {
    std::vector<double> r;
    for (std::size_t k = 0; k < m_seconds[i].size(); ++k) {
      if (m_seconds[j][k] > 0) r.push_back(m_seconds[i][k] / m_seconds[j][k]);
    }
    return spread_of(r);
  }

  void clear() {
    for (auto& s : m_seconds) s.clear();
  }

 private:
  std::vector<Contestant> m_contestants;
  std::vector<std::vector<double>> m_seconds;
  std::size_t m_started = 0;
  std::string m_failed;
};

// A time in the unit that shows it best.
inline std::string time_text(double seconds) {
  char buffer[32];
  if (seconds < 1e-6) {
    std::snprintf(buffer, sizeof buffer, "%.1f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    std::snprintf(buffer, sizeof buffer, "%.2f us", seconds * 1e6);
  } else if (seconds < 1.0) {
    std::snprintf(buffer, sizeof buffer, "%.3f ms", seconds * 1e3);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.3f s", seconds);
  }
  return buffer;
}

inline std::string ratio_text(const Spread& r) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f (%.2f to %.2f)", r.median, r.low, r.high);
  return buffer;
}

inline std::vector<std::string>& paired_summary() {
  static std::vector<std::string> lines;
  return lines;
}

// The summary of a finished set of rounds: the ratios asked for, then every
// contestant's median and least time.
inline std::string summary_line(const std::string& title, const PairedRounds& p,
                                const std::vector<std::pair<std::size_t, std::size_t>>& ratios) {
  std::string line = title + ", " + std::to_string(p.rounds()) + " paired rounds\n";
  for (const auto& [i, j] : ratios) {
    line += "    " + p.name(i) + " / " + p.name(j) + " = " + ratio_text(p.ratio(i, j)) + "\n";
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Spread s = p.seconds(i);
    line += "    " + p.name(i) + ": median " + time_text(s.median) + ", least " + time_text(s.low) + "\n";
  }
  return line;
}

// The body of a benchmark whose iterations are rounds of `p` (register it
// with ->Iterations(N)->UseManualTime()). One round is run first and not
// counted: it pays for first-use costs (pages, caches, a loaded font).
inline void run_rounds(benchmark::State& state, PairedRounds& p, const std::string& title,
                       const std::vector<std::pair<std::size_t, std::size_t>>& ratios) {
  p.clear();
  if (!p.run_round()) {
    state.SkipWithError((p.failed() + ": failed, or its result did not check out").c_str());
    return;
  }
  p.clear();
  for (auto _ : state) {
    if (!p.run_round()) {
      state.SkipWithError((p.failed() + ": failed, or its result did not check out").c_str());
      return;
    }
    state.SetIterationTime(p.last(0));
  }
  for (const auto& [i, j] : ratios) {
    const Spread r = p.ratio(i, j);
    const std::string key = p.name(i) + "/" + p.name(j);
    state.counters[key] = r.median;
    state.counters[key + "_lo"] = r.low;
    state.counters[key + "_hi"] = r.high;
  }
  paired_summary().push_back(summary_line(title, p, ratios));
}

inline void print_paired_summary() {
  if (paired_summary().empty()) return;
  std::printf("\nPaired rounds (median ratio, lowest to highest round in brackets):\n");
  for (const std::string& line : paired_summary()) std::printf("%s", line.c_str());
  std::fflush(stdout);
}

// The finished rounds of a benchmark registered once per problem size, by
// size, for a closing table printed after the run.
inline std::map<int, PairedRounds>& finished_rounds() {
  static std::map<int, PairedRounds> rounds;
  return rounds;
}

// The start of a benchmark program's main(): false when the command line has
// arguments Google Benchmark does not know (it has said which).
inline bool initialize(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// Runs the benchmarks the command line selects, then prints the summary of
// the paired rounds.
inline void run_benchmarks() {
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_paired_summary();
}

// The main() of a benchmark program that needs nothing before or after its
// benchmarks but the summary of its paired rounds (as BENCHMARK_MAIN() is
// for one without paired rounds).
#define JCALC_PAIRED_BENCHMARK_MAIN()                   \
  int main(int argc, char** argv) {                     \
    if (!jcalc_bench::initialize(argc, argv)) return 1; \
    jcalc_bench::run_benchmarks();                      \
    return 0;                                           \
  }

// Registers "<name>/paired/<size>": `body` on one problem, `rounds` paired
// rounds, its time per call in microseconds.
template <class Problem>
void register_paired(const std::string& name, int size, void (*body)(benchmark::State&, const Problem*),
                     const Problem* problem, int rounds) {
  benchmark::RegisterBenchmark((name + "/paired/" + std::to_string(size)).c_str(), body, problem)
      ->Iterations(rounds)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace jcalc_bench
