/*
 * Turns typed branch data into a TransientCircuit in two steps. prepare_branch_lines puts a prefix
 * before each branch's data, and parse_branch_lines then reads two nodes and up to three values
 * from each line, starting at the first data column. A column is carried from item to item, and
 * the first fault in a line returns the branch number and a column.
 */
#include "package/circuits/parse_branch_lines.h"

#include "expr/number_text.h"
#include "package/circuits/circuit_text.h"

namespace jcalc::package::circuits {

std::vector<std::string> prepare_branch_lines(std::span<const std::string> data, int branches) {
  std::vector<std::string> lines;
  for (int k = 1; k <= branches; ++k) {
    const std::string_view typed = k <= static_cast<int>(data.size())
                                       ? std::string_view(data[static_cast<std::size_t>(k - 1)])
                                       : std::string_view();
    // A branch with no typed data still gets its prefix, and data beyond the branch count is
    // dropped.
    lines.push_back(branch_line_prefix(k) + std::string(typed));
  }
  return lines;
}

Outcome<TransientCircuit> parse_branch_lines(std::span<const std::string> lines, int branches, int nodes) {
  if (auto refused = check_transient_counts(branches, nodes)) return *refused;
  TransientCircuit circuit;
  circuit.branch_count = branches;
  circuit.node_count = nodes;
  const int highest = circuit.independent_nodes();
  for (int k = 1; k <= branches; ++k) {
    const std::string_view line = k <= static_cast<int>(lines.size())
                                      ? examined_part(lines[static_cast<std::size_t>(k - 1)])
                                      : std::string_view();
    if (blank_data(line)) return data_error(k, kFirstDataColumn);
    if (const int comma = comma_column(line); comma != 0) return data_error(k, comma);
    TransientBranch& branch = circuit.branch(k);
    int column = kFirstDataColumn;
    for (int* node : {&branch.from, &branch.to}) {
      const Token token = next_token(line, column);
      if (!token.found()) return data_error(k, column);
      if (!read_node(line, token, highest, *node)) return data_error(k, token.first);
      column = token.end;
    }
    for (float* value : {&branch.r, &branch.l, &branch.c}) {
      column = skip_blanks(line, column);
      // Values can be left off from the right only: the data "1 2 10" sets r to 10 and leaves l
      // and c as the circuit was created with.
      if (column > static_cast<int>(line.size())) break;
      const expr::RealRead read = expr::read_real(line, column, expr::ReadVariant::kForm);
      // A failed read is reported at the column it hands back, any other bad outcome at the column
      // where the number starts.
      if (read.status == expr::ReadStatus::kFailure) return data_error(k, read.next);
      if (read.status != expr::ReadStatus::kOk) return data_error(k, column);
      // A number ends at a blank, a sign or the end of the line ("10x" is bad).
      if (const int glued = glued_text_column(line, read.next)) return data_error(k, glued);
      *value = read.value;
      column = read.next;
    }
    if (const int extra = trailing_text_column(line, column)) return data_error(k, extra);
  }
  return circuit;
}

}  // namespace jcalc::package::circuits
