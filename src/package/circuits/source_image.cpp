/*
 * Builds source images as pairs of polynomials with the lowest power first, then folds the images
 * of each branch into one fraction. An overflowing polynomial in the sum refuses the whole
 * combination.
 */
#include "package/circuits/source_image.h"

#include <cmath>

#include "package/circuits/characteristic.h"

namespace jcalc::package::circuits {
namespace {

constexpr double kSineResidue = 6.661338147750939e-14;

}  // namespace

SourceImage dc_image(int branch, float eo) {
  return SourceImage{branch, Polynomial{static_cast<double>(eo)}, Polynomial{0.0, 1.0}};
}

SourceImage sinusoid_image(int branch, float em, float period, float shift, float tau) {
  const double pi = std::acos(-1.0);
  const double omega = 2.0 * pi / static_cast<double>(period);
  const double x = static_cast<double>(tau) + static_cast<double>(shift);
  const double amplitude = static_cast<double>(em);
  Polynomial numerator{amplitude * omega * std::cos(omega * x), amplitude * std::sin(omega * x)};
  int n = numerator.count();
  while (n > 0 && std::fabs(numerator[n - 1]) <= kSineResidue * std::fabs(amplitude)) --n;
  // At x = T/2 and Em = 10 the sine term is about 1e-15, below the bound of 6.7e-13, so only the
  // constant remains. Trimming stops at the first larger coefficient from the top; an amplitude of
  // 0 leaves the numerator empty.
  numerator.resize(n);
  return SourceImage{branch, numerator, Polynomial{omega * omega, 0.0, 1.0}};
}

Outcome<CombinedSources> combine_sources(std::span<const SourceImage> sources) {
  CombinedSources combined;
  // Sources numbered outside this range match no branch and are left out.
  for (int b = 1; b <= kMaxTransientBranches; ++b) {
    bool any = false;
    SourceImage sum{b, {}, {}};
    for (const SourceImage& s : sources) {
      if (s.branch != b) continue;
      if (!any) {
        sum.numerator = s.numerator;
        sum.denominator = s.denominator;
        any = true;
        continue;
      }
      sum.numerator = add(multiply(sum.numerator, s.denominator), multiply(s.numerator, sum.denominator));
      sum.denominator = multiply(sum.denominator, s.denominator);
      cancel_common_factors(sum.numerator, sum.denominator);
    }
    if (!any) continue;
    if (sum.numerator.overflowed() || sum.denominator.overflowed()) return degree_too_high();
    // Records are packed: sources in branches 2 and 5 land at indices 0 and 1, so read the branch
    // field, not the index.
    combined.branches[static_cast<std::size_t>(combined.count)] = sum;
    ++combined.count;
  }
  return combined;
}

}  // namespace jcalc::package::circuits
