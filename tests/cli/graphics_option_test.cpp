// --graphics on the command line: the means is read as an option with a value,
// wherever it stands, and a name that is no means is a usage error.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace jcalc::cli {
namespace {

TEST(GraphicsOption, ReadAsAnOptionWithAValue) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<std::string> graphics;
    std::optional<std::string> error;  // a part of the message
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{"--graphics", "sixel"}, "sixel", std::nullopt},
      {{"T", "keys.rec", "--graphics", "Symbols"}, "Symbols", std::nullopt},
      {{"--graphics", "kitty", "--adapter", "vga"}, "kitty", std::nullopt},
      {{"--graphics", "braille"}, std::nullopt, "unknown graphics means 'braille'"},
      {{"--graphics"}, std::nullopt, "needs a value"},
      {{"--graphics", "--help"}, std::nullopt, "unknown graphics means '--help'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : std::string(c.args.back()));
    const ReadResult r = read_command_line(c.args);
    if (c.error) {
      ASSERT_TRUE(std::holds_alternative<UsageError>(r));
      EXPECT_NE(std::get<UsageError>(r).message.find(*c.error), std::string::npos)
          << std::get<UsageError>(r).message;
    } else {
      ASSERT_TRUE(std::holds_alternative<CommandLine>(r));
      EXPECT_EQ(std::get<CommandLine>(r).graphics, c.graphics);
    }
  }
  EXPECT_NE(usage_text().find("--graphics MEANS"), std::string_view::npos);
}

}  // namespace
}  // namespace jcalc::cli
