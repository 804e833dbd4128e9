/*
 * Checks that program errors carry the right wording and position, and that the arithmetic guard
 * keeps its first failure while later stores go on.
 */
#include "package/core/input_error.h"

#include <gtest/gtest.h>

#include <limits>

#include "text/code_page.h"

namespace jcalc::package {
namespace {

TEST(InputError, BadNumberMessageIsBuiltFromItsFivePieces) {
  struct Case {
    int line;
    int column;
    // Goes into the message text only; the error's own column keeps the other value, so 12 shown
    // as 6 still reports 12.
    int shown_column;
    const char* message;
  } cases[] = {
      {3, 12, 12, " kļūda 3.rindā 12.kolonā"},
      {1, 1, 1, " kļūda 1.rindā  1.kolonā"},
      {20, 71, 71, " kļūda20.rindā 71.kolonā"},
      {2, 12, 6, " kļūda 2.rindā  6.kolonā"},      // labelled line: the cursor stays on 12
      {1, 150, 150, " kļūda 1.rindā 150.kolonā"},  // never cut
  };
  for (const Case& c : cases) {
    const ProgramError e = bad_number(c.line, c.column, c.shown_column);
    EXPECT_EQ(text::utf8(e.message), c.message);
    EXPECT_EQ(e.message, text::cp(c.message));
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.column, c.column);
    EXPECT_TRUE(e.has_position());
  }
}

TEST(InputError, FixedMessagesHaveNoPosition) {
  const ProgramError e = program_message(kNoSolution);
  EXPECT_EQ(text::utf8(e.message), "  vienādojumu sistēmai nav atrisinājuma !");
  EXPECT_FALSE(e.has_position());
  EXPECT_EQ(text::utf8(arithmetic_failure("exp ").message), "  nekorekta operācija   exp ");
  // Every fixed message fits the 50-character message box.
  for (std::string_view m : {kNoSolution, kNoRoots, kNoHarmonics, kNoMemory, kRepeatedRoot, kBadCount}) {
    // Measured after conversion, because accented letters take two bytes in UTF-8 and would
    // inflate the count.
    EXPECT_LE(text::cp(m).size(), 50u) << m;
    EXPECT_EQ(text::utf8(text::cp(m)), m) << "a character outside the code page in " << m;
  }
}

TEST(ArithmeticGuard, RemembersTheFirstOperationThatLeftTheFloatRange) {
  ArithmeticGuard guard;
  EXPECT_EQ(guard.store(1.5, " +  "), 1.5f);
  EXPECT_EQ(guard.store(1e-60, " *  "), 0.0f);  // underflow is no failure
  EXPECT_FALSE(guard.failed());
  // Exceeds the largest float, about 3.4e38, so this is the failure recorded; the NaN after it
  // must not replace the " *  " label.
  guard.store(1e39, " *  ");
  guard.store(std::numeric_limits<double>::quiet_NaN(), " /  ");
  ASSERT_TRUE(guard.failed());
  EXPECT_EQ(text::utf8(guard.error().message), "  nekorekta operācija    *  ");
}

}  // namespace
}  // namespace jcalc::package
