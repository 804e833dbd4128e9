/*
 * Checks the conversion between numbers and text in both directions: three readers that take a
 * text and a one-based start position, and the writers for real and complex values. Most tests are
 * tables of cases handed to a shared check function, which compares status, value and the position
 * where reading stopped. The reader tests go on to resume at returned positions, as a line with
 * several values needs. The rounding behind the real writer is tested twice more on thousands of
 * pseudo-random floats, once against the parsed text and once against a slower exact routine.
 */
#include "expr/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace jcalc::expr {
namespace {

constexpr ReadStatus kOk = ReadStatus::kOk;
constexpr ReadStatus kNo = ReadStatus::kNoNumber;
constexpr ReadStatus kFail = ReadStatus::kFailure;
// In these tables the variants part in two places only. "E5" fails as an expression but is no
// number in a form, and "-j5" likewise fails as an expression but is no number in a form.
constexpr ReadVariant kExpr = ReadVariant::kExpression;
constexpr ReadVariant kForm = ReadVariant::kForm;

// Comparing statuses as words makes a failed check print "no number" or "failure" instead of a raw
// enum value.
const char* status_name(ReadStatus s) {
  switch (s) {
    case ReadStatus::kOk:
      return "ok";
    case ReadStatus::kNoNumber:
      return "no number";
    case ReadStatus::kFailure:
      return "failure";
  }
  // Reached only by a value outside the three enumerators. With no default label in the switch,
  // compilers can warn when an enumerator is added without a name here.
  return "?";
}

// ---------------------------------------------------------------------------
// read_real

struct RealCase {
  const char* text;
  // One-based start position: 3 in "a=12.5+b" points at the digit 1.
  int p;
  ReadVariant variant;
  ReadStatus status;
  float value;  // checked when status is ok
  // One-based too, with a meaning that depends on the status. After ok it is the first character
  // not taken, so "1e-3" ends at 5. After a failure it is the last character scanned, so "1E"
  // reports 2. With no number it equals p.
  int next;
};

// Uses EXPECT rather than ASSERT, so one bad row does not hide the rows after it; the text in
// where tells which row failed.
void check_real_cases(const std::vector<RealCase>& cases) {
  for (const RealCase& c : cases) {
    const RealRead r = read_real(c.text, c.p, c.variant);
    const std::string where = std::string("\"") + c.text + "\" at " + std::to_string(c.p) +
                              (c.variant == kForm ? " (form)" : " (expression)");
    EXPECT_STREQ(status_name(r.status), status_name(c.status)) << where;
    EXPECT_EQ(r.next, c.next) << where;
    // The value is compared only when success was both expected and reported; a wrong status has
    // already been counted above.
    if (c.status == kOk && r.status == kOk) {
      // Exact comparison on purpose: the reader must give the very float that the literal in the
      // table denotes, so there is no tolerance.
      EXPECT_EQ(r.value, c.value) << where;
    }
  }
}

TEST(ReadReal, WellFormedNumbersInBothVariants) {
  std::vector<RealCase> cases;
  // The stopping rows show what continues a number. An exponent letter straight after the point is
  // not taken, so "1.E5" is 1 and ends at 3, and a second point straight after the first ends
  // "2..5" at 3. A value too small for a float reads as 0 and is still ok, unlike one that is too
  // large.
  const RealCase both[] = {
      {"1e-3", 1, kExpr, kOk, 0.001f, 5},
      {"3.14159", 1, kExpr, kOk, 3.14159f, 8},
      {"-2", 1, kExpr, kOk, -2.0f, 3},
      {"5.", 1, kExpr, kOk, 5.0f, 3},
      {".5", 1, kExpr, kOk, 0.5f, 3},
      {"-.5", 1, kExpr, kOk, -0.5f, 4},
      {"007", 1, kExpr, kOk, 7.0f, 4},
      {"2.5E2", 1, kExpr, kOk, 250.0f, 6},
      {"-1e-3", 1, kExpr, kOk, -0.001f, 6},
      {"16777217", 1, kExpr, kOk, 16777216.0f, 9},  // nearest float
      {"123456789012345678901234567890", 1, kExpr, kOk, 1.23456789e29f, 31},
      {"3.4028235e38", 1, kExpr, kOk, std::numeric_limits<float>::max(), 13},
      {"1e-40", 1, kExpr, kOk, 1e-40f, 6},  // subnormal
      {"1e-50", 1, kExpr, kOk, 0.0f, 6},    // below the smallest float: 0
      {"1E0000000000000000000005", 1, kExpr, kOk, 1e5f, 25},
      {"0e999999999999", 1, kExpr, kOk, 0.0f, 15},
      // The number ends where the scanner rules stop it.
      {"12abc", 1, kExpr, kOk, 12.0f, 3},
      {"a=12.5+b", 3, kExpr, kOk, 12.5f, 7},
      {"1-2", 1, kExpr, kOk, 1.0f, 2},
      {"2..5", 1, kExpr, kOk, 2.0f, 3},
      {"1.E5", 1, kExpr, kOk, 1.0f, 3},
      {"3 4", 1, kExpr, kOk, 3.0f, 2},
      {"1e5-3", 1, kExpr, kOk, 1e5f, 4},
      {"-5j", 1, kExpr, kOk, -5.0f, 3},
  };
  // The loop variable is a copy because each row runs twice, first as written with kExpr and then
  // changed to kForm.
  for (RealCase c : both) {
    cases.push_back(c);
    c.variant = kForm;
    cases.push_back(c);
  }
  check_real_cases(cases);
}

TEST(ReadReal, MalformedTextFailsAtTheLastScannedCharacter) {
  std::vector<RealCase> cases;
  // The scan takes the whole run that looks like a number and judges it afterwards. So "1e5.5"
  // fails at 5 instead of reading 1e5 and stopping at the point, and "1e39" scans well but fails
  // because the value exceeds the largest float.
  const RealCase both[] = {
      {"1.2.3", 1, kExpr, kFail, 0, 5},
      {"x=1.2.3", 3, kExpr, kFail, 0, 7},
      {"1E", 1, kExpr, kFail, 0, 2},
      {"1E+5", 1, kExpr, kFail, 0, 2},  // "+" does not continue an exponent
      {"1e-", 1, kExpr, kFail, 0, 3},
      {"1e-x", 1, kExpr, kFail, 0, 3},
      {"1E 5", 1, kExpr, kFail, 0, 3},  // the blank is taken, then nothing
      {"1e5.5", 1, kExpr, kFail, 0, 5},
      {"1e5e5", 1, kExpr, kFail, 0, 5},
      {"1e-.5", 1, kExpr, kFail, 0, 5},
      {".", 1, kExpr, kFail, 0, 1},
      {".x", 1, kExpr, kFail, 0, 1},
      {"-.", 1, kExpr, kFail, 0, 2},
      {"1e39", 1, kExpr, kFail, 0, 4},
      {"-1e39", 1, kExpr, kFail, 0, 5},
      {"3.4028236e38", 1, kExpr, kFail, 0, 12},  // rounds past the largest float
      {"1e99999999999999999999", 1, kExpr, kFail, 0, 22},
  };
  for (RealCase c : both) {
    cases.push_back(c);
    c.variant = kForm;
    cases.push_back(c);
  }
  check_real_cases(cases);
}

// No number means nothing was taken: the returned position equals p even when p lies outside the
// text, as with 3 or 0 in "12". A caller that loops has to stop on this status, because the
// position does not move.
TEST(ReadReal, NothingThatStartsANumber) {
  check_real_cases({
      {"x", 1, kExpr, kNo, 0, 1},
      {"+5", 1, kExpr, kNo, 0, 1},  // a plus is not part of the syntax
      {" 5", 1, kForm, kNo, 0, 1},
      {"", 1, kExpr, kNo, 0, 1},
      {"12", 3, kForm, kNo, 0, 3},
      {"12", 0, kForm, kNo, 0, 0},
      {"e", 1, kExpr, kNo, 0, 1},
      {"E5", 1, kForm, kNo, 0, 1},  // form texts start no exponent at p
      {"E5", 1, kExpr, kFail, 0, 2},
  });
}

// A minus with nothing numeric behind it fails at the minus itself. The one exception is a form
// text with "j" next, where the minus is left untouched so that it can still be read as the sign
// of an imaginary part.
TEST(ReadReal, LoneMinusDiffersBetweenVariants) {
  check_real_cases({
      {"-", 1, kExpr, kFail, 0, 1},
      {"- 3", 1, kExpr, kFail, 0, 1},
      {"-j5", 1, kExpr, kFail, 0, 1},
      {"-", 1, kForm, kFail, 0, 1},
      {"2 - 3 1", 3, kForm, kFail, 0, 3},
      {"--5", 1, kForm, kFail, 0, 1},
      {"-x", 1, kForm, kFail, 0, 1},
      // Before "j" the minus belongs to an imaginary part: no real number.
      {"-j5", 1, kForm, kNo, 0, 1},
      {"100 -j50", 5, kForm, kNo, 0, 5},
  });
}

// The views are shorter than the buffers behind them, so a reader that relied on a terminating
// zero instead of the view's length would go on into the remaining characters and return other
// values.
TEST(ReadReal, NeverReadsPastTheEndOfTheView) {
  const std::string buffer = "12345e7";
  EXPECT_EQ(read_real(std::string_view(buffer.data(), 2), 1, kExpr).value, 12.0f);
  EXPECT_EQ(read_real(std::string_view(buffer.data(), 2), 1, kExpr).next, 3);
  // "1" then an exponent letter at the end of the view: malformed.
  const std::string exp_buffer = "1e5";
  // The view holds "1e" while the buffer goes on with 5. Reading one character too far would turn
  // the expected failure into 100000.
  const RealRead r = read_real(std::string_view(exp_buffer.data(), 2), 1, kExpr);
  EXPECT_EQ(r.status, kFail);
  EXPECT_EQ(r.next, 2);
}

// ---------------------------------------------------------------------------
// read_complex_literal

struct ComplexCase {
  // Rows of this type serve both complex readers. The reader for typed numbers takes no
  // after_minus argument, so its rows carry false there without effect.
  const char* text;
  int p;
  bool after_minus;  // literal reader only
  ReadStatus status;
  float re;  // checked when status is ok
  float im;
  int next;
};

// Relative for parts above 1 and absolute below. For "34<-125" the imaginary part is about
// -27.8512 and the table says -27.85; the allowed difference is 27.85 * 1e-4, about 0.0028, so the
// rounded table value passes.
constexpr float kTolerance = 1e-4f;

void check_complex(const ComplexCase& c, const ComplexRead& r, const std::string& where) {
  EXPECT_STREQ(status_name(r.status), status_name(c.status)) << where;
  EXPECT_EQ(r.next, c.next) << where;
  if (c.status == kOk && r.status == kOk) {
    // The lower bound of 1 keeps the tolerance from shrinking to zero when 0 is expected. The real
    // part of "2<90" needs this, as a cosine computed in floating point need not come out as
    // exactly 0.
    EXPECT_NEAR(r.value.re, c.re, kTolerance * std::max(1.0f, std::fabs(c.re))) << where;
    EXPECT_NEAR(r.value.im, c.im, kTolerance * std::max(1.0f, std::fabs(c.im))) << where;
  }
}

// A literal allows no blank between its parts and no sign behind "j": "3 +j4" is 3 and stops at 2,
// and "3-j-5" is 3-j1 and stops at 4. A bare "j" counts as 1, whatever follows it. The
// typed-number reader differs on these points.
TEST(ReadComplexLiteral, ForwardsOfTheLiteral) {
  const ComplexCase cases[] = {
      {"j5", 1, false, kOk, 0, 5, 3},
      {"-j", 1, false, kOk, 0, -1, 3},
      {"j", 1, false, kOk, 0, 1, 2},
      {"3+j", 1, false, kOk, 3, 1, 4},
      {"3-j4", 1, false, kOk, 3, -4, 5},
      {"3-j", 1, false, kOk, 3, -1, 4},
      {"3j4", 1, false, kOk, 3, 4, 4},
      {"j.5", 1, false, kOk, 0, 0.5f, 4},
      {"-j2.5e1", 1, false, kOk, 0, -25, 8},
      {"34<-125", 1, false, kOk, -19.50f, -27.85f, 8},
      {"2<90", 1, false, kOk, 0, 2, 5},
      {"1e-3", 1, false, kOk, 0.001f, 0, 5},
      {"-7.5", 1, false, kOk, -7.5f, 0, 5},
      // The literal ends at the first character it cannot take.
      {"3 +j4", 1, false, kOk, 3, 0, 2},
      {"3+j*15", 1, false, kOk, 3, 1, 4},
      {"3-jx", 1, false, kOk, 3, -1, 4},
      {"3-j-5", 1, false, kOk, 3, -1, 4},
      {"3-5", 1, false, kOk, 3, 0, 2},
      {"2..5", 1, false, kOk, 2, 0, 3},
      {"3+j4*2", 1, false, kOk, 3, 4, 5},
      {"a*3-j4+b", 3, false, kOk, 3, -4, 7},
      {"2*(1<45)", 4, false, kOk, 0.707107f, 0.707107f, 8},
  };
  for (const ComplexCase& c : cases) {
    check_complex(c, read_complex_literal(c.text, c.p, c.after_minus),
                  std::string("\"") + c.text + "\" at " + std::to_string(c.p));
  }
}

// The flip makes up for a negation of the whole value. For "-3-j4" the reader sees "3-j4" behind
// the minus and returns 3+j4; negating that gives -3-j4, as written. Without a real part, or in
// polar form, a plain negation is already right, so nothing is flipped.
TEST(ReadComplexLiteral, AfterMinusFlipsTheImaginarySignOnlyWithARealPart) {
  const ComplexCase cases[] = {
      {"3-j4", 1, true, kOk, 3, 4, 5},
      {"3+j4", 1, true, kOk, 3, -4, 5},
      {"3j4", 1, true, kOk, 3, -4, 4},
      {"3-j", 1, true, kOk, 3, 1, 4},
      {"j4", 1, true, kOk, 0, 4, 3},  // no real part: unchanged
      {"-j4", 1, true, kOk, 0, -4, 4},
      {"5", 1, true, kOk, 5, 0, 2},
      {"34<-125", 1, true, kOk, -19.50f, -27.85f, 8},  // polar: unchanged
  };
  for (const ComplexCase& c : cases) {
    check_complex(c, read_complex_literal(c.text, c.p, c.after_minus),
                  std::string("\"") + c.text + "\" after minus");
  }
}

TEST(ReadComplexLiteral, FailuresReportWhereTheScanStopped) {
  // Positions count from the start of the text, not from p or from the failing part: "3+j1.2.3"
  // reports 8. A missing angle reports the character behind "<", as 3 in "3<x", but the "<"
  // itself, at 2, when the text ends there.
  const ComplexCase cases[] = {
      {"1.2.3", 1, false, kFail, 0, 0, 5},
      {"x+1.2.3*2", 3, false, kFail, 0, 0, 7},
      {"3+j1.2.3", 1, false, kFail, 0, 0, 8},
      {"3-j1e", 1, false, kFail, 0, 0, 5},
      {"3+j.", 1, false, kFail, 0, 0, 4},
      {"j.", 1, false, kFail, 0, 0, 2},
      {"1E", 1, false, kFail, 0, 0, 2},
      {".", 1, false, kFail, 0, 0, 1},
      {"- 3", 1, false, kFail, 0, 0, 1},
      {"1e39", 1, false, kFail, 0, 0, 4},
      {"3<1.2.3", 1, false, kFail, 0, 0, 7},
      {"3<1e99", 1, false, kFail, 0, 0, 6},
      // An angle that cannot be read never gives a value.
      {"3<", 1, false, kFail, 0, 0, 2},
      {"3<x", 1, false, kFail, 0, 0, 3},
      {"3<)", 1, false, kFail, 0, 0, 3},
      {"3<-", 1, false, kFail, 0, 0, 3},
      {"x", 1, false, kNo, 0, 0, 1},
      {"", 1, false, kNo, 0, 0, 1},
  };
  for (const ComplexCase& c : cases) {
    check_complex(c, read_complex_literal(c.text, c.p, c.after_minus),
                  std::string("\"") + c.text + "\" at " + std::to_string(c.p));
  }
}

// ---------------------------------------------------------------------------
// read_complex_number

TEST(ReadComplexNumber, FormsOfATypedNumber) {
  // Blanks may stand before the number and before the sign or "<" of the second part. They are
  // taken only if that part follows: "100 -j50" is read to its end, while "7   " stops at 2. In
  // "100 - j50" the blank behind the minus breaks the part, so the value is 100 and ends at 4.
  const ComplexCase cases[] = {
      {"30<-150", 1, false, kOk, -25.9808f, -15.0f, 8},
      {"10-j30", 1, false, kOk, 10, -30, 7},
      {"j.5", 1, false, kOk, 0, 0.5f, 4},
      {"100 -j50", 1, false, kOk, 100, -50, 9},
      {"100   +j50", 1, false, kOk, 100, 50, 11},
      {"-j5", 1, false, kOk, 0, -5, 4},
      {"-100<30", 1, false, kOk, -86.6025f, -50.0f, 8},
      {"4 <90", 1, false, kOk, 0, 4, 6},
      {"2j3", 1, false, kOk, 2, 3, 4},
      {"7", 1, false, kOk, 7, 0, 2},
      {"7   ", 1, false, kOk, 7, 0, 2},
      {"  7", 1, false, kOk, 7, 0, 4},
      {"1e-3", 1, false, kOk, 0.001f, 0, 5},
      {"3-j-5", 1, false, kOk, 3, 5, 6},  // the magnitude may carry a sign
      // No magnitude behind "j": 1 before a blank, sign or the end, 0 before a letter.
      {"3+j", 1, false, kOk, 3, 1, 4},
      {"3-j", 1, false, kOk, 3, -1, 4},
      {"3+j 4", 1, false, kOk, 3, 1, 4},
      {"3+j,", 1, false, kOk, 3, 1, 4},
      {"3+jx", 1, false, kOk, 3, 0, 4},
      {"j", 1, false, kOk, 0, 1, 2},
      // A following text that starts no imaginary or angle part is left alone.
      {"1 2", 1, false, kOk, 1, 0, 2},
      {"1 -2", 1, false, kOk, 1, 0, 2},
      {"100 - j50", 1, false, kOk, 100, 0, 4},
      {"5,6", 1, false, kOk, 5, 0, 2},
  };
  for (const ComplexCase& c : cases) {
    check_complex(c, read_complex_number(c.text, c.p),
                  std::string("\"") + c.text + "\" at " + std::to_string(c.p));
  }
}

TEST(ReadComplexNumber, FailuresAndNoNumber) {
  // Leading blanks are skipped before the judgement, so "2 - 3 1" read from 2 fails at the minus
  // at 3. If only blanks are found, the position goes back to p. A blank behind "<" is not
  // skipped, which makes "3< 30" a failure.
  const ComplexCase cases[] = {
      {"1.2.3", 1, false, kFail, 0, 0, 5}, {"-", 1, false, kFail, 0, 0, 1},
      {"- j5", 1, false, kFail, 0, 0, 1},  {"2 - 3 1", 2, false, kFail, 0, 0, 3},
      {"3+j-", 1, false, kFail, 0, 0, 4},  {"10-j1.2.3", 1, false, kFail, 0, 0, 9},
      {"1e", 1, false, kFail, 0, 0, 2},    {"1e40", 1, false, kFail, 0, 0, 4},
      {"3<", 1, false, kFail, 0, 0, 2},    {"3< 30", 1, false, kFail, 0, 0, 3},
      {"3<x", 1, false, kFail, 0, 0, 3},   {"", 1, false, kNo, 0, 0, 1},
      {"    ", 1, false, kNo, 0, 0, 1},    {"x", 1, false, kNo, 0, 0, 1},
      {"<30", 1, false, kNo, 0, 0, 1},     {"E5", 1, false, kNo, 0, 0, 1},
      {"+5", 1, false, kNo, 0, 0, 1},
  };
  for (const ComplexCase& c : cases) {
    check_complex(c, read_complex_number(c.text, c.p),
                  std::string("\"") + c.text + "\" at " + std::to_string(c.p));
  }
}

// Reads one value after another, resuming at each returned position.
std::vector<ComplexRead> read_all(std::string_view line) {
  // The read that ends the loop is kept as the last element, so the result is never empty and its
  // size is the number of values plus one.
  std::vector<ComplexRead> reads;
  int p = 1;
  for (;;) {
    const ComplexRead r = read_complex_number(line, p);
    reads.push_back(r);
    if (r.status != kOk) break;
    // An ok result that does not move forward would repeat forever. It is recorded as a test
    // failure and the loop is left, so the test ends instead of hanging.
    if (r.next <= p) {
      ADD_FAILURE() << "\"" << line << "\": no progress at " << p;
      break;
    }
    p = r.next;
  }
  return reads;
}

TEST(ReadComplexNumber, SuccessiveValuesOfAFormLine) {
  // The reads start at 1, 2, 4, 11 and 19, the last being one past the end of the 18 characters.
  // The blank and minus before 100 do not join 10-j30 or stand for an imaginary part, because no
  // "j" follows the minus.
  const std::vector<ComplexRead> reads = read_all("1 2 10-j30 -100<30");
  // ASSERT, because the lines below index the vector up to element 4.
  ASSERT_EQ(reads.size(), 5u);
  const ComplexValue expected[] = {{1, 0}, {2, 0}, {10, -30}, {-86.6025f, -50.0f}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(reads[i].status, kOk) << i;
    EXPECT_NEAR(reads[i].value.re, expected[i].re, 1e-3) << i;
    EXPECT_NEAR(reads[i].value.im, expected[i].im, 1e-3) << i;
  }
  EXPECT_EQ(reads[4].status, kNo);  // only the end of the line is left
}

// The end position shows which characters went to which value. In "1 -j -j" the first read takes
// "1 -j" as 1-j1 and stops at 5, the second takes " -j" and stops at 8, and the third finds the
// end of the line.
TEST(ReadComplexNumber, ResumingNeverStallsOrInventsValues) {
  // Each line: how many values read before it ends, and how it ends.
  struct Case {
    const char* line;
    std::size_t values;
    ReadStatus end;
    int end_next;
  } cases[] = {
      {"2 - 3 1", 1, kFail, 3}, {"1 -j -j", 2, kNo, 8}, {"-j5 -", 1, kFail, 5}, {"5 -", 1, kFail, 3},
      {"1 2 3 -", 3, kFail, 7}, {"3+j 4", 2, kNo, 6},   {"1 x", 1, kNo, 2},
  };
  for (const Case& c : cases) {
    const std::vector<ComplexRead> reads = read_all(c.line);
    ASSERT_EQ(reads.size(), c.values + 1) << c.line;
    EXPECT_EQ(reads.back().status, c.end) << c.line;
    EXPECT_EQ(reads.back().next, c.end_next) << c.line;
  }
}

// ---------------------------------------------------------------------------
// format_real

struct FormatCase {
  float value;
  // Significant digits, not decimals. The sign is ignored and the size is held within 1 to 7.
  int digits;
  const char* text;
};

void check_format_cases(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    const RealText t = format_real(c.value, c.digits);
    EXPECT_EQ(t.trimmed(), c.text) << c.value << " with " << c.digits << " digits";
  }
}

