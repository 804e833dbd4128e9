#include "package/numeric/polynomial.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "package/numeric/find_roots.h"

namespace jcalc::package::circuits {

Polynomial::Polynomial(std::initializer_list<double> coefficients)
    : Polynomial(std::span<const double>(coefficients.begin(), coefficients.size())) {}

Polynomial::Polynomial(std::span<const double> coefficients) {
  const std::size_t n = std::min(coefficients.size(), m_c.size());
  std::copy_n(coefficients.begin(), n, m_c.begin());
  m_count = static_cast<int>(n);
  m_overflowed = coefficients.size() > m_c.size();
}

bool Polynomial::finite() const {
  return std::all_of(m_c.begin(), m_c.begin() + m_count, [](double c) { return std::isfinite(c); });
}

void Polynomial::set(int k, double value) {
  if (k < 0) return;
  if (k >= kMaxCoefficients) {
    m_overflowed = true;
    return;
  }
  if (k >= m_count) resize(k + 1);
  m_c[static_cast<std::size_t>(k)] = value;
}

void Polynomial::resize(int n) {
  n = std::max(n, 0);
  if (n > kMaxCoefficients) {
    m_overflowed = true;
    n = kMaxCoefficients;
  }
  for (int k = m_count; k < n; ++k) m_c[static_cast<std::size_t>(k)] = 0.0;
  m_count = n;
}

bool operator==(const Polynomial& a, const Polynomial& b) {
  if (a.m_count != b.m_count) return false;
  return std::equal(a.m_c.begin(), a.m_c.begin() + a.m_count, b.m_c.begin());
}

void trim_zeros(Polynomial& a) {
  int n = a.count();
  while (n > 0 && a[n - 1] == 0.0) --n;
  a.resize(n);
}

void trim_relative(Polynomial& a, double scale) {
  const double tolerance = kDivisionTolerance * scale;
  int n = a.count();
  while (n > 0 && std::fabs(a[n - 1]) <= tolerance) --n;
  a.resize(n);
}

double largest_magnitude(const Polynomial& a) {
  double largest = 0.0;
  for (const double c : a.coefficients()) largest = std::max(largest, std::fabs(c));
  return largest;
}

namespace {

// The result of an operation inherits the overflow mark of its operands.
void inherit(Polynomial& result, const Polynomial& a, const Polynomial& b) {
  if (a.overflowed() || b.overflowed()) result.mark_overflowed();
}

}  // namespace

Polynomial add(const Polynomial& a, const Polynomial& b) {
  Polynomial sum;
  sum.resize(std::max(a.count(), b.count()));
  for (int k = 0; k < sum.count(); ++k) sum.set(k, a[k] + b[k]);
  inherit(sum, a, b);
  return sum;
}

Polynomial subtract(const Polynomial& a, const Polynomial& b) {
  Polynomial difference;
  difference.resize(std::max(a.count(), b.count()));
  for (int k = 0; k < difference.count(); ++k) difference.set(k, a[k] - b[k]);
  inherit(difference, a, b);
  return difference;
}

Polynomial negate(const Polynomial& a) {
  Polynomial result = a;
  for (int k = 0; k < a.count(); ++k) result.set(k, -a[k]);
  return result;
}

Polynomial scale(const Polynomial& a, double factor) {
  Polynomial result = a;
  for (int k = 0; k < a.count(); ++k) result.set(k, a[k] * factor);
  return result;
}

void multiply_into(const Polynomial& a, const Polynomial& b, Polynomial& out) {
  out.clear();
  inherit(out, a, b);
  if (a.empty() || b.empty()) return;
  const int na = a.count();
  const int nb = b.count();
  if (na + nb - 1 > kMaxCoefficients) {
    out.mark_overflowed();
    return;
  }
  out.resize(na + nb - 1);  // all zeros
  const std::span<const double> x = a.coefficients();
  const std::span<const double> y = b.coefficients();
  const std::span<double> c = out.mutable_coefficients();
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double xi = x[i];
    for (std::size_t j = 0; j < y.size(); ++j) c[i + j] += xi * y[j];
  }
}

Polynomial multiply(const Polynomial& a, const Polynomial& b) {
  Polynomial product;
  multiply_into(a, b, product);
  return product;
}

