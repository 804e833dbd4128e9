// Evaluation speed of compiled expressions, against the same expressions
// written by hand in std::complex<double> and run by muparserx, in one run.
// Plots evaluate an expression 101 times and the equation solver many times, so
// evaluate() must stay close to hand-written code. The argument x changes at
// every call, over the 101 points of a default plot (-10 to 20). The checker's
// cost on the longest expression is measured too.
//
// Goals: on (c) at most 1.5 times the hand-written code's time and at least 2.5
// times faster than muparserx; on (a) and (b) at least 3 times faster than
// muparserx; check-expression of (c) under 2 microseconds. The program prints the
// ratios after the table; on a shared machine run it with repetitions, e.g.
//   bench_evaluate --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//                  --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <mpParser.h>

#include <algorithm>
#include <array>
#include <complex>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"

namespace {

using jcalc::expr::ComplexValue;
using jcalc::expr::ExpressionWorkspace;
using Complex = std::complex<double>;

constexpr int kPoints = 101;

std::array<double, kPoints> plot_arguments() {
  std::array<double, kPoints> x{};
  for (int i = 0; i < kPoints; ++i) x[static_cast<std::size_t>(i)] = -10.0 + 30.0 * i / (kPoints - 1);
  return x;
}

// The variables of (c) other than x, the same in all three contestants.
const Complex kA(1.5, 0.5), kBigJ(2, -1), kY(2, 1), kG(0.5, 2), kS(1, -0.25);

struct Expression {
  const char* jcalc;
  const char* muparserx;
};

constexpr Expression kPolynomial{"x**2-2", "x^2-2"};
constexpr Expression kDamped{"sin(x)*exp(-x/10)", "sin(x)*exp(-x/10)"};
constexpr Expression kWorkbench{"a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T",
                                "T=a*pi+(sin(x+3)+(3+5i))/J-y^1.5+ln(1i*g)+(3+1i)*15*s"};

ComplexValue narrow(Complex z) { return {static_cast<float>(z.real()), static_cast<float>(z.imag())}; }

ComplexValue& var(ExpressionWorkspace& ws, char letter) {
  return ws.variables[static_cast<std::size_t>(jcalc::expr::variable_index(static_cast<unsigned char>(letter)) - 1)];
}

ExpressionWorkspace compiled(const char* text) {
  ExpressionWorkspace ws;
  jcalc::expr::set_text(ws, text);
  const std::int16_t target = jcalc::expr::assignment_target_in(text);
  if (!jcalc::expr::check_expression(ws, target, jcalc::expr::initial_used_variables(target)).accepted()) {
    std::fprintf(stderr, "not accepted: %s\n", text);
    std::abort();
  }
  var(ws, 'a') = narrow(kA);
  var(ws, 'J') = narrow(kBigJ);
  var(ws, 'y') = narrow(kY);
  var(ws, 'g') = narrow(kG);
  var(ws, 's') = narrow(kS);
  return ws;
}

void jcalc_evaluate(benchmark::State& state, const Expression& e) {
  ExpressionWorkspace ws = compiled(e.jcalc);
  ComplexValue& x = var(ws, 'x');
  const auto xs = plot_arguments();
  std::size_t i = 0;
  for (auto _ : state) {
    x = {static_cast<float>(xs[i]), 0.0f};
    i = i + 1 == xs.size() ? 0 : i + 1;
    const bool failed = jcalc::expr::evaluate(ws).failed();
    benchmark::DoNotOptimize(failed);
    benchmark::DoNotOptimize(ws.result);
  }
}

void muparserx_evaluate(benchmark::State& state, const Expression& e) {
  mup::ParserX parser(mup::pckALL_COMPLEX);
  mup::Value x(Complex(0, 0)), a(kA), big_j(kBigJ), y(kY), g(kG), s(kS), t(Complex(0, 0));
  parser.DefineVar("x", mup::Variable(&x));
  parser.DefineVar("a", mup::Variable(&a));
  parser.DefineVar("J", mup::Variable(&big_j));
  parser.DefineVar("y", mup::Variable(&y));
  parser.DefineVar("g", mup::Variable(&g));
  parser.DefineVar("s", mup::Variable(&s));
  parser.DefineVar("T", mup::Variable(&t));
  parser.SetExpr(e.muparserx);
  const auto xs = plot_arguments();
  std::size_t i = 0;
  for (auto _ : state) {
    x = Complex(xs[i], 0.0);
    i = i + 1 == xs.size() ? 0 : i + 1;
    const mup::IValue& v = parser.Eval();
    benchmark::DoNotOptimize(&v);
  }
}

// The three expressions as a programmer would write them with std::complex. The
// variables are read at run time, as the evaluator reads its VariableTable:
// constants would let the compiler fold pow and log away.
struct Variables {
  Complex a = kA, big_j = kBigJ, y = kY, g = kG, s = kS;
};

Complex hand_polynomial(Complex x, const Variables&) { return x * x - 2.0; }
Complex hand_damped(Complex x, const Variables&) { return std::sin(x) * std::exp(-x / 10.0); }
Complex hand_workbench(Complex x, const Variables& v) {
  const Complex j(0, 1);
  return v.a * 3.14159265358979323846 + (std::sin(x + 3.0) + Complex(3, 5)) / v.big_j - std::pow(v.y, 1.5) +
         std::log(j * v.g) + Complex(3, 1) * 15.0 * v.s;
}

void hand_written(benchmark::State& state, Complex (*f)(Complex, const Variables&)) {
  const auto xs = plot_arguments();
  std::size_t i = 0;
  Variables v;
  Complex t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    const Complex x(xs[i], 0.0);
    i = i + 1 == xs.size() ? 0 : i + 1;
    t = f(x, v);
    benchmark::DoNotOptimize(t);
  }
}

