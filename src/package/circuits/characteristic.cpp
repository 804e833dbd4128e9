/*
 * Sets up the loop and node equations of a circuit and expands their determinant. It first gives
 * each branch its operator impedance, then picks the tree branches along consecutive nodes, traces
 * one loop for each remaining branch, and adds the node incidences. The matrix built from these
 * refers to impedances stored in the circuit, so the circuit must outlive the matrix and the
 * impedances must be set first.
 */
#include "package/circuits/characteristic.h"

#include <string>

#include "package/core/report.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {

void set_operator_impedance(TransientBranch& branch) {
  // The usual impedance R + pL + 1/(pC) is multiplied by p here, which leaves a polynomial without
  // a division by p. C = 2, R = 3 and L = 0 give 0.5 + 3p.
  Polynomial p;
  branch.has_c = branch.c != 0.0f;
  branch.has_l = branch.l != 0.0f;
  if (branch.has_c) p.set(0, 1.0 / static_cast<double>(branch.c));
  if (branch.r != 0.0f) p.set(1, static_cast<double>(branch.r));
  if (branch.has_l) p.set(2, static_cast<double>(branch.l));
  branch.impedance = p;
}

ProgramError degree_too_high() { return program_message(text::tr_mark("  polinoma pakāpe pārsniedz 100 !")); }

OperatorMatrix characteristic_matrix(const TransientCircuit& circuit, const Characteristic& ch) {
  OperatorMatrix matrix(ch.branches, ch.loops);
  for (int c = 1; c <= ch.loops; ++c) {
    for (int b = 1; b <= ch.branches; ++b) {
      matrix.at(c - 1, b - 1) = OperatorEntry{ch.loop_entry(b, c), &circuit.branch(b).impedance};
    }
  }
  for (int j = 1; j <= ch.nodes; ++j) {
    for (int b = 1; b <= ch.branches; ++b) {
      matrix.at(ch.loops + j - 1, b - 1) = OperatorEntry{ch.node_entry(b, j), nullptr};
    }
  }
  return matrix;
}

Outcome<Characteristic> build_characteristic(TransientCircuit& circuit) {
  if (auto refused = check_transient_counts(circuit.branch_count, circuit.node_count)) return *refused;
  Characteristic ch;
  ch.branches = circuit.branch_count;
  ch.nodes = circuit.independent_nodes();
  ch.loops = ch.branches - ch.nodes;
  for (int b = 1; b <= ch.branches; ++b) set_operator_impedance(circuit.branch(b));
  // A negative loop count must stop here, because loops is added into the column index of the node
  // entries.
  if (ch.loops < 0) return program_message(text::tr_mark("  zaru ir mazāk nekā neatkarīgo mezglu !"));

  // The path tree 0-1-...-n.
  std::array<bool, kMaxTransientBranches> in_tree{};
  for (int j = 1; j <= ch.nodes; ++j) {
    // 0 means not found, as branches count from 1. The second pass runs only when no branch goes
    // from j-1 to j, so a forward branch wins over a reversed one with a lower number.
    int found = 0;
    for (int b = 1; b <= ch.branches && found == 0; ++b) {
      const TransientBranch& br = circuit.branch(b);
      if (br.from == j - 1 && br.to == j) found = b;
    }
    for (int b = 1; b <= ch.branches && found == 0; ++b) {
      const TransientBranch& br = circuit.branch(b);
      if (br.from == j && br.to == j - 1) found = b;
    }
    if (found == 0) {
      return program_message(text::fill(text::tr("  starp mezgliem {1} un {2} nav zara !"),
                                        {integer_field(j - 1, 0), integer_field(j, 0)}));
    }
    ch.tree[static_cast<std::size_t>(j - 1)] = found;
    in_tree[static_cast<std::size_t>(found - 1)] = true;
  }

  // The chords and their loops.
  int c = 0;
  for (int b = 1; b <= ch.branches; ++b) {
    if (in_tree[static_cast<std::size_t>(b - 1)]) continue;
    ++c;
    ch.chords[static_cast<std::size_t>(c - 1)] = b;
    auto& column = ch.incidence;
    column[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(c - 1)] = 1;
    const int f = circuit.branch(b).from;
    const int t = circuit.branch(b).to;
    // From t back to f one node at a time; the tree branch between nodes
    // lo - 1 and lo is crossed upwards when t < f.
    const int step = t < f ? 1 : -1;
    // A chord from node 1 to node 3 walks back 3, 2, 1 with step -1, crossing tree branches 3 and
    // 2. A tree branch directed from 2 to 3 is crossed against its direction and gets -1. A chord
    // whose ends are the same node makes no steps and is a loop by itself.
    for (int node = t; node != f; node += step) {
      const int upper = step > 0 ? node + 1 : node;  // the tree branch joins upper - 1 and upper
      const int tree_branch = ch.tree[static_cast<std::size_t>(upper - 1)];
      const TransientBranch& tb = circuit.branch(tree_branch);
      // Traversed from node to node + step.
      const bool agrees = tb.from == node && tb.to == node + step;
      column[static_cast<std::size_t>(tree_branch - 1)][static_cast<std::size_t>(c - 1)] = agrees ? 1 : -1;
    }
  }

  // The node columns.
  for (int j = 1; j <= ch.nodes; ++j) {
    for (int b = 1; b <= ch.branches; ++b) {
      const TransientBranch& br = circuit.branch(b);
      // A branch that starts and ends at node j gives 1 - 1 = 0, as its current cancels in the
      // node's balance.
      ch.incidence[static_cast<std::size_t>(b - 1)][static_cast<std::size_t>(ch.loops + j - 1)] =
          (br.from == j ? 1 : 0) - (br.to == j ? 1 : 0);
    }
  }

  ch.delta = permutation_determinant(characteristic_matrix(circuit, ch));
  if (ch.delta.overflowed()) return degree_too_high();
  if (!ch.delta.finite()) return arithmetic_failure(expr::operation::kTimes);
  if (ch.delta.empty()) return program_message(text::tr_mark("  ķēdes vienādojumu determinants ir 0 !"));
  return ch;
}

}  // namespace jcalc::package::circuits
