// The complex linear solver against Eigen's PartialPivLU (LU with partial
// pivoting, the factorisation an engineer would pick for a small dense complex
// system), in Eigen's complex<float> (the same precision as jcalc's) and in
// its complex<double> (what a programmer would more likely write), on the same
// random systems of 3, 10 and 20 equations, timed in paired rounds (see
// paired_timing.h). Each solve includes copying the system into the solver's
// storage, which all need since all work in place. The closing table prints
// the median time per solve, the median ratios with their ranges, and the
// largest backward error |A x - b| / (|A| |x| + |b|) of each.

#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <algorithm>
#include <complex>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "package/numeric/solve_system.h"
#include "paired_timing.h"

namespace {

namespace numeric = jcalc::package::numeric;
using jcalc::expr::ComplexValue;

constexpr int kSizes[] = {3, 10, 20};
constexpr int kSystemsPerSet = 64;
constexpr int kRounds = 41;
constexpr double kSampleSeconds = 2e-3;

// The same systems for all: single-precision values, held also in double.
struct SystemSet {
  int n = 0;
  std::vector<numeric::SystemMatrix> a;
  std::vector<numeric::SystemVector> b;
  std::vector<Eigen::MatrixXcf> float_a;
  std::vector<Eigen::VectorXcf> float_b;
  std::vector<Eigen::MatrixXcd> double_a;
  std::vector<Eigen::VectorXcd> double_b;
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
    set.float_a.push_back(ea);
    set.float_b.push_back(eb);
    set.double_a.push_back(ea.cast<std::complex<double>>());
    set.double_b.push_back(eb.cast<std::complex<double>>());
  }
  return set;
}

// |A x - b|_inf / (max_i sum_j |a_ij||x_j| + |b_i|), in double.
double backward_error(const Eigen::MatrixXcd& a, const Eigen::VectorXcd& b, const Eigen::VectorXcd& x) {
  const Eigen::VectorXd scale = a.cwiseAbs() * x.cwiseAbs() + b.cwiseAbs();
  return (a * x - b).cwiseAbs().maxCoeff() / scale.maxCoeff();
}

struct Accuracy {
  double jcalc = 0;
  double eigen_float = 0;
  double eigen_double = 0;
};

Accuracy measure(const SystemSet& set) {
  Accuracy acc;
  for (std::size_t s = 0; s < set.a.size(); ++s) {
    numeric::SystemMatrix a = set.a[s];
    numeric::SystemVector b = set.b[s];
    Eigen::VectorXcd x(set.n);
    if (numeric::solve_system(a, b, set.n).status == numeric::SolveStatus::kSuccess) {
      for (int i = 0; i < set.n; ++i)
        x[i] = {b[static_cast<std::size_t>(i)].re, b[static_cast<std::size_t>(i)].im};
      acc.jcalc = std::max(acc.jcalc, backward_error(set.double_a[s], set.double_b[s], x));
    } else {
      acc.jcalc = 1;
    }
    const Eigen::VectorXcf y = Eigen::PartialPivLU<Eigen::MatrixXcf>(set.float_a[s]).solve(set.float_b[s]);
    acc.eigen_float = std::max(
        acc.eigen_float, backward_error(set.double_a[s], set.double_b[s], y.cast<std::complex<double>>()));
    const Eigen::VectorXcd z = Eigen::PartialPivLU<Eigen::MatrixXcd>(set.double_a[s]).solve(set.double_b[s]);
    acc.eigen_double = std::max(acc.eigen_double, backward_error(set.double_a[s], set.double_b[s], z));
  }
  return acc;
}

struct JcalcSolve {
  const SystemSet* set;
  std::shared_ptr<numeric::SystemMatrix> a = std::make_shared<numeric::SystemMatrix>();
  std::shared_ptr<numeric::SystemVector> b = std::make_shared<numeric::SystemVector>();
  std::size_t s = 0;
  void operator()() {
    const int n = set->n;
    std::copy_n(set->a[s].begin(), n * n, a->begin());
    std::copy_n(set->b[s].begin(), n, b->begin());
    const numeric::SolveReport report = numeric::solve_system(*a, *b, n);
    benchmark::DoNotOptimize(report);
    benchmark::DoNotOptimize(b->data());
    s = (s + 1) % set->a.size();
  }
};

