/*
 * Computes a branch current's image as a quotient of two polynomials. The numerator is a
 * determinant with the wanted branch's column replaced; the denominator is the product of the
 * source denominator and the circuit's determinant, reduced against the numerator. Overflowed or
 * non-finite polynomials are refused at both stages, so a caller that gets a value can use its
 * coefficients.
 */
#include "package/circuits/branch_image.h"

#include <array>

#include "package/circuits/permutation_expansion.h"
#include "text/catalogue.h"

namespace jcalc::package::circuits {

Outcome<Polynomial> build_numerator(const TransientCircuit& circuit, const Characteristic& ch,
                                    const LoopRightHandSides& rhs, int kc) {
  if (kc < 1 || kc > ch.branches)
    return program_message(text::tr_mark("  aprēķina zara numurs ārpus robežām !"));
  // The right-hand sides over the common denominator, in the column of kc.
  std::array<Polynomial, kMaxLoops> column{};
  // The matrix entries point into column and into the circuit's impedances, so both must stay
  // alive and unchanged until the determinant has been expanded.
  OperatorMatrix matrix(ch.branches, ch.loops);
  for (int c = 1; c <= ch.loops; ++c) {
    const auto ci = static_cast<std::size_t>(c - 1);
    column[ci] = rhs.over_common(c);
    for (int b = 1; b <= ch.branches; ++b) {
      matrix.at(c - 1, b - 1) = b == kc ? OperatorEntry{rhs.flag[ci] ? 1 : 0, &column[ci]}
                                        : OperatorEntry{ch.loop_entry(b, c), &circuit.branch(b).impedance};
    }
  }
  for (int j = 1; j <= ch.nodes; ++j) {
    for (int b = 1; b <= ch.branches; ++b) {
      // A null polynomial marks an entry that is a plain number. The kc entry is 0 because the
      // node equations have zero right-hand sides.
      matrix.at(ch.loops + j - 1, b - 1) = OperatorEntry{b == kc ? 0 : ch.node_entry(b, j), nullptr};
    }
  }
  Polynomial f1 = permutation_determinant(matrix);
  if (f1.overflowed()) return degree_too_high();
  if (!f1.finite()) return arithmetic_failure(expr::operation::kTimes);
  return f1;
}

Outcome<BranchImage> branch_image(const TransientCircuit& circuit, const Characteristic& ch,
                                  const LoopRightHandSides& rhs, int kc, CancellationOrder order) {
  Outcome<Polynomial> numerator = build_numerator(circuit, ch, rhs, kc);
  if (!numerator.ok()) return numerator.error();
  BranchImage image;
  image.f1 = numerator.value();
  Polynomial delta = ch.delta;
  Polynomial d = rhs.common;
  if (order == CancellationOrder::kTransient) {
    // F1 carries its reduction from one call to the next, so a factor already cancelled against Δ
    // is no longer there to cancel against D.
    cancel_common_factors(delta, image.f1);
    cancel_common_factors(d, image.f1);
    image.f2 = multiply(d, delta);
  } else {
    cancel_common_factors(d, image.f1);
    image.f2 = multiply(d, delta);
    cancel_common_factors(image.f1, image.f2);
  }
  if (image.f1.overflowed() || image.f2.overflowed()) return degree_too_high();
  if (!image.f1.finite() || !image.f2.finite()) return arithmetic_failure(expr::operation::kDivide);
  return image;
}

}  // namespace jcalc::package::circuits
