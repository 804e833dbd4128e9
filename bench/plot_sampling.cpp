// The cost of a plot's samples: sample-function filling the 101 points of the
// default path (-10 to 20) of an expression, against muparserx and against the
// same function written by hand in std::complex<double> filling the same
// points, timed in paired rounds (see paired_timing.h); and, for the share of
// sampling in entering a plot, sampling with the view conversion and the
// drawing sequence on the kit's raster (no terminal encoding, which the
// render benchmark measures per display means).
//
// Before anything is timed, the values the three fill in are compared at
// jcalc's own 101 arguments: jcalc must agree with the hand-written code
// within single precision (it computes in single precision), and so must
// muparserx. A disagreement ends the program.
//
// Goals: sampling 101 points of (c) under 0.5 ms of processor time (a small
// part of the 15 ms for entering a plot) and at least 2 times faster than
// muparserx on every expression. The ratios are the counters of the
// paired/<expr> rows and are printed again after the table.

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
#include "expr/expression_workspace.h"
#include "expression_cases.h"
#include "paired_timing.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "plot/sampling.h"

namespace {

using jcalc::expr::ComplexValue;
using jcalc::expr::ExpressionWorkspace;

constexpr int kPoints = 101;
constexpr double kMin = -10.0;
constexpr double kMax = 20.0;
constexpr int kRounds = 41;
constexpr double kSampleSeconds = 2e-3;

using jcalc_bench::Complex;
using jcalc_bench::Expression;
using jcalc_bench::HandFunction;
using jcalc_bench::kDamped;
using jcalc_bench::kWorkbench;
using jcalc_bench::Variables;

// A workspace ready for F9's sampling: checked, variables set, the default
// range and point count, argument x.
std::unique_ptr<ExpressionWorkspace> prepared(const char* text) {
  auto ws = jcalc_bench::checked_workspace(text);
  ws->sample_range = {ComplexValue{static_cast<float>(kMin), 0}, ComplexValue{static_cast<float>(kMax), 0}};
  ws->point_count = kPoints;
  ws->function_argument = static_cast<std::int16_t>(jcalc::expr::variable_index('x'));
  return ws;
}

// Each contestant fills 101 arguments and values; value(i) is the i-th value.
class JcalcSampling {
 public:
  explicit JcalcSampling(const Expression& e) : m_ws(prepared(e.jcalc)) {}
  void fill() {
    const jcalc::plot::SampleOutcome outcome = jcalc::plot::sample_function(*m_ws);
    if (outcome.failed()) std::abort();
    benchmark::DoNotOptimize(m_ws->sample_values);
  }
  double argument(int i) const { return m_ws->sample_arguments[static_cast<std::size_t>(i)].re; }
  Complex value(int i) const {
    const ComplexValue v = m_ws->sample_values[static_cast<std::size_t>(i)];
    return {v.re, v.im};
  }

 private:
  std::unique_ptr<ExpressionWorkspace> m_ws;
};

class MuparserxSampling {
 public:
  explicit MuparserxSampling(const Expression& e) : m_expression(e.muparserx) {}
  void fill() {
    const double step = (kMax - kMin) / (kPoints - 1);
    for (int i = 0; i < kPoints; ++i) fill_at(i, Complex(kMin + step * i, 0.0));
    benchmark::DoNotOptimize(m_ys);
  }
  Complex at(double x) {
    fill_at(0, Complex(x, 0.0));
    return m_ys[0];
  }

 private:
  void fill_at(int i, Complex z) {
    m_xs[static_cast<std::size_t>(i)] = z;
    m_ys[static_cast<std::size_t>(i)] = m_expression(z);
  }
  jcalc_bench::MuparserxExpression m_expression;
  std::array<Complex, kPoints> m_xs{}, m_ys{};
};

class HandSampling {
 public:
  explicit HandSampling(const Expression& e) : m_f(e.hand) {}
  void fill() {
    benchmark::DoNotOptimize(m_v);
    const double step = (kMax - kMin) / (kPoints - 1);
    for (int i = 0; i < kPoints; ++i) {
      const Complex z(kMin + step * i, 0.0);
      m_xs[static_cast<std::size_t>(i)] = z;
      m_ys[static_cast<std::size_t>(i)] = m_f(z, m_v);
    }
    benchmark::DoNotOptimize(m_ys);
  }
  Complex at(double x) const { return m_f(Complex(x, 0.0), m_v); }