template <class Matrix, class Vector>
struct EigenSolve {
  const std::vector<Matrix>* a;
  const std::vector<Vector>* b;
  std::shared_ptr<Eigen::PartialPivLU<Matrix>> lu;
  std::shared_ptr<Vector> x;
  std::size_t s = 0;
  EigenSolve(const std::vector<Matrix>& a_, const std::vector<Vector>& b_, int n)
      : a(&a_),
        b(&b_),
        lu(std::make_shared<Eigen::PartialPivLU<Matrix>>(n)),
        x(std::make_shared<Vector>(n)) {}
  void operator()() {
    lu->compute((*a)[s]);
    *x = lu->solve((*b)[s]);
    benchmark::DoNotOptimize(x->data());
    s = (s + 1) % a->size();
  }
};

// Each sample: the seconds per solve over a batch that cycles through the
// set's systems.
void paired(benchmark::State& state, const SystemSet* set) {
  jcalc_bench::PairedRounds rounds({
      {"jcalc", jcalc_bench::batch_sampler(kSampleSeconds, JcalcSolve{set})},
      {"eigen_cf", jcalc_bench::batch_sampler(kSampleSeconds, EigenSolve<Eigen::MatrixXcf, Eigen::VectorXcf>(
                                                                  set->float_a, set->float_b, set->n))},
      {"eigen_cd", jcalc_bench::batch_sampler(kSampleSeconds, EigenSolve<Eigen::MatrixXcd, Eigen::VectorXcd>(
                                                                  set->double_a, set->double_b, set->n))},
  });
  jcalc_bench::run_rounds(state, rounds,
                          "solve " + std::to_string(set->n) +
                              " equations (eigen_cf: complex<float>, eigen_cd: "
                              "complex<double>)",
                          {{0, 1}, {0, 2}});
  jcalc_bench::finished_rounds().insert_or_assign(set->n, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  if (!jcalc_bench::initialize(argc, argv)) return 1;
  std::vector<std::unique_ptr<SystemSet>> sets;
  for (int n : kSizes) {
    sets.push_back(std::make_unique<SystemSet>(make_set(n)));
    jcalc_bench::register_paired("solve_system", n, paired, sets.back().get(), kRounds);
  }
  jcalc_bench::run_benchmarks();

  std::printf(
      "\nMedian time per solve of the paired rounds, and largest backward error over %d random complex "
      "systems per size\n",
      kSystemsPerSet);
  std::printf("%4s  %10s %10s %10s   %22s %22s   %9s %9s %9s\n", "n", "jcalc", "Eigen cf", "Eigen cd",
              "jcalc/Eigen cf", "jcalc/Eigen cd", "jcalc", "Eigen cf", "Eigen cd");
  for (const auto& set : sets) {
    const Accuracy acc = measure(*set);
    const auto found = jcalc_bench::finished_rounds().find(set->n);
    if (found == jcalc_bench::finished_rounds().end()) continue;
    const jcalc_bench::PairedRounds& r = found->second;
    std::printf("%4d  %8.3fus %8.3fus %8.3fus   %22s %22s   %9.2e %9.2e %9.2e\n", set->n,
                r.seconds(0).median * 1e6, r.seconds(1).median * 1e6, r.seconds(2).median * 1e6,
                jcalc_bench::ratio_text(r.ratio(0, 1)).c_str(),
                jcalc_bench::ratio_text(r.ratio(0, 2)).c_str(), acc.jcalc, acc.eigen_float, acc.eigen_double);
  }
  std::printf("(Eigen cf: PartialPivLU in complex<float>; Eigen cd: in complex<double>)\n");
  return 0;
}
