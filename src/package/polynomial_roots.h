#pragma once
// Polynomial roots: the parser of the one typed line of coefficients (free term
// first), the call of the root finder, and the result listing. The roots of a
// polynomial given by its coefficients are also what the expansion theorem
// needs of its denominator, so the call is shared. Windows, keys and the
// printer are the package frame's.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expr/complex_value.h"
#include "package/core/input_error.h"
#include "package/core/report.h"

namespace jcalc::package {

// The coefficients in the order typed, each read as a single-precision real
// and widened. A blank line is an error at column 1; a character where no
// number starts (a plus sign, a comma) or a malformed number is an error at
// its column. The line number of the errors is 1.
Outcome<std::vector<double>> parse_coefficients(std::string_view line);

// All roots of the polynomial c0 + c1 p + ... in the order the root finder
// delivers them. Exactly-zero highest coefficients are removed first (so
// "1 2 0" is 1 + 2p); a polynomial of degree below 1 after that, one that is
// all zeros, or a failure of the root finder gives "  nevar dabūt saknes !".
Outcome<std::vector<expr::ComplexValue>> polynomial_roots(std::span<const double> coefficients);

// The title with the degree (the number of roots), the typed line, and the
// result lines " pk=" of the roots in mode 7.
Report roots_report(std::string_view line, std::span<const expr::ComplexValue> roots, int digits);

}  // namespace jcalc::package
