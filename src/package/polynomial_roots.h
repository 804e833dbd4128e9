#pragma once
// Polynomial roots: the parser of the one typed line of coefficients (free term
// first) and the result listing. The call of the root finder, polynomial_roots,
// is numeric/expansion.h's, since the expansion theorem needs the same roots of
// its denominator. Windows, keys and the printer are the package frame's.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expr/complex_value.h"
#include "package/core/input_error.h"
#include "package/core/report.h"
#include "package/numeric/expansion.h"

namespace jcalc::package {

// The coefficients in the order typed, each read as a single-precision real
// and widened. A blank line is an error at column 1; a character where no
// number starts (a plus sign, a comma) or a malformed number is an error at
// its column. The line number of the errors is 1.
Outcome<std::vector<double>> parse_coefficients(std::string_view line);

// The title with the degree (the number of roots), the typed line, and the
// result lines " pk=" of the roots in mode 7.
Report roots_report(std::string_view line, std::span<const expr::ComplexValue> roots, int digits);

}  // namespace jcalc::package
