#pragma once
// BuildCharacteristic: the branch-current equations of an RLC circuit in
// operator form and their determinant Δ(p).
//
// The tree is the path 0–1–…–n: tree branch j joins node j-1 and node j (the
// first branch from j-1 to j, failing that the first from j to j-1). Every
// other branch is a chord, in branch order; loop c runs through chord c in
// its own direction and back along the tree path. The extended loop matrix
// holds, for branch b, its entry in each loop (+1 for the chord, ±1 for a
// tree branch on the path as its direction agrees with the traversal) and,
// in the columns after the loops, its node incidence (+1 leaving node j, -1
// entering it). Loop c, multiplied by p, reads
//   Σ_b M(b,c) P_b(p) I_b(p) = Σ_b M(b,c) (p E_b(p) + Q_b(p)),
// node j reads Σ_b (node column j)(b) I_b(p) = 0, and Δ(p) is the
// determinant of that nb x nb system by the permutation expansion.
//
// Refused with a message: fewer branches than independent nodes, a pair of
// consecutive nodes with no branch between them (the path tree needs it),
// and a determinant that is identically 0 (the equations have no solution
// for any p, as with a loop of short circuits).

#include <array>

#include "package/circuits/permutation_expansion.h"
#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"
#include "package/numeric/polynomial.h"

namespace jcalc::package::circuits {

struct Characteristic {
  int branches = 0;
  int nodes = 0;                               // n, the independent nodes
  int loops = 0;                               // ℓ = nb - n
  std::array<int, kMaxTransientNodes> tree{};  // tree[j - 1]: the branch (1-based) joining j-1 and j
  std::array<int, kMaxLoops> chords{};         // chords[c - 1]: the branch of loop c
  // incidence[b - 1][column - 1]: columns 1..ℓ the loops, ℓ+1..ℓ+n the nodes.
  std::array<std::array<int, kMaxTransientBranches>, kMaxTransientBranches> incidence{};
  Polynomial delta;

  int loop_entry(int branch, int loop) const {
    return incidence[static_cast<std::size_t>(branch - 1)][static_cast<std::size_t>(loop - 1)];
  }
  int node_entry(int branch, int node) const {
    return incidence[static_cast<std::size_t>(branch - 1)][static_cast<std::size_t>(loops + node - 1)];
  }
};

// P_k(p) and the has-C and has-L flags of one branch: C != 0 gives 1/C with
// count 1, R != 0 puts R at p¹ (count 2), L != 0 puts L at p² (count 3).
void set_operator_impedance(TransientBranch& branch);

// Fills P_k and the flags of every branch and builds the loop matrix and Δ.
Outcome<Characteristic> build_characteristic(TransientCircuit& circuit);

// The matrix of the system of step "loop c, node j" above: loop rows with
// M(b,c) and P_b, node rows with the incidences (the polynomials point into
// circuit).
OperatorMatrix characteristic_matrix(const TransientCircuit& circuit, const Characteristic& ch);

// The message of a polynomial beyond the storage.
ProgramError degree_too_high();

}  // namespace jcalc::package::circuits
