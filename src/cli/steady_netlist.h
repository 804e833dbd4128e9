#pragma once
// `jcalc run steady FILE` with a netlist or the netlist options: a netlist
// (by FILE's extension .cir, .net, .sp, .spice, or --netlist) is read,
// solved and listed (package/circuits/netlist_run_file.h), its sweep table
// written as CSV with --csv, its plots with --plot (the load current at one
// frequency, a Bode plot over a sweep); --to-netlist writes the input,
// branch lines or netlist, as a netlist for the circuit simulator.
// Failures go to standard error as FILE:LINE: MESSAGE, or FILE: MESSAGE for a
// fault of the circuit as a whole.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/command_line.h"

namespace jcalc::cli {

// Whether the steady program takes this path rather than the branch lines alone.
bool takes_netlist_path(const std::optional<std::string>& file, const SteadyOptions& options);

struct SteadyRun {
  std::optional<std::string> file;  // standard input when absent
  SteadyOptions options;
  std::optional<std::string> plot;  // --plot FILE
  int graphics_code = 0;
  int digits = 4;
  ProgramPictures pictures;  // --size and --screen of the program plots
};

// The exit status: 0 success, 1 a failed input, computation or file.
int run_steady(const SteadyRun& run, std::ostream& out, std::ostream& err);

}  // namespace jcalc::cli
