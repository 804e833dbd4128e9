// The manual page (man/jcalc.1) and the bash completion (completion/jcalc)
// against what the command line itself knows: the options, the run programs
// and the environment variables the real program's --help names, and the
// values the real program accepts. The completion is run in bash as bash runs
// it on TAB.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"
#include "shell/startup.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::read_whole;
using testing::run_process;
using Names = std::set<std::string>;

std::filesystem::path source_file(const std::string& relative) {
  return std::filesystem::path(JCALC_TEST_SOURCE_DIR) / relative;
}

// What the real program's --help names.
struct HelpNames {
  Names options;      // "--adapter", "-e", ...
  Names programs;     // the programs of run, listed after "PROGRAM:"
  Names environment;  // "JCALC_ADAPTER", ...
};

Names all_matches(const std::string& text, const std::regex& pattern, int group = 1) {
  Names out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
       ++it) {
    out.insert((*it)[group].str());
  }
  return out;
}

HelpNames read_help() {
  const ProcessResult r = run_process(testing::jcalc_binary(), {"--help"});
  EXPECT_EQ(r.status, 0) << r.err;
  HelpNames names;
  // An option is a word of dashes and letters that starts after a blank or a bracket.
  names.options = all_matches(r.out, std::regex(R"((?:^|[\s\[(,|])(--?[a-z][a-z-]*))"));
  names.environment = all_matches(r.out, std::regex(R"(\b(JCALC_[A-Z_]+))"));
  std::smatch list;
  if (std::regex_search(r.out, list, std::regex(R"(PROGRAM:([^)\n]*))"))) {
    for (const std::string& word : all_matches(list[1].str(), std::regex(R"(([a-z]+))"))) {
      if (word != "or" && word != "and") names.programs.insert(word);
    }
  }
  return names;
}