Polynomial times_p(const Polynomial& a) {
  Polynomial result;
  if (a.overflowed()) result.mark_overflowed();
  if (a.empty()) return result;
  result.resize(a.count() + 1);
  for (int k = 0; k < a.count(); ++k) result.set(k + 1, a[k]);
  return result;
}

Polynomial divided_by_p(const Polynomial& a) {
  Polynomial result;
  if (a.overflowed()) result.mark_overflowed();
  if (a.count() <= 1) return result;
  result.resize(a.count() - 1);
  for (int k = 1; k < a.count(); ++k) result.set(k - 1, a[k]);
  return result;
}

Polynomial derivative(const Polynomial& a) {
  Polynomial result;
  if (a.overflowed()) result.mark_overflowed();
  if (a.count() <= 1) return result;
  result.resize(a.count() - 1);
  for (int k = 1; k < a.count(); ++k) result.set(k - 1, static_cast<double>(k) * a[k]);
  return result;
}

Division divide(const Polynomial& dividend, const Polynomial& divisor) {
  Division result;
  if (divisor.empty() || divisor.leading() == 0.0) return result;
  result.ok = true;
  const int nd = dividend.count();
  const int nv = divisor.count();
  if (nd < nv) {
    result.remainder = dividend;
    inherit(result.quotient, dividend, divisor);
    return result;
  }
  Polynomial rest = dividend;
  Polynomial& quotient = result.quotient;
  quotient.resize(nd - nv + 1);
  const double lead = divisor.leading();
  for (int k = nd - 1; k >= nv - 1; --k) {
    const double factor = rest[k] / lead;
    const int shift = k - (nv - 1);
    quotient.set(shift, factor);
    for (int j = 0; j < nv - 1; ++j) rest.set(shift + j, rest[shift + j] - factor * divisor[j]);
    rest.set(k, 0.0);  // eliminated by construction
  }
  rest.resize(nv - 1);
  const double scale_of_dividend = largest_magnitude(dividend);
  trim_relative(rest, scale_of_dividend);
  trim_relative(quotient, scale_of_dividend / std::fabs(lead));
  result.remainder = rest;
  inherit(result.quotient, dividend, divisor);
  inherit(result.remainder, dividend, divisor);
  return result;
}

