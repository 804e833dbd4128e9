/*
 * Turns the typed lines and a finished TransientResult into the rows of the listing. The rows go
 * in a fixed order, from the title and the input through the image's coefficients and the initial
 * values to the roots table. One scale factor is chosen from both polynomials before either is
 * written, since scaling only one would change the ratio F1/F2.
 */
#include "package/circuits/transient_report.h"

#include <cfloat>
#include <cmath>

#include "expr/number_text.h"
#include "package/circuits/circuit_text.h"
#include "package/circuits/count_form.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

bool shows_in_single(const Polynomial& p, double factor) {
  for (const double c : p.coefficients()) {
    const double scaled = c * factor;
    if (std::fabs(scaled) > static_cast<double>(FLT_MAX)) return false;
    // An exact zero shows correctly and passes; a nonzero value below FLT_MIN would lose digits or
    // turn into 0 in the cast to float.
    if (scaled != 0.0 && std::fabs(scaled) < static_cast<double>(FLT_MIN)) return false;
  }
  return true;
}

// 1, or the power of two that brings F2's largest coefficient near 1 when a
// coefficient would not show in single precision.
double display_factor(const Polynomial& f1, const Polynomial& f2) {
  if (shows_in_single(f1, 1.0) && shows_in_single(f2, 1.0)) return 1.0;
  const double largest = largest_magnitude(f2);
  // Zero has no usable exponent for ilogb; the negated test also sends a NaN this way.
  if (!(largest > 0.0)) return 1.0;
  // For 1e48, which lies between 2^159 and 2^160, ilogb gives 159, so the factor is 2^-159 and the
  // coefficient shows as about 1.37.
  return std::ldexp(1.0, -std::ilogb(largest));
}

std::string coefficient_line(std::string_view label, const Polynomial& p, double factor, int digits) {
  std::string line(label);
  for (int k = 0; k < p.count(); ++k) {
    if (k > 0) line += ' ';
    line += expr::format_real(static_cast<float>(p[k] * factor), digits).trimmed();
  }
  return line;
}

std::string real_text(float value, int digits) {
  return std::string(expr::format_real(value, digits).trimmed());
}

}  // namespace

Report transient_report(std::span<const std::string> count_lines, std::span<const std::string> branch_lines,
                        const TransientResult& result, int digits) {
  Report report;
  report.add_line(text::cp(text::tr(" Pārejas process ")));
  for (std::size_t i = 0; i < 2 && i < count_lines.size(); ++i)
    report.add_line(shown_count_line(count_lines[i]));
  report.add_line(text::cp(text::tr(" Zaru parametri: no mezgla ...  uz mezglu ... R   L  C")));
  for (const std::string& line : branch_lines) report.add_line(text::trim_right(examined_part(line)));
  report.add_line(text::cp(text::tr(" Skaitītāja un saucēja polinoma koeficienti sākot ar brīvo locekli  ")));
  // The coefficients and initial values use the magnitude of the setting, while the roots table
  // below receives it with its sign.
  const int d = std::abs(digits);
  const double factor = display_factor(result.image.f1, result.image.f2);
  report.add_line(coefficient_line("F1(p)=", result.image.f1, factor, d));
  report.add_line(coefficient_line("F2(p)=", result.image.f2, factor, d));
  const std::string k = integer_field(result.kc, 0);
  report.add_line("   i" + k + "(0)=" + real_text(result.i0, d) + "   i" + k +
                  "'(0)=" + real_text(result.di0, d));
  add_roots_table(report, result.time.expansion, digits);
  return report;
}

}  // namespace jcalc::package::circuits
