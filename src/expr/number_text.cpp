#include "expr/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "expr/complex_value.h"

namespace jcalc::expr {
namespace {

constexpr int kBeyondText = -1;

// The character at a 1-based position as an unsigned code, or kBeyondText.
int char_at(std::string_view text, int pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > text.size()) return kBeyondText;
  return static_cast<unsigned char>(text[static_cast<std::size_t>(pos - 1)]);
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_exponent_letter(int c) { return c == 'E' || c == 'e'; }

// ---------------------------------------------------------------------------
// Scanner and decimal conversion

// The position of the last character of the number text that starts at p.
// The number continues from c to its successor n while
//   c digit        and n is a digit, ".", "E" or "e";
//   c "-"          and n is a digit or ".";
//   c "E" or "e"   and n is a digit, "-" or a blank (form texts: not at p);
//   c "."          and n is a digit.
int scan_number_end(std::string_view text, int p, ReadVariant variant) {
  int i = p;
  for (;;) {
    const int c = char_at(text, i);
    const int n = char_at(text, i + 1);
    bool continues = false;
    if (is_digit(c)) {
      continues = is_digit(n) || n == '.' || is_exponent_letter(n);
    } else if (c == '-') {
      continues = is_digit(n) || n == '.';
    } else if (is_exponent_letter(c)) {
      continues = (is_digit(n) || n == '-' || n == ' ') && (variant == ReadVariant::kExpression || i > p);
    } else if (c == '.') {
      continues = is_digit(n);
    }
    if (!continues) return i;
    ++i;
  }
}

// Ordinary decimal conversion of the scanned characters to single precision.
// The accepted text is: an optional "-", digits with at most one point and at
// least one digit, then optionally "E" or "e", an optional "-" and at least one
// digit. Everything else the scanner can let through fails rather than reading
// as some other number:
//   "1.2.3", "1e5.5", "1e5e5"  a second point or exponent;
//   ".", "-", "-."             no digit at all;
//   "1E", "1E-", "1E " "E5"    an exponent letter without digits, or without a
//                              number before it (the blank after an exponent
//                              letter that the scanner takes is never a digit).
// A value beyond the float range fails (it never becomes infinity); a value
// below the smallest float rounds to zero, the nearest float, keeping its sign.
std::optional<float> convert_decimal(std::string_view s) {
  std::size_t pos = 0;
  const bool negative = pos < s.size() && s[pos] == '-';
  if (negative) ++pos;

  int integer_significant = 0;  // integer digits from the first non-zero one
  int fraction_zeros = 0;       // zeros after the point before the first non-zero digit
  bool any_digit = false;
  bool any_non_zero = false;
  while (pos < s.size() && is_digit(s[pos])) {
    any_digit = true;
    if (s[pos] != '0') any_non_zero = true;
    if (any_non_zero) ++integer_significant;
    ++pos;
  }
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    while (pos < s.size() && is_digit(s[pos])) {
      any_digit = true;
      if (s[pos] != '0') any_non_zero = true;
      if (!any_non_zero) ++fraction_zeros;
      ++pos;
    }
  }
  if (!any_digit) return std::nullopt;

