#pragma once
// Complex arithmetic in the precision of the steady-state tables: each
// operation is worked out in double and its parts rounded to float when
// stored, through an ArithmeticGuard that remembers the first result that is
// not a finite float (a division by zero, an overflow), so a computation can
// finish and then report the failure.

#include <cmath>

#include "expr/complex_value.h"
#include "package/core/input_error.h"

namespace jcalc::package::circuits {

class SingleComplex {
 public:
  explicit SingleComplex(ArithmeticGuard& guard) : m_guard(guard) {}

  expr::ComplexValue add(expr::ComplexValue a, expr::ComplexValue b) {
    return {m_guard.store(d(a.re) + d(b.re), " +  "), m_guard.store(d(a.im) + d(b.im), " +  ")};
  }
  expr::ComplexValue subtract(expr::ComplexValue a, expr::ComplexValue b) {
    return {m_guard.store(d(a.re) - d(b.re), " -  "), m_guard.store(d(a.im) - d(b.im), " -  ")};
  }
  expr::ComplexValue multiply(expr::ComplexValue a, expr::ComplexValue b) {
    return {m_guard.store(d(a.re) * d(b.re) - d(a.im) * d(b.im), " *  "),
            m_guard.store(d(a.re) * d(b.im) + d(a.im) * d(b.re), " *  ")};
  }
  expr::ComplexValue scale(expr::ComplexValue a, double factor) {
    return {m_guard.store(d(a.re) * factor, " *  "), m_guard.store(d(a.im) * factor, " *  ")};
  }
  // ((ac + bd) + j(bc - ad)) / (c² + d²); a zero divisor fails the guard.
  expr::ComplexValue divide(expr::ComplexValue a, expr::ComplexValue b) {
    const double denominator = d(b.re) * d(b.re) + d(b.im) * d(b.im);
    return {m_guard.store((d(a.re) * d(b.re) + d(a.im) * d(b.im)) / denominator, " /  "),
            m_guard.store((d(a.im) * d(b.re) - d(a.re) * d(b.im)) / denominator, " /  ")};
  }
  static expr::ComplexValue conjugate(expr::ComplexValue a) { return {a.re, -a.im}; }
  // |z| rounded to float.
  float modulus(expr::ComplexValue a) {
    return m_guard.store(std::hypot(d(a.re), d(a.im)), "abs ");
  }
  static bool is_zero(expr::ComplexValue a) { return a.re == 0.0f && a.im == 0.0f; }

 private:
  static double d(float v) { return static_cast<double>(v); }
  ArithmeticGuard& m_guard;
};

}  // namespace jcalc::package::circuits
