#pragma once
// Linear equation systems: the parser of the typed augmented matrix (one
// equation per line, n coefficients and the right-hand side, real or complex
// form numbers), the solution by the complex linear solver, and the result
// listing. The count prompt, windows and printer are the package frame's.

#include <span>
#include <string>
#include <vector>

#include "expr/complex_value.h"
#include "package/core/input_error.h"
#include "package/core/report.h"
#include "package/numeric/solve_system.h"

namespace jcalc::package {

inline constexpr int kMaxEquations = numeric::kMaxEquations;  // the text buffer's and the matrix's rows

struct TypedSystem {
  int n = 0;
  numeric::SystemMatrix a{};  // n x n, column after column (numeric::matrix_index)
  numeric::SystemVector b{};  // the right-hand sides
};

// Line i holds the coefficients of x1 .. xn and the right-hand side of equation
// i, n being the number of lines (1 to 20). A blank line is an error at its
// column 1, a comma at its column, a missing value at the column where the scan
// ran past the last one, a bad value where it starts, a character glued to a
// value (anything but a blank or a sign starting the next value) at its column,
// and text after the (n + 1)-th value where it starts. A real value followed,
// after blanks only, by a value that starts with "j", "-j", "+j" or "<" is one
// complex value.
Outcome<TypedSystem> parse_system(std::span<const std::string> lines);

// x1 .. xn, or "  vienādojumu sistēmai nav atrisinājuma !" when the solver finds
// the system singular; a solution beyond single precision is an arithmetic
// failure.
Outcome<std::vector<expr::ComplexValue>> solve_typed_system(const TypedSystem& system);

// Title, the typed lines, and the result lines " xi=" of the solution in mode 7.
Report linear_report(std::span<const std::string> lines, std::span<const expr::ComplexValue> solution,
                     int digits);

}  // namespace jcalc::package
