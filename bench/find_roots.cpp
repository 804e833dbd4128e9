// The root finder against the two libraries an engineer would reach for:
// GSL's gsl_poly_complex_solve and Eigen's PolynomialSolver (both work on the
// companion matrix). The same sets of random polynomials (normal coefficients)
// of degree 5, 10, 15, 20 and 50 go to all three. For each set the largest
// relative root error is measured against reference roots refined by Newton's
// method in long double on the same double coefficients (GSL's roots refined,
// confirmed by jcalc's roots refined the same way), and the time per solve
// in paired rounds (see paired_timing.h); the closing table prints both and
// the ratios to GSL.

#include <benchmark/benchmark.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_poly.h>

#include <Eigen/Core>
#include <algorithm>
#include <complex>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unsupported/Eigen/Polynomials>
#include <vector>

#include "package/numeric/find_roots.h"
#include "paired_timing.h"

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
  int confirmed = 0;  // polynomials whose reference jcalc's refined roots confirm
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

// Relative agreement two independently found, refined root sets must reach
// to confirm each other: Newton's method in long double leaves each root within
// a few units of double rounding of the exact one.
constexpr double kConfirmed = 1e-12;

// The reference roots: GSL's refined. They are checked to be distinct, so that
// no reference root is counted twice, and to agree with jcalc's roots refined
// the same way: two methods that end at the same roots after refinement make
// the reference trustworthy. A polynomial where they do not agree is reported
// and counted; the closing table shows how many were confirmed.
void make_reference(PolynomialSet& set) {
  gsl_poly_complex_workspace* w = gsl_poly_complex_workspace_alloc(static_cast<std::size_t>(set.degree) + 1);
  for (std::size_t p = 0; p < set.coefficients.size(); ++p) {
    const std::vector<double>& c = set.coefficients[p];
    Roots reference;
    for (const Complex& z : gsl_roots(c, w)) reference.push_back(refine(c, z));
    for (std::size_t i = 0; i < reference.size(); ++i) {
      for (std::size_t j = i + 1; j < reference.size(); ++j) {
        if (std::abs(reference[i] - reference[j]) < 1e-9 * std::abs(reference[i])) {
          std::fprintf(stderr, "degree %d: reference roots coincide\n", set.degree);
        }
      }
    }
    Roots refined_jcalc;
    for (const Complex& z : jcalc_roots(c)) refined_jcalc.push_back(refine(c, z));
    const double apart = worst_error(reference, refined_jcalc);
    if (apart <= kConfirmed) {
      ++set.confirmed;
    } else {
      std::fprintf(stderr, "degree %d, polynomial %zu: GSL's and jcalc's refined roots differ by %.2e\n",
                   set.degree, p, apart);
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

constexpr int kRounds = 31;
constexpr double kSampleSeconds = 2e-3;

struct JcalcSolve {
  const PolynomialSet* set;
  std::shared_ptr<numeric::DoubleRoots> roots = std::make_shared<numeric::DoubleRoots>();
  std::size_t i = 0;
  void operator()() {
    const numeric::RootReport report = numeric::find_roots_double(set->coefficients[i], *roots);
    benchmark::DoNotOptimize(report);
    benchmark::DoNotOptimize(roots->data());
    i = (i + 1) % set->coefficients.size();
  }
};

struct GslSolve {
  const PolynomialSet* set;
  std::shared_ptr<gsl_poly_complex_workspace> w{
      gsl_poly_complex_workspace_alloc(static_cast<std::size_t>(set->degree) + 1),
      gsl_poly_complex_workspace_free};
  std::shared_ptr<std::vector<double>> z = std::make_shared<std::vector<double>>(2 * set->degree);
  std::size_t i = 0;
  void operator()() {
    const std::vector<double>& c = set->coefficients[i];
    const int status = gsl_poly_complex_solve(c.data(), c.size(), w.get(), z->data());
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(z->data());
    i = (i + 1) % set->coefficients.size();
  }
};

struct EigenSolve {
  const PolynomialSet* set;
  std::shared_ptr<Eigen::PolynomialSolver<double, Eigen::Dynamic>> solver =
      std::make_shared<Eigen::PolynomialSolver<double, Eigen::Dynamic>>();
  std::size_t i = 0;
  void operator()() {
    solver->compute(set->eigen_coefficients[i]);
    benchmark::DoNotOptimize(solver->roots().data());
    i = (i + 1) % set->coefficients.size();
  }
};

// Each sample: the seconds per solve over a batch that cycles through the
// set's polynomials.
void paired(benchmark::State& state, const PolynomialSet* set) {
  jcalc_bench::PairedRounds rounds({
      {"jcalc", jcalc_bench::batch_sampler(kSampleSeconds, JcalcSolve{set})},
      {"gsl", jcalc_bench::batch_sampler(kSampleSeconds, GslSolve{set})},
      {"eigen", jcalc_bench::batch_sampler(kSampleSeconds, EigenSolve{set})},
  });
  jcalc_bench::run_rounds(state, rounds, "roots of degree " + std::to_string(set->degree), {{0, 1}, {0, 2}});
  jcalc_bench::finished_rounds().insert_or_assign(set->degree, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  gsl_set_error_handler_off();
  if (!jcalc_bench::initialize(argc, argv)) return 1;
  std::vector<std::unique_ptr<PolynomialSet>> sets;
  for (int d : kDegrees) {
    sets.push_back(std::make_unique<PolynomialSet>(make_set(d)));
    make_reference(*sets.back());
    jcalc_bench::register_paired("find_roots", d, paired, sets.back().get(), kRounds);
  }
  jcalc_bench::run_benchmarks();

  std::printf(
      "\nLargest relative root error over %d random polynomials per degree (reference confirmed: on how\n"
      "many polynomials jcalc's refined roots agree with the reference within %.0e), and the median time\n"
      "per solve of the paired rounds\n",
      kPolynomialsPerSet, kConfirmed);
  std::printf("%6s %9s  %10s %10s %10s   %10s %10s %10s   %s\n", "degree", "confirmed", "jcalc", "GSL",
              "Eigen", "jcalc", "GSL", "Eigen", "time jcalc/GSL");
  for (const auto& set : sets) {
    const Accuracy a = measure(*set);
    const auto found = jcalc_bench::finished_rounds().find(set->degree);
    if (found == jcalc_bench::finished_rounds().end()) continue;
    const jcalc_bench::PairedRounds& r = found->second;
    std::printf("%6d %6d/%-2d  %10.2e %10.2e %10.2e   %8.2fus %8.2fus %8.2fus   %s\n", set->degree,
                set->confirmed, kPolynomialsPerSet, a.jcalc, a.gsl, a.eigen, r.seconds(0).median * 1e6,
                r.seconds(1).median * 1e6, r.seconds(2).median * 1e6,
                jcalc_bench::ratio_text(r.ratio(0, 1)).c_str());
  }
  return 0;
}
