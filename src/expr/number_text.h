#pragma once
// Number text: the readers that turn typed text into values and the writers that
// turn values into text under the digits setting. No other code parses or formats
// numbers for display.
//
// Positions are 1-based, as everywhere in the system's texts: position p names
// text[p - 1]. A text is exactly the characters of its string_view; a position
// past its end is "beyond the text". The readers never read past the end.

#include <array>
#include <string>
#include <string_view>

#include "expr/complex_value.h"

namespace jcalc::expr {

// The expression variant serves the checker; the form variant serves every
// typed number outside expressions (matrix cells, branch parameters, ranges...).
enum class ReadVariant { kExpression, kForm };

enum class ReadStatus {
  kOk,        // a number was read; next = the position after it
  kNoNumber,  // nothing that starts a number at p; next = p
  kFailure,   // malformed number text; next = the position where the scan stopped
};

struct RealRead {
  ReadStatus status = ReadStatus::kNoNumber;
  float value = 0.0f;
  int next = 0;
};

struct ComplexRead {
  ReadStatus status = ReadStatus::kNoNumber;
  ComplexValue value;
  int next = 0;
};

// Scans a real number at p and converts it to single precision.
// On failure, next is the last character of the malformed text, so that the
// text from p to next inclusive is what was taken as the number ("1.2.3" at 1
// fails with next = 5). Malformed texts: a second point or exponent, no digit
// ("." "-" "-."), an exponent letter without digits ("1E", "1E-", "1E "), and
// values beyond the float range; values below the smallest float read as 0.
// Form variant: a "-" without a digit or point behind it is a failure at its
// column, except before "j" ("-j5"), where no real number starts (kNoNumber).
RealRead read_real(std::string_view text, int p, ReadVariant variant);

// A literal inside an expression (no blanks inside: "3 +j4" is the literal 3).
// after_minus: the operator just read was a two-operand minus, so the imaginary
// sign of a literal with a real part is flipped (a - 3-j4 equals a - 3 - j4).
// On failure next is the last character of the malformed literal text. A polar
// literal without a readable angle ("3<", "3<x") is a failure.
ComplexRead read_complex_literal(std::string_view text, int p, bool after_minus);

// A typed complex number in a form: "100 -j50", "30<-150", "j.5", "-j5".
// Blanks before the number are passed over; only blanks, or a "<" without a
// modulus, is kNoNumber. A polar value without a readable angle is a failure.
ComplexRead read_complex_number(std::string_view text, int p);

// The general numeric format of width 20 with |d| significant digits.
struct RealText {
  std::string field;  // exactly 20 characters, right-aligned
  int first = 1;      // 1-based positions of the first and last non-blank characters
  int last = 1;
  // field[first..last], what callers write.
  std::string_view trimmed() const {
    return std::string_view(field).substr(static_cast<std::size_t>(first - 1),
                                          static_cast<std::size_t>(last - first + 1));
  }
};

// Fixed point "3.142" (plus four blanks) when the value rounded to |d| digits
// lies in [0.1, 10^|d|), else "0.3142E+01"; ties round away from zero. d = 0 is
// written with one significant digit and |d| above 7 with seven. Infinity and
// NaN, which no stored value should hold, are written "Inf", "-Inf", "NaN".
RealText format_real(float value, int digits);

// A positive finite value rounded to d (1..7) significant digits, as
// 0.D x 10^exponent; ties round away from zero on the exact decimal value of
// the number. round_decimal takes cheaper routes where they give the same
// digits; round_decimal_exact always expands the value in full.
struct RoundedDecimal {
  std::array<char, 7> digits{};
  int exponent = 0;
};
RoundedDecimal round_decimal(double x, int d);
RoundedDecimal round_decimal_exact(double x, int d);

// Fills destination (its size is the line width) from column 1 with before, the
// value in the given mode (1..7) and after, blanks to the end, and returns the
// column after the last non-blank character. Text beyond the width is cut.
// A mode outside 1..7 writes nothing: the destination is all blanks and 1 is
// returned.
int format_complex(int mode, int digits, std::string_view before, ComplexValue value, std::string_view after,
                   std::string& destination);

}  // namespace jcalc::expr
