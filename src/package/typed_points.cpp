/*
 * Gathers the numbers of all lines into one flat list, then pairs them up as the points of a
 * curve. Line ends carry no meaning, so an x may end one line and its y start the next. The first
 * fault ends the parse.
 */
#include "package/typed_points.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "expr/expression_workspace.h"
#include "expr/number_text.h"
#include "text/code_page.h"

namespace jcalc::package {

Outcome<PlotCurve> parse_plot_points(std::span<const std::string> lines) {
  std::vector<float> numbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int line_number = static_cast<int>(i) + 1;
    if (const auto comma = line.find(','); comma != std::string_view::npos) {
      return bad_number(line_number, static_cast<int>(comma) + 1);
    }
    int column = 1;
    for (;;) {
      while (column <= static_cast<int>(line.size()) && line[static_cast<std::size_t>(column - 1)] == ' ') {
        ++column;
      }
      if (column > static_cast<int>(line.size())) break;
      const expr::RealRead read = expr::read_real(line, column, expr::ReadVariant::kForm);
      // The test on read.next also keeps the loop moving: a read that consumed nothing would
      // repeat at the same column.
      if (read.status != expr::ReadStatus::kOk || read.next <= column) return bad_number(line_number, column);
      if (const int glued = glued_text_column(line, read.next)) return bad_number(line_number, glued);
      numbers.push_back(read.value);
      column = read.next;
    }
  }
  // Five numbers give 5 / 2 = 2 points; points beyond kSampleCount are dropped without an error.
  const std::size_t points = std::min<std::size_t>(numbers.size() / 2, expr::kSampleCount);
  if (points == 0) return bad_number(1, 1);
  PlotCurve curve;
  curve.argument = 'x';
  curve.label = text::cp("  f(x) ");
  for (std::size_t k = 0; k < points; ++k) {
    curve.abscissa.push_back(expr::ComplexValue{numbers[2 * k], 0.0f});
    curve.ordinate.push_back(expr::ComplexValue{numbers[2 * k + 1], 0.0f});
  }
  return curve;
}

}  // namespace jcalc::package
