#include "expr/fields.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace jcalc::expr {
namespace {

constexpr IntegerRules kWhole{};
constexpr IntegerRules kAround{.blanks = IntegerBlanks::kAround};
constexpr IntegerRules kSixDigits{.max_digits = 6};
constexpr IntegerRules kNineCharacters{.low = 0, .high = 40, .max_characters = 9};
constexpr IntegerRules kShort{.low = -32768, .high = 32767};
constexpr IntegerRules kDigit{.low = 1, .high = 9, .max_digits = 3};

TEST(IntegerReader, ResultsAndBoundsByTheCallersRules) {
  using enum IntegerStatus;
  const struct {
    const char* text;
    IntegerRules rules;
    IntegerStatus status;
    int value;
  } cases[] = {
      // blank, and blanks where they are not allowed
      {"", kWhole, kBlank, 0},
      {"   ", kAround, kBlank, 0},
      {"   ", kWhole, kBad, 0},
      {" 12 ", kAround, kValue, 12},
      {" 12", kWhole, kBad, 0},
      {"1 2", kAround, kBad, 0},
      // the grammar: one optional sign, then digits only
      {"+4", kWhole, kValue, 4},
      {"-0", kNineCharacters, kValue, 0},
      {"+", kWhole, kBad, 0},
      {"-", kAround, kBad, 0},
      {"--1", kWhole, kBad, 0},
      {"+-1", kWhole, kBad, 0},
      {"1-", kWhole, kBad, 0},
      {"2.", kWhole, kBad, 0},
      {"1,", kWhole, kBad, 0},
      // digit limits: the sign is not a digit, but it is a character
      {"123456", kSixDigits, kValue, 123456},
      {"-123456", kSixDigits, kValue, -123456},
      {"1234567", kSixDigits, kTooLong, 0},
      {"000000009", kNineCharacters, kValue, 9},
      {"+00000009", kNineCharacters, kValue, 9},
      {"0000000009", kNineCharacters, kTooLong, 0},
      {"+000000009", kNineCharacters, kTooLong, 0},
      // bad is found before too long, too long before out of range
      {"1234x", kDigit, kBad, 0},
      {"1000", kDigit, kTooLong, 0},
      {"10", kDigit, kOutOfRange, 0},
      {"0", kDigit, kOutOfRange, 0},
      {"9", kDigit, kValue, 9},
      {"41", kNineCharacters, kOutOfRange, 0},
      {"-1", kNineCharacters, kOutOfRange, 0},
      // the 16-bit range, leading zeros without a limit
      {"32767", kShort, kValue, 32767},
      {"-32768", kShort, kValue, -32768},
      {"32768", kShort, kOutOfRange, 0},
      {"-32769", kShort, kOutOfRange, 0},
      {"00000000000000000007", kShort, kValue, 7},
      // any number of digits without overflow
      {"2147483647", kWhole, kValue, INT_MAX},
      {"-2147483648", kWhole, kValue, INT_MIN},
      {"2147483648", kWhole, kOutOfRange, 0},
      {"-2147483649", kWhole, kOutOfRange, 0},
      {"18446744073709551617", kWhole, kOutOfRange, 0},
      {"-99999999999999999999999", kShort, kOutOfRange, 0},
  };
  for (const auto& c : cases) {
    const IntegerRead read = read_integer(c.text, c.rules);
    EXPECT_EQ(read.status, c.status) << '"' << c.text << '"';
    EXPECT_EQ(read.ok(), c.status == kValue) << '"' << c.text << '"';
    if (read.ok()) {
      EXPECT_EQ(read.value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(FieldWriters, FixedPointNegativeZeroAndOverflowByVariant) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    int width;
    int decimals;
    const char* listing;
    const char* plot;
  } cases[] = {
      {-0.001, 6, 2, "  0.00", " -0.00"},
      {-0.0, 5, 1, "  0.0", " -0.0"},
      {-0.004, 5, 2, " 0.00", "-0.00"},
      {-0.006, 6, 2, " -0.01", " -0.01"},
      {0.004, 5, 2, " 0.00", " 0.00"},
      {-12.5, 5, 1, "-12.5", "-12.5"},
      {-123.5, 5, 1, "*****", "*****"},
      {123456.0, 5, 1, "*****", "*****"},
      {inf, 4, 1, "****", "****"},
      {-inf, 4, 1, "****", "****"},
      {nan, 3, 0, "***", "***"},
      {1e30, 40, 2, "****************************************", "      1000000000000000019884624838656.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f_field(c.value, c.width, c.decimals, FieldVariant::kListing), c.listing) << c.value;
    EXPECT_EQ(f_field(c.value, c.width, c.decimals, FieldVariant::kPlot), c.plot) << c.value;
  }
  // A listing field of width 0 is the number as it is; nothing to star but a non-number.
  EXPECT_EQ(f_field(-0.001, 0, 3, FieldVariant::kListing), "-0.001");
  EXPECT_EQ(f_field(-0.0001, 0, 2, FieldVariant::kListing), "0.00");
  EXPECT_EQ(f_field(inf, 0, 2, FieldVariant::kListing), "*");
}

TEST(FieldWriters, GeneralFormBlanksAndOverflowByVariant) {
  const struct {
    float value;
    int width;
    int digits;
    const char* listing;
    const char* plot;
  } cases[] = {
      // the fixed form's four blanks count against a listing's width only
      {3.142f, 12, 4, "   3.142    ", "   3.142    "},
      {3.142f, 9, 4, "3.142    ", "3.142    "},
      {3.142f, 8, 4, "********", "3.142   "},
      {3.142f, 5, 4, "*****", "3.142"},
      {3.142f, 4, 4, "****", "****"},
      // a negative exponent form one too wide gives up its zero in a plot
      {-1.5e10f, 11, 4, "-0.1500E+11", "-0.1500E+11"},
      {-1.5e10f, 10, 4, "**********", "-.1500E+11"},
      {-1.5e10f, 9, 4, "*********", "*********"},
      {1.5e10f, 9, 4, "*********", "*********"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(g_field(c.value, c.width, c.digits, FieldVariant::kListing), c.listing)
        << c.value << " in " << c.width;
    EXPECT_EQ(g_field(c.value, c.width, c.digits, FieldVariant::kPlot), c.plot)
        << c.value << " in " << c.width;
  }
  // Negative digits are the same digits.
  EXPECT_EQ(g_field(3.142f, 12, -4, FieldVariant::kListing), "   3.142    ");
}

TEST(FieldWriters, IntegerFieldOverflowAndFreeWidth) {
  EXPECT_EQ(i_field(-12, 4), " -12");
  EXPECT_EQ(i_field(-123, 4), "-123");
  EXPECT_EQ(i_field(-1234, 4), "****");
  EXPECT_EQ(i_field(12345, 4), "****");
  EXPECT_EQ(i_field(-7, 0), "-7");
  EXPECT_EQ(i_field(INT_MIN, 0), "-2147483648");
}

}  // namespace
}  // namespace jcalc::expr
