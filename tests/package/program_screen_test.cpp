/*
 * Checks how in_two_stages chains a first result, a computation on it and a listing into one
 * Outcome<Report>. Plain integers take the place of real data, a negative one meaning failure, and
 * counters captured by the callbacks show which of them ran.
 */
#include "package/program_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace jcalc::package {
namespace {

// A stage result: a count, or the error of the stage that failed.
Outcome<int> counted(int n) {
  if (n < 0) return ProgramError{"negative", 2, 5};
  return n;
}

// A wrong number of rows comes back as text, so the comparison fails showing the count instead of
// reading the front of an empty vector.
std::string only_row(const Report& report) {
  const std::vector<std::string> rows = report.printed_rows();
  return rows.size() == 1 ? rows.front() : std::string("rows: ") + std::to_string(rows.size());
}

TEST(InTwoStages, ListsWhatTheSecondStageComputedFromTheFirst) {
  int listed = 0;
  const Outcome<Report> report = in_two_stages(
      counted(3), [](int n) { return counted(n * 7); },
      [&](int n) {
        ++listed;
        Report r;
        r.add_line(std::to_string(n));
        return r;
      });
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(only_row(report.value()), "21");
  EXPECT_EQ(listed, 1);
}

TEST(InTwoStages, TheFirstFailurePassesOnAndNothingLaterRuns) {
  struct Case {
    const char* name;
    int first;
    int factor;  // the second stage fails when first * factor is negative
    int expected_calls;
  };
  const Case cases[] = {
      {"the reading fails", -1, 1, 0},
      {"the computation fails", 4, -1, 1},
  };
  // With first = -1 the computation is never called; with 4 and factor -1 it runs once, yields -4
  // and fails, so nothing is listed.
  for (const Case& c : cases) {
    int computed = 0;
    int listed = 0;
    const Outcome<Report> report = in_two_stages(
        counted(c.first),
        [&](int n) {
          ++computed;
          return counted(n * c.factor);
        },
        [&](int) {
          ++listed;
          return Report{};
        });
    ASSERT_FALSE(report.ok()) << c.name;
    EXPECT_EQ(report.error(), (ProgramError{"negative", 2, 5})) << c.name;
    EXPECT_EQ(computed, c.expected_calls) << c.name;
    EXPECT_EQ(listed, 0) << c.name;
  }
}

}  // namespace
}  // namespace jcalc::package