  // Exponent, kept saturated: only its sign matters once it is far out of range.
  constexpr long kExponentCap = 1'000'000;
  long exponent = 0;
  if (pos < s.size() && is_exponent_letter(s[pos])) {
    ++pos;
    const bool exponent_negative = pos < s.size() && s[pos] == '-';
    if (exponent_negative) ++pos;
    bool exponent_digit = false;
    while (pos < s.size() && is_digit(s[pos])) {
      exponent_digit = true;
      if (exponent < kExponentCap) exponent = exponent * 10 + (s[pos] - '0');
      ++pos;
    }
    if (!exponent_digit) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  if (pos != s.size()) return std::nullopt;

  float value = 0.0f;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (error == std::errc{} && end == s.data() + s.size()) return value;
  if (error != std::errc::result_out_of_range) return std::nullopt;

  // Out of range: the value is 0.ddd x 10^magnitude; overflow needs a positive
  // magnitude (about 39 or more), underflow a negative one (about -45 or less).
  const long magnitude = exponent + (integer_significant > 0 ? integer_significant : -fraction_zeros);
  if (magnitude > 0) return std::nullopt;
  return negative ? -0.0f : 0.0f;
}

// ---------------------------------------------------------------------------
// Complex readers

ComplexRead failure_at(int pos) { return {ReadStatus::kFailure, {}, pos}; }
ComplexRead no_number_at(int pos) { return {ReadStatus::kNoNumber, {}, pos}; }
ComplexRead value_at(ComplexValue v, int next) { return {ReadStatus::kOk, v, next}; }

// A polar literal whose angle cannot be read fails: the malformed text is the
// modulus, "<" and the character where the angle should start (when there is
// one), so that "3<" or "3< 30" never reads as some value.
ComplexRead read_polar(std::string_view text, float modulus, int angle_pos, ReadVariant variant) {
  const RealRead angle = read_real(text, angle_pos, variant);
  if (angle.status == ReadStatus::kFailure) return failure_at(angle.next);
  if (angle.status == ReadStatus::kNoNumber) {
    return failure_at(char_at(text, angle_pos) == kBeyondText ? angle_pos - 1 : angle_pos);
  }
  return value_at(polar_to_rectangular({modulus, angle.value}), angle.next);
}

// Where an imaginary part starts at q: "-j", "+j" or "j". Returns the sign and
// the position of the magnitude behind the "j", or sign 0 when none starts at q.
struct ImaginaryStart {
  int sign = 0;
  int magnitude_pos = 0;
};

ImaginaryStart imaginary_start(std::string_view text, int q) {
  const int c = char_at(text, q);
  if ((c == '-' || c == '+') && char_at(text, q + 1) == 'j') return {c == '-' ? -1 : 1, q + 2};
  if (c == 'j') return {1, q + 1};
  return {};
}

// A literal that starts with "-j" has no real part.
bool starts_with_minus_j(std::string_view text, int p) {
  return char_at(text, p) == '-' && char_at(text, p + 1) == 'j';
}

}  // namespace

// ---------------------------------------------------------------------------

RealRead read_real(std::string_view text, int p, ReadVariant variant) {
  const int first = char_at(text, p);
  if (first == kBeyondText) return {ReadStatus::kNoNumber, 0.0f, p};

  const int last = scan_number_end(text, p, variant);
  if (last == p && !is_digit(first) && first != '.' && first != '-') {
    return {ReadStatus::kNoNumber, 0.0f, p};
  }
  if (variant == ReadVariant::kForm && first == '-' && last == p) {
    // A minus that no digit or point follows. Before "j" it is the sign of an
    // imaginary part ("-j5"): no real number starts here, and the
    // complex reader goes on at the same position. Anywhere else it is a
    // failure at its column; reading it as a zero that ends where it started
    // would make a caller that resumes there loop forever, and one that steps
    // past it read a value that was never typed.
    if (char_at(text, p + 1) == 'j') return {ReadStatus::kNoNumber, 0.0f, p};
    return {ReadStatus::kFailure, 0.0f, p};
  }

  const auto value =
      convert_decimal(text.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(last - p + 1)));
  if (!value) return {ReadStatus::kFailure, 0.0f, last};
  return {ReadStatus::kOk, *value, last + 1};
}

ComplexRead read_complex_literal(std::string_view text, int p, bool after_minus) {
  if (char_at(text, p) == kBeyondText) return no_number_at(p);

  // Real part, unless the literal starts with its imaginary part.
  float real = 0.0f;
  bool has_real = false;
  int q = p;
  if (char_at(text, p) != 'j' && !starts_with_minus_j(text, p)) {
    const RealRead r = read_real(text, p, ReadVariant::kExpression);
    if (r.status != ReadStatus::kOk) return {r.status, {}, r.next};
    real = r.value;
    has_real = true;
    q = r.next;
  }
  if (char_at(text, q) == kBeyondText) return value_at({real, 0.0f}, q);

  if (char_at(text, q) == '<') return read_polar(text, real, q + 1, ReadVariant::kExpression);

  const ImaginaryStart start = imaginary_start(text, q);
  if (start.sign == 0) {
    if (!has_real) return no_number_at(p);
    return value_at({real, 0.0f}, q);
  }

  // The magnitude behind "j": a number when a digit or point follows, else 1.
  float magnitude = 1.0f;
  int next = start.magnitude_pos;
  const int m = char_at(text, start.magnitude_pos);
  if (is_digit(m) || m == '.') {
    const RealRead b = read_real(text, start.magnitude_pos, ReadVariant::kExpression);
    if (b.status != ReadStatus::kOk) return failure_at(b.next);
    magnitude = b.value;
    next = b.next;
  }
  // After a two-operand minus the checker subtracts the whole literal, so the
  // imaginary sign of a literal with a real part is flipped beforehand.
  const bool flip = after_minus && has_real;
  const float imaginary = (start.sign < 0) != flip ? -magnitude : magnitude;
  return value_at({real, imaginary}, next);
}

