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
#include <mpParser.h>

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
#include "paired_timing.h"

namespace {

using jcalc::expr::ComplexValue;
using jcalc::expr::ExpressionWorkspace;
using Complex = std::complex<double>;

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

// The variables of (c) other than x, the same in all three contestants (each
// exactly representable in single precision).
const Complex kA(1.5, 0.5), kBigJ(2, -1), kY(2, 1), kG(0.5, 2), kS(1, -0.25);

struct Variables {
  Complex a = kA, big_j = kBigJ, y = kY, g = kG, s = kS;
};
using HandFunction = Complex (*)(Complex, const Variables&);

// The three expressions as a programmer would write them with std::complex. The
// variables are read at run time, as the evaluator reads its VariableTable:
// constants would let the compiler fold pow and log away.
Complex hand_polynomial(Complex x, const Variables&) { return x * x - 2.0; }
Complex hand_damped(Complex x, const Variables&) { return std::sin(x) * std::exp(-x / 10.0); }
Complex hand_workbench(Complex x, const Variables& v) {
  const Complex j(0, 1);
  return v.a * 3.14159265358979323846 + (std::sin(x + 3.0) + Complex(3, 5)) / v.big_j - std::pow(v.y, 1.5) +
         std::log(j * v.g) + Complex(3, 1) * 15.0 * v.s;
}

struct Expression {
  const char* name;
  const char* jcalc;
  const char* muparserx;
  HandFunction hand;
};

const Expression kExpressions[] = {
    {"a", "x**2-2", "x^2-2", hand_polynomial},
    {"b", "sin(x)*exp(-x/10)", "sin(x)*exp(-x/10)", hand_damped},
    {"c", "a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T",
     "T=a*pi+(sin(x+3)+(3+5i))/J-y^1.5+ln(1i*g)+(3+1i)*15*s", hand_workbench},
};

ComplexValue narrow(Complex z) { return {static_cast<float>(z.real()), static_cast<float>(z.imag())}; }

ComplexValue& var(ExpressionWorkspace& ws, char letter) {
  return ws.variables[static_cast<std::size_t>(
      jcalc::expr::variable_index(static_cast<unsigned char>(letter)) - 1)];
}

// jcalc's evaluator on a checked expression; the workspace is large, so it
// lives on the heap.
class JcalcContestant {
 public:
  explicit JcalcContestant(const char* text) : m_ws(std::make_unique<ExpressionWorkspace>()) {
    jcalc::expr::set_text(*m_ws, text);
    const std::int16_t target = jcalc::expr::assignment_target_in(text);
    if (!jcalc::expr::check_expression(*m_ws, target, jcalc::expr::initial_used_variables(target))
             .accepted()) {
      std::fprintf(stderr, "not accepted: %s\n", text);
      std::abort();
    }
    var(*m_ws, 'a') = narrow(kA);
    var(*m_ws, 'J') = narrow(kBigJ);
    var(*m_ws, 'y') = narrow(kY);
    var(*m_ws, 'g') = narrow(kG);
    var(*m_ws, 's') = narrow(kS);
  }
  Complex operator()(double x) {
    var(*m_ws, 'x') = {static_cast<float>(x), 0.0f};
    if (jcalc::expr::evaluate(*m_ws).failed()) return {NAN, NAN};
    return {m_ws->result.re, m_ws->result.im};
  }

 private:
  std::unique_ptr<ExpressionWorkspace> m_ws;
};

class MuparserxContestant {
 public:
  explicit MuparserxContestant(const char* text) : m_parser(mup::pckALL_COMPLEX) {
    m_parser.DefineVar("x", mup::Variable(&m_x));
    m_parser.DefineVar("a", mup::Variable(&m_a));
    m_parser.DefineVar("J", mup::Variable(&m_big_j));
    m_parser.DefineVar("y", mup::Variable(&m_y));
    m_parser.DefineVar("g", mup::Variable(&m_g));
    m_parser.DefineVar("s", mup::Variable(&m_s));
    m_parser.DefineVar("T", mup::Variable(&m_t));
    m_parser.SetExpr(text);
  }
  Complex operator()(double x) {
    m_x = Complex(x, 0.0);
    return m_parser.Eval().GetComplex();
  }

 private:
  mup::ParserX m_parser;
  mup::Value m_x{Complex(0, 0)}, m_a{kA}, m_big_j{kBigJ}, m_y{kY}, m_g{kG}, m_s{kS}, m_t{Complex(0, 0)};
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
    const Complex got = f(x);
    const double d = std::abs(got - want) / std::max(1.0, std::abs(want));
    worst = std::isnan(d) ? INFINITY : std::max(worst, d);
  }
  return worst;
}

// Single precision carries 24 bits; an expression of a dozen operations may
// lose a few more. 2^-20 is about 1e-6.
constexpr double kSinglePrecision = 1.0 / (1 << 20);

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
  const int calls = jcalc_bench::calls_for(kSampleSeconds, once);
  return [once, calls]() mutable { return jcalc_bench::seconds_per_call(calls, once); };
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  assert_agreement();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  jcalc_bench::print_paired_summary();
  std::printf(
      "goals: (c) jcalc/hand <= 1.5 and muparserx/jcalc >= 2.5; (a), (b) muparserx/jcalc >= 3; "
      "check (c) < 2000 ns\n");
  return 0;
}
