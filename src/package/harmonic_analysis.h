#pragma once
// Harmonic analysis of one period of a sampled curve: the parser of the four
// typed lines (the ordinates at the starts of the m equal parts of the period),
// the analysis into the mean value and the sine and cosine coefficients of the
// harmonics (direct sums for even m, a recursive evaluation for odd m), the
// result listing with its paging marks, and the curve rebuilt from the
// harmonics. Windows, keys and the printer are the package frame's.

#include <span>
#include <string>
#include <vector>

#include "expr/complex_value.h"
#include "package/core/input_error.h"
#include "package/core/report.h"

namespace jcalc::package {

inline constexpr int kHarmonicLines = 4;    // the editor's lines (shared with "Grafiks")
inline constexpr int kMaxSamples = 100;     // the sample array
inline constexpr float kOddPi = 3.141593f;  // the constant of the recursive evaluation

struct HarmonicAnalysis {
  int m = 0;  // number of samples
  int n = 0;  // number of result pairs: m/2 for even m, (m - 1)/2 for odd m
  // R1 = (a0, 0), the mean; Rk = (b(k-1), a(k-1)) for k = 2..n: real part the
  // sine coefficient, imaginary part the cosine coefficient of harmonic k - 1.
  // R1 is there also when n is 0 (one sample), though the listing shows rows 1..n.
  std::vector<expr::ComplexValue> r;
  // The curve rebuilt from all n pairs at the points 0 .. m (m + 1 points).
  PlotCurve curve;
};

// The samples of the typed lines in order. Blank lines are skipped; a comma
// anywhere in a line, a bad number, or a number beyond the 100th is an error at
// its line and column. No number at all is the analysis failure message.
Outcome<std::vector<float>> parse_samples(std::span<const std::string> lines);

// The analysis of m >= 1 samples in single precision, with the rebuilt curve;
// an arithmetic failure (a sum too large for single precision) is reported.
Outcome<HarmonicAnalysis> analyse_harmonics(std::span<const float> samples);

// Parser and analysis together, as the program runs them on ENTER.
Outcome<HarmonicAnalysis> analyse_harmonics(std::span<const std::string> lines);

// Title, the typed lines, the header and the rows "(i4,3g15.d,f9.2,a)" of the
// harmonics that are listed (the first two always, a later one only when its
// amplitude is at least 1/50 of the first harmonic's), with a pause after the
// 10th row and after every 27th row from then on; the rebuilt curve as the plot.
Report harmonic_report(std::span<const std::string> lines, const HarmonicAnalysis& analysis, int digits);

}  // namespace jcalc::package