 private:
  HandFunction m_f;
  Variables m_v;
  std::array<Complex, kPoints> m_xs{}, m_ys{};
};

using jcalc_bench::difference;
using jcalc_bench::kSinglePrecision;
// The path is made by stepping in single precision, one rounding per step:
// up to one unit of 2^-24 of the largest argument per point.
constexpr double kPathPrecision = kPoints / static_cast<double>(1 << 24);

void assert_agreement() {
  for (const Expression* e : {&kDamped, &kWorkbench}) {
    JcalcSampling jcalc(*e);
    MuparserxSampling muparserx(*e);
    const HandSampling hand(*e);
    jcalc.fill();
    double dj = 0, dm = 0;
    for (int i = 0; i < kPoints; ++i) {
      const double x = jcalc.argument(i);
      const Complex want = hand.at(x);
      dj = std::max(dj, difference(jcalc.value(i), want));
      dm = std::max(dm, difference(muparserx.at(x), want));
    }
    // The path itself, in units of its largest argument.
    double dx = 0;
    for (int i = 0; i < kPoints; ++i) {
      dx = std::max(dx, std::abs(jcalc.argument(i) - (kMin + (kMax - kMin) * i / (kPoints - 1))) / kMax);
    }
    std::printf(
        "(%s) largest difference from std::complex<double>: jcalc %.2e, muparserx %.2e; arguments %.2e\n",
        e->name, dj, dm, dx);
    if (!(dj <= kSinglePrecision && dm <= kSinglePrecision && dx <= kPathPrecision)) {
      std::fprintf(
          stderr, "(%s): the samples do not agree within single precision (%.2e allowed, %.2e on the path)\n",
          e->name, kSinglePrecision, kPathPrecision);
      std::exit(1);
    }
  }
}

template <class S>
jcalc_bench::Sample sampler(std::shared_ptr<S> s) {
  return jcalc_bench::batch_sampler(kSampleSeconds, [s] { s->fill(); });
}

void paired(benchmark::State& state, const Expression* e) {
  jcalc_bench::PairedRounds rounds({
      {"jcalc", sampler(std::make_shared<JcalcSampling>(*e))},
      {"hand", sampler(std::make_shared<HandSampling>(*e))},
      {"muparserx", sampler(std::make_shared<MuparserxSampling>(*e))},
  });
  jcalc_bench::run_rounds(state, rounds, std::string("sampling 101 points of (") + e->name + ") " + e->jcalc,
                          {{0, 1}, {2, 0}});
}
BENCHMARK_CAPTURE(paired, b, &kDamped)->Iterations(kRounds)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(paired, c, &kWorkbench)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Sampling, the view conversion and the drawing sequence with the raster
// rendered: what entering a plot costs before a display encodes the picture.
void sample_and_draw(benchmark::State& state) {
  auto ws = prepared(kDamped.jcalc);
  jcalc::plot::GraphicsKit kit(7);
  jcalc::plot::PlotState plot;
  jcalc::plot::DrawRequest request;
  request.expression_text = kDamped.jcalc;
  request.argument_letter = 'x';
  request.settings.graph_type = 1;
  for (auto _ : state) {
    jcalc::plot::sample_function(*ws);
    jcalc::plot::convert_views(plot, *ws);
    plot.point_count = ws->point_count;
    const jcalc::plot::DrawStatus status = jcalc::plot::draw_sequence(kit, plot, request);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(kit.composed_frame().pixels.data());
  }
}
BENCHMARK(sample_and_draw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!jcalc_bench::initialize(argc, argv)) return 1;
  assert_agreement();
  jcalc_bench::run_benchmarks();
  std::printf("goals: sampling (c) < 500 us; muparserx/jcalc >= 2 on (b) and (c)\n");
  return 0;
}