// Values that round into the range from 0.1 up to, but not including, 10 to the number of digits
// are written in fixed point; others as 0.dddd with an exponent. Fixed point keeps its point with
// no decimals behind it, as in "1235.". Zero takes the exponent form, and negative zero loses its
// sign.
TEST(FormatReal, FourDigitsFixedAndExponentForms) {
  check_format_cases({
      {3.14159f, 4, "3.142"},
      {-2.0f, 4, "-2.000"},
      {0.099f, 4, "0.9900E-01"},
      {99999.0f, 4, "0.1000E+06"},
      {12345.0f, 4, "0.1235E+05"},
      {1234.5f, 4, "1235."},  // an exact tie rounds away from zero
      {-1234.5f, 4, "-1235."},
      {0.05f, 4, "0.5000E-01"},
      {0.5f, 4, "0.5000"},
      {-0.5f, 4, "-0.5000"},
      {0.0f, 4, "0.0000E+00"},
      {-0.0f, 4, "0.0000E+00"},
      {1.0f, 4, "1.000"},
      {42.0f, 4, "42.00"},
      {-987.654f, 4, "-987.7"},
  });
}

TEST(FormatReal, ThresholdsAreJudgedOnTheRoundedValue) {
  check_format_cases({
      {0.1f, 4, "0.1000"},
      {0.09999f, 4, "0.9999E-01"},  // four digits already: stays below 0.1
      {0.099996f, 4, "0.1000"},     // rounds up to 0.1000
      {0.099994f, 4, "0.9999E-01"},
      {-0.099996f, 4, "-0.1000"},
      {9999.4f, 4, "9999."},
      {9999.6f, 4, "0.1000E+05"},  // rounds up to 10000
      {10000.0f, 4, "0.1000E+05"},
      {-9999.6f, 4, "-0.1000E+05"},
      {9.9996f, 4, "10.00"},  // carry through every digit
      {9.9994f, 4, "9.999"},
      {99.996f, 4, "100.0"},
      {0.99996f, 4, "1.000"},
      {0.099996f, 1, "0.1"},
      {0.0951f, 1, "0.1"},
      {0.095f, 1, "0.9E-01"},  // the float lies just below 0.095
      {0.094f, 1, "0.9E-01"},
      {9.4f, 1, "9."},
      {9.6f, 1, "0.1E+02"},
      {9999999.0f, 7, "9999999."},
      {10000000.0f, 7, "0.1000000E+08"},
      {0.1f, 7, "0.1000000"},
      {0.0999999f, 7, "0.9999990E-01"},
  });
}

