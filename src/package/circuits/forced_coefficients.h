#pragma once
// ForcedCoefficients: the forced (steady-state) component of a branch
// current, formed from the poles of the sources only. F1 and a copy of Δ are
// cancelled against each other, then D and F1; when the free term of the Δ
// copy is then exactly 0, the copy is divided by p and D multiplied by p.
// The roots p_1..p_m of D (m = count of D - 1) give the coefficients
// A_k = F1(p_k) / (Δ(p_k) D'(p_k)), D'(p_k) = d Π_{j≠k} (p_k - p_j).
//
// m = 0 (no source poles left) gives no coefficients: there is no forced
// current to plot. A failure of the root finder is reported with its message,
// and a root of D that is also a root of the Δ copy (a source at a natural
// frequency of a lossless circuit) as a repeated root.

#include "package/core/input_error.h"
#include "package/numeric/expansion.h"
#include "package/numeric/polynomial.h"

namespace jcalc::package::circuits {

struct ForcedResult {
  Expansion expansion;
  Polynomial f1;     // after the cancellations
  Polynomial delta;  // the modified Δ copy
  Polynomial d;      // the modified D
};

Outcome<ForcedResult> forced_coefficients(const Polynomial& f1, const Polynomial& d, const Polynomial& delta);

}  // namespace jcalc::package::circuits
