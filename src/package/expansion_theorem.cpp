/*
 * Turns two typed lines into the coefficient lists of a fraction of polynomials, and prints those
 * lines above the roots table. parse_image reads the numerator from the first line and the
 * denominator from the second, and stops at the first error. expansion_listing formats a finished
 * expansion and does no computing.
 */
#include "package/expansion_theorem.h"

#include <string_view>

#include "expr/number_text.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using text::skip_blanks;

// Reads the coefficients of one labelled line from column 7.
Outcome<std::vector<double>> parse_image_line(std::string_view line, int line_number) {
  std::vector<double> values;
  for (int column = skip_blanks(line, kImageFirstColumn); column <= static_cast<int>(line.size());) {
    const expr::RealRead read = expr::read_real(line, column, expr::ReadVariant::kForm);
    if (read.status != expr::ReadStatus::kOk || read.next <= column) {
      // The column is passed twice: as it stands in the line, and counted from the first editable
      // column, so a fault in column 9 is shown as 9 - 6 = 3.
      return bad_number(line_number, column, column - (kImageFirstColumn - 1));
    }
    if (const int glued = glued_text_column(line, read.next)) {
      return bad_number(line_number, glued, glued - (kImageFirstColumn - 1));
    }
    values.push_back(static_cast<double>(read.value));
    column = skip_blanks(line, read.next);
  }
  return values;
}

}  // namespace

Outcome<ImageCoefficients> parse_image(std::span<const std::string> lines) {
  ImageCoefficients image;
  for (std::size_t index = 0; index < 2; ++index) {
    // An absent line is parsed as empty text, so the span is never indexed past its end.
    const std::string_view line = index < lines.size() ? std::string_view(lines[index]) : std::string_view();
    Outcome<std::vector<double>> values = parse_image_line(line, static_cast<int>(index) + 1);
    if (!values.ok()) return values.error();
    (index == 0 ? image.numerator : image.denominator) = std::move(values.value());
  }
  return image;
}

Report expansion_listing(std::span<const std::string> lines, const Expansion& expansion, int digits) {
  Report report;
  report.add_line(text::cp(text::tr(" Skaitītāja un saucēja polinoma koeficienti sākot ar brīvo locekli  ")));
  for (const std::string& line : lines) report.add_line(line);
  add_roots_table(report, expansion, digits);
  return report;
}

}  // namespace jcalc::package
