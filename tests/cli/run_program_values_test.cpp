// `jcalc run` reads every editor line as the screen does: a value ends at a
// blank, a sign or the end of the line, and nothing is dropped unread; a
// singular system is refused however its elimination ends.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cli/run_program.h"
#include "cli/run_text.h"

namespace jcalc::cli {
namespace {

using Result = testing::RunTextResult;
using testing::run_text;

TEST(RunProgramValues, TextGluedToAValueOrAfterTheLastOneIsABadNumber) {
  using namespace std::string_literals;
  struct Case {
    const char* program;
    std::string content;
    const char* err;
  } cases[] = {
      {"steady", "branches = 1\nnodes = 2\nsources = 1\n1 0 10\n0 1 0;5\n",
       "in.txt:5:  kļūda 2.rindā  6.kolonā\n"},
      {"steady", "branches = 1\nnodes = 2\nsources = 1\n1 0 10\n0 1 5O\n",
       "in.txt:5:  kļūda 2.rindā  6.kolonā\n"},
      {"steady", "branches = 1\nnodes = 2\nsources = 1\n1 0 10\n0 1 5 7\n",
       "in.txt:5:  kļūda 2.rindā  7.kolonā\n"},
      {"steady", "branches = 1\nnodes = 2\n1 0 10O\n", "in.txt:3:  kļūda 1.rindā  7.kolonā\n"},
      {"transient", "branches = 2\nnodes = 2\n0 1 1 0 1;5\n1 0\nbranch = 1\n",
       "in.txt:3:  kļūda 1.rindā 10.kolonā\n"},
      {"linear", "1 2;5\n", "in.txt:1:  kļūda 1.rindā  4.kolonā\n"},
      {"linear", "1 2O\n", "in.txt:1:  kļūda 1.rindā  4.kolonā\n"},
      {"linear", "1 2\0x\n"s, "in.txt:1:  kļūda 1.rindā  4.kolonā\n"},
      {"linear", "1 0 1\n0 1 2 3\n", "in.txt:2:  kļūda 2.rindā  7.kolonā\n"},
      {"trapezoid", "tmax = 1\n1 0 1;5\n", "in.txt:2:  kļūda 1.rindā  6.kolonā\n"},
      {"roots", "1 2;5\n", "in.txt:1:  kļūda 1.rindā  4.kolonā\n"},
      {"harmonic", "1 2\n3O\n", "in.txt:2:  kļūda 2.rindā  2.kolonā\n"},
      {"expansion", "1;\n1 1\n", "in.txt:1:  kļūda 1.rindā  2.kolonā\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ": " + c.content);
    const Result r = run_text(c.program, c.content);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // The values that end at a sign or a blank still run.
  const Result steady = run_text("steady", "branches = 3\nnodes = 3\n0 1 0.001 10\n1 2 1e6\n2 0 1e6\n");
  EXPECT_EQ(steady.status, 0) << steady.err;
  EXPECT_NE(steady.out.find("\n F1=10.00 F2=5.000\n"), std::string::npos) << steady.out;
  const Result linear = run_text("linear", "1 0 1\n0 1e-7 1e-7\n");
  EXPECT_EQ(linear.status, 0) << linear.err;
  EXPECT_NE(linear.out.find("\n x1=1.000 x2=1.000\n"), std::string::npos) << linear.out;
}

// Rows 1 to 19 random integers from -9 to 9, row 20 = row 1 + 2 row 2 - row 6
// (the table written by the numeric tests' data/make_systems.py): with these
// seeds every pivot passes the zero test.
TEST(RunProgramValues, SingularSystemsWhosePivotsPassAreRefused) {
  std::ifstream table(std::string(JCALC_TEST_SOURCE_DIR) +
                      "/tests/package/numeric/data/singular_systems.txt");
  ASSERT_TRUE(table.good());
  int found = 0;
  std::string line;
  while (std::getline(table, line)) {
    for (const char* name : {"last-row-3 ", "last-row-13 ", "last-row-27 "}) {
      if (line != std::string("system ") + name + "20") continue;
      SCOPED_TRACE(name);
      ++found;
      std::string content;
      for (int i = 0; i < 20 && std::getline(table, line); ++i) content += line + "\n";
      const Result r = run_text("linear", content);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err.rfind("in.txt:", 0), 0u) << r.err;
      const std::string message = "   vienādojumu sistēmai nav atrisinājuma !\n";
      ASSERT_GE(r.err.size(), message.size()) << r.err;
      EXPECT_EQ(r.err.substr(r.err.size() - message.size()), message);
    }
  }
  EXPECT_EQ(found, 3);
}

}  // namespace
}  // namespace jcalc::cli
