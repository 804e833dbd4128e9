#pragma once
// Number fields: the whole integers typed into forms, settings and parameter
// lists, and the fixed-width fields (general, fixed point, integer) of the
// program listings and the plot labels.
//
// The integer reader knows one grammar, an optional sign and decimal digits;
// what a caller allows around it (blanks, how many digits, which range) is the
// caller's IntegerRules. The reader says why a text is not a value, so a caller
// can take a blank field as 0 or as "nothing typed" as its form needs.
//
// The field writers right-align a number in w characters and write w asterisks
// when it does not fit. Listings and plots have always differed in how the
// general form's trailing blanks count and in a negative zero; FieldVariant
// names the two.

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace jcalc::expr {

enum class IntegerStatus {
  kValue,       // the text is a whole number within the rules
  kBlank,       // nothing to read (empty, or only blanks where blanks are allowed)
  kBad,         // not a sign and digits
  kTooLong,     // more digits or characters than the rules allow
  kOutOfRange,  // a number, but below low or above high
};

struct IntegerRead {
  IntegerStatus status = IntegerStatus::kBlank;
  int value = 0;  // meaningful with kValue only
  bool ok() const { return status == IntegerStatus::kValue; }
};

inline constexpr std::size_t kNoLengthLimit = static_cast<std::size_t>(-1);

enum class IntegerBlanks {
  kNone,    // the text is the number and nothing else
  kAround,  // blanks before and after the number are passed over
};

struct IntegerRules {
  int low = INT_MIN;
  int high = INT_MAX;
  std::size_t max_digits = kNoLengthLimit;      // digits, the sign not counted
  std::size_t max_characters = kNoLengthLimit;  // the sign and the digits
  IntegerBlanks blanks = IntegerBlanks::kNone;
};

// Reads text as [+|-]digits under the rules. The text is rejected as kBad
// before its length is looked at, and as kTooLong before its range; any number
// of digits is read without overflow (a value past int is out of range).
IntegerRead read_integer(std::string_view text, const IntegerRules& rules);

enum class FieldVariant {
  // Program listings: the general form is taken with the blanks the 20-character
  // field has after the number (the fixed form's four), and they count against
  // the width; a fixed-point value that rounds to zero has no minus sign; a
  // fixed-point magnitude of 1e30 or more is asterisks; a width of 0 or less
  // writes the text as it is.
  kListing,
  // Plot labels and readouts: the fixed form's four blanks fill only the room the
  // number leaves; a negative general value of the form "-0.…" one too wide
  // gives up its zero ("-.1234E+01"); a fixed-point negative zero keeps its
  // minus ("-0.00"). The width is at least 1.
  kPlot,
};

// Gw.d: the general format (format_real) with |digits| significant digits.
std::string g_field(float value, int width, int digits, FieldVariant variant);

// Fw.d: fixed point with d decimals; infinity and NaN are asterisks.
std::string f_field(double value, int width, int decimals, FieldVariant variant);

// Iw: the integer; a width of 0 or less writes it as it is.
std::string i_field(int value, int width);

}  // namespace jcalc::expr