// The manual page's entries: the first word of the line after each .TP, with
// its escapes undone ("\-\-adapter" is --adapter).
Names manual_entries() {
  std::ifstream in(source_file("man/jcalc.1"));
  Names out;
  std::string line;
  bool after_tp = false;
  while (std::getline(in, line)) {
    if (after_tp) {
      std::smatch m;
      if (std::regex_search(line, m, std::regex(R"(^\.(?:B|BI|BR|I|IR)\s+"?([^\s"]+))"))) {
        out.insert(std::regex_replace(m[1].str(), std::regex(R"(\\-)"), "-"));
      }
    }
    after_tp = line == ".TP";
  }
  return out;
}

Names with_prefix(const Names& names, char first) {
  Names out;
  for (const std::string& n : names) {
    if (!n.empty() && n.front() == first) out.insert(n);
  }
  return out;
}

std::string joined(const Names& names) {
  std::string out;
  for (const std::string& n : names) out += n + " ";
  return out;
}

// The names of `want` that `have` lacks.
Names missing(const Names& want, const Names& have) {
  Names out;
  for (const std::string& n : want) {
    if (!have.contains(n)) out.insert(n);
  }
  return out;
}

class ManualAndCompletion : public testing::BinaryFixture {
 protected:
  void SetUp() override {
    BinaryFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(std::filesystem::exists(source_file("man/jcalc.1")));
    m_help = read_help();
    ASSERT_FALSE(m_help.options.empty());
    ASSERT_FALSE(m_help.programs.empty()) << "--help names the programs of run after \"PROGRAM:\"";
  }

  // What the completion offers for the command line `words` (the last one is
  // the word being completed), run in m_dir.
  Names complete(const std::vector<std::string>& words) {
    const std::string script =
        "source \"$0\" || exit 9\n"
        "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMP_LINE=\"$*\"; COMP_POINT=${#COMP_LINE}\n"
        "_jcalc jcalc \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
    std::vector<std::string> args{"--norc", "--noprofile", "-c", script,
                                  source_file("completion/jcalc").string()};
    args.insert(args.end(), words.begin(), words.end());
    const ProcessResult r = run_process("/bin/bash", args, {}, m_dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "completing: " << ::testing::PrintToString(words);
    Names out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) out.insert(line);
    }
    return out;
  }

  HelpNames m_help;
};

TEST_F(ManualAndCompletion, TheManualPageHasAnEntryForEveryOptionProgramAndVariable) {
  const Names entries = manual_entries();
  EXPECT_EQ(with_prefix(entries, '-'), m_help.options)
      << "options --help names without an entry: " << joined(missing(m_help.options, entries));
  EXPECT_EQ(missing(m_help.programs, entries), Names{});
  EXPECT_FALSE(m_help.environment.empty());
  EXPECT_EQ(missing(m_help.environment, entries), Names{});
}

TEST_F(ManualAndCompletion, TheCompletionOffersEveryOptionOfEachForm) {
  Names offered = complete({"jcalc", "-"});
  for (const std::vector<std::string>& words : {std::vector<std::string>{"jcalc", "plot", "x**2", "-"},
                                                std::vector<std::string>{"jcalc", "run", "roots", "-"},
                                                std::vector<std::string>{"jcalc", "run", "steady", "-"}}) {
    const Names form = complete(words);
    offered.insert(form.begin(), form.end());
  }
  EXPECT_EQ(offered, m_help.options) << "not offered: " << joined(missing(m_help.options, offered));
  // The options of plot and run belong to their forms: offered elsewhere they
  // would make a usage error.
  for (const std::string& option : complete({"jcalc", "-"})) {
    const ProcessResult r = run({option, "x", "--version"});
    EXPECT_EQ(r.err.find("is an option of"), std::string::npos) << option << ": " << r.err;
  }
}

TEST_F(ManualAndCompletion, TheCompletionOffersTheProgramsOfRunAndTheManualPageDescribesThem) {
  const Names offered = complete({"jcalc", "run", ""});
  EXPECT_EQ(missing(m_help.programs, offered), Names{});
  EXPECT_EQ(missing(offered, manual_entries()), Names{});
  for (const std::string& program : offered) {
    const ProcessResult r = run({"run", program});
    EXPECT_NE(r.status, 2) << program << " is not a program of run: " << r.err;
  }
}

// Every value offered for an option is one the program takes, in the form it
// belongs to.
TEST_F(ManualAndCompletion, TheCompletionOffersOptionValuesThatTheProgramAccepts) {
  struct Case {
    std::vector<std::string> before;  // the words before the option
    std::string option;
    std::vector<std::string> after;  // the rest of a command line that uses the value
  };
  const std::vector<std::string> table{"--min", "0", "--max", "1", "--subdivisions", "2", "--table"};
  const std::vector<Case> cases{
      {{}, "--adapter", {"--version"}},      {{}, "--graphics", {"--version"}},
      {{}, "--digits", {"-e", "1/3"}},       {{"plot", "x"}, "--x", table},
      {{"plot", "x"}, "--y", table},         {{"plot", "x"}, "--background", table},
      {{"plot", "x"}, "--thickness", table}, {{"plot", "x"}, "--graph-type", table},
      {{}, "--lang", {"-e", "1/3"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"jcalc"};
    words.insert(words.end(), c.before.begin(), c.before.end());
    words.push_back(c.option);
    words.push_back("");
    const Names values = complete(words);
    EXPECT_FALSE(values.empty()) << c.option;
    for (const std::string& value : values) {
      std::vector<std::string> args = c.before;
      args.push_back(c.option);
      args.push_back(value);
      args.insert(args.end(), c.after.begin(), c.after.end());
      const ProcessResult r = run(args);
      EXPECT_EQ(r.status, 0) << c.option << " " << value << ": " << r.err;
    }
  }
  Names adapters;
  for (const shell::AdapterInfo& a : shell::kAdapters) adapters.insert(std::string(a.name));
  EXPECT_EQ(complete({"jcalc", "--adapter", ""}), adapters);
  EXPECT_EQ(complete({"jcalc", "--lang", ""}), (Names{"lv", "en"}));
}

TEST_F(ManualAndCompletion, TheCompletionOffersFormsAndFilesWhereTheCommandLineTakesThem) {
  for (const char* name : {"curve.png", "Curve.SVG", "report.pdf", "notes.txt", "keys"}) {
    std::ofstream(m_dir / name) << "x";
  }
  std::filesystem::create_directory(m_dir / "plots");
  const Names forms{"run", "plot", "T", "F"};
  const Names every_file{"curve.png", "Curve.SVG", "report.pdf", "notes.txt", "keys", "plots"};
  struct Case {
    std::vector<std::string> words;
    Names offered;
  };
  const std::vector<Case> cases{
      {{"jcalc", ""}, forms},
      // An option's value is the next word, whatever it is.
      {{"jcalc", "--printer", "run", ""}, forms},
      {{"jcalc", "--adapter", "vga", ""}, forms},
      {{"jcalc", "plot", "x", "-o", ""}, {"curve.png", "Curve.SVG", "report.pdf", "plots"}},
      {{"jcalc", "plot", "x", "-o", "C"}, {"Curve.SVG"}},
      {{"jcalc", "run", "roots", "--plot", ""}, {"curve.png", "Curve.SVG", "report.pdf", "plots"}},
      {{"jcalc", "run", "roots", ""}, every_file},
      {{"jcalc", "--batch", ""}, every_file},
      {{"jcalc", "T", ""}, every_file},
      {{"jcalc", "--replay-fast", "F", "k"}, {"keys"}},
      // The expression of plot, and the lines of -e, are not files.
      {{"jcalc", "plot", ""}, {}},
      {{"jcalc", "-e", "1+1", ""}, {}},
      // One FILE at most.
      {{"jcalc", "run", "roots", "notes.txt", ""}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(complete(c.words), c.offered) << ::testing::PrintToString(c.words);
  }
}

}  // namespace
}  // namespace jcalc::cli
