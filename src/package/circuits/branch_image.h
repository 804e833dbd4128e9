#pragma once
// BuildNumerator and BranchImage: the image of the current of branch kc as
// F1(p)/F2(p), by Cramer's rule on the branch-current equations.
//
// F1 is the determinant (by the permutation expansion) of the equations'
// matrix with the column of branch kc replaced by the right-hand sides over
// the common denominator D: in loop row c the entry of a branch b != kc is
// M(b,c) P_b and that of kc is N_c (D / D_c) when the loop is flagged (0
// otherwise); in the node rows the entry of kc is 0. Then F2 = D Δ, with
// common factors cancelled in one of two orders. (Multiplying each loop row
// by its D_c instead, as for the product of the D_c, gives the same F1 when
// the loop denominators are identical, where D / D_c = 1.)

#include "package/circuits/characteristic.h"
#include "package/circuits/right_hand_sides.h"
#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"
#include "package/numeric/polynomial.h"

namespace jcalc::package::circuits {

// F1 with its highest exactly-zero coefficients removed; kc is 1-based.
Outcome<Polynomial> build_numerator(const TransientCircuit& circuit, const Characteristic& ch,
                                    const LoopRightHandSides& rhs, int kc);

enum class CancellationOrder {
  // Δ and F1 are cancelled, then D and F1; F2 = D Δ (the transient and the
  // forced mode).
  kTransient,
  // D and F1 are cancelled, then F2 = D Δ is formed and F1 and F2 are
  // cancelled (carrying the state over).
  kCarryOver,
};

struct BranchImage {
  Polynomial f1;
  Polynomial f2;
};

Outcome<BranchImage> branch_image(const TransientCircuit& circuit, const Characteristic& ch,
                                  const LoopRightHandSides& rhs, int kc, CancellationOrder order);

}  // namespace jcalc::package::circuits
