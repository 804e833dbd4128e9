#pragma once
// The data of the transient program: the branch records (from node, to node,
// R, L and C as typed, the operator impedance P_k(p) = 1/C + R p + L p², the
// has-C and has-L flags and the initial-condition polynomial
// Q_k(p) = -uC_k(0) + L_k iL_k(0) p) and the capacities of its tables.
//
// The count form takes one digit per count, so at most nine branches and
// nine nodes (eight independent ones, eight independent loops); the tables
// are sized for that. The permutation expansion of the determinant grows
// with the factorial of the branch count, which is why the limit stays.

#include <array>
#include <optional>

#include "package/core/input_error.h"
#include "package/numeric/polynomial.h"
#include "text/catalogue.h"

namespace jcalc::package::circuits {

inline constexpr int kMaxTransientBranches = 9;
inline constexpr int kMaxTransientNodes = 9;  // N, the base node included
inline constexpr int kMaxLoops = kMaxTransientBranches - 1;
inline constexpr int kMaxSources = 16;

// The count form's labels (UTF-8).
inline constexpr std::string_view kTransientBranchesLabel = text::tr_mark(" Zaru skaits ");
inline constexpr std::string_view kTransientNodesLabel = text::tr_mark(" Mezglu skaits ");

struct TransientBranch {
  int from = 0;
  int to = 0;
  float r = 0.0f;
  float l = 0.0f;
  float c = 0.0f;
  // Filled by build_characteristic.
  Polynomial impedance;
  bool has_c = false;
  bool has_l = false;
  // Filled from the initial conditions (apply_initial_conditions).
  Polynomial initial;
  float uc0 = 0.0f;
};

struct TransientCircuit {
  int branch_count = 0;  // nb
  int node_count = 0;    // N
  std::array<TransientBranch, kMaxTransientBranches> branches{};

  int independent_nodes() const { return node_count - 1; }
  int loops() const { return branch_count - independent_nodes(); }
  const TransientBranch& branch(int k) const { return branches[static_cast<std::size_t>(k - 1)]; }
  TransientBranch& branch(int k) { return branches[static_cast<std::size_t>(k - 1)]; }
};

// nb 1..9 and N 2..9; the error's line is the form item to correct.
std::optional<ProgramError> check_transient_counts(int branches, int nodes);

}  // namespace jcalc::package::circuits
