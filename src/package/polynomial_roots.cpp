/*
 * Turns one typed line into coefficients and lists already computed roots under that same line.
 * Parsing stops at the first fault and returns its column instead of a partial list.
 */
#include "package/polynomial_roots.h"

#include "expr/number_text.h"
#include "package/numeric/find_roots.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using text::skip_blanks;

}  // namespace

Outcome<std::vector<double>> parse_coefficients(std::string_view line) {
  // Without this test a blank line would give no coefficients and no error.
  if (line.find_first_not_of(' ') == std::string_view::npos) return bad_number(1, 1);
  std::vector<double> coefficients;
  for (int column = skip_blanks(line, 1); column <= static_cast<int>(line.size());) {
    const expr::RealRead read = expr::read_real(line, column, expr::ReadVariant::kForm);
    // A read that does not move past its start counts as an error too; otherwise the loop could
    // repeat at the same column forever.
    if (read.status != expr::ReadStatus::kOk || read.next <= column) return bad_number(1, column);
    if (const int glued = glued_text_column(line, read.next)) return bad_number(1, glued);
    coefficients.push_back(static_cast<double>(read.value));
    column = skip_blanks(line, read.next);
  }
  return coefficients;
}

Report roots_report(std::string_view line, std::span<const expr::ComplexValue> roots, int digits) {
  Report report;
  // {1}: the polynomial's degree.
  report.add_line(text::cp(text::fill(text::tr("   {1}-ās pakāpes polinoma koefficienti un tā saknes"),
                                      {integer_field(static_cast<int>(roots.size()), 0)})));
  report.add_line(line);
  // Roots are numbered from 1, so roots[0] is listed as " p1=".
  for (std::size_t k = 0; k < roots.size(); ++k) {
    report.add_result(" p" + integer_field(static_cast<int>(k) + 1, 0) + "=", roots[k], "", digits, 7);
  }
  return report;
}

}  // namespace jcalc::package