ComplexRead read_complex_number(std::string_view text, int p) {
  // Blanks before the number are passed over, so that a caller may resume at
  // the position the previous value returned.
  int s = p;
  while (char_at(text, s) == ' ') ++s;
  if (char_at(text, s) == kBeyondText) return no_number_at(p);

  const RealRead r = read_real(text, s, ReadVariant::kForm);
  if (r.status == ReadStatus::kFailure) return failure_at(r.next);
  const bool has_real = r.status == ReadStatus::kOk;
  const float real = has_real ? r.value : 0.0f;
  const int after_real = has_real ? r.next : s;

  // Blanks may stand between the real part and the imaginary or angle part.
  int q = after_real;
  while (char_at(text, q) == ' ') ++q;
  if (char_at(text, q) == kBeyondText) {
    if (!has_real) return no_number_at(p);
    return value_at({real, 0.0f}, after_real);
  }

  // A polar value needs its modulus: "<30" alone is no number.
  if (char_at(text, q) == '<' && has_real) return read_polar(text, real, q + 1, ReadVariant::kForm);

  const ImaginaryStart start = imaginary_start(text, q);
  if (start.sign == 0) {
    if (!has_real) return no_number_at(p);
    return value_at({real, 0.0f}, after_real);
  }

  // The magnitude behind "j"; when none can be read it is 1 before a character
  // that sorts below "A" (a blank, a sign, the end of the text) and 0 before a
  // letter.
  const RealRead b = read_real(text, start.magnitude_pos, ReadVariant::kForm);
  if (b.status == ReadStatus::kFailure) return failure_at(b.next);
  float magnitude = b.value;
  int next = b.next;
  if (b.status == ReadStatus::kNoNumber) {
    const int c = char_at(text, start.magnitude_pos);
    magnitude = (c == kBeyondText || c < 'A') ? 1.0f : 0.0f;
    next = start.magnitude_pos;
  }
  return value_at({real, start.sign < 0 ? -magnitude : magnitude}, next);
}

// ---------------------------------------------------------------------------
// Writers

namespace {

constexpr int kFieldWidth = 20;
constexpr int kMaxDigits = 7;
static_assert(kMaxDigits == std::tuple_size_v<decltype(RoundedDecimal::digits)>);
constexpr int kFixedTrailingBlanks = 4;

// Significant digits that make the exact decimal value of any float: at most
// 112 (a subnormal times 5^149), so rounding the text never rounds twice.
constexpr int kExactDigits = 120;

// Significant digits of a double's shortest correctly rounded text that
// decide the first eight digits of most floats (see round_decimal).
constexpr int kQuickDigits = 17;

// Two exponent digits hold every float, subnormals included (2^-149 is
// 0.1401E-44, the largest float 0.3403E+39).
static_assert(std::numeric_limits<float>::max_exponent10 < 99);
static_assert(std::numeric_limits<float>::denorm_min() > 1e-99);

// The widest text: "-0." + 7 digits + "E+xx", or the fixed form with blanks.
static_assert(1 + 2 + kMaxDigits + 4 <= kFieldWidth);
static_assert(1 + 2 + kMaxDigits + kFixedTrailingBlanks <= kFieldWidth);

// |digits| limited to what the format is defined for: the settings give 0..7;
// 0 is written with one significant digit, the least a number can show.
int significant_digits(int digits) {
  const long long d = digits < 0 ? -static_cast<long long>(digits) : digits;
  if (d < 1) return 1;
  if (d > kMaxDigits) return kMaxDigits;
  return static_cast<int>(d);
}

// Rounds the digit string of 0.D x 10^exponent to d digits, ties away from
// zero: digits[0..d) are the leading digits of the exact value, guard the
// next one.
RoundedDecimal round_digits(const char* digits, char guard, int exponent, int d) {
  RoundedDecimal r;
  r.exponent = exponent;
  for (int k = 0; k < d; ++k) r.digits[static_cast<std::size_t>(k)] = digits[k];
  if (guard >= '5') {
    int k = d - 1;
    while (k >= 0 && r.digits[static_cast<std::size_t>(k)] == '9') {
      r.digits[static_cast<std::size_t>(k)] = '0';
      --k;
    }
    if (k >= 0) {
      ++r.digits[static_cast<std::size_t>(k)];
    } else {  // 9.99.. became 10.0..
      r.digits[0] = '1';
      ++r.exponent;
    }
  }
  return r;
}

// Splits to_chars' scientific text "D.DDD...e+XX" with `precision` digits after
// the point into its digit string and the exponent of 0.D x 10^exponent.
int scientific_digits(const char* text, const char* end, int precision, char* digits) {
  digits[0] = text[0];
  for (int k = 1; k <= precision; ++k) digits[k] = text[k + 1];
  const char* exponent_text = text + 2 + precision + 1;  // behind the 'e'
  if (*exponent_text == '+') ++exponent_text;
  int scientific_exponent = 0;
  const auto parsed = std::from_chars(exponent_text, end, scientific_exponent);
  static_cast<void>(parsed);  // to_chars always writes a valid exponent
  return scientific_exponent + 1;
}

}  // namespace

