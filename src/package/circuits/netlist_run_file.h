#pragma once
// `jcalc run steady` on a netlist (netlist_reader.h): the netlist read,
// solved at each frequency of its analysis, and given back as the listing
// (one frequency) or the sweep table (more), with what the options ask for
// beside it. Text in, results out; the command line writes the files.

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "package/circuits/circuit_run_file.h"
#include "package/circuits/netlist.h"
#include "package/circuits/netlist_listing.h"
#include "package/core/report.h"

namespace jcalc::package::circuits {

struct NetlistRunOptions {
  std::string load;  // --load NAME; "" takes the netlist's "*jcalc load = NAME"
  int digits = 4;
};

struct NetlistRun {
  Netlist netlist;
  Report report;     // the listing (one frequency), or the sweep table
  SweepTable table;  // the table of the printed quantities, one row per frequency
};

// A fault of the circuit as a whole comes back with file_line 0.
using NetlistRunResult = std::variant<NetlistRun, RunFileFailure>;

NetlistRunResult run_steady_netlist(std::span<const RunFileLine> lines, const NetlistRunOptions& options);

}  // namespace jcalc::package::circuits
