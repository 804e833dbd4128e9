#include "expr/result_line.h"

#include <gtest/gtest.h>

namespace jcalc::expr {
namespace {

TEST(ResultLineText, ShortResultsStayOnTheRowLongOnesEndIt) {
  struct Case {
    const char* before;
    ComplexValue value;
    const char* after;
    int digits;
    int mode;
    const char* expected;
  } cases[] = {
      {" =", {5, 0}, " ", 4, 7, " =5.000"},                              // the calculator tape
      {" a=", {3, 4}, " ", 4, 5, " a=3.000 +j4.000"},                    // 16 columns: under the limit 25
      {" a=", {3, 4}, " ", 4, 7, " a=3.000 +j4.000 = 5.000 < 53.13\n"},  // with its polar part
      {" x=", {2, 0}, " ", -4, 7, " x=2.000\n"},                         // negative digits always end the row
      {"T=", {1234567, 0}, "", 7, 7, "T=1234567."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(result_line_text(c.before, c.value, c.after, c.digits, c.mode), c.expected) << c.expected;
  }
}

TEST(ResultLineText, TextIsCutAtTheLineWidth) {
  const std::string label(90, 'x');
  const std::string line = result_line_text(label, {1, 0}, "", 4, 7);
  // The limit counts the label's own length, so even a cut line keeps the row.
  EXPECT_EQ(line, std::string(80, 'x'));
}

// The layout of a result line's text for a row of the given width from a
// cursor column: line feeds only where the row must end early.
TEST(FitResultLine, BreaksAtBlanksAndAddsNoLineFeedAfterAFullRow) {
  struct Case {
    const char* text;
    int column;
    int width;
    const char* expected;
  } cases[] = {
      {"x=1.000", 1, 20, "x=1.000"},                   // fits: unchanged
      {"x=1 +j2\n", 1, 20, "x=1 +j2\n"},               // fits with room left: its line feed stays
      {"x=1 +j2\n", 14, 20, "x=1 +j2"},                // ends on the last cell: the row has ended
      {"x=1 +j2\n", 21, 7, "x=1 +j2"},                 // from past a full row: the next row, filled
      {"x=1 +j2 = 2.2\n", 1, 10, "x=1 +j2 =\n2.2\n"},  // breaks before the piece that does not fit
      {"x=1 +j2 = 2.2\n", 1, 9, "x=1 +j2 =2.2\n"},     // a row filled up to the blank: no line feed
      {"ab  cd", 1, 3, "ab\ncd"},                      // the blanks at the break are dropped
      {" x=2.000", 15, 20, "\nx=2.000"},               // a short result at the edge moves down whole
      {"abcdefgh", 1, 5, "abcdefgh"},                  // wider than a row: the window wraps it
      {"abcdefgh\n", 3, 5, "\nabcdefgh\n"},            // ... after starting a row of its own
      {"ab cdefgh\n", 1, 5, "ab\ncdefgh\n"},
      {"", 5, 10, ""},
      {"\n", 5, 10, "\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_result_line(c.text, c.column, c.width), c.expected)
        << "'" << c.text << "' from " << c.column << " in " << c.width;
  }
}

}  // namespace
}  // namespace jcalc::expr
