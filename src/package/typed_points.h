#pragma once
// The points of menu item 8, " Grafiks ": x and y coordinates typed into the
// four lines the item shares with the harmonic analysis, read one number after
// another across the lines as x1 y1 x2 y2 ..., and made into the curve the
// plot draws (each coordinate a complex value with zero imaginary part, the
// argument letter x, the label "  f(x) "). The editor and the plot are the
// package frame's.

#include <span>
#include <string>

#include "package/core/input_error.h"
#include "package/core/report.h"

namespace jcalc::package {

// A comma anywhere in a line is an error at its line and column; a bad number
// (read-real, form variant) is an error at the line and column where it
// starts; a trailing odd number is ignored. Lines without numbers are passed
// over. No point at all (nothing typed, or one number alone) is an error at
// line 1, column 1: there is nothing to draw.
Outcome<PlotCurve> parse_plot_points(std::span<const std::string> lines);

}  // namespace jcalc::package
