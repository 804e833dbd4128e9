/*
 * Checks the numeric prompts at two levels: the readers that turn a field's text into an optional
 * number, and the prompt windows driven by keys. Keys are queued before a prompt is called, since
 * it reads them while it runs; the pictures kept for each key are examined afterwards.
 */
#include "package/prompts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "package/screens/package_rig.h"

namespace jcalc::package {
namespace {

namespace key = screen::key;
using testing::grid_region;
using testing::PackageRig;

TEST(PromptFields, CountsReadAsIntegersWithBlanksAround) {
  const struct {
    std::string text;
    std::optional<int> count;
  } cases[] = {
      {" 3", 3},           {"12", 12},           {"-1", -1},           {"+4", 4},
      {"7 ", 7},           {"  ", std::nullopt}, {"1,", std::nullopt}, {"1 2", std::nullopt},
      {"x", std::nullopt}, {"-", std::nullopt},  {"2.", std::nullopt}, {"99999", std::nullopt},
  };
  // A sign passes, so -1 is read as a count; 99999 gives no count although it is all digits.
  for (const auto& c : cases) EXPECT_EQ(read_count_field(c.text), c.count) << '"' << c.text << '"';
}

TEST(PromptFields, ValuesReadAsOneRealNumberAndACommaIsRefused) {
  const struct {
    std::string text;
    std::optional<float> value;
  } cases[] = {
      {"5.000     ", 5.0f},  {"  10", 10.0f},         {"0.1234E+05", 12340.0f},
      {"0.5000E-01", 0.05f}, {"-2.5", -2.5f},         {"1e-2", 0.01f},
      {"1,5", std::nullopt}, {"5,", std::nullopt},    {"          ", std::nullopt},
      {"1 2", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt},
      {"j5", std::nullopt},  {"1E+", std::nullopt},   {"+E5", std::nullopt},
  };
  // Compared exactly, without tolerance: 0.1234E+05 must give the float 12340. An exponent needs
  // digits on both sides, so 1E+ and +E5 are refused.
  for (const auto& c : cases) EXPECT_EQ(read_value_field(c.text), c.value) << '"' << c.text << '"';
}

TEST(ValuePrompt, OffersTheFieldsTextAndReturnsTheEditedValue) {
  PackageRig rig;
  // "2.500" offered in columns 17..26; the cursor starts on its first character.
  rig.keys.type("7").add({key::kEnter});
  // The 7 replaces the 2 under the cursor, making 7.500; an insertion would give 72.500.
  const std::optional<float> value =
      value_prompt(rig.layer, rig.keyboard, text::cp("Ievadiet tmax = 2.500     "), PromptField{17, 26});
  ASSERT_TRUE(value.has_value());
  EXPECT_FLOAT_EQ(*value, 7.5f);
  EXPECT_EQ(grid_region(rig.at_key(1), 10, 2, 28, 3), testing::golden(R"(
┌──────────────────────────┐
│Ievadiet tmax = 2.500     │
└──────────────────────────┘
)"));
  // Field columns count from 1 inside the frame, whose left edge is screen column 10.
  EXPECT_EQ(rig.cursor_at_key(1).column, 10 + 17);
  // The prompt window is gone.
  EXPECT_EQ(grid_region(rig.screen.grid, 10, 2, 28, 3), "");
}

TEST(ValuePrompt, EscCancelsTheCountPromptToo) {
  PackageRig rig;
  // A valid digit precedes ESC, so an empty result means the typed text was discarded.
  rig.keys.type("1").add({key::kEsc});
  EXPECT_FALSE(
      value_prompt(rig.layer, rig.keyboard, text::cp(" Ievadiet  tmax= "), PromptField{18, 27}).has_value());
  rig.keys.type("4").add({key::kEsc});
  EXPECT_FALSE(
      count_prompt(rig.layer, rig.keyboard, text::cp("Ievadiet vienādojumu skaitu     "), PromptField{30, 31})
          .has_value());
}

}  // namespace
}  // namespace jcalc::package