TEST(FormatReal, EveryDigitsCount) {
  // One value across 1..7 digits, and the same for negative counts.
  const float value = 31.415926f;
  // Entry d - 1 belongs to d digits. At one digit the value rounds to 30, which is not below 10,
  // hence the exponent form; from two digits on it is below 100 and fixed point fits.
  const char* expected[] = {"0.3E+02", "31.", "31.4", "31.42", "31.416", "31.4159", "31.41593"};
  const float small = 0.0012345678f;
  const char* expected_small[] = {"0.1E-02",     "0.12E-02",     "0.123E-02",    "0.1235E-02",
                                  "0.12346E-02", "0.123457E-02", "0.1234568E-02"};
  for (int d = 1; d <= 7; ++d) {
    EXPECT_EQ(format_real(value, d).trimmed(), expected[d - 1]) << d;
    EXPECT_EQ(format_real(value, -d).trimmed(), expected[d - 1]) << -d;
    EXPECT_EQ(format_real(-small, d).trimmed(), std::string("-") + expected_small[d - 1]) << d;
  }
}

// The smallest int matters here: its magnitude does not fit an int, so a plain negation would
// overflow before the limit of seven could be applied.
TEST(FormatReal, DigitsOutsideOneToSeven) {
  check_format_cases({
      {3.14159f, 0, "3."},  // zero digits: one significant digit
      {0.0f, 0, "0.0E+00"},
      {12345.0f, 0, "0.1E+05"},
      {3.1415927f, 9, "3.141593"},  // above seven: seven
      {3.1415927f, -9, "3.141593"},
      {3.1415927f, std::numeric_limits<int>::min(), "3.141593"},
      {3.1415927f, std::numeric_limits<int>::max(), "3.141593"},
  });
}

