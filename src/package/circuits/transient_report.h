#pragma once
// The transient program's report as data: the title " Pārejas process ", the
// two count lines, the header and the branch lines as typed, the title of
// the image's coefficients, the lines "F1(p)=" and "F2(p)=" with the
// coefficients free term first (the general format under the digits
// setting, one blank between), the line of i(0) and i'(0), and the roots and
// coefficients table of the expansion (the expansion theorem's, from
// numeric/expansion.h). The caller adds the end-time line (add_tmax_line)
// once the end time is known.
//
// The coefficients are shown in single precision. A circuit of small
// capacitances gives coefficients beyond its range (nine branches of 1 µF
// make 1e48): then F1 and F2 are both shown divided by the same power of two
// that brings F2's largest coefficient near 1, which leaves the image as it is.

#include <span>
#include <string>

#include "package/circuits/transient_actions.h"
#include "package/core/report.h"
#include "package/numeric/expansion.h"

namespace jcalc::package::circuits {

// count_lines: the two count-form lines as typed (their first 25 characters
// are listed); branch_lines: the editor lines with their prefixes.
Report transient_report(std::span<const std::string> count_lines, std::span<const std::string> branch_lines,
                        const TransientResult& result, int digits);

}  // namespace jcalc::package::circuits
