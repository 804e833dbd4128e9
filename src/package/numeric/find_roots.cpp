#include "package/numeric/find_roots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// The method in brief. For a polynomial P of degree n (highest power first in
// the arrays below) a sequence of "K polynomials" of degree n - 1 is formed,
// each from the one before and P:
//   no shift        K' = (K - (K(0)/P(0)) P) / z
//   quadratic shift K' = (K + (a z + b) P) / sigma, sigma = z^2 + u z + v, with a, b
//                   chosen so that the bracket vanishes at both roots of sigma
//   linear shift    K' = (K - (K(s)/P(s)) P) / (z - s)
// K tends to P divided by the linear or quadratic factor of P nearest the shift,
// up to a constant, so that estimates of that factor can be read off K and P.
// Stage 1 takes five no-shift steps from K = P'/n. Stage 2 takes fixed
// quadratic-shift steps with sigma's roots on a circle of radius equal to a lower
// bound of the root moduli, watching the estimates of a real root and of the
// constant term of a quadratic factor; when one of them settles, stage 3 iterates
// with the shift set to the newest estimate each time (a real iteration or a
// quadratic iteration), until P at the shift is as small as its rounding error
// allows. A factor found is divided out and the process repeats on the quotient.
// A shift that does not lead to convergence is rotated by 94 degrees and stage 2
// runs again with more steps; after 20 attempts the root finder gives up.
//
// Before the stages, find_roots_double() normalises the polynomial by its
// lowest non-zero coefficient and maps p = x / s so that the roots in x have a
// geometric mean modulus near 1 (the leading coefficient becomes exactly +-1);
// the roots are divided by s at the end.
//
// Three additions to the procedure, all for accuracy. The stages accept a root
// as soon as |P| is within twenty rounding bounds, which leaves errors of some
// hundred times what the coefficients allow, and every factor divided out
// passes its error on to the quotient; a root divided out while larger roots
// remain spoils all that follow. So each quotient is formed partly from the top
// and partly from the bottom (see the deflation below), and every root gets a
// few guarded Newton steps against the undeflated polynomial at the end (see
// polish()). The rare polynomial whose quotients still go wrong, such as p^n - 1
// for large n, fails the residual test that follows and has all its roots
// refined together (see repair()); what still fails it is reported as a failure.

namespace jcalc::package::numeric {
namespace {

// Machine constants of the method. The range limits are those of single
// precision, the results' type, so that scaled coefficients stay well inside it.
constexpr double kEta = 2.220446049250313e-16;        // relative precision
constexpr double kInfinity = 3.4028234663852886e+38;  // largest number
constexpr double kSmallest = 1.1754943508222875e-38;  // smallest number
constexpr double kSmallOverEta = 5.293955920339377e-23;
constexpr double kRotationCos = -0.06975647;  // rotation of the shift by 94 degrees
constexpr double kRotationSin = 0.9975641;
constexpr double kBoundStepFactor = 0.1;   // lower bound: interval chopped by this factor
constexpr double kBoundStopRatio = 0.005;  // lower bound: Newton stops at this relative step
constexpr int kBoundMaxNewtonSteps = 200;  // a guard only: the iteration converges monotonically
constexpr double kBase = 2.0;

constexpr int kNoShiftSteps = 5;
constexpr int kShiftAttempts = 20;
constexpr int kFixedStepsPerAttempt = 20;  // attempt m takes 20 * m fixed-shift steps
constexpr int kQuadraticIterations = 20;
constexpr int kLinearIterations = 10;
constexpr int kClusterSteps = 5;      // fixed-shift steps after a stall near a cluster
constexpr double kAcceptance = 20.0;  // |P(s)| within 20 rounding bounds is a root
constexpr double kStartBeta = 0.25;   // stage 2: product of two relative changes below this

constexpr double const_abs(double x) { return x < 0 ? -x : x; }
static_assert(const_abs(kSmallest / kEta - kSmallOverEta) < 1e-15 * kSmallOverEta);
static_assert(const_abs(kRotationCos * kRotationCos + kRotationSin * kRotationSin - 1.0) < 1e-7);
static_assert(kInfinity == static_cast<double>(std::numeric_limits<float>::max()));
static_assert(kSmallest == static_cast<double>(std::numeric_limits<float>::min()));

// Polynomial coefficients in fixed storage for degree 100, indexed from 0 (the
// highest power, in the iterations) by int. Only the entries up to the degree
// in hand are written and read.
class Poly {
 public:
  double& operator[](int i) { return m_c[static_cast<std::size_t>(i)]; }
  double operator[](int i) const { return m_c[static_cast<std::size_t>(i)]; }

