#pragma once
// The expansion theorem: the time function of an operator image
// F(p) = F1(p)/F2(p) given by the real coefficients of F1 and F2 (free term
// first), f(t) = sum over the roots pk of F2 of F1(pk)/F2'(pk) * e^(pk t).
// This unit parses the two typed lines and lists them with the roots and
// coefficients; finding those, the default end time and the samples of f(t)
// are numeric/expansion.h's, which the transient program shares with its own
// polynomials, start time and delay. Prompts, windows and printer are the
// package frame's.

#include <span>
#include <string>
#include <vector>

#include "package/core/input_error.h"
#include "package/core/report.h"
#include "package/numeric/expansion.h"

namespace jcalc::package {

inline constexpr int kImageFirstColumn = 7;  // after the labels "F1(p)=" and "F2(p)="

// The two editor lines, labels included. Numbers are read from column 7; a bad
// number is an error whose cursor stands on its column and whose message shows
// the column counted from the first editable column (the column minus 6).
Outcome<ImageCoefficients> parse_image(std::span<const std::string> lines);

// Title, the two typed lines, header, and one row per root: " pk = " and the
// root in mode 5, then from column 33 the coefficient in mode 7 after a blank.
Report expansion_listing(std::span<const std::string> lines, const Expansion& expansion, int digits);

}  // namespace jcalc::package