// The mantissa starts with "0.", so the exponent is one higher than in the usual scientific
// notation: 3.4028e38 ends in E+39 and 1.4e-45 in E-44. These are the extremes of float, so two
// exponent digits are enough.
TEST(FormatReal, TinyAndHugeFloatsKeepTwoExponentDigits) {
  const float max = std::numeric_limits<float>::max();
  const float min_normal = std::numeric_limits<float>::min();
  const float min_sub = std::numeric_limits<float>::denorm_min();
  check_format_cases({
      {max, 4, "0.3403E+39"},
      {-max, 7, "-0.3402823E+39"},
      {min_normal, 4, "0.1175E-37"},
      {min_sub, 4, "0.1401E-44"},
      {-min_sub, 1, "-0.1E-44"},
      {1e-10f, 4, "0.1000E-09"},
      {1e10f, 4, "0.1000E+11"},
  });
}

TEST(FormatReal, NonFiniteValuesAreNamed) {
  check_format_cases({
      {std::numeric_limits<float>::infinity(), 4, "Inf"},
      {-std::numeric_limits<float>::infinity(), 4, "-Inf"},
      {std::numeric_limits<float>::quiet_NaN(), 4, "NaN"},
  });
}

TEST(FormatReal, FieldIsTwentyWideWithFourBlanksBehindFixedPoint) {
  struct Case {
    float value;
    int digits;
    const char* field;
    // One-based and inclusive at both ends. "3.142" fills columns 12 to 16, and columns 17 to 20
    // stay blank where an exponent such as "E-01" would stand, which keeps the mantissas of both
    // forms in line.
    int first;
    int last;
  } cases[] = {
      {3.14159f, 4, "           3.142    ", 12, 16},
      {0.099f, 4, "          0.9900E-01", 11, 20},
      {-1234567.0f, 7, "       -1234567.    ", 8, 16},
      {-0.1234567e-5f, 7, "      -0.1234567E-05", 7, 20},
  };
  for (const Case& c : cases) {
    const RealText t = format_real(c.value, c.digits);
    EXPECT_EQ(t.field, c.field) << c.value;
    EXPECT_EQ(t.first, c.first) << c.value;
    EXPECT_EQ(t.last, c.last) << c.value;
  }
}

