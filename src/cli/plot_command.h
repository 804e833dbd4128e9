#pragma once
// `jcalc plot EXPRESSION [PLOT-OPTIONS] -o FILE | --table`: the plot the plot
// screen would show, made without a terminal. The expression is checked as the
// editor checks it, the other variables take their --set values (0 otherwise),
// the argument's path is sampled with the plot's own sampling and the picture
// drawn with the plot's own drawing sequence, then written (without the
// crosshair) as PNG, PDF or SVG by FILE's extension; --table writes the value
// table, as it is printed, to standard output. --complex draws the image of the
// path in the complex plane as ALT-F9 does.
//
// The plot options are read by the command line's option reader wherever they
// stand and handed over as given (CommandLine::plot_options); this unit reads
// their values. Defaults are the settings' start values (range -10 to 20, 100
// subdivisions, black background, line thickness 1) except the graph type, 1
// as the settings line shows it.
//
// Messages go to standard error: the screen's own text where the screen shows
// one (a checker message with its column, an evaluation failure, "nevar
// uzzīmēt grafiku !"), a message of our own where the plot form would only
// open again (a bad range, an argument the expression does not use). Exit
// status: 0 done, 1 a failed input or computation, 2 a usage error.

#include <iosfwd>

#include "cli/command_line.h"
#include "shell/startup.h"

namespace jcalc::cli {

int run_plot_command(const CommandLine& line, shell::AdapterKind adapter, std::ostream& out,
                     std::ostream& err);

}  // namespace jcalc::cli