 private:
  std::array<double, kMaxRootDegree + 1> m_c;
};

// Copies the coefficients 0..degree.
void copy_poly(const Poly& from, Poly& to, int degree) {
  for (int i = 0; i <= degree; ++i) to[i] = from[i];
}

// Remainder r1 z + r0 of a division by a quadratic.
struct LinearRemainder {
  double r1 = 0.0;
  double r0 = 0.0;
};

// z^2 + u z + v.
struct Quadratic {
  double u = 0.0;
  double v = 0.0;
};

// Divides a[0..m] (degree m >= 2, highest first) by z^2 + u z + v. The quotient
// goes to q[0..m-2], the remainder's z coefficient also to q[m-1].
LinearRemainder divide_quadratic(const Poly& a, int m, Quadratic s, Poly& q) {
  q[0] = a[0];
  q[1] = a[1] - s.u * q[0];
  for (int i = 2; i < m; ++i) q[i] = a[i] - s.u * q[i - 1] - s.v * q[i - 2];
  return {q[m - 1], a[m] - s.v * q[m - 2]};
}

// The remainder only, without storing the quotient.
LinearRemainder remainder_quadratic(const Poly& a, int m, Quadratic s) {
  double q2 = a[0];
  double q1 = a[1] - s.u * q2;
  for (int i = 2; i < m; ++i) {
    const double q = a[i] - s.u * q1 - s.v * q2;
    q2 = q1;
    q1 = q;
  }
  return {q1, a[m] - s.v * q2};
}

// Divides a[0..m] by z - s: quotient in q[0..m-1], a(s) in q[m], which is returned.
double divide_linear(const Poly& a, int m, double s, Poly& q) {
  q[0] = a[0];
  for (int i = 1; i <= m; ++i) q[i] = q[i - 1] * s + a[i];
  return q[m];
}

double evaluate(const Poly& a, int m, double s) {
  double value = a[0];
  for (int i = 1; i <= m; ++i) value = value * s + a[i];
  return value;
}

struct RootPair {
  std::complex<double> first;  // the root of smaller modulus, or the one with positive imaginary part
  std::complex<double> second;
};

// Roots of a z^2 + b z + c, a != 0, without overflow in the discriminant and
// without cancellation: the larger real root comes from the formula, the smaller
// from the product of the roots.
RootPair solve_quadratic(double a, double b, double c) {
  if (c == 0.0) return {0.0, -b / a};
  const double h = b / 2.0;
  double e = 0.0;  // the discriminant h^2 - a c divided by a positive factor
  double d = 0.0;  // the square root of |h^2 - a c|
  if (std::abs(h) < std::abs(c)) {
    e = h * (h / std::abs(c)) - (c < 0.0 ? -a : a);
    d = std::sqrt(std::abs(e)) * std::sqrt(std::abs(c));
  } else {
    e = 1.0 - (a / h) * (c / h);
    d = std::sqrt(std::abs(e)) * std::abs(h);
  }
  if (e >= 0.0) {
    const double large = (-h - std::copysign(d, h)) / a;
    const double small = large != 0.0 ? (c / a) / large : 0.0;
    return {small, large};
  }
  const double re = -h / a;
  const double im = std::abs(d / a);
  return {{re, im}, {re, -im}};
}

enum class KStep {
  kScaled,    // K' normalised to the leading coefficient of P
  kUnscaled,  // K' formed without normalisation (the normalising factor was noise)
  kShifted,   // K was negligible at the shift: K' = K's quotient
};

enum class FactorFound { kNone, kFound };

enum class LinearOutcome { kConverged, kCluster, kFailed };

// The iterations on one working polynomial; the roots go to the caller's array,
// each divided by the scale of the variable.
class ThreeStageSolver {
 public:
  ThreeStageSolver(DoubleRoots& roots, double unscale) : m_roots(roots), m_unscale(unscale) {}

  // p[0..n], highest power first, p[0] != 0, 1 <= n <= 100.
  RootReport run(const Poly& p, int n);

 private:
  void deliver(std::complex<double> root) { m_roots[static_cast<std::size_t>(m_count++)] = root; }
  void deliver_pair(const RootPair& pair) {
    m_conjugate[static_cast<std::size_t>(m_count)] = pair.first.imag() != 0.0;
    deliver(pair.first);
    deliver(pair.second);
  }
  bool polish(const Poly& p, int n);
  bool roots_fit(const Poly& p, int n) const;
  void repair(const Poly& p, int n);
  void unscale();
  void take_zero_roots();
  bool find_factor();
  void scale_by_base_power();
  double lower_bound() const;

  int deflation_split(double modulus, int offset) const;
  void deflate_linear(double root);
  void deflate_quadratic(Quadratic factor);

  void no_shift_step();
  KStep quadratic_shift_step(Quadratic s, LinearRemainder rp, LinearRemainder rk);
  void linear_shift_step(double p_value, double k_value);
  std::optional<Quadratic> estimate_quadratic(Quadratic s, LinearRemainder rp) const;
  double estimate_real() const;

  FactorFound fixed_shift(int steps, Quadratic shift);
  bool quadratic_iteration(Quadratic start);
  LinearOutcome linear_iteration(double& s);

  DoubleRoots& m_roots;  // roots of the scaled variable until unscale()
  double m_unscale;
  int m_count = 0;
  // m_conjugate[i]: roots i and i + 1 are a complex conjugate pair.
  std::array<bool, kMaxRootDegree> m_conjugate{};

  // Only the first m_n + 1 entries of these are in use (and ever read).
  Poly m_p;  // the working polynomial, degree m_n
  int m_n = 0;
  Poly m_k;        // the K polynomial, degree m_n - 1
  Poly m_qp;       // quotient of P by the current shift
  Poly m_qk;       // quotient of K by the current shift
  Poly m_start_k;  // K after stage 1, the start of every shift attempt
  Poly m_stage_k;  // K when stage 3 began, restored when stage 3 fails

