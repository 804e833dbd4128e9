#pragma once
// Complex arithmetic in single precision, the one kernel every computation of
// the system uses: the parts of an operation are worked out in double from
// their float operands and rounded to float when the result is stored. What
// happens to a result that is not a finite float is the caller's policy:
//
// - FailAtOnce (the evaluator and the equation solver's steps): the operation
//   fails and the operand stays as it was; a stored -0 becomes +0.
// - KeepFirstFailure (the circuit and package programs): the rounded value is
//   stored whatever it is, the name of the first operation whose result did
//   not fit is kept, and the computation finishes its loop before it reports.
// - Unchecked (the linear solver): the rounded value is stored, no check.
//
// The operations on Wide are the same for all three, so each policy sees the
// same double result.

#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "expr/complex_value.h"
#include "expr/operation_names.h"

namespace jcalc::expr::single {

// 2^-23, the spacing of single-precision numbers at 1.
inline constexpr double kEpsilon = 0x1p-23;
inline constexpr float kEpsilonFloat = static_cast<float>(kEpsilon);
static_assert(kEpsilon * 8388608.0 == 1.0 && kEpsilonFloat == 1.1920929e-7f);

// Doubles from 2^128 - 2^103 upwards round to infinity as floats.
inline constexpr double kFloatOverflow = 0x1.ffffffp127;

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

// ((ac + bd) + j(bc - ad)) / (c² + d²), without scaling and without a check: a
// zero divisor gives NaN parts. The squares of float-sized parts never
// overflow or underflow in double.
inline Wide ratio(Wide a, Wide b) {
  const double d = b.re * b.re + b.im * b.im;
  return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
}

// The ratio; a zero divisor is noted in failed.
inline Wide quotient(Wide a, Wide b, bool& failed) {
  if (b.re * b.re + b.im * b.im == 0.0) {
    failed = true;
    return {};
  }
  return ratio(a, b);
}

// Whether a double rounds to a finite float; NaN does not.
inline bool fits_float(double v) { return std::fabs(v) < kFloatOverflow; }
inline bool fits_float(Wide w) { return fits_float(w.re) && fits_float(w.im); }

inline ComplexValue rounded(Wide w) { return {static_cast<float>(w.re), static_cast<float>(w.im)}; }

// Writes both parts of a stack slot with one 8-byte store. The operation that
// takes the slot as its left operand reads it whole; had the parts been stored
// separately, the processor could not forward them to that read and would stall.
inline void put(ComplexValue& out, float re, float im) {
  const std::uint64_t bits = static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(re)) |
                             (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(im)) << 32);
  out = std::bit_cast<ComplexValue>(bits);
}
static_assert(sizeof(ComplexValue) == sizeof(std::uint64_t));

// The evaluator's policy: a result that does not fit fails the operation.
struct FailAtOnce {
  // Rounds to float as the value is stored into out; false, and out untouched,
  // when it does not fit. Adding +0 turns a -0 into +0.
  static bool store(Wide w, ComplexValue& out) {
    if (!fits_float(w)) return false;
    put(out, static_cast<float>(w.re) + 0.0f, static_cast<float>(w.im) + 0.0f);
    return true;
  }
};

// The programs' policy: every result is stored rounded, infinities and NaN
// included, and the first operation whose stored part is not a finite float
// is remembered, so that a loop can finish and the failure be reported after.
class KeepFirstFailure {
 public:
  // name: the operation's name from the operation-name table.
  float store(double value, std::string_view name) {
    const auto stored = static_cast<float>(value);
    if (m_failed.empty() && !std::isfinite(stored)) m_failed = name;
    return stored;
  }
  // Both parts, the real part first.
  ComplexValue store(Wide w, std::string_view name) { return {store(w.re, name), store(w.im, name)}; }

  bool failed() const { return !m_failed.empty(); }
  // The name of the first failed operation; empty while none failed.
  std::string_view failed_operation() const { return m_failed; }

 private:
  std::string_view m_failed;
};

// The linear solver's policy: rounded, unchecked.
struct Unchecked {
  static ComplexValue store(Wide w) { return rounded(w); }
};

// The operations on stored values under KeepFirstFailure, each named by its
// operation's name in a failure.
class Checked {
 public:
  explicit Checked(KeepFirstFailure& policy) : m_policy(policy) {}

  ComplexValue add(ComplexValue a, ComplexValue b) { return store(widen(a) + widen(b), operation::kPlus); }
  ComplexValue subtract(ComplexValue a, ComplexValue b) {
    return store(widen(a) - widen(b), operation::kMinus);
  }
  ComplexValue multiply(ComplexValue a, ComplexValue b) {
    return store(widen(a) * widen(b), operation::kTimes);
  }
  ComplexValue scale(ComplexValue a, double factor) {
    return store(scaled(widen(a), factor), operation::kTimes);
  }
  // A zero divisor gives NaN parts, which fail.
  ComplexValue divide(ComplexValue a, ComplexValue b) {
    return store(ratio(widen(a), widen(b)), operation::kDivide);
  }
  // e^x (cos y + j sin y)
  ComplexValue exponential(ComplexValue z) {
    const double magnitude = std::exp(static_cast<double>(z.re));
    const double y = z.im;
    return store(Wide{magnitude * std::cos(y), magnitude * std::sin(y)}, operation::kExp);
  }
  // |z| rounded to float.
  float modulus(ComplexValue a) {
    return m_policy.store(std::hypot(static_cast<double>(a.re), static_cast<double>(a.im)), operation::kAbs);
  }
  static ComplexValue conjugate(ComplexValue a) { return {a.re, -a.im}; }
  static bool is_zero(ComplexValue a) { return a.re == 0.0f && a.im == 0.0f; }

 private:
  ComplexValue store(Wide w, std::string_view name) { return m_policy.store(w, name); }
  KeepFirstFailure& m_policy;
};

}  // namespace jcalc::expr::single