RoundedDecimal round_decimal_exact(double x, int d) {
  std::array<char, kExactDigits + 16> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                     std::chars_format::scientific, kExactDigits);
  std::array<char, kExactDigits + 1> digits{};
  const int exponent = scientific_digits(buffer.data(), written.ptr, kExactDigits, digits.data());
  return round_digits(digits.data(), digits[static_cast<std::size_t>(d)], exponent, d);
}

// The exact expansion has up to 112 digits, and writing them all is most of the
// cost of a number's text. Two cheaper routes give the same digits:
// - a whole number below 2^64 has its digits written as an integer;
// - otherwise 17 correctly rounded digits agree with the exact digits up to the
//   guard digit unless the rounding carried into it, which leaves every digit
//   behind the guard 0; only then is the exact expansion written.
RoundedDecimal round_decimal(double x, int d) {
  if (x < 18446744073709551616.0 && x == std::floor(x)) {
    std::array<char, 24> digits{};
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::uint64_t>(x));
    const auto length = static_cast<int>(written.ptr - digits.data());
    for (int k = length; k <= kMaxDigits; ++k) digits[static_cast<std::size_t>(k)] = '0';
    return round_digits(digits.data(), digits[static_cast<std::size_t>(d)], length, d);
  }
  std::array<char, kQuickDigits + 16> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                     std::chars_format::scientific, kQuickDigits - 1);
  std::array<char, kQuickDigits> digits{};
  const int exponent = scientific_digits(buffer.data(), written.ptr, kQuickDigits - 1, digits.data());
  bool carried = true;
  for (int k = d + 1; k < kQuickDigits; ++k) carried = carried && digits[static_cast<std::size_t>(k)] == '0';
  if (carried) return round_decimal_exact(x, d);
  return round_digits(digits.data(), digits[static_cast<std::size_t>(d)], exponent, d);
}

namespace {

// A short text built in place: the writers below compose a number's text from
// pieces without touching the heap. What does not fit is cut, as the
// destinations cut it anyway.
template <std::size_t N>
class PieceText {
 public:
  void append(std::string_view s) {
    const std::size_t n = std::min(s.size(), N - m_size);
    std::copy_n(s.data(), n, m_chars.data() + m_size);
    m_size += n;
  }
  void append(char c) {
    if (m_size < N) m_chars[m_size++] = c;
  }
  void append(std::size_t count, char c) {
    for (std::size_t i = 0; i < count; ++i) append(c);
  }
  void resize(std::size_t n) { m_size = std::min(n, m_size); }
  void clear() { m_size = 0; }
  std::size_t size() const { return m_size; }
  std::string_view view() const { return {m_chars.data(), m_size}; }

 private:
  std::array<char, N> m_chars{};
  std::size_t m_size = 0;
};

// The number's text in a field of 20 characters, right-aligned, with the
// positions of its first and last non-blank characters.
struct RealField {
  std::array<char, kFieldWidth> chars{};
  int first = 1;
  int last = 1;
  std::string_view trimmed() const {
    return {chars.data() + first - 1, static_cast<std::size_t>(last - first + 1)};
  }
};

// The body right-aligned in the 20-character field, followed by trailing blanks.
RealField make_field(std::string_view body, int trailing_blanks) {
  RealField t;
  const int length = static_cast<int>(body.size());
  t.chars.fill(' ');
  t.first = kFieldWidth - length - trailing_blanks + 1;
  t.last = t.first + length - 1;
  std::copy(body.begin(), body.end(), t.chars.begin() + (t.first - 1));
  return t;
}

void append_exponent(PieceText<kFieldWidth>& out, int exponent) {
  out.append('E');
  out.append(exponent < 0 ? '-' : '+');
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 10)
    out.append(static_cast<char>('0' + magnitude / 10));
  else
    out.append('0');
  out.append(static_cast<char>('0' + magnitude % 10));
}