// Properties over many floats: the text has |d| significant digits, its form
// follows the rounded value, and it is the correctly rounded value (half a
// unit of the last digit at most away, ties away from zero).
TEST(FormatReal, CorrectlyRoundedForManyFloats) {
  // A fixed seed repeats the same sequence on every run with the same library, so a failure can be
  // reproduced.
  std::mt19937 random(20240611u);
  // Drawing bit patterns instead of values spreads the floats over all exponents, from subnormal
  // to huge.
  std::uniform_int_distribution<std::uint32_t> bits;
  int checked = 0;
  while (checked < 5000) {
    const std::uint32_t b = bits(random);
    float x = 0;
    std::memcpy(&x, &b, sizeof x);
    // Infinities, NaN and zero are drawn again without being counted. Zero has no leading nonzero
    // digit and no logarithm, and the checks below need both.
    if (!std::isfinite(x) || x == 0.0f) continue;
    ++checked;
    for (int d = 1; d <= 7; ++d) {
      const std::string text(format_real(x, d).trimmed());
      double parsed = 0;
      const auto res = std::from_chars(text.data(), text.data() + text.size(), parsed);
      ASSERT_EQ(res.ec, std::errc{}) << text;
      // The parser must reach the end of the text; otherwise a stray character behind the number
      // would go unnoticed.
      ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
      // Significant digits written: the mantissa's digits without the sign and
      // without the "0." that leads the exponent form and values below 1.
      std::string_view mantissa(text);
      // Reduces "-0.9900E-01" to "9900" and "0.1000" to "1000". In "31.42" the point stays and is
      // passed over by the digit count. The order matters, since a minus in front would hide the
      // leading "0.".
      if (mantissa.front() == '-') mantissa.remove_prefix(1);
      mantissa = mantissa.substr(0, mantissa.find('E'));
      if (mantissa.substr(0, 2) == "0.") mantissa.remove_prefix(2);
      ASSERT_NE(mantissa.front(), '0') << x << " " << text;
      int written_digits = 0;
      for (char ch : mantissa) written_digits += (ch >= '0' && ch <= '9');
      ASSERT_EQ(written_digits, d) << x << " " << text;
      // Within half a unit of the last digit (plus the error of parsing the text).
      const long double ax = std::fabs(static_cast<long double>(x));
      // The exponent for a mantissa written as 0.ddd. For 1235 the logarithm is about 3.09, so e10
      // is 4, and with four digits the unit of the last place is 10^0 = 1. An input of 1234.5 is
      // then exactly half a unit away, which the comparison allows.
      const int e10 = static_cast<int>(std::floor(std::log10(std::fabs(parsed)))) + 1;
      const long double unit = std::pow(10.0L, e10 - d);
      ASSERT_LE(std::fabs(std::fabs(static_cast<long double>(parsed)) - ax), unit / 2 + ax * 1e-15L)
          << x << " " << text;
      // Form: fixed exactly when the rounded value lies in [0.1, 10^d).
      const bool fixed = text.find('E') == std::string::npos;
      const long double rounded = std::fabs(static_cast<long double>(parsed));
      // The double nearest to 0.1 lies slightly above it, so a text of "0.1000" meets the lower
      // bound also when long double is the more precise type.
      EXPECT_EQ(fixed, rounded >= 0.1L && rounded < std::pow(10.0L, d)) << x << " " << text;
    }
  }
}

