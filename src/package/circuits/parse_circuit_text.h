#pragma once
// ParseCircuitText: the branch and current-source lines of the steady-state
// program read into their records. Lines 1..nb are branches: from node, to
// node, the impedance Z (any complex form of the number reader: "10-j30",
// "-100<30", "j.5", "100 -j50") and optionally the EMF, which is the whole
// rest of the line evaluated as an expression over the VariableTable (so
// "-100<30" or "2*a" are EMFs). Lines nb+1..nb+nJ are current sources: from
// node, to node and optionally J, the last value of the line.
//
// An error names the line and the column where the editor puts its cursor;
// its message counts the column from the first data column (column 10 is
// column 1). Both kinds of line are refused when they hold a comma (the
// decimal comma is the common slip; a source line without that test would
// read "3 5 0,5" as J = 0) or are blank, and a node outside 0..n, a missing
// or unreadable impedance, or an impedance of exactly 0 (its admittance
// would be infinite) are errors at their token. A character glued to Z or J
// (anything but a blank or a sign: "10O", "5;") is an error at its column, and
// so is text after J; what follows Z is the EMF, which the checker judges.

#include <span>
#include <string>
#include <vector>

#include "expr/expression_workspace.h"
#include "package/circuits/steady_circuit.h"
#include "package/core/input_error.h"

namespace jcalc::package::circuits {

// The nb + nJ editor lines made of the data typed from column 10 (given
// without prefix) behind their numbered prefixes (branch lines "k. zars ",
// source lines "m. J    "). Lines missing from data are blank.
std::vector<std::string> prepare_circuit_lines(std::span<const std::string> data, const SteadyCounts& counts);

// The lines as the editor holds them (prefixes included). The counts are
// checked first (check_steady_counts). The workspace's expression is kept:
// evaluate-text restores it.
Outcome<SteadyCircuit> parse_circuit_text(std::span<const std::string> lines, const SteadyCounts& counts,
                                          expr::ExpressionWorkspace& workspace);

}  // namespace jcalc::package::circuits
