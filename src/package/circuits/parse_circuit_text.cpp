#include "package/circuits/parse_circuit_text.h"

#include "expr/evaluate_text.h"
#include "expr/number_text.h"
#include "package/circuits/circuit_text.h"

namespace jcalc::package::circuits {
namespace {

using expr::ComplexValue;

struct Ends {
  int from = 0;
  int to = 0;
  int next = 0;  // the column after the to-node token
};

// The two node tokens of a line, after the blank and comma tests.
Outcome<Ends> read_ends(std::string_view line, int line_number, int highest) {
  if (blank_data(line)) return data_error(line_number, kFirstDataColumn);
  if (const int comma = comma_column(line); comma != 0) return data_error(line_number, comma);
  Ends ends;
  int column = kFirstDataColumn;
  for (int* node : {&ends.from, &ends.to}) {
    const Token token = next_token(line, column);
    if (!token.found()) return data_error(line_number, column);
    if (!read_node(line, token, highest, *node)) return data_error(line_number, token.first);
    column = token.end;
  }
  ends.next = column;
  return ends;
}

// A current source's J at a token, the last value of its line: the error
// column is the reader's, or that of a character glued to J, or that of any
// text after it.
Outcome<ComplexValue> read_last_value(std::string_view line, int line_number, Token token) {
  const expr::ComplexRead read = expr::read_complex_number(line, token.first);
  if (read.status == expr::ReadStatus::kFailure) return data_error(line_number, read.next);
  if (read.status != expr::ReadStatus::kOk) return data_error(line_number, token.first);
  if (const int glued = glued_text_column(line, read.next)) return data_error(line_number, glued);
  if (const int extra = trailing_text_column(line, read.next)) return data_error(line_number, extra);
  return read.value;
}

struct ReadZ {
  ComplexValue value;
  int next = 0;
};

Outcome<ReadZ> read_impedance(std::string_view line, int line_number, int column) {
  const Token token = next_token(line, column);
  if (!token.found()) return data_error(line_number, column);
  const expr::ComplexRead read = expr::read_complex_number(line, token.first);
  if (read.status == expr::ReadStatus::kFailure) return data_error(line_number, read.next);
  if (read.status != expr::ReadStatus::kOk) return data_error(line_number, token.first);
  // "10O" is not 10 with the EMF O: the impedance ends at a blank or a sign.
  if (const int glued = glued_text_column(line, read.next)) return data_error(line_number, glued);
  // An impedance of 0 has no admittance: the node equations cannot hold it.
  if (read.value.re == 0.0f && read.value.im == 0.0f) return data_error(line_number, token.first);
  return ReadZ{read.value, read.next};
}

}  // namespace

std::vector<std::string> prepare_circuit_lines(std::span<const std::string> data,
                                               const SteadyCounts& counts) {
  std::vector<std::string> lines;
  for (int k = 1; k <= counts.lines(); ++k) {
    const std::string_view typed = k <= static_cast<int>(data.size())
                                       ? std::string_view(data[static_cast<std::size_t>(k - 1)])
                                       : std::string_view();
    const std::string prefix =
        k <= counts.branches ? branch_line_prefix(k) : source_line_prefix(k - counts.branches);
    lines.push_back(prefix + std::string(typed));
  }
  return lines;
}

Outcome<SteadyCircuit> parse_circuit_text(std::span<const std::string> lines, const SteadyCounts& counts,
                                          expr::ExpressionWorkspace& workspace) {
  if (auto refused = check_steady_counts(counts)) return *refused;
  SteadyCircuit circuit;
  circuit.counts = counts;
  const int highest = counts.independent_nodes();
  const auto line_at = [&lines](int k) {
    return k <= static_cast<int>(lines.size()) ? examined_part(lines[static_cast<std::size_t>(k - 1)])
                                               : std::string_view();
  };

  for (int k = 1; k <= counts.branches; ++k) {
    const std::string_view line = line_at(k);
    Outcome<Ends> ends = read_ends(line, k, highest);
    if (!ends.ok()) return ends.error();
    SteadyBranch& branch = circuit.branches[static_cast<std::size_t>(k - 1)];
    branch.from = ends.value().from;
    branch.to = ends.value().to;
    Outcome<ReadZ> z = read_impedance(line, k, ends.value().next);
    if (!z.ok()) return z.error();
    branch.z = z.value().value;
    const int emf_column = skip_blanks(line, z.value().next);
    if (emf_column <= static_cast<int>(line.size())) {
      const std::string_view expression = line.substr(static_cast<std::size_t>(emf_column - 1));
      int position = emf_column;
      ComplexValue emf;
      const expr::TextEvaluation evaluation = expr::evaluate_text(workspace, expression, emf, position);
      if (evaluation.status == expr::TextEvaluationStatus::kRejected) return data_error(k, position);
      // An evaluation that fails (a division by zero, say) has no column of
      // its own: the EMF is wrong as a whole.
      if (evaluation.status == expr::TextEvaluationStatus::kFailed) return data_error(k, emf_column);
      branch.e = emf;
    }
  }

  for (int m = 1; m <= counts.sources; ++m) {
    const int k = counts.branches + m;
    const std::string_view line = line_at(k);
    Outcome<Ends> ends = read_ends(line, k, highest);
    if (!ends.ok()) return ends.error();
    CurrentSource& source = circuit.sources[static_cast<std::size_t>(m - 1)];
    source.from = ends.value().from;
    source.to = ends.value().to;
    const Token token = next_token(line, ends.value().next);
    if (token.found()) {
      Outcome<ComplexValue> j = read_last_value(line, k, token);
      if (!j.ok()) return j.error();
      source.j = j.value();
    }
  }
  return circuit;
}

}  // namespace jcalc::package::circuits
