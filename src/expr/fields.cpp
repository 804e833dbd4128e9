/*
 * Reads whole numbers from text under a caller's rules and writes numbers into right-aligned
 * fields. Reading goes from blanks to grammar to length to range, and the first check that fails
 * decides the status. Writing first builds the number's text, applies what the listing or plot
 * variant asks for, and then pads it or replaces it with asterisks. No state is kept between
 * calls.
 */
#include "expr/fields.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "expr/number_text.h"
#include "text/blanks.h"

namespace jcalc::expr {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits' value, held just past int so that a longer text stays out of
// range instead of wrapping.
long long digits_value(std::string_view digits) {
  // One past INT_MAX is still needed as the magnitude of INT_MIN, so the cap is one higher: with
  // either sign it lies outside int.
  constexpr long long kPastInt = static_cast<long long>(INT_MAX) + 2;
  long long value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kPastInt) value = kPastInt;
  }
  return value;
}

std::string stars(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 1), '*'); }

// The text right-aligned in width characters, or asterisks when it is wider.
std::string right_aligned(std::string text, int width) {
  if (width <= 0) return text;
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

std::string listing_g_field(float value, int width, int digits) {
  const RealText written = format_real(value, std::abs(digits));
  // first is 1-based. Cutting there drops the leading blanks but keeps the trailing ones, so 1.5
  // with 3 digits is "1.50" plus four blanks and needs width 8.
  return right_aligned(written.field.substr(static_cast<std::size_t>(written.first - 1)), width);
}

std::string plot_g_field(float value, int width, int digits) {
  std::string text(format_real(value, digits).trimmed());
  if (width <= 0) return text;
  const auto w = static_cast<std::size_t>(width);
  if (text.size() > w && text.rfind("-0.", 0) == 0) text.erase(1, 1);
  if (text.size() > w) return std::string(w, '*');
  // Runs after the width check, so the subtraction cannot wrap. "1.50" gets two blanks behind it
  // in width 6, four behind and two before in width 10.
  if (text.find('E') == std::string::npos) text.append(std::min<std::size_t>(4, w - text.size()), ' ');
  return std::string(w - text.size(), ' ') + text;
}

bool rounds_to_zero(const std::string& text) { return text.find_first_not_of("-0.") == std::string::npos; }

}  // namespace

IntegerRead read_integer(std::string_view text, const IntegerRules& rules) {
  if (rules.blanks == IntegerBlanks::kAround) text = text::trim(text);
  if (text.empty()) return {IntegerStatus::kBlank, 0};
  const std::size_t sign = text.front() == '-' || text.front() == '+' ? 1 : 0;
  const std::string_view digits = text.substr(sign);
  for (const char c : digits) {
    if (!is_digit(c)) return {IntegerStatus::kBad, 0};
  }
  // A lone sign passes the loop above and is caught here.
  if (digits.empty()) return {IntegerStatus::kBad, 0};
  // Leading zeros count as digits, and blanks already trimmed do not count as characters.
  if (digits.size() > rules.max_digits || text.size() > rules.max_characters)
    return {IntegerStatus::kTooLong, 0};
  const long long magnitude = digits_value(digits);
  const long long value = text.front() == '-' ? -magnitude : magnitude;
  if (value < rules.low || value > rules.high) return {IntegerStatus::kOutOfRange, 0};
  return {IntegerStatus::kValue, static_cast<int>(value)};
}

std::string g_field(float value, int width, int digits, FieldVariant variant) {
  return variant == FieldVariant::kListing ? listing_g_field(value, width, digits)
                                           : plot_g_field(value, width, digits);
}

std::string f_field(double value, int width, int decimals, FieldVariant variant) {
  if (!std::isfinite(value)) return stars(width);
  if (variant == FieldVariant::kListing && std::fabs(value) >= 1e30) return stars(width);
  // The first call only measures; the second writes, its terminator landing on the string's own.
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
  // Tested on the rounded text, since -0.004 becomes "-0.00" only at two decimals. Dropping the
  // minus before aligning also frees a column.
  if (variant == FieldVariant::kListing && text.front() == '-' && rounds_to_zero(text)) text.erase(0, 1);
  return right_aligned(std::move(text), width);
}

std::string i_field(int value, int width) { return right_aligned(std::to_string(value), width); }

}  // namespace jcalc::expr
