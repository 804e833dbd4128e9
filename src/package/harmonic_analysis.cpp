/*
 * Reads the ordinates of one period, splits them into a mean and harmonics, and builds the printed
 * listing with a curve summed back from those harmonics. parse_samples feeds analyse_harmonics,
 * which picks its summing method by the parity of the sample count and then calls rebuilt_curve;
 * harmonic_report only formats the result. The sums and the curve share one ArithmeticGuard, so a
 * failure in either makes the whole analysis return an error. Intermediate values are rounded to
 * float at fixed places, so reordering or merging the expressions can change the printed digits.
 */
#include "package/harmonic_analysis.h"

#include <cmath>
#include <string_view>

#include "expr/number_text.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using expr::ComplexValue;

// Rows written before the first pause, and the period of the later pauses.
constexpr int kFirstPause = 10;
constexpr int kPausePeriod = 27;
// A harmonic is listed when 50 times its amplitude is not below the first's.
constexpr double kAmplitudeRatio = 50.0;

using text::skip_blanks;

// Marks the places where a double result is cut to single precision; widening it again afterwards
// does not bring the lost digits back.
float single(double v) { return static_cast<float>(v); }

// The curve a0 + sum of the harmonics 1 .. n - 1 at the points 0 .. m.
PlotCurve rebuilt_curve(const HarmonicAnalysis& analysis, ArithmeticGuard& guard) {
  PlotCurve curve;
  curve.argument = 'x';
  curve.label = text::cp("  f(x) ");
  const int m = analysis.m;
  if (m < 1 || analysis.r.empty()) return curve;
  const float two_pi = single(2.0 * std::acos(-1.0));
  const double a0 = static_cast<double>(analysis.r[0].re);
  // One point more than there are samples: point m lies a full period after point 0, which closes
  // the curve.
  for (int i = 1; i <= m + 1; ++i) {
    float y = single(a0);
    for (int k = 2; k <= analysis.n; ++k) {
      const ComplexValue rk = analysis.r[static_cast<std::size_t>(k - 1)];
      // Harmonic k - 1 at point i - 1. With m = 4, k = 2 and i = 2 the angle is 2 pi / 4, a
      // quarter of the period.
      const float angle = single(static_cast<double>((k - 1) * (i - 1)) * static_cast<double>(two_pi) / m);
      // The real part goes with the sine and the imaginary part with the cosine, matching the (b,
      // a) order in which analyse_harmonics stores each pair.
      const double term =
          static_cast<double>(rk.re) * static_cast<double>(single(std::sin(static_cast<double>(angle)))) +
          static_cast<double>(rk.im) * static_cast<double>(single(std::cos(static_cast<double>(angle))));
      y = guard.store(static_cast<double>(y) + term, expr::operation::kPlus);
    }
    curve.abscissa.push_back(ComplexValue{static_cast<float>(i - 1), 0.0f});
    curve.ordinate.push_back(ComplexValue{y, 0.0f});
  }
  return curve;
}

}  // namespace

Outcome<std::vector<float>> parse_samples(std::span<const std::string> lines) {
  std::vector<float> samples;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    // Counted from the index, so skipped blank lines still move the number on and errors point at
    // the line as typed.
    const int line_number = static_cast<int>(index) + 1;
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    // The whole line is searched before any number is read, so a comma is reported even when a bad
    // number stands to its left.
    if (const auto comma = line.find(','); comma != std::string_view::npos) {
      return bad_number(line_number, static_cast<int>(comma) + 1);
    }
    int column = skip_blanks(line, 1);
    while (column <= static_cast<int>(line.size())) {
      const expr::RealRead read = expr::read_real(line, column, expr::ReadVariant::kForm);
      if (read.status != expr::ReadStatus::kOk || read.next <= column) {
        return bad_number(line_number, column);
      }
      if (const int glued = glued_text_column(line, read.next)) return bad_number(line_number, glued);
      // Tested before storing: the 100th number is accepted and the 101st is reported at the
      // column where it starts.
      if (static_cast<int>(samples.size()) == kMaxSamples) return bad_number(line_number, column);
      samples.push_back(read.value);
      column = skip_blanks(line, read.next);
    }
  }
  if (samples.empty()) return program_message(kNoHarmonics);
  return samples;
}

