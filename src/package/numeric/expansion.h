#pragma once
// The expansion theorem as computation: the time function of an operator image
// F(p) = F1(p)/F2(p) given by the real coefficients of F1 and F2 (free term
// first), f(t) = sum over the roots pk of F2 of F1(pk)/F2'(pk) * e^(pk t).
// Here are the roots and their coefficients, the default end time, the table
// of roots and coefficients and the end-time line as the listings show them,
// and the samples of f(t) for the plot. The expansion-theorem program and the
// transient circuits both list their expansions through this unit, so the two
// tables are one; parsing the typed lines, prompts and windows are theirs.

#include <span>
#include <vector>

#include "expr/complex_value.h"
#include "expr/single_complex.h"
#include "package/core/input_error.h"
#include "package/core/report.h"

namespace jcalc::package {

inline constexpr int kImagePoints = 101;
// Below this magnitude a real part counts as zero for the default end time.
inline constexpr float kTimeConstantLimit = expr::single::kEpsilonFloat;

struct ImageCoefficients {
  std::vector<double> numerator;    // a0 .. am, each read as a 32-bit real and widened
  std::vector<double> denominator;  // b0 .. bn
};

struct Expansion {
  std::vector<expr::ComplexValue> roots;         // p1 .. pn in the root finder's order
  std::vector<expr::ComplexValue> coefficients;  // A1 .. An, Ak = F1(pk)/F2'(pk)
};

// All roots of the polynomial c0 + c1 p + ... in the order the root finder
// delivers them. Exactly-zero highest coefficients are removed first (so
// "1 2 0" is 1 + 2p); a polynomial of degree below 1 after that, one that is
// all zeros, or a failure of the root finder gives "  nevar dabūt saknes !".
// The roots program shows these; the expansion takes them of its denominator.
Outcome<std::vector<expr::ComplexValue>> polynomial_roots(std::span<const double> coefficients);

// Roots of F2 and the coefficients, in single-precision complex arithmetic.
// An F1 without coefficients is the zero numerator. A degree of F2 below 1 or a
// failure of the root finder gives "  nevar dabūt saknes !"; a root of F2 that
// is also a root of F2' (F2'(pk) zero within single-precision rounding) gives
// the repeated-root message, since the formula holds for simple roots only. An
// image that is not strictly proper is expanded the same way: the sum is its
// time function for t > 0 (the impulses at t = 0 are not shown).
Outcome<Expansion> expansion_coefficients(const ImageCoefficients& image);

// The end time offered at the prompt: the kept tmax when it is not 0, else
// 5/alpha with alpha the smallest magnitude of the real parts of the roots that
// are not exactly zero (the first one found wins among equals), when alpha is
// above 1.1920929e-7; otherwise 0.
float end_time(float kept_tmax, const Expansion& expansion);

// The header and one row per root: " pk = " and the root in mode 5, then from
// column 33 the coefficient in mode 7 after a blank.
void add_roots_table(Report& report, const Expansion& expansion, int digits);

// "  tmax= " + tmax (4 significant digits) + " sec".
void add_tmax_line(Report& report, float tmax);

// The 101 points of f(t - tau) for t from t0 to tmax, t accumulated by
// (tmax - t0)/100; the ordinate is complex. An overflow (a growing exponential
// beyond single precision) is reported as an arithmetic failure.
Outcome<PlotCurve> expansion_curve(const Expansion& expansion, float tmax, float t0, float tau);

}  // namespace jcalc::package
