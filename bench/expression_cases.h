// The expressions the evaluation and sampling benchmarks time, in the three
// forms they compare: jcalc's text, muparserx's text, and the same function
// written by hand in std::complex<double>; the values of their variables
// other than x, the same in every form; a checked jcalc workspace with those
// values; a muparserx parser with them; and how far a value may be from the
// hand-written one.
#pragma once

#include <mpParser.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "expr/checker.h"
#include "expr/expression_workspace.h"

namespace jcalc_bench {

using Complex = std::complex<double>;

// The variables other than x, each exactly representable in single precision.
inline const Complex kA(1.5, 0.5), kBigJ(2, -1), kY(2, 1), kG(0.5, 2), kS(1, -0.25);

struct Variables {
  Complex a = kA, big_j = kBigJ, y = kY, g = kG, s = kS;
};
using HandFunction = Complex (*)(Complex, const Variables&);

// The expressions as a programmer would write them with std::complex. The
// variables are read at run time, as the evaluator reads its VariableTable:
// constants would let the compiler fold pow and log away.
inline Complex hand_polynomial(Complex x, const Variables&) { return x * x - 2.0; }
inline Complex hand_damped(Complex x, const Variables&) { return std::sin(x) * std::exp(-x / 10.0); }
inline Complex hand_workbench(Complex x, const Variables& v) {
  const Complex j(0, 1);
  return v.a * 3.14159265358979323846 + (std::sin(x + 3.0) + Complex(3, 5)) / v.big_j - std::pow(v.y, 1.5) +
         std::log(j * v.g) + Complex(3, 1) * 15.0 * v.s;
}

struct Expression {
  const char* name;
  const char* jcalc;
  const char* muparserx;
  HandFunction hand;
};

inline constexpr Expression kPolynomial{"a", "x**2-2", "x^2-2", hand_polynomial};
inline constexpr Expression kDamped{"b", "sin(x)*exp(-x/10)", "sin(x)*exp(-x/10)", hand_damped};
inline constexpr Expression kWorkbench{"c", "a*pi+(sin(x+3)+3+j5)/J-y**1.5+ln(j*g)+3+j*15*s=T",
                                       "T=a*pi+(sin(x+3)+(3+5i))/J-y^1.5+ln(1i*g)+(3+1i)*15*s",
                                       hand_workbench};

inline jcalc::expr::ComplexValue narrow(Complex z) {
  return {static_cast<float>(z.real()), static_cast<float>(z.imag())};
}

inline jcalc::expr::ComplexValue& var(jcalc::expr::ExpressionWorkspace& ws, char letter) {
  return ws.variables[static_cast<std::size_t>(
      jcalc::expr::variable_index(static_cast<unsigned char>(letter)) - 1)];
}

// A workspace (large, so on the heap) with the expression checked and the
// variables other than x set; the program ends when the checker refuses it.
inline std::unique_ptr<jcalc::expr::ExpressionWorkspace> checked_workspace(const char* text) {
  auto ws = std::make_unique<jcalc::expr::ExpressionWorkspace>();
  jcalc::expr::set_text(*ws, text);
  const std::int16_t target = jcalc::expr::assignment_target_in(text);
  if (!jcalc::expr::check_expression(*ws, target, jcalc::expr::initial_used_variables(target)).accepted()) {
    std::fprintf(stderr, "not accepted: %s\n", text);
    std::abort();
  }
  var(*ws, 'a') = narrow(kA);
  var(*ws, 'J') = narrow(kBigJ);
  var(*ws, 'y') = narrow(kY);
  var(*ws, 'g') = narrow(kG);
  var(*ws, 's') = narrow(kS);
  return ws;
}

// muparserx's parser on an expression, with the same variables; the parser
// holds their addresses, so it stays where it was made.
class MuparserxExpression {
 public:
  explicit MuparserxExpression(const char* text) : m_parser(mup::pckALL_COMPLEX) {
    m_parser.DefineVar("x", mup::Variable(&m_x));
    m_parser.DefineVar("a", mup::Variable(&m_a));
    m_parser.DefineVar("J", mup::Variable(&m_big_j));
    m_parser.DefineVar("y", mup::Variable(&m_y));
    m_parser.DefineVar("g", mup::Variable(&m_g));
    m_parser.DefineVar("s", mup::Variable(&m_s));
    m_parser.DefineVar("T", mup::Variable(&m_t));
    m_parser.SetExpr(text);
  }
  MuparserxExpression(const MuparserxExpression&) = delete;
  MuparserxExpression& operator=(const MuparserxExpression&) = delete;

  Complex operator()(Complex x) {
    m_x = x;
    return m_parser.Eval().GetComplex();
  }

 private:
  mup::ParserX m_parser;
  mup::Value m_x{Complex(0, 0)}, m_a{kA}, m_big_j{kBigJ}, m_y{kY}, m_g{kG}, m_s{kS}, m_t{Complex(0, 0)};
};

// Single precision carries 24 bits; an expression of a dozen operations may
// lose a few more. 2^-20 is about 1e-6, in units of the value's magnitude.
inline constexpr double kSinglePrecision = 1.0 / (1 << 20);

// How far got is from want, in units of want's magnitude (at least 1, so
// that a value passing through zero is judged by the size of the terms that
// made it); infinity when got is not a number.
inline double difference(Complex got, Complex want) {
  const double d = std::abs(got - want) / std::max(1.0, std::abs(want));
  return std::isnan(d) ? INFINITY : d;
}

}  // namespace jcalc_bench
