/*
 * Runs a netlist from text lines to a report: reads it, solves it at each frequency of its
 * analysis and lays out the result. A single frequency gives the full listing, with the load's
 * two-terminal network when a load is named; several give the title and the sweep table. The table
 * is built in both cases. The first fault from any stage ends the run, and those found after
 * reading carry no line of the file.
 */
#include "package/circuits/netlist_run_file.h"

#include "package/circuits/netlist_analysis.h"
#include "package/circuits/netlist_reader.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

std::string lowered(std::string s) {
  for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return s;
}

RunFileFailure circuit_fault(std::string message) { return RunFileFailure{kNoFileLine, std::move(message)}; }

}  // namespace

NetlistRunResult run_steady_netlist(std::span<const RunFileLine> lines, const NetlistRunOptions& options) {
  NetlistRead read = read_netlist(lines);
  if (auto* f = std::get_if<RunFileFailure>(&read)) return *f;
  NetlistRun run;
  run.netlist = std::move(std::get<Netlist>(read));
  const Netlist& netlist = run.netlist;

  const std::vector<double> frequencies = analysis_frequencies(netlist);
  if (frequencies.empty()) return circuit_fault(".ac gives no frequency");
  // A load in the options wins over the one in the netlist, which the reader has already lowered.
  const std::string load_name = options.load.empty() ? netlist.load : lowered(options.load);
  // -1 stands for no load, since 0 is the index of the first element.
  int load = -1;
  if (!load_name.empty()) {
    for (std::size_t k = 0; k < netlist.elements.size(); ++k) {
      if (lowered(netlist.elements[k].name) == load_name) load = static_cast<int>(k);
    }
    if (load < 0) return circuit_fault("the load " + load_name + " is no element of the netlist");
    if (frequencies.size() > 1) {
      return circuit_fault("a load's two-terminal network is worked out at one frequency, not over a sweep");
    }
  }

  // Each point goes into the table as it is solved; only a single one is kept.
  SweepTableBuilder builder(netlist);
  std::optional<NetlistSolution> single;
  NetlistSolver solver(netlist);
  for (const double f : frequencies) {
    auto solved = solver.solve(f);
    if (auto* fault = std::get_if<NetlistFault>(&solved)) return circuit_fault(fault->message);
    // The table takes its row before the solution is moved into single, as the move may leave
    // solved without its contents.
    builder.add(std::get<NetlistSolution>(solved));
    if (frequencies.size() == 1) single = std::move(std::get<NetlistSolution>(solved));
  }
  Outcome<SweepTable> table = builder.take();
  if (!table.ok()) return circuit_fault(text::utf8(table.error().message));
  run.table = std::move(table.value());

  // Decided by the number of frequencies, not by the kind of analysis, so an .ac with one point
  // gets the listing as well.
  if (single) {
    std::optional<TwoTerminalNetwork> network;
    if (load >= 0) {
      auto made = two_terminal_network(netlist, load, frequencies.front(), *single);
      if (auto* fault = std::get_if<NetlistFault>(&made)) return circuit_fault(fault->message);
      network = std::get<TwoTerminalNetwork>(made);
    }
    Outcome<Report> listing = netlist_listing(netlist, *single, load, network, options.digits);
    if (!listing.ok()) return circuit_fault(text::utf8(listing.error().message));
    run.report = std::move(listing.value());
    return run;
  }
  run.report.add_line(text::cp(" " + netlist.title));
  add_sweep_table(run.report, run.table, options.digits);
  return run;
}

}  // namespace jcalc::package::circuits
