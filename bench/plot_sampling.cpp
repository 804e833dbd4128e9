// The cost of a plot's samples: sample-function filling the 101 points of the
// default path (-10 to 20) of an expression, against muparserx and against the
// same function written by hand in std::complex<double> filling the same points;
// and, for the share of sampling in entering a plot, sampling with the view
// conversion and the drawing sequence on the kit's raster (no terminal
// encoding, which the render benchmark measures per display means).
//
// Goals: sampling 101 points of (c) under 0.5 ms of processor time (a small
// part of the 15 ms for entering a plot) and at least 2 times faster than
// muparserx on every expression. The ratios are printed after the table; on a
// shared machine run it with repetitions, e.g.
//   bench_plot_sampling --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <mpParser.h>

#include <algorithm>
#include <array>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "expr/checker.h"
#include "expr/expression_workspace.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "plot/sampling.h"

namespace {

using jcalc::expr::ComplexValue;
using jcalc::expr::ExpressionWorkspace;
using Complex = std::complex<double>;

constexpr int kPoints = 101;
constexpr double kMin = -10.0;
constexpr double kMax = 20.0;

const Complex kA(1.5, 0.5), kBigJ(2, -1), kY(2, 1), kG(0.5, 2), kS(1, -0.25);

struct Expression {
  const char* jcalc;
  const char* muparserx;
};
constexpr Expression kDamped{"sin(x)*exp(-x/10)", "sin(x)*exp(-x/10)"};
constexpr Expression kWorkbench{"a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T",
                                "T=a*pi+(sin(x+3)+(3+5i))/J-y^1.5+ln(1i*g)+(3+1i)*15*s"};

ComplexValue narrow(Complex z) { return {static_cast<float>(z.real()), static_cast<float>(z.imag())}; }

ComplexValue& var(ExpressionWorkspace& ws, char letter) {
  return ws.variables[static_cast<std::size_t>(jcalc::expr::variable_index(static_cast<unsigned char>(letter)) - 1)];
}

// A workspace ready for F9's sampling: checked, variables set, the default
// range and point count, argument x.
ExpressionWorkspace prepared(const char* text) {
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
  ws.sample_range = {ComplexValue{static_cast<float>(kMin), 0}, ComplexValue{static_cast<float>(kMax), 0}};
  ws.point_count = kPoints;
  ws.function_argument = static_cast<std::int16_t>(jcalc::expr::variable_index('x'));
  return ws;
}

void jcalc_sampling(benchmark::State& state, const Expression& e) {
  ExpressionWorkspace ws = prepared(e.jcalc);
  for (auto _ : state) {
    const jcalc::plot::SampleOutcome outcome = jcalc::plot::sample_function(ws);
    benchmark::DoNotOptimize(outcome.points);
    benchmark::DoNotOptimize(ws.sample_values);
  }
}

void muparserx_sampling(benchmark::State& state, const Expression& e) {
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
  std::array<Complex, kPoints> xs{}, ys{};
  const double step = (kMax - kMin) / (kPoints - 1);
  for (auto _ : state) {
    for (int i = 0; i < kPoints; ++i) {
      const Complex z(kMin + step * i, 0.0);
      x = z;
      xs[static_cast<std::size_t>(i)] = z;
      ys[static_cast<std::size_t>(i)] = parser.Eval().GetComplex();
    }
    benchmark::DoNotOptimize(ys);
  }
}

struct Variables {
  Complex a = kA, big_j = kBigJ, y = kY, g = kG, s = kS;
};
Complex hand_damped(Complex x, const Variables&) { return std::sin(x) * std::exp(-x / 10.0); }
Complex hand_workbench(Complex x, const Variables& v) {
  const Complex j(0, 1);
  return v.a * 3.14159265358979323846 + (std::sin(x + 3.0) + Complex(3, 5)) / v.big_j - std::pow(v.y, 1.5) +
         std::log(j * v.g) + Complex(3, 1) * 15.0 * v.s;
}

void hand_sampling(benchmark::State& state, Complex (*f)(Complex, const Variables&)) {
  std::array<Complex, kPoints> xs{}, ys{};
  Variables v;
  const double step = (kMax - kMin) / (kPoints - 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    for (int i = 0; i < kPoints; ++i) {
      const Complex z(kMin + step * i, 0.0);
      xs[static_cast<std::size_t>(i)] = z;
      ys[static_cast<std::size_t>(i)] = f(z, v);
    }
    benchmark::DoNotOptimize(ys);
  }
}

// Sampling, the view conversion and the drawing sequence with the raster
// rendered: what entering a plot costs before a display encodes the picture.
void sample_and_draw(benchmark::State& state) {
  ExpressionWorkspace ws = prepared(kDamped.jcalc);
  jcalc::plot::GraphicsKit kit(7);
  jcalc::plot::PlotState plot;
  jcalc::plot::DrawRequest request;
  request.expression_text = kDamped.jcalc;
  request.argument_letter = 'x';
  request.settings.graph_type = 1;
  for (auto _ : state) {
    jcalc::plot::sample_function(ws);
    jcalc::plot::convert_views(plot, ws);
    plot.point_count = ws.point_count;
    const jcalc::plot::DrawStatus status = jcalc::plot::draw_sequence(kit, plot, request);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(kit.composed_frame().pixels.data());
  }
}

double least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK_CAPTURE(jcalc_sampling, b, kDamped)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(hand_sampling, b, hand_damped)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(muparserx_sampling, b, kDamped)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(jcalc_sampling, c, kWorkbench)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(hand_sampling, c, hand_workbench)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(muparserx_sampling, c, kWorkbench)->ComputeStatistics("min", least);
BENCHMARK(sample_and_draw)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

// The CPU time per iteration of every benchmark: the least of the repetitions
// when there are some, else the single measurement.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      const double ns = run.GetAdjustedCPUTime() * to_ns(run.time_unit);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min") {
        m_ns[name] = ns;
        m_least.insert(name);
      } else if (run.run_type == Run::RT_Iteration && m_least.count(name) == 0) {
        m_ns[name] = ns;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  double ns(const std::string& name) const {
    const auto it = m_ns.find(name);
    return it == m_ns.end() ? 0.0 : it->second;
  }

 private:
  static double to_ns(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      case benchmark::kNanosecond: break;
    }
    return 1.0;
  }
  std::map<std::string, double> m_ns;
  std::set<std::string> m_least;
};

void print_ratios(const RatioReporter& r) {
  std::printf("\nsampling 101 points\n%-4s %12s %12s %14s %14s %14s\n", "expr", "jcalc us", "hand us", "muparserx us",
              "jcalc/hand", "muparserx/jcalc");
  for (const char* e : {"b", "c"}) {
    const double jc = r.ns(std::string("jcalc_sampling/") + e);
    const double hand = r.ns(std::string("hand_sampling/") + e);
    const double mu = r.ns(std::string("muparserx_sampling/") + e);
    std::printf("%-4s %12.2f %12.2f %14.2f %14.2f %14.2f\n", e, jc / 1e3, hand / 1e3, mu / 1e3,
                hand > 0 ? jc / hand : 0.0, jc > 0 ? mu / jc : 0.0);
  }
  std::printf("sample + convert + draw on the raster: %.1f us\n", r.ns("sample_and_draw") / 1e3);
  std::printf("goals: sampling (c) < 500 us; muparserx/jcalc >= 2 on (b) and (c)\n");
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
