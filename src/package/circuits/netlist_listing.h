#pragma once
// What a solved netlist shows. At one frequency: the steady-state listing
// with its nodes and elements labelled by name (" F2(out)=", " I3(R1)="):
// the node potentials, the currents and voltages of the branches (R, L, C and
// voltage sources, numbered in netlist order), the powers of the impedances
// (Sz = U conj I), of the voltage sources (Se = E conj I) and of the current
// sources (Sj = (V(n-) - V(n+)) conj J, numbered apart), the power balance
// (the sum of Sz) and the two-terminal network of a load. Over a sweep: a
// table with one row per frequency of the quantities .print ac names (or vm
// and vp of every node), as text under the digits setting and as CSV, and
// the complex quantities behind them for a Bode plot. Values are single
// precision, rounded from the double-precision solution.

#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "package/circuits/netlist.h"
#include "package/circuits/netlist_analysis.h"
#include "package/core/input_error.h"
#include "package/core/report.h"

namespace jcalc::package::circuits {

// load: the index of the load element, or -1; network: its two-terminal
// network when there is a load. The report carries the load-current plot when
// the network has one.
Outcome<Report> netlist_listing(const Netlist& netlist, const NetlistSolution& solution, int load,
                                const std::optional<TwoTerminalNetwork>& network, int digits);

struct BodeSeries {
  std::string label;                        // "v(out)", "i(r1)"
  std::vector<std::complex<float>> values;  // one per frequency
};

struct SweepTable {
  std::vector<std::string> heads;        // "f", then one per column
  std::vector<std::vector<float>> rows;  // the frequency, then the columns
  std::vector<BodeSeries> series;        // one per distinct complex quantity printed
};

// The .print ac quantities, or vm and vp of every node without .print.
std::vector<PrintItem> printed_items(const Netlist& netlist);

// The table built one frequency at a time, so that a long sweep keeps only
// its rows, not every solution.
class SweepTableBuilder {
 public:
  explicit SweepTableBuilder(const Netlist& netlist);
  void add(const NetlistSolution& point);
  Outcome<SweepTable> take();

 private:
  std::vector<PrintItem> m_items;
  std::vector<std::size_t> m_series_item;  // the item whose quantity each series shows
  SweepTable m_table;
  ArithmeticGuard m_guard;
};

Outcome<SweepTable> sweep_table(const Netlist& netlist, const std::vector<NetlistSolution>& points);

// The table as text rows: a head row, then the rows, columns 14 wide.
void add_sweep_table(Report& report, const SweepTable& table, int digits);

// The table as CSV: a head row, then the rows, numbers with 9 significant
// digits, "\n" line ends.
std::string sweep_csv(const SweepTable& table);

}  // namespace jcalc::package::circuits
