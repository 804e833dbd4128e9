/*
 * Checks the blank-trimming and blank-skipping helpers, the trims partly at compile time, so a
 * wrong result there stops the build.
 */
#include "text/blanks.h"

#include <gtest/gtest.h>

namespace jcalc::text {
namespace {

static_assert(trim("  a b  ") == "a b");
static_assert(trim_right("  a  ") == "  a");

TEST(Blanks, TrimKeepsInnerBlanksAndOtherCharacters) {
  struct Case {
    std::string_view text, trimmed, trimmed_right;
  } cases[] = {
      {"", "", ""},
      {"   ", "", ""},
      {" 12 +j3 ", "12 +j3", " 12 +j3"},
      {"\tx\t", "\tx\t", "\tx\t"},  // only the blank is a blank
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
    EXPECT_EQ(trim_right(c.text), c.trimmed_right) << c.text;
  }
}

TEST(Blanks, SkipBlanksStopsAtTheNextCharacterOrBehindTheText) {
  // Positions count from 1: a scan from the blank at 4 ends on the '2' at 5.
  EXPECT_EQ(skip_blanks("  1 2", 1), 3);
  EXPECT_EQ(skip_blanks("  1 2", 3), 3);
  EXPECT_EQ(skip_blanks("  1 2", 4), 5);
  EXPECT_EQ(skip_blanks("1   ", 2), 5);  // only blanks follow
  // A start beyond the end comes back unchanged, not pulled back to length + 1.
  EXPECT_EQ(skip_blanks("1", 7), 7);     // already behind the text
}

}  // namespace
}  // namespace jcalc::text
