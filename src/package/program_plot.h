#pragma once
// A package program's plot: its own points drawn with the function plot's
// draw-plot. The function plot's data live in the current expression's
// workspace (the points, their number, the argument and the text the plot's
// title is made of); a program's plot puts its curve there - the points as
// complex values, its label as the text, its argument letter - draws it with
// both axis views 5 (the real part, no name), and gives the workspace back as
// it was on every way out: after ESC, after a failure while drawing, and when
// the key source ends or the system is ended on the plot screen. The plot
// screen has the context's curve and segment stores and its printer, so the
// keys that keep, show and add curves, the value table's printed copy and
// graph printing work as on F9's plot screen.

#include "package/core/report.h"
#include "package/package_context.h"
#include "plot/plot_screen.h"

namespace jcalc::package {

// Draws the curve and runs the plot screen until ESC. A failure while drawing
// is shown in the message box. The workspace is the same afterwards.
plot::PlotResult plot_program_curve(PackageContext& context, const PlotCurve& curve);

}  // namespace jcalc::package
