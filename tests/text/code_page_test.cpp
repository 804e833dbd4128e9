/*
 * Checks the conversion between UTF-8 and a one-byte code page through fixed pairs, a round trip
 * and inputs without an exact counterpart.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

namespace jcalc::text {
namespace {

TEST(CodePage, LatvianLettersSitWhereTheSavedTextsHaveThem) {
  struct Case {
    const char* utf8;
    unsigned char byte;
  } cases[] = {{"ā", 0xC6}, {"č", 0xD2}, {"ē", 0xF1}, {"ģ", 0xD6}, {"ī", 0xD8}, {"ķ", 0xF3}, {"ļ", 0xF5},
               {"ņ", 0xB7}, {"š", 0xFD}, {"ū", 0xDD}, {"ž", 0xF7}, {"Š", 0xD0}, {"─", 0xC4}, {"│", 0xB3},
               {"┌", 0xDA}, {"°", 0xF8}, {"√", 0xFB}, {"◄", 0x11}, {"Ж", 0x86}, {"я", 0xEF}};
  for (const Case& c : cases) {
    const std::string b = cp(c.utf8);
    // Stops the test here on a wrong length, so b[0] below is the whole result.
    ASSERT_EQ(b.size(), 1u) << c.utf8;
    // Where char is signed, 0xC6 would compare as -58 without the cast.
    EXPECT_EQ(static_cast<unsigned char>(b[0]), c.byte) << c.utf8;
    EXPECT_EQ(utf8(b), c.utf8);
  }
}

TEST(CodePage, RoundTripOfEveryByteButZero) {
  // Zero is left out because it becomes a blank and cannot come back.
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp(utf8(one)), one) << b;
  }
}

TEST(CodePage, ZeroShowsAsBlankAndUnknownBecomesQuestionMark) {
  // The explicit length 3 keeps the bytes from the NUL onward.
  EXPECT_EQ(utf8(std::string("a\0b", 3)), "a b");
  EXPECT_EQ(cp("€x"), "?x");
  EXPECT_EQ(cp("\xC4"), "?");       // truncated sequence
  EXPECT_EQ(cp("\xC0\x80"), "??");  // overlong NUL
}

}  // namespace
}  // namespace jcalc::text
