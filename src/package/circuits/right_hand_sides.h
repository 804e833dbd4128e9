#pragma once
// BuildRightHandSides: the right-hand side of each loop equation as a
// rational function N_c/D_c, and the common denominator D.
//
// Loop c's initial-condition part is Σ M(b,c) Q_b over its branches. Its
// source part takes, in source order, each source s whose branch is in the
// loop as ±p N_s/D_s (the sign of M): the first gives numerator ±p N_s over
// D_s; each further one makes numerator := numerator D_s ± denominator p N_s
// and denominator := denominator D_s, and then cancels their common factor.
// With a source part, N_c = denominator · (initial part) + numerator and
// D_c = denominator; without one, N_c is the initial part and D_c = 1. The
// loop's flag says N_c is not the zero polynomial.
//
// The common denominator: when two or more loops are flagged and all their
// D_c are identical, D is that polynomial and every D_c becomes 1. Otherwise
// D is the least common multiple of the D_c, and loop c's right-hand side
// over it is N_c · (D / D_c), its multiplier. (The product D_1 D_2 ... D_ℓ
// has the same image, but it repeats every source pole once for each loop
// the source is in, and those repeated factors have to be cancelled back out
// of F1 and F2 in floating point: clusters of multiple roots do not match,
// and the image is then refused as having repeated roots, or the forced mode
// finds poles it cannot expand.) With identical denominators the multiplier
// is exactly 1, which is the first rule.

#include <array>
#include <span>

#include "package/circuits/characteristic.h"
#include "package/circuits/source_image.h"
#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"
#include "package/numeric/polynomial.h"

namespace jcalc::package::circuits {

struct LoopRightHandSides {
  int loops = 0;
  std::array<Polynomial, kMaxLoops> numerator{};    // N_c at c - 1
  std::array<Polynomial, kMaxLoops> denominator{};  // D_c at c - 1 (1 after the first rule)
  std::array<Polynomial, kMaxLoops> multiplier{};   // D / D_c
  std::array<bool, kMaxLoops> flag{};
  Polynomial common;  // D

  // N_c (D / D_c): the right-hand side of loop c over the common denominator.
  Polynomial over_common(int c) const;
};

Outcome<LoopRightHandSides> build_right_hand_sides(const TransientCircuit& circuit,
                                                   const Characteristic& characteristic,
                                                   std::span<const SourceImage> sources);

}  // namespace jcalc::package::circuits
