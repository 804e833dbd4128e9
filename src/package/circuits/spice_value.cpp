#include "package/circuits/spice_value.h"

#include <array>
#include <charconv>
#include <cmath>

namespace jcalc::package::circuits {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct Scale {
  std::string_view name;  // lower case
  double factor;
};

// Longer names first: "meg" and "mil" before "m".
constexpr std::array<Scale, 10> kScales = {{
    {"meg", 1e6},
    {"mil", 25.4e-6},
    {"t", 1e12},
    {"g", 1e9},
    {"k", 1e3},
    {"m", 1e-3},
    {"u", 1e-6},
    {"n", 1e-9},
    {"p", 1e-12},
    {"f", 1e-15},
}};

bool starts_with_lower(std::string_view word, std::size_t at, std::string_view name) {
  if (word.size() - at < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (lower(word[at + i]) != name[i]) return false;
  }
  return true;
}

SpiceValueRead bad(std::size_t at) { return SpiceValueRead{std::nullopt, static_cast<int>(at)}; }

}  // namespace

SpiceValueRead read_spice_value(std::string_view word) {
  // number: [sign] (digits [. digits] | . digits) [(e|E) [sign] digits]
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  const std::size_t mantissa = i;
  while (i < word.size() && is_digit(word[i])) ++i;
  std::size_t digits = i - mantissa;
  if (i < word.size() && word[i] == '.') {
    ++i;
    const std::size_t fraction = i;
    while (i < word.size() && is_digit(word[i])) ++i;
    digits += i - fraction;
  }
  if (digits == 0) return bad(i < word.size() ? i : mantissa);
  // An exponent only when digits follow the e (with an optional sign);
  // otherwise the e is a unit letter ("1e" reads as 1, as "1ohm" does).
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < word.size() && (word[j] == '+' || word[j] == '-')) ++j;
    if (j < word.size() && is_digit(word[j])) {
      while (j < word.size() && is_digit(word[j])) ++j;
      i = j;
    }
  }
  const std::size_t number_end = i;
  double value = 0.0;
  // from_chars takes no leading "+".
  const std::size_t from = word[0] == '+' ? 1 : 0;
  const auto converted = std::from_chars(word.data() + from, word.data() + number_end, value);
  if (converted.ec != std::errc() || converted.ptr != word.data() + number_end || !std::isfinite(value)) {
    return bad(0);
  }
  for (const Scale& scale : kScales) {
    if (starts_with_lower(word, i, scale.name)) {
      value *= scale.factor;
      i += scale.name.size();
      break;
    }
  }
  while (i < word.size() && is_letter(word[i])) ++i;
  if (i != word.size()) return bad(i);
  return SpiceValueRead{value, 0};
}

}  // namespace jcalc::package::circuits
