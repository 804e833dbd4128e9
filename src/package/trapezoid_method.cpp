/*
 * Turns typed lines of three numbers into trapezoids, sums their shares of f(t) over a fixed grid
 * of times, and lays the points out as a table and a curve. Parsing stops at the first fault and
 * returns its line and column, so the evaluation works on complete triples. Products and sums pass
 * through one ArithmeticGuard, whose failure is looked at once, after the loops. The listing
 * echoes the typed text, not the parsed values.
 */
#include "package/trapezoid_method.h"

#include <cmath>
#include <string_view>

#include "expr/number_text.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using expr::ComplexValue;

constexpr int kPairsPerRow = 3;
constexpr int kPairWidth = 25;  // 24 characters and a blank
// The grid has 51 points, so the last one lies 50 steps from 0: 50 * 0.02 = 1 times tmax, up to
// rounding.
constexpr float kStepFactor = 0.02f;

using text::skip_blanks;

float single(double v) { return static_cast<float>(v); }

// sin(x)/x in single precision, with its limit 1 at x = 0.
float sinc(float x) {
  // Without this branch 0/0 would give NaN.
  if (x == 0.0f) return 1.0f;
  // The sine is rounded to float before the division; joining the two steps could change the last
  // digits.
  const float s = single(std::sin(static_cast<double>(x)));
  return single(static_cast<double>(s) / static_cast<double>(x));
}

}  // namespace

float two_over_pi() { return single(2.0 / std::acos(-1.0)); }

Outcome<std::vector<Trapezoid>> parse_trapezoids(std::span<const std::string> lines) {
  if (lines.empty() || lines.size() > static_cast<std::size_t>(kMaxTrapezoids)) {
    return program_message(kBadCount);
  }
  std::vector<Trapezoid> result;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const int line_number = static_cast<int>(index) + 1;
    if (line.find_first_not_of(' ') == std::string_view::npos) return bad_number(line_number, 1);
    // Looked for before any number is read, so "1 x,2" reports the comma at column 4 and not the x
    // at column 3.
    if (const auto comma = line.find(','); comma != std::string_view::npos) {
      return bad_number(line_number, static_cast<int>(comma) + 1);
    }
    std::array<float, 3> values{};
    int column = 1;
    for (float& value : values) {
      // Kept from before the blanks are skipped, so a missing number is reported where the
      // previous one ended and not past trailing blanks.
      const int after_previous = column;
      column = skip_blanks(line, column);
      if (column > static_cast<int>(line.size())) return bad_number(line_number, after_previous);
      const expr::RealRead read = expr::read_real(line, column, expr::ReadVariant::kForm);
      if (read.status != expr::ReadStatus::kOk || read.next <= column) {
        return bad_number(line_number, column);
      }
      if (const int glued = glued_text_column(line, read.next)) return bad_number(line_number, glued);
      value = read.value;
      column = read.next;
    }
    if (const int extra = trailing_text_column(line, column)) return bad_number(line_number, extra);
    result.push_back(Trapezoid{values[0], values[1], values[2]});
  }
  return result;
}

Report trapezoid_listing(std::span<const std::string> lines) {
  Report report;
  report.add_line(text::cp(text::fill(text::tr("   {1}  trapeču parametri  g0  w0  dw0"),
                                      {integer_field(static_cast<int>(lines.size()), 0)})));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    report.add_line(integer_field(static_cast<int>(i) + 1, 0) + "  " + lines[i]);
  }
  return report;
}

Outcome<TimeFunction> trapezoid_points(std::span<const Trapezoid> trapezoids, float tmax) {
  ArithmeticGuard guard;
  const double factor = static_cast<double>(two_over_pi());
  const float dt =
      guard.store(static_cast<double>(kStepFactor) * static_cast<double>(tmax), expr::operation::kTimes);
  TimeFunction points{};
  float t = 0.0f;
  for (TimePoint& point : points) {
    float sum = 0.0f;
    for (const Trapezoid& z : trapezoids) {
      const float area =
          guard.store(static_cast<double>(z.g0) * static_cast<double>(z.w0), expr::operation::kTimes);
      // At t = 0 both sinc factors are 1, so the area alone is added. With tmax = 0 the step is 0
      // too, and all points repeat f(0).
      if (t == 0.0f) {
        sum = guard.store(static_cast<double>(sum) + static_cast<double>(area), expr::operation::kPlus);
        continue;
      }
      const float b =
          guard.store(static_cast<double>(z.w0) * static_cast<double>(t), expr::operation::kTimes);
      const float a =
          guard.store(static_cast<double>(z.dw0) * static_cast<double>(t), expr::operation::kTimes);
      const float term =
          guard.store(static_cast<double>(area) * static_cast<double>(sinc(b)) * static_cast<double>(sinc(a)),
                      expr::operation::kTimes);
      sum = guard.store(static_cast<double>(sum) + static_cast<double>(term), expr::operation::kPlus);
    }
    point.t = t;
    point.f = guard.store(factor * static_cast<double>(sum), expr::operation::kTimes);
    // Adding dt each time carries rounding errors along, so the last t can differ slightly from
    // tmax. The final pass also computes a time that no point uses, still through the guard.
    t = guard.store(static_cast<double>(t) + static_cast<double>(dt), expr::operation::kPlus);
  }
  if (guard.failed()) return guard.error();
  return points;
}

void add_trapezoid_table(Report& report, const TimeFunction& points) {
  report.add_line("     t         f(t)           t         f(t)           t         f(t)");
  std::string row;
  int in_row = 0;
  PlotCurve curve;
  curve.argument = 't';
  curve.label = text::cp(" f(t) ");
  for (const TimePoint& point : points) {
    // Pads the row to the next pair's start, at offset 0, 25 or 50; resize would also cut a pair
    // that ran past its 25 characters.
    row.resize(static_cast<std::size_t>(in_row * kPairWidth), ' ');
    row += general_field(point.t, 12, 4) + general_field(point.f, 12, 4);
    if (++in_row == kPairsPerRow) {
      report.add_line(row);
      row.clear();
      in_row = 0;
    }
    curve.abscissa.push_back(ComplexValue{point.t, 0.0f});
    curve.ordinate.push_back(ComplexValue{point.f, 0.0f});
  }
  // 51 points fill 17 rows exactly; this writes a short last row if the point count stops being a
  // multiple of three.
  if (in_row > 0) report.add_line(row);
  report.add_plot(std::move(curve));
}

}  // namespace jcalc::package