RealField format_real_field(float value, int digits) {
  if (std::isnan(value)) return make_field("NaN", 0);
  if (std::isinf(value)) return make_field(value < 0 ? "-Inf" : "Inf", 0);

  const int d = significant_digits(digits);
  PieceText<kFieldWidth> body;
  if (value < 0.0f) body.append('-');  // not for -0, which shows as 0

  if (value == 0.0f) {
    body.append("0.");
    body.append(static_cast<std::size_t>(d), '0');
    append_exponent(body, 0);
    return make_field(body.view(), 0);
  }

  const RoundedDecimal r = round_decimal(std::fabs(static_cast<double>(value)), d);
  const std::string_view mantissa(r.digits.data(), static_cast<std::size_t>(d));
  // The rounded value is 0.D x 10^exponent; 0.1 <= it < 10^d exactly when
  // 0 <= exponent <= d, and then `exponent` digits stand before the point.
  if (r.exponent >= 0 && r.exponent <= d) {
    const auto before_point = static_cast<std::size_t>(r.exponent);
    if (before_point == 0) {
      body.append('0');
    } else {
      body.append(mantissa.substr(0, before_point));
    }
    body.append('.');
    body.append(mantissa.substr(before_point));
    return make_field(body.view(), kFixedTrailingBlanks);
  }
  body.append("0.");
  body.append(mantissa);
  append_exponent(body, r.exponent);
  return make_field(body.view(), 0);
}

// Modes 5 to 7 drop a part smaller than this share of the other one; the
// constant is the single-precision 10^-4, the products are exact in double.
constexpr float kNegligibleRatio = 1e-4f;

bool negligible(float part, float other) {
  return part == 0.0f || std::fabs(static_cast<double>(part)) <
                             static_cast<double>(kNegligibleRatio) * std::fabs(static_cast<double>(other));
}

// Room for the longest line a destination can hold, with its pieces.
constexpr std::size_t kLineCapacity = 512;

}  // namespace

RealText format_real(float value, int digits) {
  const RealField f = format_real_field(value, digits);
  return RealText{std::string(f.chars.data(), f.chars.size()), f.first, f.last};
}

int format_complex(int mode, int digits, std::string_view before, ComplexValue value, std::string_view after,
                   std::string& destination) {
  PieceText<kLineCapacity> line;
  auto real_text = [&line, digits](float x) { line.append(format_real_field(x, digits).trimmed()); };
  const std::string_view sign = value.im >= 0.0f ? "+j" : "-j";
  auto rectangular = [&] {
    real_text(value.re);
    line.append(' ');
    line.append(sign);
    real_text(std::fabs(value.im));
  };
  auto polar = [&] {
    const ComplexValue pv = rectangular_to_polar(value);
    real_text(pv.re);
    line.append(" < ");
    real_text(pv.im);
  };
  // Mode 3: the polar part starts in the column after the last non-blank
  // character of the rectangular part and its " =".
  auto both = [&] {
    rectangular();
    line.append(" =");
    const auto last = line.view().find_last_not_of(' ');
    line.resize(last == std::string_view::npos ? 0 : last + 1);
    line.append(' ');
    polar();
  };

  // Modes 5 to 7 write one part alone when the other is negligible, and
  // otherwise take the shape of mode 1, 2 or 3.
  enum class Shape { kNothing, kOnePart, kRectangular, kPolar, kBoth, kModulus };
  constexpr Shape kModeShapes[] = {Shape::kRectangular, Shape::kPolar, Shape::kBoth, Shape::kModulus};
  Shape shape = Shape::kNothing;
  line.append(before);
  if (mode >= 1 && mode <= 4) {
    shape = kModeShapes[mode - 1];
  } else if (mode >= 5 && mode <= 7) {
    shape = kModeShapes[mode - 5];
    if (negligible(value.im, value.re)) {
      real_text(value.re);
      shape = Shape::kOnePart;
    } else if (negligible(value.re, value.im)) {
      line.append(sign);
      real_text(std::fabs(value.im));
      shape = Shape::kOnePart;
    }
  }
  switch (shape) {
    case Shape::kNothing:
      line.clear();
      break;  // any other mode writes nothing at all
    case Shape::kOnePart:
      line.append(after);
      break;
    case Shape::kRectangular:
      rectangular();
      line.append(after);
      break;
    case Shape::kPolar:
      polar();
      line.append(after);
      break;
    case Shape::kBoth:
      both();
      line.append(after);
      break;
    case Shape::kModulus:
      real_text(static_cast<float>(std::hypot(static_cast<double>(value.re), static_cast<double>(value.im))));
      line.append(after);
      break;
  }

  // Fill the whole destination, cutting what does not fit.
  const std::string_view text = line.view().substr(0, destination.size());
  std::copy(text.begin(), text.end(), destination.begin());
  std::fill(destination.begin() + static_cast<std::ptrdiff_t>(text.size()), destination.end(), ' ');
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? 1 : static_cast<int>(last) + 2;
}

}  // namespace jcalc::expr
