// The real program's command line: what it prints and the status it exits with
// for the forms that never reach the screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/run_process.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::run_process;

std::string binary() {
  const char* path = std::getenv("JCALC_BINARY");
  return path != nullptr ? path : "";
}

class Binary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(binary().empty()) << "JCALC_BINARY names the jcalc program (CTest sets it)";
    m_dir = std::filesystem::temp_directory_path() /
            ("jcalc-cli-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  ProcessResult run(const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}) {
    return run_process(binary(), args, env, m_dir);
  }
  std::filesystem::path m_dir;
};

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST_F(Binary, HelpPrintsTheUsageOnStandardOutput) {
  for (const auto& args : {std::vector<std::string>{"--help"},
                           std::vector<std::string>{"--adapter", "vga", "--help"}}) {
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

TEST_F(Binary, UsageErrorsExitWithTwoAndTheUsageOnStandardError) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string_view message;
  };
  const Case cases[] = {
      {{"hello"}, {}, "jcalc: 'hello' is not a logical value"},
      {{"--frobnicate"}, {}, "jcalc: unknown option '--frobnicate'"},
      {{"--adapter"}, {}, "jcalc: option '--adapter' needs a value"},
      {{"--adapter", "svga"}, {}, "jcalc: --adapter: unknown adapter kind 'svga'"},
      {{}, {"JCALC_ADAPTER=svga"}, "jcalc: JCALC_ADAPTER: unknown adapter kind 'svga'"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = run(c.args, c.env);
    SCOPED_TRACE(c.message);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with(c.message)) << r.err;
    EXPECT_TRUE(contains(r.err, "\nusage: jcalc")) << r.err;
  }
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
      {"--digits", "8", "-e", "1"},
      {"--digits", "x", "-e", "1"},
      {"-e"},
      {"-e", "1", "--batch"},
      {"-e", "1", "extra"},
      {"--batch", "a", "b"},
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

}  // namespace
}  // namespace jcalc::cli
