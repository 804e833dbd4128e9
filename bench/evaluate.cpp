// Evaluation speed of compiled expressions, against the same expressions
// written by hand in std::complex<double> and run by muparserx, timed in
// paired rounds (see paired_timing.h). Plots evaluate an expression 101 times
// and the equation solver many times, so evaluate() must stay close to
// hand-written code. The argument x changes at every call, over the 101
// points of a default plot (-10 to 20). The checker's cost on the longest
// expression is measured too.
//
// Before anything is timed, the three contestants' values at the 101 points
// are compared with the hand-written code's: jcalc computes in single
// precision, so it must agree within single precision; muparserx computes in
// double. A disagreement ends the program: a fast wrong answer is no result.
//
// Goals: on (c) at most 1.5 times the hand-written code's time and at least 2.5
// times faster than muparserx; on (a) and (b) at least 3 times faster than
// muparserx; check-expression of (c) under 2 microseconds. The ratios are the
// counters of the paired/<expr> rows and are printed again after the table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "expr/checker.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"
#include "expression_cases.h"
#include "paired_timing.h"

namespace {

using jcalc::expr::ExpressionWorkspace;

constexpr int kPoints = 101;
constexpr int kRounds = 41;
constexpr double kSampleSeconds = 2e-3;

// The plot's arguments, rounded to single precision as jcalc holds them, so
// that every contestant gets exactly the same x.
std::array<double, kPoints> plot_arguments() {
  std::array<double, kPoints> x{};
  for (int i = 0; i < kPoints; ++i) {
    x[static_cast<std::size_t>(i)] = static_cast<float>(-10.0 + 30.0 * i / (kPoints - 1));
  }
  return x;
}

using jcalc_bench::Complex;
using jcalc_bench::Expression;
using jcalc_bench::HandFunction;
using jcalc_bench::Variables;

const Expression kExpressions[] = {jcalc_bench::kPolynomial, jcalc_bench::kDamped, jcalc_bench::kWorkbench};

// jcalc's evaluator on a checked expression.
class JcalcContestant {
 public:
  explicit JcalcContestant(const char* text) : m_ws(jcalc_bench::checked_workspace(text)) {}
  Complex operator()(double x) {
    jcalc_bench::var(*m_ws, 'x') = {static_cast<float>(x), 0.0f};
    if (jcalc::expr::evaluate(*m_ws).failed()) return {NAN, NAN};
    return {m_ws->result.re, m_ws->result.im};
  }

 private:
  std::unique_ptr<ExpressionWorkspace> m_ws;
};

class MuparserxContestant {
 public:
  explicit MuparserxContestant(const char* text) : m_expression(text) {}
  Complex operator()(double x) { return m_expression(Complex(x, 0.0)); }

 private:
  jcalc_bench::MuparserxExpression m_expression;
};

class HandContestant {
 public:
  explicit HandContestant(HandFunction f) : m_f(f) {}
  Complex operator()(double x) {
    benchmark::DoNotOptimize(m_v);
    return m_f(Complex(x, 0.0), m_v);
  }

 private:
  HandFunction m_f;
  Variables m_v;
};

// The largest difference of f from the reference over the 101 points, in
// units of the reference's magnitude (at least 1, so that a value passing
// through zero is judged by the size of the terms that made it).
template <class F>
double largest_difference(F& f, HandContestant& reference) {
  double worst = 0;
  for (const double x : plot_arguments()) {
    const Complex want = reference(x);
    worst = std::max(worst, jcalc_bench::difference(f(x), want));
  }
  return worst;
}

using jcalc_bench::kSinglePrecision;

void assert_agreement() {
  for (const Expression& e : kExpressions) {
    JcalcContestant jcalc(e.jcalc);
    MuparserxContestant muparserx(e.muparserx);
    HandContestant hand(e.hand);
    const double dj = largest_difference(jcalc, hand);
    const double dm = largest_difference(muparserx, hand);
    std::printf("(%s) largest difference from std::complex<double>: jcalc %.2e, muparserx %.2e\n", e.name, dj,
                dm);
    if (!(dj <= kSinglePrecision && dm <= kSinglePrecision)) {
      std::fprintf(stderr, "(%s): the contestants do not agree within single precision (%.2e allowed)\n",
                   e.name, kSinglePrecision);
      std::exit(1);
    }
  }
}

// One sample: seconds per evaluation over a batch that cycles through the
// 101 arguments.
template <class F>
jcalc_bench::Sample sampler(std::shared_ptr<F> f) {
  const auto xs = plot_arguments();
  auto once = [f, xs, i = std::size_t{0}]() mutable {
    const Complex v = (*f)(xs[i]);
    benchmark::DoNotOptimize(v);
    i = i + 1 == xs.size() ? 0 : i + 1;
  };
  return jcalc_bench::batch_sampler(kSampleSeconds, once);
}

void paired(benchmark::State& state, const Expression& e) {
  jcalc_bench::PairedRounds rounds({
      {"jcalc", sampler(std::make_shared<JcalcContestant>(e.jcalc))},
      {"hand", sampler(std::make_shared<HandContestant>(e.hand))},
      {"muparserx", sampler(std::make_shared<MuparserxContestant>(e.muparserx))},
  });
  // jcalc/hand (at most 1.5 on c) and muparserx/jcalc (at least 2.5 or 3).
  jcalc_bench::run_rounds(state, rounds, std::string("evaluate (") + e.name + ") " + e.jcalc,
                          {{0, 1}, {2, 0}});
}
BENCHMARK_CAPTURE(paired, a, kExpressions[0])
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(paired, b, kExpressions[1])
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);
BENCHMARK_CAPTURE(paired, c, kExpressions[2])
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kNanosecond);

void check_workbench(benchmark::State& state) {
  auto ws = std::make_unique<ExpressionWorkspace>();
  const char* text = kExpressions[2].jcalc;
  jcalc::expr::set_text(*ws, text);
  const std::int16_t target = jcalc::expr::assignment_target_in(text);
  const jcalc::expr::UsedVariableList used = jcalc::expr::initial_used_variables(target);
  for (auto _ : state) {
    const jcalc::expr::CheckOutcome out = jcalc::expr::check_expression(*ws, target, used);
    benchmark::DoNotOptimize(out.code);
    benchmark::DoNotOptimize(ws->program);
  }
}
BENCHMARK(check_workbench);

}  // namespace

int main(int argc, char** argv) {
  if (!jcalc_bench::initialize(argc, argv)) return 1;
  assert_agreement();
  jcalc_bench::run_benchmarks();
  std::printf(
      "goals: (c) jcalc/hand <= 1.5 and muparserx/jcalc >= 2.5; (a), (b) muparserx/jcalc >= 3; "
      "check (c) < 2000 ns\n");
  return 0;
}
