/*
 * Reads an augmented matrix typed one equation per line, solves it and lists the unknowns. The
 * number of lines fixes the size n, so parse_system demands exactly n + 1 values on each line and
 * returns at the first error. solve_typed_system takes the parsed system and turns solver failures
 * into program messages; linear_report prints the typed lines followed by the solution.
 */
#include "package/linear_systems.h"

#include <cmath>
#include <string_view>

#include "expr/number_text.h"
#include "package/numeric/solve_system.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using text::skip_blanks;

}  // namespace

Outcome<TypedSystem> parse_system(std::span<const std::string> lines) {
  if (lines.empty() || lines.size() > static_cast<std::size_t>(kMaxEquations)) {
    return program_message(kBadCount);
  }
  TypedSystem system;
  system.n = static_cast<int>(lines.size());
  const int n = system.n;
  for (int i = 1; i <= n; ++i) {
    const std::string_view line = lines[static_cast<std::size_t>(i - 1)];
    const int line_number = i;
    // The blank and comma tests cover the whole line before any value is read, so they take
    // precedence over a bad value.
    if (line.find_first_not_of(' ') == std::string_view::npos) return bad_number(line_number, 1);
    if (const auto comma = line.find(','); comma != std::string_view::npos) {
      return bad_number(line_number, static_cast<int>(comma) + 1);
    }
    int column = 1;
    for (int j = 1; j <= n + 1; ++j) {
      const int start = skip_blanks(line, column);
      // Reports column, just past the previous value, and not start. With two equations, the line
      // "1 2" lacks its third value and the error stands at column 4.
      if (start > static_cast<int>(line.size())) return bad_number(line_number, column);
      const expr::ComplexRead read = expr::read_complex_number(line, start);
      if (read.status != expr::ReadStatus::kOk || read.next <= start) return bad_number(line_number, start);
      if (const int glued = glued_text_column(line, read.next)) return bad_number(line_number, glued);
      if (j <= n) {
        system.a[numeric::matrix_index(i, j, n)] = read.value;
      } else {
        system.b[static_cast<std::size_t>(i - 1)] = read.value;
      }
      column = read.next;
    }
    if (const int extra = trailing_text_column(line, column)) return bad_number(line_number, extra);
  }
  return system;
}

Outcome<std::vector<expr::ComplexValue>> solve_typed_system(const TypedSystem& system) {
  // The solver works in place and leaves the solution in b, so it gets a copy and the caller's
  // system stays as typed.
  TypedSystem work = system;
  const numeric::SolveReport solved = numeric::solve_system(work.a, work.b, work.n);
  if (solved.status == numeric::SolveStatus::kInvalidSize) return program_message(kBadCount);
  if (solved.status != numeric::SolveStatus::kSuccess) return program_message(kNoSolution);
  // Only the first n entries belong to this system; b is sized for the largest one.
  std::vector<expr::ComplexValue> solution(work.b.begin(), work.b.begin() + work.n);
  for (const expr::ComplexValue x : solution) {
    // Elimination of huge coefficients can leave the float range on the way.
    if (!std::isfinite(x.re) || !std::isfinite(x.im)) return arithmetic_failure(expr::operation::kTimes);
  }
  return solution;
}

Report linear_report(std::span<const std::string> lines, std::span<const expr::ComplexValue> solution,
                     int digits) {
  Report report;
  report.add_line(text::cp(text::fill(text::tr("   {1} vienādojumu sistēmas matrica un tās atrisinājums"),
                                      {integer_field(static_cast<int>(lines.size()), 0)})));
  for (const std::string& line : lines) report.add_line(line);
  for (std::size_t i = 0; i < solution.size(); ++i) {
    report.add_result(" x" + integer_field(static_cast<int>(i) + 1, 0) + "=", solution[i], "", digits, 7);
  }
  return report;
}

}  // namespace jcalc::package