Outcome<HarmonicAnalysis> analyse_harmonics(std::span<const float> samples) {
  const int m = static_cast<int>(samples.size());
  if (m < 1) return program_message(kNoHarmonics);
  HarmonicAnalysis result;
  result.m = m;
  // 8 samples give 4 pairs, 7 give 3, and a single sample gives 0.
  const int harmonics = m % 2 == 0 ? m / 2 : (m - 1) / 2;
  result.n = harmonics;
  ArithmeticGuard guard;
  auto f = [&](int i) { return static_cast<double>(samples[static_cast<std::size_t>(i - 1)]); };
  // a(h), b(h) for h = 0 .. harmonics (the odd case computes one more than it lists).
  std::vector<float> a(static_cast<std::size_t>(harmonics) + 1, 0.0f);
  std::vector<float> b(static_cast<std::size_t>(harmonics) + 1, 0.0f);

  if (m % 2 == 0) {
    // Direct sums over the samples with the step of the period's angle.
    const float pi = single(std::acos(-1.0));
    // Since harmonics is m / 2 here, this equals 2 pi / m: for 8 samples, pi / 4. An even m is at
    // least 2, so the divisor is not zero.
    const float delta = single(static_cast<double>(pi) / harmonics);
    // Stops before h = harmonics, so the last entry of a and b stays 0; the result pairs below do
    // not read it.
    for (int h = 0; h < harmonics; ++h) {
      float sum_a = 0.0f;
      float sum_b = 0.0f;
      for (int i = 1; i <= m; ++i) {
        const float angle = single(static_cast<double>(h * (i - 1)) * static_cast<double>(delta));
        const double c = static_cast<double>(single(std::cos(static_cast<double>(angle))));
        const double s = static_cast<double>(single(std::sin(static_cast<double>(angle))));
        sum_a = guard.store(static_cast<double>(sum_a) + f(i) * c, expr::operation::kPlus);
        sum_b = guard.store(static_cast<double>(sum_b) + f(i) * s, expr::operation::kPlus);
      }
      a[static_cast<std::size_t>(h)] = single(static_cast<double>(sum_a) / harmonics);
      b[static_cast<std::size_t>(h)] = single(static_cast<double>(sum_b) / harmonics);
    }
    // Dividing by m / 2 doubles the mean. Samples 1 and 3 give the sum 4, then 4 / 1 = 4, and
    // halving yields 2.
    a[0] = single(static_cast<double>(a[0]) / 2.0);
  } else {
    // The recursive evaluation of the sums (one rotation per harmonic).
    const float coef = single(2.0 / (2.0 * harmonics + 1.0));
    const float angle = single(static_cast<double>(kOddPi) * static_cast<double>(coef));
    const float s1 = single(std::sin(static_cast<double>(angle)));
    const float c1 = single(std::cos(static_cast<double>(angle)));
    float c = 1.0f;
    float s = 0.0f;
    const double f0 = f(1);
    // c and s hold the cosine and sine of h times the base angle. The inner loop runs from the
    // last sample down to the second, after which f0 + c * u1 - u2 is the cosine sum and s * u1
    // the sine sum, without a sine or cosine call per sample. With one sample the inner loop is
    // skipped and a[0] becomes 2 * f0, halved below to f0.
    for (int h = 0; h <= harmonics; ++h) {
      float u1 = 0.0f;
      float u2 = 0.0f;
      for (int i = m; i >= 2; --i) {
        const float u0 = guard.store(
            f(i) + 2.0 * static_cast<double>(c) * static_cast<double>(u1) - static_cast<double>(u2),
            expr::operation::kPlus);
        u2 = u1;
        u1 = u0;
      }
      a[static_cast<std::size_t>(h)] =
          guard.store(static_cast<double>(coef) *
                          (f0 + static_cast<double>(c) * static_cast<double>(u1) - static_cast<double>(u2)),
                      expr::operation::kTimes);
      b[static_cast<std::size_t>(h)] =
          guard.store(static_cast<double>(coef) * static_cast<double>(s) * static_cast<double>(u1),
                      expr::operation::kTimes);
      // Rotates (c, s) by the base angle for the next harmonic. q holds the new cosine back
      // because the sine on the next line still needs the old one.
      const float q = single(static_cast<double>(c1) * c - static_cast<double>(s1) * s);
      s = single(static_cast<double>(c1) * s + static_cast<double>(s1) * c);
      c = q;
    }
    a[0] = single(static_cast<double>(a[0]) * 0.5);
  }
  // R1 is formed even when no harmonic is listed (one sample): the curve needs it.
  result.r.reserve(static_cast<std::size_t>(harmonics > 1 ? harmonics : 1));
  for (int k = 1; k <= harmonics || k == 1; ++k) {
    const auto index = static_cast<std::size_t>(k - 1);
    result.r.push_back(k == 1 ? ComplexValue{a[0], 0.0f} : ComplexValue{b[index], a[index]});
  }
  result.curve = rebuilt_curve(result, guard);
  // Asked once, after both the sums and the curve have gone through the guard.
  if (guard.failed()) return guard.error();
  return result;
}