// The cheap routes of the rounding must give the digits of the full expansion,
// above all next to the ties (d + 1 digits ending in 5) where a rounding carry
// or a short expansion decides, for whole numbers, and for random floats.
TEST(FormatReal, QuickRoundingAgreesWithTheFullExpansion) {
  // Starts with chosen values: powers of ten, ties such as 1234.5, and the smallest and largest
  // floats.
  std::vector<float> values = {1.0f,        5.0f,          0.5f,   0.25f,           1234.5f, 99999.5f,  1e10f,
                               16777216.0f, 3.4028235e38f, 1e-45f, 1.17549435e-38f, 0.1f,    9.9999995f};
  std::mt19937 random(7u);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_int_distribution<int> exponent(-40, 38);
  std::uniform_int_distribution<int> mantissa(1, 99999999);
  for (int i = 0; i < 20000; ++i) {
    const std::uint32_t b = bits(random);
    float x = 0;
    std::memcpy(&x, &b, sizeof x);
    if (std::isfinite(x) && x != 0.0f) values.push_back(std::fabs(x));
    // A decimal tie at some digit count, and its float neighbours.
    const double tie = (mantissa(random) * 10.0 + 5.0) * std::pow(10.0, exponent(random) - 9);
    const float near = static_cast<float>(tie);
    // The smallest ties, such as 15 * 10^-49, become zero as a float and are left out.
    if (!std::isfinite(near) || near == 0.0f) continue;
    // The float nearest to a decimal tie usually lies a little to one side of it. Its two
    // neighbours ensure that values both below and above the tie are tried, where the last digit
    // must come out differently.
    for (float v :
         {std::nextafter(near, 0.0f), near, std::nextafter(near, std::numeric_limits<float>::infinity())}) {
      // A step down from the smallest float gives zero, so the neighbours need their own check.
      if (std::isfinite(v) && v > 0.0f) values.push_back(v);
    }
  }
  // Halves are exact in binary, so the odd ones are true ties: 2469 * 0.5 = 1234.5 at four digits.
  for (int k = 1; k < 5000; ++k) values.push_back(static_cast<float>(k) * 0.5f);
  for (float v : values) {
    for (int d = 1; d <= 7; ++d) {
      const RoundedDecimal quick = round_decimal(v, d);
      const RoundedDecimal exact = round_decimal_exact(v, d);
      ASSERT_EQ(quick.exponent, exact.exponent) << v << " d=" << d;
      // Only the first d digits are compared; the contents of the array behind them are not part
      // of what is checked.
      ASSERT_EQ(std::string_view(quick.digits.data(), static_cast<std::size_t>(d)),
                std::string_view(exact.digits.data(), static_cast<std::size_t>(d)))
          << v << " d=" << d;
    }
  }
}

