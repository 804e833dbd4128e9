// The real program's command line: what it prints and the status it exits with
// for the forms that never reach the screen.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::run_process;

using testing::jcalc_binary;

class Binary : public testing::BinaryFixture {};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST_F(Binary, HelpPrintsTheUsageOnStandardOutput) {
  for (const auto& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"--adapter", "vga", "--help"}}) {
    const ProcessResult r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("usage: jcalc")) << r.out;
    EXPECT_TRUE(contains(r.out, "--adapter KIND")) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// The version is the build system's: the project's VERSION, which the build
// passes to the tests too.
TEST_F(Binary, VersionPrintsTheProjectVersion) {
  const std::string project_version = JCALC_TEST_PROJECT_VERSION;
  ASSERT_NE(project_version, "");
  const ProcessResult r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "jcalc " + project_version + "\n");
  EXPECT_EQ(r.err, "");
}

// A usage error is three lines on standard error: the fault, the synopsis of
// the forms and where to read more; never the whole help.
TEST_F(Binary, UsageErrorsExitWithTwoAndAShortUsageOnStandardError) {
  const std::string synopsis =
      "usage: jcalc [OPTIONS] [T|F FILE | -e LINE ... | --batch [FILE] | run PROGRAM [FILE] | "
      "plot EXPRESSION ...]\n"
      "Try 'jcalc --help' for more.\n";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string fault;
  };
  const Case cases[] = {
      {{"hello"}, {}, "jcalc: 'hello' is not a logical value (T records keystrokes, F replays them)"},
      {{"--frobnicate"}, {}, "jcalc: unknown option '--frobnicate'"},
      {{"--adapter"}, {}, "jcalc: option '--adapter' needs a value"},
      {{"--adapter", "svga"},
       {},
       "jcalc: --adapter: unknown adapter kind 'svga' (one of cga, ega, mcga, hercules, vga)"},
      {{},
       {"JCALC_ADAPTER=svga"},
       "jcalc: JCALC_ADAPTER: unknown adapter kind 'svga' (one of cga, ega, mcga, hercules, vga)"},
      {{"run"}, {}, "jcalc: run takes a PROGRAM and at most one FILE"},
      {{"run", "circuit"},
       {},
       "jcalc: unknown program 'circuit' for run (PROGRAM is linear, roots, harmonic, expansion, "
       "trapezoid, steady or transient)"},
      {{"plot"}, {}, "jcalc: plot needs an EXPRESSION"},
      {{"plot", "x", "--graph-type", "z", "--table"},
       {},
       "jcalc: --graph-type takes a digit 0 to 9, not 'z'"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = run(c.args, c.env);
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.fault + "\n" + synopsis);
  }
}

// The programs the help lists are the programs `run` runs, all of them.
TEST_F(Binary, HelpListsEveryProgramOfRun) {
  const ProcessResult help = run({"--help"});
  ASSERT_EQ(help.status, 0);
  const std::size_t start = help.out.find("PROGRAM: ");
  ASSERT_NE(start, std::string::npos) << help.out;
  // The list runs to the next line that starts another item of the help.
  const std::size_t end = help.out.find("--plot FILE", start);
  ASSERT_NE(end, std::string::npos) << help.out;
  std::vector<std::string> listed;
  std::string word;
  for (const char c : help.out.substr(start + 9, end - start - 9)) {
    if (c == ',' || c == ' ' || c == '\n') {
      if (!word.empty()) listed.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  const std::vector<std::string> programs = {"linear",    "roots",  "harmonic", "expansion",
                                             "trapezoid", "steady", "transient"};
  EXPECT_EQ(listed, programs);
  // Each is run (and fails on the empty input), none is a usage error.
  for (const std::string& program : programs) {
    const ProcessResult r = run({"run", program});
    EXPECT_EQ(r.status, 1) << program << ": " << r.err;
    EXPECT_TRUE(r.err.starts_with("<stdin>")) << program << ": " << r.err;
  }
}

// `make run` starts the program the build made: the Makefile's recipe names
// this build tree's binary (the tests run in the build tree).
TEST_F(Binary, MakeRunStartsTheBuiltProgram) {
  const std::string source = JCALC_TEST_SOURCE_DIR;  // the build names its source tree
  std::string make;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (make.empty() && !dirs.empty()) {
    const std::size_t colon = dirs.find(':');
    const std::filesystem::path candidate = std::filesystem::path(dirs.substr(0, colon)) / "make";
    if (::access(candidate.c_str(), X_OK) == 0) make = candidate.string();
    dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
  }
  ASSERT_FALSE(make.empty()) << "make is not on the PATH";
  const std::string build_tree = std::filesystem::current_path().string();
  // -n prints the recipes without running any of them.
  const ProcessResult r = run_process(
      make, {"-n", "--no-print-directory", "-C", source, "run", "BUILD=" + build_tree, "ARGS=-e 2+3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string expected_line =
      std::filesystem::path(jcalc_binary()).lexically_normal().string() + " -e 2+3";
  EXPECT_TRUE(contains("\n" + r.out, "\n" + expected_line + "\n")) << r.out;
}

TEST_F(Binary, BatchCalculatorLinesFromOptionsAndFiles) {
  {
    const ProcessResult r = run({"-e", "2+3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "2+3 =5.000\n");
    EXPECT_EQ(r.err, "");
  }
  {
    // Options are read first wherever they stand; variables persist across lines.
    const ProcessResult r = run({"-e", "5=a", "--digits", "6", "-e", "a/3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "5=a =5.00000\na/3 =1.66667\n");
  }
  {
    std::ofstream(m_dir / "lines.txt") << "1/0\n\n2**10\n";
    const ProcessResult r = run({"--batch", "lines.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "2**10 =1024.\n");
    EXPECT_TRUE(contains(r.err, "line 1: nekorekta operācija")) << r.err;
  }
  {
    const ProcessResult r = run({"--batch"});  // standard input is empty
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(Binary, BatchUsageErrors) {
  const std::vector<std::vector<std::string>> cases = {
      {"--digits", "8", "-e", "1"}, {"--digits", "x", "-e", "1"}, {"-e"},
      {"-e", "1", "--batch"},       {"-e", "1", "extra"},         {"--batch", "a", "b"},
  };
  for (const auto& args : cases) {
    const ProcessResult r = run(args);
    EXPECT_EQ(r.status, 2) << args.front();
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "usage:")) << r.err;
  }
  const ProcessResult missing = run({"--batch", "no-such-file"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_TRUE(contains(missing.err, "no-such-file")) << missing.err;
}

// Output that cannot be written is a failure of every command-line form, named
// with the system's reason, never a success.
TEST_F(Binary, LostOutputIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  std::ofstream(m_dir / "lines.txt") << "2+3\n";
  std::ofstream(m_dir / "roots.txt") << "1 2 3\n";
  const std::vector<std::string> forms = {
      "-e 2+3", "--batch lines.txt", "--help", "--version", "run roots roots.txt", "plot 'sin(x)' --table",
  };
  for (const std::string& form : forms) {
    const ProcessResult r =
        run_process("/bin/sh", {"-c", "\"$0\" " + form + " >/dev/full", jcalc_binary()}, {}, m_dir);
    EXPECT_EQ(r.status, 1) << form;
    EXPECT_EQ(r.err, "jcalc: standard output: No space left on device\n") << form;
  }
}

TEST_F(Binary, UnreadableBatchInputIsAFailure) {
  std::filesystem::create_directories(m_dir / "folder");
  const ProcessResult r = run({"--batch", "folder"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "jcalc: folder: Is a directory\n");
}

}  // namespace
}  // namespace jcalc::cli