namespace {

// Two roots closer than this share of their size are one common root.
constexpr double kRootMatch = 1e-6;
// The scatter, as a share of its size, within which the root finder's roots
// of a k-fold root lie: about (1e-14)^(1/k) (the rounding of coefficients
// that were sums of products), ten times that for safety, at most
// kClusterSpread. Two distinct roots 1 % apart are not a double root.
constexpr double kClusterSpread = 5e-2;
double scatter(int multiplicity) {
  return std::min(kClusterSpread, 10.0 * std::pow(1e-14, 1.0 / multiplicity));
}

// The index of the lowest non-zero coefficient (the power of p the
// polynomial holds), 0 for the zero polynomial.
int zero_roots(const Polynomial& a) {
  int k = 0;
  while (k < a.count() && a[k] == 0.0) ++k;
  return k < a.count() ? k : 0;
}

Polynomial shifted_down(const Polynomial& a, int k) {
  Polynomial result;
  if (a.overflowed()) result.mark_overflowed();
  if (a.count() <= k) return result;
  result.resize(a.count() - k);
  for (int i = k; i < a.count(); ++i) result.set(i - k, a[i]);
  return result;
}

Polynomial shifted_up(const Polynomial& a, int k) {
  Polynomial result;
  if (a.overflowed()) result.mark_overflowed();
  if (a.empty()) return result;
  result.resize(a.count() + k);
  for (int i = 0; i < a.count(); ++i) result.set(i + k, a[i]);
  return result;
}

// The exponent e of the variable scale 2^e that balances the lowest and the
// highest coefficient of a (the geometric mean of its roots' moduli);
// nullopt for a constant.
std::optional<double> balancing_exponent(const Polynomial& a) {
  if (a.count() < 2 || a[0] == 0.0 || a.leading() == 0.0) return std::nullopt;
  return (std::log2(std::fabs(a[0])) - std::log2(std::fabs(a.leading()))) / (a.count() - 1);
}

// a(2^e x): coefficient k times 2^(e k), exact.
Polynomial scaled_variable(const Polynomial& a, int e) {
  Polynomial result = a;
  for (int k = 0; k < a.count(); ++k) result.set(k, std::ldexp(a[k], e * k));
  return result;
}

// A polynomial's roots grouped into clusters: the roots of a multiple root
// come out of the root finder scattered around it (by eps^(1/k) of their
// size for a k-fold root, a few per cent for the eight-fold roots that nine
// identical parallel branches give), but their mean is accurate. Each root
// in the upper half plane stands for itself and its conjugate. A cluster is
// real when its members lie within that scatter of the real axis, and is
// then the factor (x - c)^multiplicity with c the mean of all the roots it
// holds; otherwise the quadratic (x - c)(x - conj c) to its multiplicity.
// A group is only taken for a multiple root when its roots lie within the
// scatter such a root has (see scatter()).
struct Cluster {
  std::complex<double> centre;
  int multiplicity = 0;  // of the linear or quadratic factor
  bool real = true;
  int first_member = 0;  // the members: member_root[first .. first + count)
  int member_count = 0;
};

struct Clusters {
  bool found = false;
  double lead = 0.0;
  int count = 0;
  std::array<Cluster, numeric::kMaxRootDegree> cluster{};
  std::array<std::complex<double>, numeric::kMaxRootDegree> member_root{};  // upper half plane
};

// The mean of a cluster's roots is only as good as the root finder's
// deflations allow (4e-6 off for a triple root); a k-fold root is a simple
// root of the (k-1)-th derivative, where Newton's iteration from the mean
// finds it to full precision.
std::complex<double> refined_centre(const Polynomial& a, std::complex<double> mean, int multiplicity) {
  if (multiplicity < 2) return mean;
  Polynomial d = a;
  for (int k = 1; k < multiplicity; ++k) d = derivative(d);
  const Polynomial dd = derivative(d);
  std::complex<double> z = mean;
  for (int step = 0; step < 20; ++step) {
    const std::complex<double> slope = evaluate(dd, z);
    if (slope == 0.0) break;
    const std::complex<double> next = z - evaluate(d, z) / slope;
    // Stay within the cluster: a step out of it is not this root's.
    if (!std::isfinite(next.real()) || !std::isfinite(next.imag()) ||
        std::abs(next - mean) > kClusterSpread * std::abs(mean)) {
      return mean;
    }
    const bool settled = std::abs(next - z) <= 1e-15 * std::abs(next);
    z = next;
    if (settled) break;
  }
  return z;
}

Clusters clusters_of(const Polynomial& a) {
  Clusters result;
  result.lead = a.leading();
  numeric::DoubleRoots roots{};
  const numeric::RootReport report = numeric::find_roots_double(a.coefficients(), roots);
  if (report.status != numeric::RootStatus::kSuccess) return result;
  // The roots in the upper half plane and on the real axis.
  std::array<std::complex<double>, numeric::kMaxRootDegree> upper{};
  int uppers = 0;
  int lower = 0;
  for (int i = 0; i < report.count; ++i) {
    const std::complex<double> r = roots[static_cast<std::size_t>(i)];
    if (r.imag() < 0.0) {
      ++lower;
    } else {
      upper[static_cast<std::size_t>(uppers++)] = r;
    }
  }
  int pairs = 0;
  for (int i = 0; i < uppers; ++i) pairs += upper[static_cast<std::size_t>(i)].imag() > 0.0 ? 1 : 0;
  if (pairs != lower) return result;  // not the roots of a real polynomial
  std::array<bool, numeric::kMaxRootDegree> taken{};
  int members = 0;
  for (int i = 0; i < uppers; ++i) {
    if (taken[static_cast<std::size_t>(i)]) continue;
    const std::complex<double> seed = upper[static_cast<std::size_t>(i)];
    // The free roots by their distance from the seed, the seed first.
    std::array<int, numeric::kMaxRootDegree> order{};
    int candidates = 0;
    for (int j = i; j < uppers; ++j) {
      if (!taken[static_cast<std::size_t>(j)]) order[static_cast<std::size_t>(candidates++)] = j;
    }
    const auto distance = [&](int j) { return std::abs(upper[static_cast<std::size_t>(j)] - seed); };
    std::sort(order.begin(), order.begin() + candidates,
              [&](int x, int y) { return distance(x) < distance(y); });
    // The largest group of nearest roots that lies within the scatter of a
    // root of that multiplicity (counting a pair off the axis as two roots).
    int size = 1;
    int held = 0;
    for (int k = 1; k <= candidates; ++k) {
      const std::complex<double> r = upper[static_cast<std::size_t>(order[static_cast<std::size_t>(k - 1)])];
      held += r.imag() > 0.0 ? 2 : 1;
      if (k > 1 && distance(order[static_cast<std::size_t>(k - 1)]) <= scatter(held) * std::abs(seed))
        size = k;
    }
    Cluster& cluster = result.cluster[static_cast<std::size_t>(result.count++)];
    cluster.first_member = members;
    double largest_imag = 0.0;
    int roots = 0;
    for (int k = 0; k < size; ++k) {
      const int j = order[static_cast<std::size_t>(k)];
      const std::complex<double> r = upper[static_cast<std::size_t>(j)];
      taken[static_cast<std::size_t>(j)] = true;
      result.member_root[static_cast<std::size_t>(members++)] = r;
      ++cluster.member_count;
      largest_imag = std::max(largest_imag, r.imag());
      roots += r.imag() > 0.0 ? 2 : 1;
    }
    // Real: on the axis, or off it by no more than a real multiple root's
    // roots scatter (a double root comes out as a close pair).
    cluster.real = largest_imag == 0.0 || largest_imag <= scatter(roots) * std::abs(seed);
    std::complex<double> sum = 0.0;
    int roots_held = 0;
    for (int m = 0; m < cluster.member_count; ++m) {
      const std::complex<double> r = result.member_root[static_cast<std::size_t>(cluster.first_member + m)];
      if (cluster.real) {
        // A pair near the axis holds r and conj r, whose mean is Re r.
        const int held = r.imag() > 0.0 ? 2 : 1;
        sum += static_cast<double>(held) * r.real();
        roots_held += held;
      } else {
        sum += r;
        ++roots_held;
      }
    }
    cluster.multiplicity = roots_held;
    cluster.centre = refined_centre(a, sum / static_cast<double>(roots_held),
                                    cluster.real ? roots_held : cluster.member_count);
  }
  result.found = true;
  return result;
}

Polynomial cluster_factor(const Cluster& c) {
  if (c.real) return Polynomial{-c.centre.real(), 1.0};
  return Polynomial{std::norm(c.centre), -2.0 * c.centre.real(), 1.0};
}

Polynomial power_of(const Polynomial& factor, int exponent) {
  Polynomial result{1.0};
  for (int k = 0; k < exponent; ++k) result = multiply(result, factor);
  return result;
}

// What is left of a polynomial with `common[i]` of each cluster's
// multiplicity taken out: a cluster left whole keeps its own roots; one
// taken out in part keeps its centre to the remaining multiplicity.
Polynomial rest_of(const Clusters& cs, const std::array<int, numeric::kMaxRootDegree>& common) {
  Polynomial rest{cs.lead};
  for (int i = 0; i < cs.count; ++i) {
    const Cluster& c = cs.cluster[static_cast<std::size_t>(i)];
    const int taken = common[static_cast<std::size_t>(i)];
    if (taken == 0) {
      for (int m = 0; m < c.member_count; ++m) {
        const std::complex<double> r = cs.member_root[static_cast<std::size_t>(c.first_member + m)];
        rest = multiply(rest, r.imag() == 0.0 ? Polynomial{-r.real(), 1.0}
                                              : Polynomial{std::norm(r), -2.0 * r.real(), 1.0});
      }
    } else {
      rest = multiply(rest, power_of(cluster_factor(c), c.multiplicity - taken));
    }
  }
  return rest;
}

// The common factor of two non-zero polynomials taken apart: the power of p
// both hold, found exactly, and the common roots of the rest, matched in the
// variable x = p / 2^e that balances their coefficients (an exact scaling).
// Clusters of the two of the same kind whose centres lie within kRootMatch
// of their size are one common root, to the smaller multiplicity.
struct CommonFactor {
  int power = 0;    // p^power divides both
  int zeros_a = 0;  // the powers of p in a and b
  int zeros_b = 0;
  int exponent = 0;    // e
  int common = 0;      // the degree of the common factor of the rests
  Polynomial divisor;  // that factor, in x
  Polynomial rest_a;   // a / (p^zeros_a times the divisor), in x
  Polynomial rest_b;
};

CommonFactor common_factor(const Polynomial& a, const Polynomial& b) {
  CommonFactor f;
  f.zeros_a = zero_roots(a);
  f.zeros_b = zero_roots(b);
  f.power = std::min(f.zeros_a, f.zeros_b);
  Polynomial ra = shifted_down(a, f.zeros_a);
  Polynomial rb = shifted_down(b, f.zeros_b);
  trim_zeros(ra);
  trim_zeros(rb);
  const std::optional<double> ea = balancing_exponent(ra);
  const std::optional<double> eb = balancing_exponent(rb);
  double e = 0.0;
  if (ea && eb) {
    e = (*ea + *eb) / 2.0;
  } else if (ea) {
    e = *ea;
  } else if (eb) {
    e = *eb;
  }
  f.exponent = static_cast<int>(std::lround(std::clamp(e, -1000.0, 1000.0)));
  f.rest_a = scaled_variable(ra, f.exponent);
  f.rest_b = scaled_variable(rb, f.exponent);
  f.divisor = Polynomial{1.0};
  if (f.rest_a.degree() < 1 || f.rest_b.degree() < 1) return f;
  const Clusters ca = clusters_of(f.rest_a);
  const Clusters cb = clusters_of(f.rest_b);
  if (!ca.found || !cb.found) return f;
  std::array<int, numeric::kMaxRootDegree> common_a{};
  std::array<int, numeric::kMaxRootDegree> common_b{};
  for (int i = 0; i < ca.count; ++i) {
    const Cluster& x = ca.cluster[static_cast<std::size_t>(i)];
    int best = -1;
    double best_distance = 0.0;
    for (int j = 0; j < cb.count; ++j) {
      const Cluster& y = cb.cluster[static_cast<std::size_t>(j)];
      if (common_b[static_cast<std::size_t>(j)] != 0 || y.real != x.real) continue;
      const double distance = std::abs(x.centre - y.centre);
      if (distance <= kRootMatch * std::max(std::abs(x.centre), std::abs(y.centre)) &&
          (best < 0 || distance < best_distance)) {
        best = j;
        best_distance = distance;
      }
    }
    if (best < 0) continue;
    const Cluster& y = cb.cluster[static_cast<std::size_t>(best)];
    const int shared = std::min(x.multiplicity, y.multiplicity);
    common_a[static_cast<std::size_t>(i)] = shared;
    common_b[static_cast<std::size_t>(best)] = shared;
    f.divisor = multiply(f.divisor, power_of(cluster_factor(x), shared));
    f.common += shared * (x.real ? 1 : 2);
  }
  if (f.common == 0) return f;
  // The rests are rebuilt from their roots: dividing the coefficients by the
  // common factor is unstable for a root far from the others (a large root
  // deflated from the highest coefficient).
  f.rest_a = rest_of(ca, common_a);
  f.rest_b = rest_of(cb, common_b);
  return f;
}

}  // namespace

