#pragma once
// ParseBranchLines: the transient program's branch lines read into their
// records. Each line holds, from column 10, the from node and the to node
// (decimal integers in 0..n) and then R, L and C in that order, each read
// only when more text follows (a missing one is 0, the element absent); a
// line with only its two nodes is a short circuit. A blank line, a comma
// anywhere, a bad or out-of-range node, a bad number, a character glued to a
// number (anything but a blank or a sign starting the next one), or text after
// C is an error at its column (the message counting columns from column 10).

#include <span>
#include <string>
#include <vector>

#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"

namespace jcalc::package::circuits {

// The nb editor lines: "k. zars " and the data typed from column 10 (given
// without prefix); lines missing from data are blank.
std::vector<std::string> prepare_branch_lines(std::span<const std::string> data, int branches);

// The counts are checked first (check_transient_counts).
Outcome<TransientCircuit> parse_branch_lines(std::span<const std::string> lines, int branches, int nodes);

}  // namespace jcalc::package::circuits
