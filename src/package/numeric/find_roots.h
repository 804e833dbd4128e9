#pragma once
// The polynomial root finder: all roots of a polynomial with real coefficients by
// the three-stage method of Jenkins and Traub for real polynomials (no-shift,
// fixed-shift and variable-shift iterations that find one linear or quadratic
// factor at a time, removed by deflation). The polynomial is first normalised by
// its lowest non-zero coefficient and scaled so that its roots have a geometric
// mean modulus near 1; zero roots come first, then the roots in the order their
// factors are found, the two roots of a quadratic factor next to each other
// (exact conjugates when complex). Every root is refined against the undeflated
// polynomial and must pass a residual test; the rare polynomial that fails it
// has all roots refined together, which keeps each root's place but may turn a
// pair of nearly equal real roots into a complex pair or back.
//
// Coefficients are given free term first (c0, c1, ..., cn). The work is done in
// 64-bit reals in fixed storage for degree <= 100; nothing is allocated while it
// runs. Two interfaces: find_roots_double() delivers the roots in double
// precision, find_roots() converts them to ComplexValues as the package shows
// them. Callers remove exactly-zero highest coefficients first (see
// find_roots_trimmed()); messages and windows are the callers' business.

#include <array>
#include <complex>
#include <span>
#include <string_view>

#include "expr/complex_value.h"
#include "text/catalogue.h"

namespace jcalc::package::numeric {

inline constexpr int kMaxRootDegree = 100;

// What the callers show when the root finder fails (UTF-8; convert with
// text::cp for the screen).
inline constexpr std::string_view kRootFailureMessage = text::tr_mark("  nevar dabūt saknes !");

enum class RootStatus {
  kSuccess,              // all n roots found
  kDegreeOutOfRange,     // degree below 1 or above 100: no roots delivered
  kInvalidCoefficients,  // highest coefficient 0, or a coefficient not finite, or
                         // coefficients whose ratios overflow: no roots delivered
  kNoConvergence,        // 20 shift attempts failed; the roots found before are delivered
  kRootOutOfRange,       // a root does not fit a ComplexValue (find_roots only)
  kAllZero,              // every coefficient is zero (find_roots_trimmed only)
};

struct RootReport {
  RootStatus status = RootStatus::kSuccess;
  int count = 0;  // roots delivered, roots[0 .. count-1], in the order found

  // The failure flag of the callers: 0 = all roots found, 1 = failure.
  int failure_flag() const { return status == RootStatus::kSuccess ? 0 : 1; }
};

using DoubleRoots = std::array<std::complex<double>, kMaxRootDegree>;
using ComplexRoots = std::array<expr::ComplexValue, kMaxRootDegree>;

// The 15-character text field of the root finder; blanked on every call.
using RootText = std::array<char, 15>;

// Roots of c[0] + c[1] p + ... + c[n] p^n, n = c.size() - 1, in double
// precision. roots is not touched when the degree or the coefficients are refused.
RootReport find_roots_double(std::span<const double> coefficients, DoubleRoots& roots);

// The same roots rounded to ComplexValues. The text field is blanked first; the
// roots are not touched when the degree or the coefficients are refused.
RootReport find_roots(std::span<const double> coefficients, ComplexRoots& roots, RootText& text);

// The coefficients without their exactly-zero highest ones ("1 2 0" is 1 + 2p);
// empty when every coefficient is zero.
std::span<const double> trim_highest_zeros(std::span<const double> coefficients);

// What the package programs call: trims the highest zero coefficients, refuses a
// polynomial that is all zeros (kAllZero), then find_roots(). A failure of any
// kind is shown as kRootFailureMessage.
RootReport find_roots_trimmed(std::span<const double> coefficients, ComplexRoots& roots, RootText& text);

}  // namespace jcalc::package::numeric
