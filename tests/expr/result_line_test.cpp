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

}  // namespace
}  // namespace jcalc::expr