  // Direction of the fixed shift: starts at -45 degrees and turns by 94 degrees
  // before every attempt, carried on from one factor to the next.
  double m_xx = 0.70710678;
  double m_yy = -0.70710678;
};

RootReport ThreeStageSolver::run(const Poly& p, int n) {
  copy_poly(p, m_p, n);
  m_n = n;
  RootStatus status = RootStatus::kSuccess;
  take_zero_roots();
  while (m_n > 2 && status == RootStatus::kSuccess) {
    if (find_factor()) {
      take_zero_roots();
    } else {
      status = RootStatus::kNoConvergence;
    }
  }
  if (status == RootStatus::kSuccess) {
    if (m_n == 2) {
      deliver_pair(solve_quadratic(m_p[0], m_p[1], m_p[2]));
    } else if (m_n == 1) {
      deliver(-m_p[1] / m_p[0]);
    }
  }
  const bool fit = polish(p, n);
  if (status == RootStatus::kSuccess && !fit) {
    repair(p, n);
    if (!roots_fit(p, n)) status = RootStatus::kNoConvergence;
  }
  unscale();
  for (int i = 0; i < m_count; ++i) {
    const std::complex<double> z = m_roots[static_cast<std::size_t>(i)];
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return {RootStatus::kNoConvergence, i};
  }
  return {status, m_count};
}

// P and P' at x + jy by Horner's scheme, in real arithmetic (the library's
// complex product pays for its care about infinities on every step).
struct ComplexEvaluation {
  double re = 0.0;
  double im = 0.0;
  double d_re = 0.0;
  double d_im = 0.0;
  double magnitude2() const { return re * re + im * im; }
};

ComplexEvaluation evaluate_complex(const Poly& p, int n, double x, double y) {
  ComplexEvaluation e{p[0], 0.0, 0.0, 0.0};
  for (int k = 1; k <= n; ++k) {
    const double d_re = e.d_re * x - e.d_im * y + e.re;
    const double d_im = e.d_re * y + e.d_im * x + e.im;
    const double re = e.re * x - e.im * y + p[k];
    const double im = e.re * y + e.im * x;
    e = {re, im, d_re, d_im};
  }
  return e;
}

// The residual test of the roots delivered: |P(z)| against the size of the
// terms it sums, sum |p_i| |z|^(n-i), which is what rounding in the coefficients
// can produce (the backward error). A good root, simple or multiple, stays near
// eta; a root spoilt by the deflations before it sits orders of magnitude above.
constexpr double kResidualLimit = 1e-12;

// e = P(z) and P'(z).
bool residual_fits(const Poly& p, int n, std::complex<double> z, const ComplexEvaluation& e) {
  const double modulus = std::abs(z);
  double scale = 0.0;
  for (int k = 0; k <= n; ++k) scale = scale * modulus + std::abs(p[k]);
  if (!std::isfinite(scale)) return true;  // too large to judge; the iterations found it
  return std::hypot(e.re, e.im) <= kResidualLimit * scale;
}

constexpr int kPolishSteps = 8;
constexpr double kPolishReach =
    0.25;  // a step stays below this part of the distance to the nearest other root

// Each root found is a root of a deflated polynomial, whose coefficients carry
// the rounding of every division before it; the iterations also stop as soon
// as |P| is within a generous multiple of its rounding bound. A few Newton steps
// against the undeflated polynomial mend both. A step is kept only while it makes
// |P| smaller and stays small next to the distance to the nearest other root, so
// that no root moves over to a neighbour; the second root of a conjugate pair is
// set to the conjugate of the first, and real roots stay real. True when every
// root passes the residual test of roots_fit().
bool ThreeStageSolver::polish(const Poly& p, int n) {
  bool fit = true;
  for (int i = 0; i < m_count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    std::complex<double> z = m_roots[at];
    if (z == 0.0) continue;  // zero roots are exact
    double nearest2 = std::numeric_limits<double>::infinity();
    for (int j = 0; j < m_count; ++j) {
      if (j != i) nearest2 = std::min(nearest2, std::norm(z - m_roots[static_cast<std::size_t>(j)]));
    }
    ComplexEvaluation e = evaluate_complex(p, n, z.real(), z.imag());
    for (int step = 0; step < kPolishSteps; ++step) {
      const double slope2 = e.d_re * e.d_re + e.d_im * e.d_im;
      if (slope2 == 0.0 || e.magnitude2() == 0.0) break;
      const double dz_re = (e.re * e.d_re + e.im * e.d_im) / slope2;
      const double dz_im = (e.im * e.d_re - e.re * e.d_im) / slope2;
      if (dz_re * dz_re + dz_im * dz_im > kPolishReach * kPolishReach * nearest2) break;
      const std::complex<double> next{z.real() - dz_re, z.imag() - dz_im};
      const ComplexEvaluation e_next = evaluate_complex(p, n, next.real(), next.imag());
      if (!(e_next.magnitude2() < e.magnitude2())) break;
      z = next;
      e = e_next;
    }
    m_roots[at] = z;
    fit = fit && residual_fits(p, n, z, e);
    if (m_conjugate[at] && i + 1 < m_count) {
      m_roots[at + 1] = std::conj(z);
      ++i;
    }
  }
  return fit;
}

bool ThreeStageSolver::roots_fit(const Poly& p, int n) const {
  for (int i = 0; i < m_count; ++i) {
    const std::complex<double> z = m_roots[static_cast<std::size_t>(i)];
    if (!residual_fits(p, n, z, evaluate_complex(p, n, z.real(), z.imag()))) return false;
  }
  return true;
}

constexpr int kRepairSweeps = 50;

// The rare polynomial whose deflated quotients lose their accuracy (roots of
// equal modulus taken off one side of a circle leave the rest crowded on an
// arc, where they depend violently on the quotient's coefficients) gets all its
// roots refined together against the undeflated polynomial by the
// simultaneous iteration of Ehrlich and Aberth:
//   z_k <- z_k - N_k / (1 - N_k sum_(j != k) 1 / (z_k - z_j)),  N_k = P(z_k) / P'(z_k),
// which converges from the roots at hand, good and bad, and keeps them apart.
// Each root keeps its place in the order; imaginary parts at rounding level are
// cleared, so that real roots stay real.
void ThreeStageSolver::repair(const Poly& p, int n) {
  for (int sweep = 0; sweep < kRepairSweeps; ++sweep) {
    bool moved = false;
    for (int k = 0; k < m_count; ++k) {
      const std::size_t at = static_cast<std::size_t>(k);
      const std::complex<double> z = m_roots[at];
      const ComplexEvaluation e = evaluate_complex(p, n, z.real(), z.imag());
      const std::complex<double> value{e.re, e.im};
      const std::complex<double> slope{e.d_re, e.d_im};
      if (value == 0.0 || slope == 0.0) continue;
      const std::complex<double> newton = value / slope;
      std::complex<double> repulsion = 0.0;
      for (int j = 0; j < m_count; ++j) {
        const std::complex<double> d = z - m_roots[static_cast<std::size_t>(j)];
        if (j != k && d != 0.0) repulsion += 1.0 / d;
      }
      const std::complex<double> step = newton / (1.0 - newton * repulsion);
      if (!std::isfinite(step.real()) || !std::isfinite(step.imag())) continue;
      m_roots[at] = z - step;
      if (std::abs(step) > 8.0 * kEta * std::abs(z)) moved = true;
    }
    if (!moved) break;
  }
  for (int k = 0; k < m_count; ++k) {
    std::complex<double>& z = m_roots[static_cast<std::size_t>(k)];
    if (std::abs(z.imag()) <= 16.0 * kEta * std::abs(z)) z = {z.real(), 0.0};
  }
}

void ThreeStageSolver::unscale() {
  for (int i = 0; i < m_count; ++i) m_roots[static_cast<std::size_t>(i)] /= m_unscale;
}

// An exactly-zero free term is a root at the origin. The prepared polynomial has
// them only at the start; a quotient can have one only by rounding.
void ThreeStageSolver::take_zero_roots() {
  while (m_n > 0 && m_p[m_n] == 0.0) {
    deliver(0.0);
    --m_n;
  }
}

// Multiplies the coefficients by a power of the base (exactly, so the roots do
// not change) when they are very small or large, to keep the iteration away from
// underflow and overflow: the smallest non-zero coefficient is moved towards
// smallest/eta.
void ThreeStageSolver::scale_by_base_power() {
  double largest = 0.0;
  double least = kInfinity;
  for (int i = 0; i <= m_n; ++i) {
    const double x = std::abs(m_p[i]);
    largest = std::max(largest, x);
    if (x != 0.0) least = std::min(least, x);
  }
  double factor = kSmallOverEta / least;
  const bool wanted = factor > 1.0 ? kInfinity / factor >= largest : largest >= 10.0;
  if (!wanted) return;
  if (factor == 0.0) factor = kSmallest;
  const int l = static_cast<int>(std::floor(std::log(factor) / std::log(kBase) + 0.5));
  if (l == 0) return;
  for (int i = 0; i <= m_n; ++i) m_p[i] = std::ldexp(m_p[i], l);
}

// The unique positive root of |p0| x^n + ... + |p(n-1)| x - |pn|, a lower bound of
// the moduli of P's roots (Cauchy). Start at an upper estimate of it, chop the
// interval by 10 while the function stays positive, then Newton from the right,
// which decreases monotonically to the root.
double ThreeStageSolver::lower_bound() const {
  const int n = m_n;
  Poly a;
  for (int i = 0; i < n; ++i) a[i] = std::abs(m_p[i]);
  a[n] = -std::abs(m_p[n]);

  double x = std::exp((std::log(-a[n]) - std::log(a[0])) / n);
  if (a[n - 1] != 0.0) x = std::min(x, -a[n] / a[n - 1]);
  for (;;) {
    const double xm = x * kBoundStepFactor;
    if (!(evaluate(a, n, xm) > 0.0)) break;
    x = xm;
  }
  for (int step = 0; step < kBoundMaxNewtonSteps; ++step) {
    // f and f' together by Horner's scheme.
    double f = a[0];
    double df = 0.0;
    for (int i = 1; i <= n; ++i) {
      df = df * x + f;
      f = f * x + a[i];
    }
    if (!(df > 0.0)) break;
    const double dx = f / df;
    x -= dx;
    if (!(std::abs(dx) > kBoundStopRatio * std::abs(x))) break;
  }
  return x;
}

// Deflation. Dividing out a factor from the highest coefficient down (the
// forward recurrence) multiplies the rounding errors by the root's modulus at
// every step, so it is accurate only for a root small next to the others; from
// the free term up (the backward recurrence) the errors shrink by the same
// factor, accurate for a large root. The stages find roots roughly in order of
// increasing modulus, but not always, and one large root divided out forwards
// spoils every root after it. So each quotient coefficient is taken from the
// recurrence whose summed terms are the smaller: with t_j = |p_j| |z|^(n-j), the
// forward one sums t_0 .. t_i for q_i and the backward one the terms past the
// factor's reach; the split is where the running sum of t passes the rest.

// The last index i whose quotient coefficient comes from the forward recurrence
// (-1: none), for a factor whose roots have the given modulus; offset is the
// factor's degree (the backward recurrence for q_i uses p_(i+offset) and on).
int ThreeStageSolver::deflation_split(double modulus, int offset) const {
  // t_j scaled by a power of the modulus so that none overflows.
  const int n = m_n;
  Poly t;
  if (modulus >= 1.0) {
    double f = 1.0;
    for (int j = 0; j <= n; ++j, f /= modulus) t[j] = std::abs(m_p[j]) * f;
  } else {
    double f = 1.0;
    for (int j = n; j >= 0; --j, f *= modulus) t[j] = std::abs(m_p[j]) * f;
  }
  double total = 0.0;
  for (int j = 0; j <= n; ++j) total += t[j];
  // prefix = t_0 + .. + t_i; before = t_0 + .. + t_(i+offset-1), so the terms
  // from i + offset on sum to total - before.
  double prefix = 0.0;
  double before = 0.0;
  for (int j = 0; j < offset; ++j) before += t[j];
  int split = -1;
  for (int i = 0; i <= n - offset; ++i) {
    prefix += t[i];
    if (i > 0) before += t[i + offset - 1];
    if (prefix > total - before) break;
    split = i;
  }
  return split;
}

// P <- P / (z - root); m_qp holds the forward quotient from the last division.
void ThreeStageSolver::deflate_linear(double root) {
  const int n = m_n;
  const int split = root == 0.0 ? n - 1 : deflation_split(std::abs(root), 1);
  Poly& q = m_qp;
  if (split < n - 1) {
    // p_n = -root q_(n-1), p_i = q_i - root q_(i-1).
    q[n - 1] = -m_p[n] / root;
    for (int i = n - 1; i > split + 1; --i) {
      q[i - 1] = (q[i] - m_p[i]) / root;
    }
  }
  m_n = n - 1;
  for (int i = 0; i <= m_n; ++i) m_p[i] = q[i];
}

// P <- P / (z^2 + u z + v); m_qp holds the forward quotient from the last division.
void ThreeStageSolver::deflate_quadratic(Quadratic factor) {
  const int n = m_n;
  const int split = factor.v == 0.0 ? n - 2 : deflation_split(std::sqrt(std::abs(factor.v)), 2);
  Poly& q = m_qp;
  if (split < n - 2) {
    // p_i = q_i + u q_(i-1) + v q_(i-2), with q_(n-1) = q_n = 0.
    q[n - 1] = 0.0;
    q[n] = 0.0;
    for (int i = n; i > split + 2; --i) {
      q[i - 2] = (m_p[i] - q[i] - factor.u * q[i - 1]) / factor.v;
    }
  }
  m_n = n - 2;
  for (int i = 0; i <= m_n; ++i) m_p[i] = q[i];
}

// One no-shift step. When K(0) is negligible K' = K / z without normalisation;
// otherwise K' is normalised so that its leading coefficient is that of P.
void ThreeStageSolver::no_shift_step() {
  const int n = m_n;
  const double k_zero = m_k[n - 1];
  if (std::abs(k_zero) > 10.0 * kEta * std::abs(m_p[n - 1])) {
    const double t = -m_p[n] / k_zero;
    for (int i = n - 1; i >= 1; --i) m_k[i] = m_p[i] + t * m_k[i - 1];
    m_k[0] = m_p[0];
  } else {
    for (int i = n - 1; i >= 1; --i) m_k[i] = m_k[i - 1];
    m_k[0] = 0.0;
  }
}

// One quadratic-shift step with sigma = s, from the quotients of P (m_qp) and of K
// (m_qk) by sigma and their remainders rp and rk. With rp = r1 z + r0 and
// rk = k1 z + k0, the bracket K + (a z + b) P vanishes at sigma's roots for
//   a = D / E,  b = F / E,  D = k0 r1 - k1 r0,  E = r0^2 - u r0 r1 + v r1^2 (= |P(s)|^2),
//   F = -k0 (r0 - u r1) - k1 r1 v,
// and K' = a z Qp + b Qp + Qk + a r1. Divided by a it has P's leading coefficient.
KStep ThreeStageSolver::quadratic_shift_step(Quadratic s, LinearRemainder rp, LinearRemainder rk) {
  const int n = m_n;
  const auto at = [](const Poly& a, int i) { return i < 0 ? 0.0 : a[i]; };
  const bool negligible = std::abs(rk.r0) <= 100.0 * kEta * std::abs(m_k[n - 1]) &&
                          std::abs(rk.r1) <= 100.0 * kEta * std::abs(m_k[n - 2]);
  const double d = rk.r0 * rp.r1 - rk.r1 * rp.r0;
  const double e = rp.r0 * rp.r0 - s.u * rp.r0 * rp.r1 + s.v * rp.r1 * rp.r1;
  const double f = -rk.r0 * (rp.r0 - s.u * rp.r1) - rk.r1 * rp.r1 * s.v;
  if (negligible || (e == 0.0 && d == 0.0)) {
    for (int i = n - 1; i >= 2; --i) m_k[i] = m_qk[i - 2];
    m_k[1] = 0.0;
    m_k[0] = 0.0;
    return KStep::kShifted;
  }
  // The normalising factor is trusted unless it is all cancellation.
  if (d != 0.0 && std::abs(d) > kEta * (std::abs(rk.r0 * rp.r1) + std::abs(rk.r1 * rp.r0))) {
    const double wq = f / d;
    const double wk = e / d;
    for (int i = 0; i < n; ++i) {
      m_k[i] = m_qp[i] + wq * at(m_qp, i - 1) + wk * at(m_qk, i - 2);
    }
    return KStep::kScaled;
  }
  if (e == 0.0) {
    for (int i = n - 1; i >= 2; --i) m_k[i] = m_qk[i - 2];
    m_k[1] = 0.0;
    m_k[0] = 0.0;
    return KStep::kShifted;
  }
  const double wp = d / e;
  const double wq = f / e;
  for (int i = 0; i < n; ++i) {
    m_k[i] = wp * m_qp[i] + wq * at(m_qp, i - 1) + at(m_qk, i - 2);
  }
  return KStep::kUnscaled;
}

// One linear-shift step at s from the quotients of P and K by z - s (m_qp, m_qk)
// and the values P(s), K(s): K' = Qp - (P(s)/K(s)) Qk, or Qk when K(s) is negligible.
void ThreeStageSolver::linear_shift_step(double p_value, double k_value) {
  const int n = m_n;
  if (std::abs(k_value) > 10.0 * kEta * std::abs(m_k[n - 1])) {
    const double t = -p_value / k_value;
    m_k[0] = m_qp[0];
    for (int i = 1; i < n; ++i) m_k[i] = m_qp[i] + t * m_qk[i - 1];
  } else {
    m_k[0] = 0.0;
    for (int i = 1; i < n; ++i) m_k[i] = m_qk[i - 1];
  }
}

// The quadratic factor that K points to, from the values of K and of its two
// no-shift successors K1 = (K - t0 P)/z, K2 = (K1 - t1 P)/z at the roots of the
// current sigma: the sigma' = z^2 + U z + V with K + U K1 + V K2 = 0 at both
// roots (exact when K is a constant times P/sigma'). Multiplied by z^2 that is
//   K sigma' = P ((U t0 + V t1) z + V t0)   modulo sigma,
// solved here for the correction (U - u, V - v), which is small near
// convergence and so keeps its relative accuracy. Nothing when the system is
// singular.
std::optional<Quadratic> ThreeStageSolver::estimate_quadratic(Quadratic s, LinearRemainder rp) const {
  const int n = m_n;
  const LinearRemainder rk = remainder_quadratic(m_k, m_n - 1, s);
  const double t0 = m_k[n - 1] / m_p[n];
  const double t1 = (m_k[n - 2] - t0 * m_p[n - 1]) / m_p[n];
  // W = K - t0 P modulo sigma; z P modulo sigma.
  const double w1 = rk.r1 - t0 * rp.r1;
  const double w0 = rk.r0 - t0 * rp.r0;
  const double zp1 = rp.r0 - s.u * rp.r1;
  const double zp0 = -s.v * rp.r1;
  const double g = s.u * t0 + s.v * t1;
  const double h = s.v * t0;
  // Columns: z W and W - t1 z P, both modulo sigma; right side P (g z + h).
  const double m11 = w0 - s.u * w1;
  const double m21 = -s.v * w1;
  const double m12 = w1 - t1 * zp1;
  const double m22 = w0 - t1 * zp0;
  const double b1 = g * zp1 + h * rp.r1;
  const double b2 = g * zp0 + h * rp.r0;
  const double det = m11 * m22 - m12 * m21;
  if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
  const double du = (b1 * m22 - m12 * b2) / det;
  const double dv = (m11 * b2 - m21 * b1) / det;
  if (!std::isfinite(du) || !std::isfinite(dv)) return std::nullopt;
  return Quadratic{s.u + du, s.v + dv};
}

// The real root that K points to: when K = c P/(z - r), r = -P(0) K[0] / (K(0) P[0]).
double ThreeStageSolver::estimate_real() const {
  const int n = m_n;
  if (m_k[n - 1] == 0.0) return 0.0;
  return -m_p[n] * m_k[0] / (m_k[n - 1] * m_p[0]);
}

// Finds one linear or quadratic factor of the working polynomial (degree >= 3),
// delivers its roots and divides it out. False when every shift attempt fails.
bool ThreeStageSolver::find_factor() {
  const int n = m_n;
  scale_by_base_power();
  const double bound = lower_bound();

  for (int i = 0; i < n; ++i) {
    m_k[i] = static_cast<double>(n - i) * m_p[i] / n;
  }
  for (int step = 0; step < kNoShiftSteps; ++step) no_shift_step();
  copy_poly(m_k, m_start_k, n - 1);

  for (int attempt = 1; attempt <= kShiftAttempts; ++attempt) {
    const double xx = kRotationCos * m_xx - kRotationSin * m_yy;
    m_yy = kRotationSin * m_xx + kRotationCos * m_yy;
    m_xx = xx;
    const double real_part = bound * m_xx;
    const Quadratic shift{-2.0 * real_part, bound * bound};
    if (fixed_shift(kFixedStepsPerAttempt * attempt, shift) == FactorFound::kFound) return true;
    copy_poly(m_start_k, m_k, n - 1);
  }
  return false;
}

// Stage 2 with the fixed shift sigma: up to `steps` steps, watching the relative
// changes of the estimates of V (the constant term of the quadratic factor) and
// of the real root. An estimate is taken as settling when its relative change
// fell twice in a row with a product below beta; stage 3 then starts from it
// (the real iteration first when its estimate settles faster). A stage 3 that
// fails restores K, makes its test stricter (beta / 4) and stage 2 goes on.
FactorFound ThreeStageSolver::fixed_shift(int steps, Quadratic shift) {
  LinearRemainder rp = divide_quadratic(m_p, m_n, shift, m_qp);
  double old_v = 0.0;
  double old_s = 0.0;
  double old_tv = 1.0;
  double old_ts = 1.0;
  double beta_v = kStartBeta;
  double beta_s = kStartBeta;
  bool v_tried = false;
  bool s_tried = false;

  for (int j = 1; j <= steps; ++j) {
    const LinearRemainder rk = divide_quadratic(m_k, m_n - 1, shift, m_qk);
    const KStep kind = quadratic_shift_step(shift, rp, rk);
    const std::optional<Quadratic> estimate = estimate_quadratic(shift, rp);
    const double vv = estimate ? estimate->v : 0.0;
    const double ss = estimate_real();
    double tv = 1.0;
    double ts = 1.0;
    if (j > 1 && kind != KStep::kShifted) {
      if (vv != 0.0) tv = std::abs((vv - old_v) / vv);
      if (ss != 0.0) ts = std::abs((ss - old_s) / ss);
      const double tvv = tv < old_tv ? tv * old_tv : 1.0;
      const double tss = ts < old_ts ? ts * old_ts : 1.0;
      const bool v_pass = estimate.has_value() && tvv < beta_v;
      const bool s_pass = tss < beta_s;
      if (v_pass || s_pass) {
        copy_poly(m_k, m_stage_k, m_n - 1);
        // The faster settling estimate first; the other one after it, when it
        // settles too and has not been tried in this stage yet.
        bool quadratic_next = !(s_pass && (!v_pass || tss < tvv));
        bool linear_next = !quadratic_next;
        while (quadratic_next || linear_next) {
          if (quadratic_next) {
            quadratic_next = false;
            if (quadratic_iteration(*estimate)) return FactorFound::kFound;
            v_tried = true;
            beta_v *= 0.25;
            copy_poly(m_stage_k, m_k, m_n - 1);
            linear_next = s_pass && !s_tried;
          } else {
            linear_next = false;
            double s = ss;
            const LinearOutcome outcome = linear_iteration(s);
            if (outcome == LinearOutcome::kConverged) return FactorFound::kFound;
            s_tried = true;
            beta_s *= 0.25;
            copy_poly(m_stage_k, m_k, m_n - 1);
            if (outcome == LinearOutcome::kCluster) {
              // Nearly equal real roots or a pair close to the real axis: try them
              // as a quadratic factor around s.
              if (quadratic_iteration(Quadratic{-2.0 * s, s * s})) return FactorFound::kFound;
              v_tried = true;
              copy_poly(m_stage_k, m_k, m_n - 1);
            }
            quadratic_next = v_pass && !v_tried;
          }
        }
        rp = divide_quadratic(m_p, m_n, shift, m_qp);
      }
    }
    old_v = vv;
    old_s = ss;
    old_tv = tv;
    old_ts = ts;
  }
  return FactorFound::kNone;
}

// Stage 3, quadratic: sigma is replaced by its estimate after every step until P
// at sigma's root is within the rounding bound of its evaluation. Gives up after
// 20 steps, or when sigma's roots are real with clearly different moduli (the
// real iteration is the one for them). A stall, small relative steps while |P|
// grows, means a cluster of roots: sigma is moved a little and five fixed-shift
// steps are taken, once.
bool ThreeStageSolver::quadratic_iteration(Quadratic start) {
  Quadratic s = start;
  bool tried = false;
  double old_mp = 0.0;
  double rel_step = 1.0;
  int j = 0;
  for (;;) {
    const RootPair r = solve_quadratic(1.0, s.u, s.v);
    if (std::abs(std::abs(r.first.real()) - std::abs(r.second.real())) > 0.01 * std::abs(r.second.real())) {
      return false;
    }
    const LinearRemainder rp = divide_quadratic(m_p, m_n, s, m_qp);
    // |P(z)| at z = r.first as |Re| + |Im|, P(z) = r1 z + r0 there.
    const double mp = std::abs(rp.r1 * r.first.real() + rp.r0) + std::abs(rp.r1 * r.first.imag());
    // Rounding bound of the division: every step q_i = p_i - u q(i-1) - v q(i-2)
    // errs by at most eta (2|q_i| + |u||q(i-1)| + 2 v |q(i-2)|), felt in P(z) times |z|^(n-i).
    const double t = std::sqrt(std::abs(s.v));
    double sum = 0.0;
    for (int i = 0; i < m_n; ++i) sum = sum * t + std::abs(m_qp[i]);
    sum = sum * t + std::abs(rp.r0);
    const double bound = kEta * (4.0 + (t > 0.0 ? std::abs(s.u) / t : 2.0)) * sum;
    if (mp <= kAcceptance * bound) {
      deliver_pair(r);
      deflate_quadratic(s);
      return true;
    }
    ++j;
    if (j > kQuadraticIterations) return false;
    if (j >= 2 && rel_step <= 0.01 && mp >= old_mp && !tried) {
      tried = true;
      const double shift = std::sqrt(std::max(rel_step, kEta));
      s.u -= s.u * shift;
      s.v += s.v * shift;
      const LinearRemainder moved = divide_quadratic(m_p, m_n, s, m_qp);
      for (int step = 0; step < kClusterSteps; ++step) {
        const LinearRemainder rk = divide_quadratic(m_k, m_n - 1, s, m_qk);
        quadratic_shift_step(s, moved, rk);
      }
      j = 0;
      continue;
    }
    old_mp = mp;
    const LinearRemainder rk = divide_quadratic(m_k, m_n - 1, s, m_qk);
    quadratic_shift_step(s, rp, rk);
    const std::optional<Quadratic> next = estimate_quadratic(s, rp);
    if (!next || next->v == 0.0) return false;
    rel_step = std::abs((next->v - s.v) / next->v);
    s = *next;
  }
}

// Stage 3, real: s <- s - P(s)/K'(s), K' normalised to P's leading coefficient,
// until |P(s)| is within the rounding bound of Horner's scheme; at most 10 steps.
// A tiny step after which |P| grew means a cluster near the real axis: the caller
// tries a quadratic factor around s (returned in s).
LinearOutcome ThreeStageSolver::linear_iteration(double& s_inout) {
  double s = s_inout;
  double step = 0.0;
  double old_mp = 0.0;
  for (int j = 1;; ++j) {
    const double pv = divide_linear(m_p, m_n, s, m_qp);
    const double mp = std::abs(pv);
    const double ms = std::abs(s);
    // Horner's scheme q_i = q(i-1) s + p_i errs by at most eta (|q(i-1) s| + |q_i|)
    // per step, felt in P(s) times |s|^(n-i).
    double sum = 0.0;
    for (int i = 0; i <= m_n; ++i) sum = sum * ms + std::abs(m_qp[i]);
    const double bound = kEta * (2.0 * sum - mp);
    if (mp <= kAcceptance * bound) {
      deliver(s);
      deflate_linear(s);
      return LinearOutcome::kConverged;
    }
    if (j > kLinearIterations) return LinearOutcome::kFailed;
    if (j >= 2 && std::abs(step) <= 0.001 * std::abs(s - step) && mp > old_mp) {
      s_inout = s;
      return LinearOutcome::kCluster;
    }
    old_mp = mp;
    const double kv = divide_linear(m_k, m_n - 1, s, m_qk);
    linear_shift_step(pv, kv);
    const double k_at_s = evaluate(m_k, m_n - 1, s);
    step = 0.0;
    if (m_k[0] != 0.0 && std::abs(k_at_s) > 10.0 * kEta * std::abs(m_k[m_n - 1])) {
      step = -pv * (m_k[0] / m_p[0]) / k_at_s;
    }
    s += step;
  }
}

// Rounds to single precision as IEEE rounding does, but without leaving the
// range of the conversion (beyond the largest float it would be undefined):
// from the largest float plus half its spacing (2^128 - 2^103) on, an infinity.
float to_float(double x) {
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  constexpr double kOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
  static_assert(kOverflow > kFloatMax);
  const double magnitude = std::abs(x);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kMax = std::numeric_limits<float>::max();
  if (magnitude >= kOverflow) return x > 0 ? kInf : -kInf;
  if (magnitude > kFloatMax) return x > 0 ? kMax : -kMax;
  return static_cast<float>(x);
}

bool all_finite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

}  // namespace

RootReport find_roots_double(std::span<const double> coefficients, DoubleRoots& roots) {
  if (coefficients.size() < 2 || coefficients.size() > static_cast<std::size_t>(kMaxRootDegree) + 1) {
    return {RootStatus::kDegreeOutOfRange, 0};
  }
  const int n = static_cast<int>(coefficients.size()) - 1;
  const auto c = [&coefficients](int k) { return coefficients[static_cast<std::size_t>(k)]; };
  if (!all_finite(coefficients) || c(n) == 0.0) return {RootStatus::kInvalidCoefficients, 0};

  // Normalise by the lowest non-zero coefficient.
  int lowest = 0;
  while (c(lowest) == 0.0) ++lowest;
  Poly w;
  for (int k = 0; k <= n; ++k) w[k] = c(k) / c(lowest);

  // p = x / s with s = |cn|^(1/n): for a non-zero free term the geometric mean
  // of the root moduli, so that the roots in x have moduli around 1.
  const double s = std::pow(std::abs(w[n]), 1.0 / n);
  if (!std::isfinite(s) || !(s > 0.0)) return {RootStatus::kInvalidCoefficients, 0};
  for (int k = 1; k < n; ++k) {
    const double power = std::pow(s, static_cast<double>(k));
    if (!std::isfinite(power) || power == 0.0) return {RootStatus::kInvalidCoefficients, 0};
    w[k] /= power;
    if (!std::isfinite(w[k])) return {RootStatus::kInvalidCoefficients, 0};
  }
  w[n] = w[n] > 0.0 ? 1.0 : -1.0;

  // Highest power first for the iterations.
  Poly p;
  for (int i = 0; i <= n; ++i) p[i] = w[n - i];

  ThreeStageSolver solver(roots, s);
  return solver.run(p, n);
}

RootReport find_roots(std::span<const double> coefficients, ComplexRoots& roots, RootText& text) {
  text.fill(' ');
  DoubleRoots found;
  RootReport report = find_roots_double(coefficients, found);
  bool fits = true;
  for (int i = 0; i < report.count; ++i) {
    const std::complex<double> z = found[static_cast<std::size_t>(i)];
    const expr::ComplexValue value{to_float(z.real()), to_float(z.imag())};
    fits = fits && std::isfinite(value.re) && std::isfinite(value.im);
    roots[static_cast<std::size_t>(i)] = value;
  }
  if (!fits && report.status == RootStatus::kSuccess) report.status = RootStatus::kRootOutOfRange;
  return report;
}

std::span<const double> trim_highest_zeros(std::span<const double> coefficients) {
  std::size_t size = coefficients.size();
  while (size > 0 && coefficients[size - 1] == 0.0) --size;
  return coefficients.first(size);
}

RootReport find_roots_trimmed(std::span<const double> coefficients, ComplexRoots& roots, RootText& text) {
  const std::span<const double> trimmed = trim_highest_zeros(coefficients);
  if (trimmed.empty()) {
    text.fill(' ');
    return {RootStatus::kAllZero, 0};
  }
  return find_roots(trimmed, roots, text);
}

}  // namespace jcalc::package::numeric