void check_workbench(benchmark::State& state) {
  ExpressionWorkspace ws;
  jcalc::expr::set_text(ws, kWorkbench.jcalc);
  const std::int16_t target = jcalc::expr::assignment_target_in(kWorkbench.jcalc);
  const jcalc::expr::UsedVariableList used = jcalc::expr::initial_used_variables(target);
  for (auto _ : state) {
    const jcalc::expr::CheckOutcome out = jcalc::expr::check_expression(ws, target, used);
    benchmark::DoNotOptimize(out.code);
    benchmark::DoNotOptimize(ws.program);
  }
}

// The least time of the repetitions is the truest on a busy machine: other
// load only ever adds time.
double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK_CAPTURE(jcalc_evaluate, a, kPolynomial)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(hand_written, a, hand_polynomial)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(muparserx_evaluate, a, kPolynomial)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(jcalc_evaluate, b, kDamped)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(hand_written, b, hand_damped)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(muparserx_evaluate, b, kDamped)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(jcalc_evaluate, c, kWorkbench)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(hand_written, c, hand_workbench)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(muparserx_evaluate, c, kWorkbench)->ComputeStatistics("min", least);
BENCHMARK(check_workbench)->ComputeStatistics("min", least);

// Keeps the CPU time per iteration of every benchmark for the ratios: the least
// of the repetitions when there are some (--benchmark_repetitions=N), else the
// single measurement.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        m_ns[name] = run.GetAdjustedCPUTime();
        m_least.insert(name);
      } else if (run.run_type == Run::RT_Iteration && m_least.count(name) == 0) {
        m_ns[name] = run.GetAdjustedCPUTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double ns(const std::string& name) const {
    const auto it = m_ns.find(name);
    return it == m_ns.end() ? 0.0 : it->second;
  }

 private:
  std::map<std::string, double> m_ns;
  std::set<std::string> m_least;
};

void print_ratios(const RatioReporter& r) {
  std::printf("\n%-4s %12s %12s %12s %14s %14s\n", "expr", "jcalc ns", "hand ns", "muparserx ns", "jcalc/hand",
              "muparserx/jcalc");
  for (const char* e : {"a", "b", "c"}) {
    const double jc = r.ns(std::string("jcalc_evaluate/") + e);
    const double hand = r.ns(std::string("hand_written/") + e);
    const double mu = r.ns(std::string("muparserx_evaluate/") + e);
    std::printf("%-4s %12.1f %12.1f %12.1f %14.2f %14.2f\n", e, jc, hand, mu, jc > 0 ? jc / hand : 0.0,
                jc > 0 ? mu / jc : 0.0);
  }
  std::printf("check-expression of (c): %.1f ns\n", r.ns("check_workbench"));
  std::printf("goals: (c) jcalc/hand <= 1.5 and muparserx/jcalc >= 2.5; (a), (b) muparserx/jcalc >= 3; "
              "check (c) < 2000 ns\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  print_ratios(reporter);
  return 0;
}
