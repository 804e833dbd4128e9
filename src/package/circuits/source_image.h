#pragma once
// The operator images of the transient program's EMF sources, E(p) as a
// numerator over a denominator: a DC value Eo is Eo/p; a sinusoid of
// amplitude Em, period T and initial shift to, seen from the time shift τ,
// is Em (ω cos ωx + p sin ωx)/(p² + ω²) with ω = 2π/T and x = τ + to; an
// operator-form source is typed as its two coefficient lists. Sources in the
// same branch add up to the branch's combined EMF (for the source plots).

#include <array>
#include <span>

#include "package/circuits/transient_circuit.h"
#include "package/core/input_error.h"
#include "package/numeric/polynomial.h"

namespace jcalc::package::circuits {

struct SourceImage {
  int branch = 0;  // 1-based
  Polynomial numerator;
  Polynomial denominator;
};

// Eo/p: numerator [Eo], denominator [0, 1].
SourceImage dc_image(int branch, float eo);

// Numerator [Em ω cos ωx, Em sin ωx], denominator [ω², 0, 1]. The highest
// numerator coefficients whose magnitude is at most 6.661338147750939e-14
// times |Em| are removed: the rounding residue of sin ωx where ωx is a
// multiple of π. (The tolerance is relative to the amplitude, so a source of
// small amplitude keeps its sine term.) T must not be 0.
SourceImage sinusoid_image(int branch, float em, float period, float shift, float tau);

// The combined EMF of every branch that holds sources, in branch order: the
// sources' images added pairwise as (N1 D2 + N2 D1)/(D1 D2), the common
// factors of numerator and denominator cancelled after each addition. The
// result's count of records is returned.
struct CombinedSources {
  int count = 0;
  std::array<SourceImage, kMaxTransientBranches> branches{};
};
Outcome<CombinedSources> combine_sources(std::span<const SourceImage> sources);

}  // namespace jcalc::package::circuits
