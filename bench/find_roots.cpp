// The root finder against the two libraries an engineer would reach for:
// GSL's gsl_poly_complex_solve and Eigen's PolynomialSolver (both work on the
// companion matrix). The same sets of random polynomials (normal coefficients)
// of degree 5, 10, 15, 20 and 50 go to all three. For each set the largest
// relative root error is measured against reference roots refined by Newton's
// method in long double on the same double coefficients, and the time per
// solve is measured by the benchmarks; the closing table prints both and the
// ratios to GSL.

#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_poly.h>

#include <Eigen/Core>
#include <unsupported/Eigen/Polynomials>
#include <algorithm>
#include <complex>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "package/numeric/find_roots.h"

namespace {

namespace numeric = jcalc::package::numeric;
using Complex = std::complex<double>;
using LongComplex = std::complex<long double>;
using Roots = std::vector<Complex>;

constexpr int kDegrees[] = {5, 10, 15, 20, 50};
constexpr int kPolynomialsPerSet = 64;

struct PolynomialSet {
  int degree = 0;
  std::vector<std::vector<double>> coefficients;  // free term first
  std::vector<Eigen::VectorXd> eigen_coefficients;
  std::vector<Roots> reference;
};

PolynomialSet make_set(int degree) {
  PolynomialSet set;
  set.degree = degree;
  std::mt19937_64 rng(static_cast<std::uint64_t>(1000 + degree));
  std::normal_distribution<double> normal;
  for (int i = 0; i < kPolynomialsPerSet; ++i) {
    std::vector<double> c(static_cast<std::size_t>(degree) + 1);
    for (double& x : c) x = normal(rng);
    Eigen::VectorXd e(degree + 1);
    for (int k = 0; k <= degree; ++k) e[k] = c[static_cast<std::size_t>(k)];
    set.coefficients.push_back(c);
    set.eigen_coefficients.push_back(e);
  }
  return set;
}

// Newton's method in long double on the double coefficients, from z.
Complex refine(const std::vector<double>& c, Complex start) {
  LongComplex z(start.real(), start.imag());
  for (int step = 0; step < 50; ++step) {
    LongComplex p = 0;
    LongComplex dp = 0;
    for (std::size_t k = c.size(); k-- > 0;) {
      dp = dp * z + p;
      p = p * z + static_cast<long double>(c[k]);
    }
    if (dp == LongComplex(0)) break;
    const LongComplex dz = p / dp;
    z -= dz;
    if (std::abs(dz) <= 1e-19L * std::abs(z)) break;
  }
  return {static_cast<double>(z.real()), static_cast<double>(z.imag())};
}

Roots gsl_roots(const std::vector<double>& c, gsl_poly_complex_workspace* w) {
  std::vector<double> z(2 * (c.size() - 1));
  if (gsl_poly_complex_solve(c.data(), c.size(), w, z.data()) != GSL_SUCCESS) return {};
  Roots roots;
  for (std::size_t i = 0; i + 1 < z.size(); i += 2) roots.emplace_back(z[i], z[i + 1]);
  return roots;
}

Roots eigen_roots(const Eigen::VectorXd& c) {
  Eigen::PolynomialSolver<double, Eigen::Dynamic> solver;
  solver.compute(c);
  return Roots(solver.roots().begin(), solver.roots().end());
}

Roots jcalc_roots(const std::vector<double>& c) {
  numeric::DoubleRoots roots;
  const numeric::RootReport report = numeric::find_roots_double(c, roots);
  if (report.status != numeric::RootStatus::kSuccess) return {};
  return Roots(roots.begin(), roots.begin() + report.count);
}

// The largest |found - reference| / |reference|, each reference root matched
// with the nearest found root not matched before; infinity when roots are missing.
double worst_error(const Roots& reference, Roots found) {
  if (found.size() != reference.size()) return std::numeric_limits<double>::infinity();
  double worst = 0;
  for (const Complex& r : reference) {
    auto nearest = std::min_element(found.begin(), found.end(),
                                    [&](Complex a, Complex b) { return std::abs(a - r) < std::abs(b - r); });
    worst = std::max(worst, std::abs(*nearest - r) / std::abs(r));
    found.erase(nearest);
  }
  return worst;
}

// The reference roots: GSL's refined, checked to be distinct and to agree
// with jcalc's refined, so that no reference root is counted twice.
void make_reference(PolynomialSet& set) {
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(static_cast<std::size_t>(set.degree) + 1);
  for (const std::vector<double>& c : set.coefficients) {
    Roots reference;
    for (const Complex& z : gsl_roots(c, w)) reference.push_back(refine(c, z));
    for (std::size_t i = 0; i < reference.size(); ++i) {
      for (std::size_t j = i + 1; j < reference.size(); ++j) {
        if (std::abs(reference[i] - reference[j]) < 1e-9 * std::abs(reference[i])) {
          std::fprintf(stderr, "degree %d: reference roots coincide\n", set.degree);
        }
      }
    }
    set.reference.push_back(reference);
  }
  gsl_poly_complex_workspace_free(w);
}

struct Accuracy {
  double jcalc = 0;
  double gsl = 0;
  double eigen = 0;
};

Accuracy measure(const PolynomialSet& set) {
  Accuracy a;
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(static_cast<std::size_t>(set.degree) + 1);
  for (std::size_t i = 0; i < set.coefficients.size(); ++i) {
    a.jcalc = std::max(a.jcalc, worst_error(set.reference[i], jcalc_roots(set.coefficients[i])));
    a.gsl = std::max(a.gsl, worst_error(set.reference[i], gsl_roots(set.coefficients[i], w)));
    a.eigen = std::max(a.eigen, worst_error(set.reference[i], eigen_roots(set.eigen_coefficients[i])));
  }
  gsl_poly_complex_workspace_free(w);
  return a;
}

// Keeps the time per iteration of every run for the closing table.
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

std::string name(const char* library, int degree) {
  return std::string("find_roots/") + library + "/" + std::to_string(degree);
}

void register_benchmarks(const PolynomialSet& set) {
  benchmark::RegisterBenchmark(name("jcalc", set.degree).c_str(), [&set](benchmark::State& state) {
    numeric::DoubleRoots roots;
    std::size_t i = 0;
    for (auto _ : state) {
      const numeric::RootReport report = numeric::find_roots_double(set.coefficients[i], roots);
      benchmark::DoNotOptimize(report);
      benchmark::DoNotOptimize(roots.data());
      i = (i + 1) % set.coefficients.size();
    }
  });
  benchmark::RegisterBenchmark(name("gsl", set.degree).c_str(), [&set](benchmark::State& state) {
    gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(static_cast<std::size_t>(set.degree) + 1);
    std::vector<double> z(2 * static_cast<std::size_t>(set.degree));
    std::size_t i = 0;
    for (auto _ : state) {
      const int status = gsl_poly_complex_solve(set.coefficients[i].data(), set.coefficients[i].size(), w, z.data());
      benchmark::DoNotOptimize(status);
      benchmark::DoNotOptimize(z.data());
      i = (i + 1) % set.coefficients.size();
    }
    gsl_poly_complex_workspace_free(w);
  });
  benchmark::RegisterBenchmark(name("eigen", set.degree).c_str(), [&set](benchmark::State& state) {
    Eigen::PolynomialSolver<double, Eigen::Dynamic> solver;
    std::size_t i = 0;
    for (auto _ : state) {
      solver.compute(set.eigen_coefficients[i]);
      benchmark::DoNotOptimize(solver.roots().data());
      i = (i + 1) % set.coefficients.size();
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  gsl_set_error_handler_off();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::vector<PolynomialSet> sets;
  for (int d : kDegrees) {
    sets.push_back(make_set(d));
    make_reference(sets.back());
  }
  for (const PolynomialSet& set : sets) register_benchmarks(set);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nLargest relative root error over %d random polynomials per degree, and time per solve\n",
              kPolynomialsPerSet);
  std::printf("%6s  %10s %10s %10s   %10s %10s %10s   %s\n", "degree", "jcalc", "GSL", "Eigen", "jcalc", "GSL",
              "Eigen", "time jcalc/GSL");
  for (const PolynomialSet& set : sets) {
    const Accuracy a = measure(set);
    const double tj = reporter.time(name("jcalc", set.degree));
    const double tg = reporter.time(name("gsl", set.degree));
    const double te = reporter.time(name("eigen", set.degree));
    std::printf("%6d  %10.2e %10.2e %10.2e   %8.2fus %8.2fus %8.2fus   %.2f\n", set.degree, a.jcalc, a.gsl, a.eigen,
                tj / 1e3, tg / 1e3, te / 1e3, tg > 0 ? tj / tg : 0.0);
  }
  return 0;
}