Polynomial greatest_common_divisor(const Polynomial& a, const Polynomial& b) {
  Polynomial x = a;
  Polynomial y = b;
  trim_zeros(x);
  trim_zeros(y);
  if (x.empty() || y.empty()) return x.empty() ? y : x;
  const CommonFactor f = common_factor(x, y);
  return shifted_up(scaled_variable(f.divisor, -f.exponent), f.power);
}

bool cancel_common_factors(Polynomial& a, Polynomial& b) {
  Polynomial x = a;
  Polynomial y = b;
  trim_zeros(x);
  trim_zeros(y);
  if (x.empty() || y.empty()) {
    // gcd(0, y) = y: the zero polynomial over the constant 1.
    const Polynomial& other = x.empty() ? y : x;
    if (other.degree() < 1) return false;
    a = x.empty() ? Polynomial() : Polynomial{1.0};
    b = x.empty() ? Polynomial{1.0} : Polynomial();
    return true;
  }
  const CommonFactor f = common_factor(x, y);
  if (f.power == 0 && f.common == 0) return false;
  a = shifted_up(scaled_variable(f.rest_a, -f.exponent), f.zeros_a - f.power);
  b = shifted_up(scaled_variable(f.rest_b, -f.exponent), f.zeros_b - f.power);
  return true;
}

double evaluate(const Polynomial& a, double p) {
  double value = 0.0;
  for (int k = a.count() - 1; k >= 0; --k) value = value * p + a[k];
  return value;
}

std::complex<double> evaluate(const Polynomial& a, std::complex<double> p) {
  std::complex<double> value = 0.0;
  for (int k = a.count() - 1; k >= 0; --k) value = value * p + a[k];
  return value;
}

}  // namespace jcalc::package::circuits
