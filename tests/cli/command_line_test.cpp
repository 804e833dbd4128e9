/*
 * Checks reading of the command line inside the test process, without starting the program. Most
 * tests walk a table of cases: an argument list goes through read_command_line, and the result
 * must hold either the expected CommandLine, compared as a whole, or a UsageError whose message
 * contains a given part. Small builders make the expected values from a default CommandLine, so a
 * case states just what differs from it. The last two tests call read_logical and choose_adapter
 * directly, the latter with the environment's value passed as an argument, so the process's own
 * environment plays no part.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jcalc::cli {
namespace {

using shell::AdapterKind;

ReadResult read(const std::vector<std::string_view>& args) { return read_command_line(args); }

// An empty argument list must read as exactly this, so the defaults of CommandLine are themselves
// under test.
CommandLine workbench() { return CommandLine{}; }

// Changes its own copy, so it can wrap the result of the other builders.
CommandLine with_adapter(CommandLine line, AdapterKind kind) {
  line.adapter = kind;
  return line;
}

// The logical word is not among the words: "T rec.key" gives recording true and words {"rec.key"}.
CommandLine keystrokes(bool recording, std::vector<std::string> words) {
  CommandLine line;
  line.form = Form::kKeystrokes;
  line.recording = recording;
  line.words = std::move(words);
  return line;
}

// The form's name is consumed in the same way: "run lineq in.txt" leaves {"lineq", "in.txt"}.
CommandLine form(Form f, std::vector<std::string> words) {
  CommandLine line;
  line.form = f;
  line.words = std::move(words);
  return line;
}

CommandLine help() {
  CommandLine line;
  line.help = true;
  return line;
}

TEST(CommandLine, ReadsOptionsWhereverTheyStandThenTheForm) {
  struct Case {
    std::vector<std::string_view> args;
    CommandLine expected;
  };
  CommandLine version;
  version.version = true;
  const Case cases[] = {
      {{}, workbench()},
      {{"--help"}, help()},
      {{"--version"}, version},
      {{"--adapter", "vga"}, with_adapter(workbench(), AdapterKind::kVga)},
      {{"--adapter", "Hercules"}, with_adapter(workbench(), AdapterKind::kHercules)},
      // The last of a repeated option wins.
      {{"--adapter", "cga", "--adapter", "ega"}, with_adapter(workbench(), AdapterKind::kEga)},
      // Options after the words are still options.
      {{"T", "rec.key", "--adapter", "ega"}, with_adapter(keystrokes(true, {"rec.key"}), AdapterKind::kEga)},
      {{"F", "--help", "rec.key"},
       [] {
         // --help does not stop the reading: the form and its words are filled in beside the flag.
         CommandLine l = keystrokes(false, {"rec.key"});
         l.help = true;
         return l;
       }()},
      {{".true.", "a.key"}, keystrokes(true, {"a.key"})},
      {{"false", "a.key", "extra"}, keystrokes(false, {"a.key", "extra"})},
      {{"t"}, keystrokes(true, {})},
      // "--" ends the options: what follows is a word even when it starts with "-".
      {{"--", "F", "-file"}, keystrokes(false, {"-file"})},
      {{"--adapter", "mcga", "--", "F", "--help"},
       with_adapter(keystrokes(false, {"--help"}), AdapterKind::kMcga)},
      {{"--printer", "|lp -d office", "F", "a.key", "--replay-fast"},
       [] {
         CommandLine l = keystrokes(false, {"a.key"});
         l.printer = "|lp -d office";
         l.replay_fast = true;
         return l;
       }()},
      // The printer's value is taken whatever it looks like.
      {{"--printer", "--help"},
       [] {
         // help stays false here, since "--help" was consumed as the printer's value.
         CommandLine l;
         l.printer = "--help";
         return l;
       }()},
      {{"run", "lineq", "in.txt"}, form(Form::kRun, {"lineq", "in.txt"})},
      {{"plot", "x**2", "--adapter", "vga"}, with_adapter(form(Form::kPlot, {"x**2"}), AdapterKind::kVga)},
  };
  for (const Case& c : cases) {
    const ReadResult r = read(c.args);
    std::string shown;
    for (std::string_view a : c.args) shown += std::string(a) + " ";
    // The streamed text is evaluated on failure alone, so std::get meets a UsageError there and
    // does not throw for a good case.
    ASSERT_TRUE(std::holds_alternative<CommandLine>(r)) << shown << "-> " << std::get<UsageError>(r).message;
    EXPECT_EQ(std::get<CommandLine>(r), c.expected) << shown;
  }
}

TEST(CommandLine, UsageErrorsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string_view> args;
    std::string_view message_part;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-"}, "unknown option '-'"},
      {{"T", "f", "--digits=4"}, "unknown option '--digits=4'"},
      {{"--adapter"}, "option '--adapter' needs a value"},
      {{"F", "a.key", "--printer"}, "option '--printer' needs a value"},
      // The value is taken whatever it looks like.
      {{"--adapter", "--help"}, "--adapter: unknown adapter kind '--help'"},
      {{"--adapter", "svga"}, "unknown adapter kind 'svga' (one of cga, ega, mcga, hercules, vga)"},
      {{"hello"}, "'hello' is not a logical value"},
      {{"1", "f"}, "'1' is not a logical value"},
      {{"", "f"}, "'' is not a logical value"},
      {{"--", "-T"}, "'-T' is not a logical value"},
      {{"--help", "x"}, "'x' is not a logical value"},
  };
  for (const Case& c : cases) {
    const ReadResult r = read(c.args);
    std::string shown;
    // The brackets keep an empty argument visible: {"", "f"} shows as [][f].
    for (std::string_view a : c.args) shown += "[" + std::string(a) + "]";
    ASSERT_TRUE(std::holds_alternative<UsageError>(r)) << shown;
    EXPECT_NE(std::get<UsageError>(r).message.find(c.message_part), std::string::npos)
        << shown << " -> " << std::get<UsageError>(r).message;
  }
}

// Leading blanks count among the five: "    T" has its letter fifth and is true, "     T" has it
// sixth and is no value. One point may precede the letter, with no blank between them, and what
// follows the letter is ignored, so "Fred" is false.
TEST(CommandLine, LogicalValueReadsFromTheFirstFiveCharacters) {
  struct Case {
    std::string_view word;
    std::optional<bool> expected;
  };
  const Case cases[] = {
      {"T", true},           {"t", true},         {"F", false},          {"f", false},
      {".true.", true},      {".FALSE.", false},  {"true", true},        {"Fred", false},
      {"  .t", true},        {"    T", true},     {"   .F", false},      {"     T", std::nullopt},
      {"x", std::nullopt},   {"", std::nullopt},  {".", std::nullopt},   {". T", std::nullopt},
      {"..T", std::nullopt}, {"1", std::nullopt}, {"yes", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_logical(c.word), c.expected) << "[" << c.word << "]";
  }
}

// An empty variable counts as unset. With the option given the variable is not judged, so kCga
// stands beside "nonsense".
TEST(CommandLine, AdapterComesFromTheOptionThenTheEnvironmentThenTheDefault) {
  struct Case {
    std::optional<AdapterKind> option;
    const char* env;
    std::optional<AdapterKind> expected;  // nullopt: a usage error
  };
  const Case cases[] = {
      {std::nullopt, nullptr, AdapterKind::kMcga},   {std::nullopt, "", AdapterKind::kMcga},
      {std::nullopt, "vga", AdapterKind::kVga},      {std::nullopt, "EGA", AdapterKind::kEga},
      {AdapterKind::kCga, "vga", AdapterKind::kCga}, {AdapterKind::kCga, "nonsense", AdapterKind::kCga},
      {std::nullopt, "nonsense", std::nullopt},
  };
  for (const Case& c : cases) {
    CommandLine line;
    line.adapter = c.option;
    const auto r = choose_adapter(line, c.env);
    // A std::string must not be built from a null pointer, so an unset variable gets a name of its
    // own.
    const std::string env = c.env != nullptr ? c.env : "(unset)";
    if (c.expected) {
      ASSERT_TRUE(std::holds_alternative<AdapterKind>(r)) << env;
      EXPECT_EQ(std::get<AdapterKind>(r), *c.expected) << env;
    } else {
      ASSERT_TRUE(std::holds_alternative<UsageError>(r)) << env;
      EXPECT_NE(std::get<UsageError>(r).message.find("JCALC_ADAPTER"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace jcalc::cli
