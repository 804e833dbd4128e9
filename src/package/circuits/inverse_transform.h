#pragma once
// InverseTransform: the time function of an image F1(p)/F2(p) as a sum of
// exponentials Σ A_k e^(p_k t) over the roots p_k of F2 (the expansion
// theorem), with A_k = F1(p_k) / (b_n Π_{j≠k} (p_k - p_j)), b_n the leading
// coefficient of F2, F1 evaluated by Horner's scheme, all in double-precision
// complex arithmetic from the root finder's double roots; roots and
// coefficients are stored as ComplexValues.
//
// First, while the free terms of F1 and F2 are both exactly 0, both are
// divided by p. A denominator of degree 0 leaves no roots: the image is a
// constant, an impulse at t = 0, and the time function for t > 0 is 0. An
// image that is not strictly proper is expanded the same way: the sum is its
// time function for t > 0 (its impulses at t = 0 are not shown). The formula
// holds for simple roots only: a root of F2 that is also a root of F2'
// (within single-precision rounding) is refused with
// "  saucējam ir vairākkārtēja sakne !"; a failure of the root finder gives
// "  nevar dabūt saknes !".

#include "package/core/input_error.h"
#include "package/numeric/expansion.h"
#include "package/numeric/polynomial.h"

namespace jcalc::package::circuits {

struct TimeFunction {
  Expansion expansion;  // roots p_k and coefficients A_k, in the root finder's order
  Polynomial f1;        // the image after the divisions by p
  Polynomial f2;
};

Outcome<TimeFunction> inverse_transform(const Polynomial& f1, const Polynomial& f2);

// The coefficients A_k = F1(p_k) / (scale(p_k) · lead · Π_{j≠k} (p_k - p_j))
// for the roots of denominator: the expansion step shared with the forced
// mode, where scale is Δ and the roots are those of D. weight may be null
// (scale 1). Refuses repeated roots and values beyond single precision.
Outcome<Expansion> expansion_at_roots(const Polynomial& numerator, const Polynomial& denominator,
                                      const Polynomial* weight);

}  // namespace jcalc::package::circuits
