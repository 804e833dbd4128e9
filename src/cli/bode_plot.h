#pragma once
// The Bode plot of a swept netlist, written as a picture (PNG, PDF or SVG by
// the file's extension) with the graphics kit: the magnitude in dB above, the
// phase in degrees below, both against the frequency on a logarithmic axis
// with a tick and a grid line at every decade, one curve per printed
// quantity in its own colour with its name in the legend. A frequency of 0
// has no place on the axis and is left out.

#include <iosfwd>
#include <string>

#include "package/circuits/netlist_listing.h"

namespace jcalc::cli {

// 0 when written; 1 (with a message on err) when the sweep has fewer than
// two frequencies above 0, or the file cannot be written.
int write_bode_plot(const package::circuits::SweepTable& table, const std::string& file, int graphics_code,
                    std::ostream& err);

}  // namespace jcalc::cli
