// GCC's straight-line vectorizer packs the two parts of a complex value into one
// register and splits it again through memory, which stalls every step of the
// evaluation loop (a 16-byte store read back as two 8-byte loads). The parts
// are computed apart here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

#include "expr/function_library.h"

#include "expr/single_complex.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace jcalc::expr {
namespace {

using single::quotient;
using single::scaled;
using single::Wide;

constexpr Wide kMinusJ{0.0, -1.0};
constexpr Wide kMinusHalfJ{0.0, -0.5};
constexpr double kK = kDegreeFactor;

// The operations below note a failure in `failed` and go on with whatever value
// they have; the caller drops the value. Non-finite intermediate values need no
// note: they make the stored result non-finite.

// |z|, safe from overflow and underflow of the squares.
double modulus(Wide z) {
  const double s = z.re * z.re + z.im * z.im;
  if (s > 1e-300 && s < 1e300) return std::sqrt(s);
  return std::hypot(z.re, z.im);
}

// The principal angle in (-π, π]; a zero part counts as +0, so the negative
// real axis gives +π.
double angle(Wide z) { return std::atan2(z.im == 0.0 ? 0.0 : z.im, z.re == 0.0 ? 0.0 : z.re); }

// Principal logarithm ln|z| + j·angle(z); ln 0 fails. ln|z| is ½·ln(x² + y²)
// while the squares are safe from overflow and underflow.
Wide complex_log(Wide z, bool& failed) {
  if (z.re == 0.0 && z.im == 0.0) {
    failed = true;
    return {};
  }
  const double s = z.re * z.re + z.im * z.im;
  const double ln_modulus = s > 1e-300 && s < 1e300 ? 0.5 * std::log(s) : std::log(std::hypot(z.re, z.im));
  return {ln_modulus, angle(z)};
}

// e^x (cos y + j sin y); on the real axis that is e^x exactly.
Wide complex_exp(Wide z) {
  const double e = std::exp(z.re);
  if (z.im == 0.0) return {e, 0.0};
  return {e * std::cos(z.im), e * std::sin(z.im)};
}

// Principal square root: non-negative real part, and on the negative real axis
// the upper root. Computed from |x| + |z| so that neither part loses its digits
// to cancellation.
Wide complex_sqrt(Wide z) {
  if (z.re == 0.0 && z.im == 0.0) return {};
  const double t = std::sqrt((std::fabs(z.re) + modulus(z)) * 0.5);
  if (z.re >= 0.0) return {t, z.im / (2.0 * t)};
  return {std::fabs(z.im) / (2.0 * t), z.im < 0.0 ? -t : t};
}

// sin x·ch y + j cos x·sh y (ch 0 = 1 and sh 0 = 0 exactly on the real axis)
Wide complex_sin(Wide z) {
  if (z.im == 0.0) return {std::sin(z.re), 0.0};
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

// cos x·ch y - j sin x·sh y
Wide complex_cos(Wide z) {
  if (z.im == 0.0) return {std::cos(z.re), 0.0};
  return {std::cos(z.re) * std::cosh(z.im), -(std::sin(z.re) * std::sinh(z.im))};
}

Wide square(Wide z) { return z * z; }
Wide by_k(Wide z) { return {z.re / kK, z.im / kK}; }
// The real functions use the real part and return a zero imaginary part.
Wide real(double x) { return {x, 0.0}; }
Wide fail(bool& failed) {
  failed = true;
  return {};
}

// One function of the library: the value of f(z), noting a failure.
using Function = Wide (*)(Wide, bool&);

Wide f_sin(Wide z, bool&) { return complex_sin(z); }
Wide f_cos(Wide z, bool&) { return complex_cos(z); }

// w = e^(j2z); ((w - 1)/(w + 1))·(-j). Where w overflows (far below the real
// axis) the same formula is taken at -z, tan being odd.
Wide f_tan(Wide z, bool& failed) {
  const Wide w = complex_exp(Wide{-2.0 * z.im, 2.0 * z.re});
  if ((!std::isfinite(w.re) || !std::isfinite(w.im)) && z.im < 0.0) return -f_tan(-z, failed);
  return quotient(Wide{w.re - 1.0, w.im}, Wide{w.re + 1.0, w.im}, failed) * kMinusJ;
}

// -j·ln(jz + √(1 - z²))
Wide f_asi(Wide z, bool& failed) {
  const Wide z2 = square(z);
  return complex_log(Wide{-z.im, z.re} + complex_sqrt(Wide{1.0 - z2.re, -z2.im}), failed) * kMinusJ;
}

// -j·ln(z + √(z² - 1))
Wide f_aco(Wide z, bool& failed) {
  const Wide z2 = square(z);
  return complex_log(z + complex_sqrt(Wide{z2.re - 1.0, z2.im}), failed) * kMinusJ;
}

// -(j/2)·ln((j - z)/(j + z))
Wide f_ata(Wide z, bool& failed) {
  const Wide q = quotient(Wide{-z.re, 1.0 - z.im}, Wide{z.re, 1.0 + z.im}, failed);
  if (failed) return {};
  return complex_log(q, failed) * kMinusHalfJ;
}

Wide f_sid(Wide z, bool&) { return complex_sin(by_k(z)); }
Wide f_cod(Wide z, bool&) { return complex_cos(by_k(z)); }
Wide f_tad(Wide z, bool&) { return real(std::tan(z.re / kK)); }
Wide f_asd(Wide z, bool& failed) {
  if (z.re < -1.0 || z.re > 1.0) return fail(failed);
  return real(std::asin(z.re) * kK);
}
Wide f_acd(Wide z, bool& failed) {
  if (z.re < -1.0 || z.re > 1.0) return fail(failed);
  return real(std::acos(z.re) * kK);
}
Wide f_atd(Wide z, bool&) { return real(std::atan(z.re) * kK); }

// (e^z - e^(-z))·0.5 and (e^(-z) + e^z)·0.5
Wide f_sh(Wide z, bool&) { return scaled(complex_exp(z) - complex_exp(-z), 0.5); }
Wide f_ch(Wide z, bool&) { return scaled(complex_exp(-z) + complex_exp(z), 0.5); }

// w = e^(-2z); (1 - w)/(1 + w), at -z where w overflows (th is odd).
Wide f_th(Wide z, bool& failed) {
  const Wide w = complex_exp(scaled(z, -2.0));
  if ((!std::isfinite(w.re) || !std::isfinite(w.im)) && z.re < 0.0) return -f_th(-z, failed);
  return quotient(Wide{1.0 - w.re, -w.im}, Wide{1.0 + w.re, w.im}, failed);
}

// ln(z + √(z² + 1)) and ln(z + √(z² - 1))
Wide f_ash(Wide z, bool& failed) {
  const Wide z2 = square(z);
  return complex_log(z + complex_sqrt(Wide{z2.re + 1.0, z2.im}), failed);
}
Wide f_ach(Wide z, bool& failed) {
  const Wide z2 = square(z);
  return complex_log(z + complex_sqrt(Wide{z2.re - 1.0, z2.im}), failed);
}

// 0.5·ln|(1 + z)/(1 - z)|, the logarithm of the modulus
Wide f_ath(Wide z, bool& failed) {
  const double m = modulus(quotient(Wide{1.0 + z.re, z.im}, Wide{1.0 - z.re, -z.im}, failed));
  if (failed || m == 0.0) return fail(failed);
  return real(0.5 * std::log(m));
}

Wide f_ln(Wide z, bool& failed) { return complex_log(z, failed); }
Wide f_exp(Wide z, bool&) { return complex_exp(z); }
Wide f_lg(Wide z, bool& failed) {
  if (z.re <= 0.0) return fail(failed);
  return real(std::log10(z.re));
}
Wide f_inv(Wide z, bool& failed) { return quotient(Wide{1.0, 0.0}, z, failed); }
Wide f_sqr(Wide z, bool&) { return complex_sqrt(z); }
Wide f_rad(Wide z, bool&) { return by_k(z); }
Wide f_deg(Wide z, bool&) { return scaled(z, kK); }
Wide f_int(Wide z, bool&) { return real(std::trunc(z.re)); }
Wide f_abs(Wide z, bool&) { return real(modulus(z)); }
Wide f_re(Wide z, bool&) { return real(z.re); }
Wide f_im(Wide z, bool&) { return real(z.im); }
// The angle in degrees in (-180, 180], 0 for z = 0.
Wide f_arg(Wide z, bool&) {
  if (z.re == 0.0 && z.im == 0.0) return {};
  return real(angle(z) * 180.0 / std::numbers::pi);
}
Wide f_one(Wide z, bool&) { return real(z.re >= 0.0 ? 1.0 : 0.0); }
Wide f_con(Wide z, bool&) { return {z.re, -z.im}; }

// The code of a name of the function name table.
constexpr std::size_t index_of(std::string_view name) {
  return kFunctionNameTable.find(name) / kFunctionNameLength;
}

// In the order of the function name table: entry k is code 7 + k.
constexpr std::array<Function, kFunctionCount> kFunctions = {
    f_sin, f_cos, f_tan, f_asi, f_aco, f_ata, f_sid, f_cod, f_tad, f_asd, f_acd,
    f_atd, f_sh,  f_ch,  f_th,  f_ash, f_ach, f_ath, f_ln,  f_exp, f_lg,  f_inv,
    f_sqr, f_rad, f_deg, f_int, f_abs, f_re,  f_im,  f_abs, f_arg, f_one, f_con,
};
static_assert(kFunctions[index_of("sin ")] == f_sin && kFunctions[index_of("ata ")] == f_ata &&
              kFunctions[index_of("atd ")] == f_atd && kFunctions[index_of("sh( ")] == f_sh &&
              kFunctions[index_of("ath ")] == f_ath && kFunctions[index_of("ln( ")] == f_ln &&
              kFunctions[index_of("lg( ")] == f_lg && kFunctions[index_of("sqr ")] == f_sqr &&
              kFunctions[index_of("int ")] == f_int && kFunctions[index_of("re( ")] == f_re &&
              kFunctions[index_of("im( ")] == f_im && kFunctions[index_of("mod ")] == f_abs &&
              kFunctions[index_of("arg ")] == f_arg && kFunctions[index_of("con ")] == f_con);

// L**n for a whole number n, by repeated squaring, so that integer powers are
// exact where the products are ((-2)**3 = -8, not a value with a stray imaginary
// part). A negative power is the power of the reciprocal. An n that is not a
// finite whole number (only a caller's fault) is a failure, never a loop.
Wide integer_power(Wide base, double n, bool& failed) {
  if (!std::isfinite(n) || std::trunc(n) != n) return fail(failed);
  if (n < 0.0) {
    base = quotient(Wide{1.0, 0.0}, base, failed);
    n = -n;
  }
  Wide result{1.0, 0.0};
  constexpr double kBits = 0x1p63;
  if (n < kBits) {
    for (auto bits = static_cast<std::uint64_t>(n); bits != 0;) {
      if ((bits & 1u) != 0) result = result * base;
      bits >>= 1;
      if (bits != 0) base = base * base;
    }
    return result;
  }
  // Beyond 2^63 only a base of modulus 1 keeps a finite, non-zero power.
  while (n > 0.0) {
    const double half = std::floor(n * 0.5);
    if (n - 2.0 * half != 0.0) result = result * base;
    n = half;
    if (n > 0.0) base = base * base;
  }
  return result;
}

// Whether x is a whole number: finite and its own integer part (no conversion
// to an integer type, which is undefined for NaN, the infinities and anything
// beyond the type's range).
bool is_whole(double x) { return std::isfinite(x) && std::trunc(x) == x; }

// L**T = exp(T·ln L), with an exact integer exponent when T is a whole real
// number, and the zero base: T.re > 0 gives 0, T = 0 gives 1, otherwise failure.
Wide power_of(Wide l, Wide t, bool& failed) {
  if (l.re == 0.0 && l.im == 0.0) {
    if (t.re > 0.0) return {};
    if (t.re == 0.0 && t.im == 0.0) return {1.0, 0.0};
    return fail(failed);
  }
  if (t.im == 0.0 && is_whole(t.re)) return integer_power(l, t.re, failed);
  return complex_exp(t * complex_log(l, failed));
}

}  // namespace

Wide power(Wide l, Wide t, bool& failed) { return power_of(l, t, failed); }

Wide function_value(std::int16_t code, Wide z, bool& failed) {
  if (code < code::kFirstFunction || code > code::kLastFunction) {
    failed = true;
    return {};
  }
  return kFunctions[static_cast<std::size_t>(code - code::kFirstFunction)](z, failed);
}

bool apply_operator(std::int16_t code, ComplexValue& left, ComplexValue right) {
  const Wide l = single::widen(left);
  const Wide t = single::widen(right);
  bool failed = false;
  Wide v;
  switch (code) {
    case code::kPlus:
      v = l + t;
      break;
    case code::kMinus:
      v = l - t;
      break;
    case code::kTimes:
      v = l * t;
      break;
    case code::kDivide:
      v = quotient(l, t, failed);
      break;
    case code::kPower:
      v = power_of(l, t, failed);
      break;
    default:
      return false;
  }
  return !failed && single::FailAtOnce::store(v, left);
}

bool apply_function(std::int16_t code, ComplexValue& z) {
  bool failed = false;
  const Wide v = function_value(code, single::widen(z), failed);
  return !failed && single::FailAtOnce::store(v, z);
}

}  // namespace jcalc::expr