// ---------------------------------------------------------------------------
// format_complex

struct ComplexFormatCase {
  // Mode 1 writes real and imaginary part, 2 magnitude and angle in degrees, 3 both forms joined
  // by "=", and 4 the magnitude alone. Modes 5 to 7 follow 1 to 3 but leave out a negligible part.
  // Others write nothing.
  int mode;
  int digits;
  const char* before;
  ComplexValue value;
  const char* after;
  const char* text;  // the destination up to its last non-blank character
};

void check_complex_format(const std::vector<ComplexFormatCase>& cases, std::size_t width = 80) {
  for (const ComplexFormatCase& c : cases) {
    // The filler makes leftovers visible: the writer has to overwrite the whole width with text or
    // blanks and must not change the size.
    std::string destination(width, '#');  // whatever was there before
    const int column = format_complex(c.mode, c.digits, c.before, c.value, c.after, destination);
    const std::string expected = std::string(c.text).substr(0, width);
    const std::string where = "mode " + std::to_string(c.mode) + " \"" + c.text + "\"";
    ASSERT_EQ(destination.size(), width) << where;
    EXPECT_EQ(destination.substr(0, expected.size()), expected) << where;
    EXPECT_EQ(destination.find_first_not_of(' ', expected.size()), std::string::npos) << where;
    const auto last = destination.find_last_not_of(' ');
    // The expected column is one-based and lies just behind the last non-blank character. "3.000
    // +j4.000" has 13 characters, so last is 12 and the column is 14. A blank destination gives 1.
    EXPECT_EQ(column, last == std::string::npos ? 1 : static_cast<int>(last) + 2) << where;
  }
}

