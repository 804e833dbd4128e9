// The complex linear solver against Eigen's PartialPivLU (LU with partial
// pivoting, the factorisation an engineer would pick for a small dense complex
// system) in single-precision complex arithmetic, on the same random systems
// of 3, 10 and 20 equations. Each solve includes copying the system into the
// solver's storage, which both need since both work in place. The closing
// table prints the time per solve, the ratio, and the largest backward error
// |A x - b| / (|A| |x| + |b|) of each.

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <algorithm>
#include <complex>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "package/numeric/solve_system.h"

namespace {

namespace numeric = jcalc::package::numeric;
using jcalc::expr::ComplexValue;

constexpr int kSizes[] = {3, 10, 20};
constexpr int kSystemsPerSet = 64;

struct SystemSet {
  int n = 0;
  std::vector<numeric::SystemMatrix> a;
  std::vector<numeric::SystemVector> b;
  std::vector<Eigen::MatrixXcf> eigen_a;
  std::vector<Eigen::VectorXcf> eigen_b;
};

SystemSet make_set(int n) {
  SystemSet set;
  set.n = n;
  std::mt19937 rng(static_cast<unsigned>(100 + n));
  std::uniform_real_distribution<float> part(-1, 1);
  for (int s = 0; s < kSystemsPerSet; ++s) {
    numeric::SystemMatrix a{};
    numeric::SystemVector b{};
    Eigen::MatrixXcf ea(n, n);
    Eigen::VectorXcf eb(n);
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i <= n; ++i) {
        const ComplexValue z{part(rng), part(rng)};
        a[numeric::matrix_index(i, j, n)] = z;
        ea(i - 1, j - 1) = std::complex<float>(z.re, z.im);
      }
    }
    for (int i = 0; i < n; ++i) {
      const ComplexValue z{part(rng), part(rng)};
      b[static_cast<std::size_t>(i)] = z;
      eb[i] = std::complex<float>(z.re, z.im);
    }
    set.a.push_back(a);
    set.b.push_back(b);
    set.eigen_a.push_back(ea);
    set.eigen_b.push_back(eb);
  }
  return set;
}

// |A x - b|_inf / (max_i sum_j |a_ij||x_j| + |b_i|), in double.
double backward_error(const Eigen::MatrixXcf& a, const Eigen::VectorXcf& b, const Eigen::VectorXcf& x) {
  const Eigen::MatrixXcd ad = a.cast<std::complex<double>>();
  const Eigen::VectorXcd xd = x.cast<std::complex<double>>();
  const Eigen::VectorXcd bd = b.cast<std::complex<double>>();
  const Eigen::VectorXd scale = ad.cwiseAbs() * xd.cwiseAbs() + bd.cwiseAbs();
  return (ad * xd - bd).cwiseAbs().maxCoeff() / scale.maxCoeff();
}

struct Accuracy {
  double jcalc = 0;
  double eigen = 0;
};

Accuracy measure(const SystemSet& set) {
  Accuracy acc;
  for (std::size_t s = 0; s < set.a.size(); ++s) {
    numeric::SystemMatrix a = set.a[s];
    numeric::SystemVector b = set.b[s];
    Eigen::VectorXcf x(set.n);
    if (numeric::solve_system(a, b, set.n).status == numeric::SolveStatus::kSuccess) {
      for (int i = 0; i < set.n; ++i) x[i] = std::complex<float>(b[static_cast<std::size_t>(i)].re, b[static_cast<std::size_t>(i)].im);
      acc.jcalc = std::max(acc.jcalc, backward_error(set.eigen_a[s], set.eigen_b[s], x));
    } else {
      acc.jcalc = 1;
    }
    const Eigen::VectorXcf y = Eigen::PartialPivLU<Eigen::MatrixXcf>(set.eigen_a[s]).solve(set.eigen_b[s]);
    acc.eigen = std::max(acc.eigen, backward_error(set.eigen_a[s], set.eigen_b[s], y));
  }
  return acc;
}

class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
        m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Nanoseconds per iteration of the named benchmark, 0 when it did not run.
  double time(const std::string& name) const {
    const auto t = m_times.find(name);
    return t == m_times.end() ? 0 : t->second;
  }

 private:
  std::map<std::string, double> m_times;
};

std::string name(const char* library, int n) {
  return std::string("solve_system/") + library + "/" + std::to_string(n);
}

void register_benchmarks(const SystemSet& set) {
  benchmark::RegisterBenchmark(name("jcalc", set.n).c_str(), [&set](benchmark::State& state) {
    const int n = set.n;
    numeric::SystemMatrix a;
    numeric::SystemVector b;
    std::size_t s = 0;
    for (auto _ : state) {
      std::copy_n(set.a[s].begin(), n * n, a.begin());
      std::copy_n(set.b[s].begin(), n, b.begin());
      const numeric::SolveReport report = numeric::solve_system(a, b, n);
      benchmark::DoNotOptimize(report);
      benchmark::DoNotOptimize(b.data());
      s = (s + 1) % set.a.size();
    }
  });
  benchmark::RegisterBenchmark(name("eigen", set.n).c_str(), [&set](benchmark::State& state) {
    Eigen::PartialPivLU<Eigen::MatrixXcf> lu(set.n);
    Eigen::VectorXcf x(set.n);
    std::size_t s = 0;
    for (auto _ : state) {
      lu.compute(set.eigen_a[s]);
      x = lu.solve(set.eigen_b[s]);
      benchmark::DoNotOptimize(x.data());
      s = (s + 1) % set.a.size();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::vector<SystemSet> sets;
  for (int n : kSizes) sets.push_back(make_set(n));
  for (const SystemSet& set : sets) register_benchmarks(set);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nTime per solve and largest backward error over %d random complex systems per size\n", kSystemsPerSet);
  std::printf("%4s  %10s %10s %12s   %10s %10s\n", "n", "jcalc", "Eigen", "jcalc/Eigen", "jcalc", "Eigen");
  for (const SystemSet& set : sets) {
    const Accuracy acc = measure(set);
    const double tj = reporter.time(name("jcalc", set.n));
    const double te = reporter.time(name("eigen", set.n));
    std::printf("%4d  %8.3fus %8.3fus %12.2f   %10.2e %10.2e\n", set.n, tj / 1e3, te / 1e3, te > 0 ? tj / te : 0.0,
                acc.jcalc, acc.eigen);
  }
  return 0;
}
