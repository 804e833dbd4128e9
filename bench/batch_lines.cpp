// Cost per line of the streaming batch calculator: a million short calculator
// lines (two numbers and an operator, as a tape of sums would be) read from a
// file and their tape lines written to /dev/null, the whole path of
// `jcalc --batch FILE` but the process start. The goal is at most 1 microsecond
// per line; the figure is the benchmark's time per item (ns per line).
//   bench_batch_lines --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "cli/batch_calculator.h"

namespace {

constexpr int kLines = 1000000;

// The input file, made once and removed at exit.
struct LineFile {
  std::filesystem::path path;
  LineFile() {
    path =
        std::filesystem::temp_directory_path() / ("jcalc-bench-lines-" + std::to_string(::getpid()) + ".txt");
    std::ofstream out(path);
    std::mt19937 random(1u);
    std::uniform_int_distribution<int> number(1, 99), op(0, 3);
    for (int i = 0; i < kLines; ++i) out << number(random) << "+-*/"[op(random)] << number(random) << '\n';
  }
  ~LineFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

void BM_BatchLinesFromAFile(benchmark::State& state) {
  static const LineFile file;
  const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int status = 0;
  for (auto _ : state) {
    const int in = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    status |= jcalc::cli::run_batch_input(in, "lines", jcalc::cli::BatchOptions{}, sink, STDERR_FILENO);
    ::close(in);
  }
  ::close(sink);
  // The numbers are 1 to 99: no line divides by zero, so every line must succeed.
  if (status != 0) state.SkipWithError("a batch line failed");
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["ns_per_line"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kLines),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BatchLinesFromAFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
