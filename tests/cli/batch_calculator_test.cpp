#include "cli/batch_calculator.h"

#include <gtest/gtest.h>

#include <sstream>

namespace jcalc::cli {
namespace {

struct BatchRun {
  int status;
  std::string out;
  std::string err;
};

BatchRun run(const std::vector<std::string>& lines, int digits = 4) {
  std::ostringstream out, err;
  const int status = run_batch_lines(lines, BatchOptions{digits}, out, err);
  return {status, out.str(), err.str()};
}

TEST(BatchCalculator, WritesTheTapeLine) {
  struct Case {
    std::vector<std::string> lines;
    int digits;
    std::string out;
  } cases[] = {
      {{"2+3"}, 4, "2+3 =5.000\n"},
      {{"(3+j4)**0.5"}, 4, "(3+j4)**0.5 =2.000 +j1.000 = 2.236 < 26.57\n"},
      {{"5=a", "a*2"}, 4, "5=a =5.000\na*2 =10.00\n"},  // variables persist from line to line
      {{"", "   ", "1/3"}, 7, "1/3 =0.3333333\n"},         // empty lines are skipped
      {{"b+1"}, 4, "b+1 =1.000\n"},                      // variables start at 0
      {{"2+3\r"}, 4, "2+3 =5.000\n"},                    // a line from a DOS file
  };
  for (const Case& c : cases) {
    const BatchRun r = run(c.lines, c.digits);
    EXPECT_EQ(r.status, 0) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(BatchCalculator, ReportsRejectedAndFailedLinesAndGoesOn) {
  const BatchRun r = run({"2+", "1/0", "sinus(0)+1", "7=c", "c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "sinus(0)+1 =1.000\n7=c =7.000\nc =7.000\n");
  std::istringstream err(r.err);
  std::string first, second;
  std::getline(err, first);
  std::getline(err, second);
  EXPECT_EQ(first.rfind("line 1: column ", 0), 0u) << first;
  EXPECT_NE(first.find("nenobeigta izteiksme"), std::string::npos) << first;
  EXPECT_EQ(second.rfind("line 2: nekorekta operācija", 0), 0u) << second;
  EXPECT_NE(second.find(" / "), std::string::npos) << second;
}

TEST(BatchCalculator, AFailedAssignmentLeavesTheVariable) {
  const BatchRun r = run({"4=d", "1/0=d", "d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "4=d =4.000\nd =4.000\n");
}

TEST(BatchCalculator, OverlongLineIsRefused) {
  const BatchRun r = run({std::string(161, '1')});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("line 1:"), std::string::npos);
}

}  // namespace
}  // namespace jcalc::cli
