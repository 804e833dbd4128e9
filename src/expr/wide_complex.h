#pragma once
// The working precision of the evaluator: a complex number in double and the
// operations the function library builds its formulas from. Shared by the
// function library and the evaluator's loop, which runs + - * / inline.

#include <bit>
#include <cmath>
#include <cstdint>

#include "expr/complex_value.h"

namespace jcalc::expr::wide {

struct Wide {
  double re = 0.0;
  double im = 0.0;
};

inline Wide widen(ComplexValue v) { return {v.re, v.im}; }

inline Wide operator+(Wide a, Wide b) { return {a.re + b.re, a.im + b.im}; }
inline Wide operator-(Wide a, Wide b) { return {a.re - b.re, a.im - b.im}; }
inline Wide operator-(Wide a) { return {-a.re, -a.im}; }
// (a+jb)(c+jd) = (ac - bd) + j(ad + bc)
inline Wide operator*(Wide a, Wide b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
inline Wide scaled(Wide a, double k) { return {a.re * k, a.im * k}; }

// ((ac + bd) + j(bc - ad)) / (c² + d²), without scaling; a zero divisor fails.
// The squares of float-sized parts never overflow or underflow in double.
inline Wide quotient(Wide a, Wide b, bool& failed) {
  const double d = b.re * b.re + b.im * b.im;
  if (d == 0.0) {
    failed = true;
    return {};
  }
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

// Writes both parts of a stack slot with one 8-byte store. The operation that
// takes the slot as its left operand reads it whole; had the parts been stored
// separately, the processor could not forward them to that read and would stall.
inline void put(ComplexValue& out, float re, float im) {
  const std::uint64_t bits = static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(re)) |
                             (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(im)) << 32);
  out = std::bit_cast<ComplexValue>(bits);
}
static_assert(sizeof(ComplexValue) == sizeof(std::uint64_t));

// Doubles from 2^128 - 2^103 upwards round to infinity as floats.
inline constexpr double kFloatOverflow = 0x1.ffffffp127;

// Whether both parts are finite and round to finite floats.
inline bool fits_float(Wide w) {
  return std::fabs(w.re) < kFloatOverflow && std::fabs(w.im) < kFloatOverflow;
}

// Rounds to float as the value is stored into out; false, and out untouched,
// when it does not fit. Adding +0 turns a -0 into +0.
inline bool store(Wide w, ComplexValue& out) {
  if (!fits_float(w)) return false;
  put(out, static_cast<float>(w.re) + 0.0f, static_cast<float>(w.im) + 0.0f);
  return true;
}

}  // namespace jcalc::expr::wide
