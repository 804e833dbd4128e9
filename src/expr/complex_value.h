#pragma once
// The one number type of the system: a complex value held as two IEEE single-
// precision floats, real part first (8 bytes, the layout of every saved value).
// Arithmetic loads the parts into double (or long double), computes there, and
// rounds to float only when the result is stored back into a ComplexValue.

namespace jcalc::expr {

struct ComplexValue {
  float re = 0.0f;
  float im = 0.0f;

  friend bool operator==(const ComplexValue&, const ComplexValue&) = default;
};

static_assert(sizeof(ComplexValue) == 8);

// (M, A°) to (M·cos θ, M·sin θ), θ = A/180·π, computed in double with π = arccos(−1).
ComplexValue polar_to_rectangular(ComplexValue polar);

// z to (|z|, atan2(y, x)·180/π) with π rounded to float; 0 + j0 gives 0 + j0.
ComplexValue rectangular_to_polar(ComplexValue z);

}  // namespace jcalc::expr
