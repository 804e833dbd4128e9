/*
 * Checks how a key word becomes a prompt's answer, first through key_prompt_code alone and then
 * through key_prompt, which reads keys until one is accepted. An allowed character gives its
 * position in the allowed text, counted from 1, ENTER gives 7181, and ESC and the accepted
 * function and ALT keys give negative codes. The tests of key_prompt also follow the prompt text
 * and the cursor in the background window.
 */
#include "screen/dialogs/key_prompt.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialog_test_support.h"

namespace jcalc::screen::testing {
namespace {

TEST(KeyPromptCode, AcceptedAndIgnoredKeys) {
  struct Case {
    const char* name;
    key::Word word;
    std::optional<int> code;  // nullopt: ignored
    unsigned char typed;
  };
  // "=" is the fourth character of "ABC=", hence 4, and letters must match in case. Keys without a
  // character give their negated scan code, F1 being -59, and typed stays 0 for them. The pairs
  // Shift-F4/F5, Shift-F7/F8 and ALT-F8/F9 each straddle an edge of the accepted set.
  const std::vector<Case> cases = {
      {"ENTER", key::kEnter, 7181, 0},
      {"ESC", key::kEsc, -283, 0},
      {"first allowed character", key::for_char('A'), 1, 'A'},
      {"last allowed character", key::for_char('='), 4, '='},
      {"other case of an allowed letter", key::for_char('a'), std::nullopt, 0},
      {"character not allowed", key::for_char('x'), std::nullopt, 0},
      {"keypad ENTER", key::kKeypadEnter, std::nullopt, 0},
      {"CTRL-ENTER", key::kCtrlEnter, std::nullopt, 0},
      {"TAB", key::kTab, std::nullopt, 0},
      {"ALT-Q", key::kAltQ, -16, 0},
      {"F1", key::f(1), -59, 0},
      {"F10", key::f(10), -68, 0},
      {"Shift-F4", key::shift_f(4), std::nullopt, 0},
      {"Shift-F5", key::shift_f(5), -88, 0},
      {"Shift-F7", key::shift_f(7), -90, 0},
      {"Shift-F8", key::shift_f(8), std::nullopt, 0},
      {"ALT-F8", key::alt_f(8), std::nullopt, 0},
      {"ALT-F9", key::alt_f(9), -112, 0},
      {"ALT-0", key::kAlt0, -129, 0},
      {"ALT-=", key::kAltEquals, -131, 0},
      {"UP", key::kUp, std::nullopt, 0},
      {"DEL", key::kDel, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = key_prompt_code(c.word, "ABC=");
    ASSERT_EQ(result.has_value(), c.code.has_value());
    if (result) {
      EXPECT_EQ(result->code, *c.code);
      EXPECT_EQ(result->typed, c.typed);
    }
  }
}

TEST(KeyPromptCode, KeypadEnterAndCtrlEnterCountWhenTheirCharacterIsAllowed) {
  const std::string allowed = "xy\r\n";
  // In "xy\r\n" the carriage return is third and the line feed fourth.
  EXPECT_EQ(key_prompt_code(key::kKeypadEnter, allowed)->code, 3);
  EXPECT_EQ(key_prompt_code(key::kCtrlEnter, allowed)->code, 4);
  EXPECT_EQ(key_prompt_code(key::kEnter, allowed)->code, 7181);  // ENTER stays ENTER
}

TEST(KeyPromptCode, CodePageLettersArePositionsInTheAllowedText) {
  const std::string allowed = text::cp("aāb");
  // Without the cast to unsigned char, a letter above 127 could turn into a negative number where
  // char is signed.
  const auto result = key_prompt_code(key::make(0, static_cast<unsigned char>(allowed[1])), allowed);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->code, 2);
  EXPECT_EQ(result->typed, static_cast<unsigned char>(allowed[1]));
}

class KeyPromptTest : public DialogTest {};

TEST_F(KeyPromptTest, SkipsIgnoredKeysAndReturnsTheFirstAccepted) {
  format(background, "row one text\nrow two text");
  keys.add({key::for_char('a'), key::kKeypadEnter, key::kUp, key::for_char('='), key::for_char('B')});
  const KeyPromptResult r = key_prompt(layer, keyboard, background, 0, 5, 1, 7, 1, text::cp(" x="), "ABC=");
  EXPECT_EQ(r.code, 4);
  EXPECT_EQ(r.typed, '=');
  EXPECT_EQ(keys.remaining(), 1u);  // B was not read
  // The row is cleared from column 5 and the prompt written there; the cursor
  // stands after it.
  EXPECT_EQ(region(2, 2, 20, 2), "row  x=\nrow two text");
  // Three characters written from column 5 leave the cursor on column 8.
  EXPECT_EQ(layer.get_vs_cursor_column(background, 0), 8);
  EXPECT_EQ(layer.get_vs_cursor_row(background, 0), 1);
  EXPECT_TRUE(has_attr(6, 2, 15, 1, make_attr(7, 1)));
}

TEST_F(KeyPromptTest, ColumnZeroLeavesTheCursorWhereItIs) {
  format(background, "abcdefgh");
  layer.vs_locatecur(background, 0, 3, 1);
  keys.add({key::f(1)});
  const KeyPromptResult r = key_prompt(layer, keyboard, background, 0, 0, 7, 7, 1, "", "ABC=");
  EXPECT_EQ(r.code, -59);
  EXPECT_EQ(r.typed, 0);
  // The row is cleared from the cursor's column 3, so "ab" remains, and the row argument 7 has no
  // effect.
  EXPECT_EQ(region(2, 2, 20, 1), "ab");
  EXPECT_EQ(layer.get_vs_cursor_column(background, 0), 3);
}

TEST_F(KeyPromptTest, EscAndEnter) {
  keys.add({key::kEsc, key::kEnter});
  // Each call reads just one key, so the second finds the ENTER still waiting.
  EXPECT_EQ(key_prompt(layer, keyboard, background, 0, 1, 1, 7, 1, "", "ABC=").code, -283);
  EXPECT_EQ(key_prompt(layer, keyboard, background, 0, 1, 1, 7, 1, "", "ABC=").code, 7181);
}

}  // namespace
}  // namespace jcalc::screen::testing