Outcome<HarmonicAnalysis> analyse_harmonics(std::span<const std::string> lines) {
  Outcome<std::vector<float>> samples = parse_samples(lines);
  if (!samples.ok()) return samples.error();
  return analyse_harmonics(std::span<const float>(samples.value()));
}

Report harmonic_report(std::span<const std::string> lines, const HarmonicAnalysis& analysis, int digits) {
  Report report;
  report.add_line(
      text::cp(text::fill(text::tr("   {1}  daļās sadalītas līknes oordinatas un iegūtās harmonikas"),
                          {integer_field(analysis.m, 0)})));
  for (const std::string& line : lines) report.add_line(line);
  report.add_line(text::cp("   k       Bk            Ck              Ak           PSIk "));

  // Stays 0 when only the mean is present, and then no row can fall below the threshold.
  const float first_amplitude = analysis.r.size() >= 2 ? expr::rectangular_to_polar(analysis.r[1]).re : 0.0f;
  int written = 0;
  int next_pause = kFirstPause;
  for (int k = 1; k <= analysis.n && k <= static_cast<int>(analysis.r.size()); ++k) {
    const ComplexValue rk = analysis.r[static_cast<std::size_t>(k - 1)];
    const ComplexValue polar = expr::rectangular_to_polar(rk);
    // With a first amplitude of 10, an amplitude of 0.19 gives 9.5 and is left out, while 0.3
    // gives 15 and is listed. The printed number remains k - 1, so gaps show in the numbering.
    if (k > 2 && kAmplitudeRatio * static_cast<double>(polar.re) < static_cast<double>(first_amplitude)) {
      continue;
    }
    report.add_line(integer_field(k - 1, 4) + general_field(rk.re, 15, digits) +
                    general_field(rk.im, 15, digits) + general_field(polar.re, 15, digits) +
                    fixed_field(static_cast<double>(polar.im), 9, 2));
    ++written;
    if (written == next_pause) {
      report.add_pause(text::cp(text::tr(" Lai turpinātu nospiežiet jebkuru taustiņu !")));
      // Integer division puts later pauses on multiples of 27 counted from the first row: after 10
      // rows (0 + 1) * 27 = 27, after 27 rows 54. Omitted harmonics do not count.
      next_pause = (written / kPausePeriod + 1) * kPausePeriod;
    }
  }
  report.add_plot(analysis.curve);
  return report;
}

}  // namespace jcalc::package