// Both parts are written even when one is zero, each in the form its own size calls for, as in
// "2.000 +j0.0000E+00". The sign stands before the "j", with the magnitude behind it. A negative
// real value has the angle 180, and zero has the angle 0.
TEST(FormatComplex, FixedModes) {
  check_complex_format({
      {1, 4, "", {3, 4}, "", "3.000 +j4.000"},
      {1, 4, "", {3, -4}, "", "3.000 -j4.000"},
      {1, 4, "", {2, 0}, "", "2.000 +j0.0000E+00"},
      {1, 4, "", {0, -0.5f}, "", "0.0000E+00 -j0.5000"},
      {1, 2, "z=", {-3, 4}, " A", "z=-3.0 +j4.0 A"},
      {2, 4, "", {3, 4}, "", "5.000 < 53.13"},
      {2, 4, "", {0, 0}, "", "0.0000E+00 < 0.0000E+00"},
      {2, 4, "", {-2, 0}, "", "2.000 < 180.0"},
      {3, 4, "", {3, 4}, "", "3.000 +j4.000 = 5.000 < 53.13"},
      {3, 4, "I=", {0, -2}, " A", "I=0.0000E+00 -j2.000 = 2.000 < -90.00 A"},
      {4, 4, "", {3, 4}, "", "5.000"},
      {4, 4, "|z|=", {-3, 0}, "", "|z|=3.000"},
      {4, -4, "", {0, -0.25f}, "", "0.2500"},
  });
}

TEST(FormatComplex, AutomaticModes) {
  // The ratio of the smaller part to the larger below which the smaller is dropped. Once a part is
  // dropped, the rest is written in rectangular form even in mode 6: {0, 2} gives "+j2.000" and no
  // angle.
  const float threshold = 1e-4f;
  check_complex_format({
      {5, 4, "", {3, 4}, "", "3.000 +j4.000"},
      {5, 4, "", {2, 0}, "", "2.000"},
      {5, 4, "", {0, -0.5f}, "", "-j0.5000"},
      {5, 4, "", {1, 0.00001f}, "", "1.000"},
      {5, 4, "", {0.00001f, 1}, "", "+j1.000"},
      {5, 4, "", {0, 0}, "", "0.0000E+00"},
      {5, 4, "x=", {-7, 0}, " V", "x=-7.000 V"},
      // Exactly at the single-precision ratio both parts stay.
      {5, 4, "", {1, threshold}, "", "1.000 +j0.1000E-03"},
      {5, 4, "", {1, 0.99f * threshold}, "", "1.000"},
      {5, 4, "", {threshold, -1}, "", "0.1000E-03 -j1.000"},
      {5, 4, "", {0.99f * threshold, -1}, "", "-j1.000"},
      {6, 4, "", {3, 4}, "", "5.000 < 53.13"},
      {6, 4, "", {2, 0}, "", "2.000"},
      {6, 4, "", {0, 2}, "", "+j2.000"},
      {7, 4, "", {3, 4}, "", "3.000 +j4.000 = 5.000 < 53.13"},
      {7, 4, "", {3, 0}, "", "3.000"},
      {7, 4, "", {0, -3}, "", "-j3.000"},
  });
}

// The texts before and after the value are left out as well, so the returned column is 1.
TEST(FormatComplex, OtherModesLeaveTheLineBlank) {
  check_complex_format({
      {0, 4, "y=", {3, 4}, " V", ""},
      {8, 4, "y=", {3, 4}, " V", ""},
      {-1, 4, "y=", {3, 4}, " V", ""},
  });
}

TEST(FormatComplex, TextBeyondTheWidthIsCut) {
  // Only "y=3.000 +j4." fits into 12 characters. The returned column is then 13, one beyond the
  // destination, so a caller must check it before writing there.
  check_complex_format({{3, 4, "y=", {3, 4}, " V", "y=3.000 +j4.000 = 5.000 < 53.13 V"}}, 12);
  check_complex_format({{1, 4, "y=", {3, 4}, "", "y=3.000 +j4.000"}}, 0);
  // Trailing blanks of the after text do not count for the returned column.
  check_complex_format({{5, 4, "y=", {2, 0}, "   ", "y=2.000"}}, 20);
}

}  // namespace
}  // namespace jcalc::expr
