// `jcalc run` of the numeric programs in English: the listings and the
// programs' messages in English, every number as in Latvian, the command
// line's own messages and the file's setting names as they are.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"
#include "cli/run_text.h"
#include "text/catalogue.h"

namespace jcalc::cli {
namespace {

using testing::run_text;
using testing::RunTextResult;

class EnglishNumericRun : public ::testing::Test {
 protected:
  void TearDown() override { text::set_language(text::Language::kLatvian); }

  RunTextResult run_in(text::Language language, std::string_view program, const std::string& content) {
    text::set_language(language);
    RunTextResult r = run_text(program, content);
    text::set_language(text::Language::kLatvian);
    return r;
  }
};

std::vector<std::string> rows_of(const std::string& out) {
  std::vector<std::string> rows;
  std::istringstream in(out);
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  return rows;
}

// Each program's English listing: its heading (the rows that differ) in
// English, every other row - the typed text, the numbers, the tables' symbol
// headings - the same as in Latvian.
TEST_F(EnglishNumericRun, ListingsDifferOnlyInTheirHeadings) {
  struct Case {
    const char* program;
    std::string content;
    std::vector<std::size_t> heading_rows;
    std::vector<std::string> english_headings;
  } cases[] = {
      {"linear",
       "2 3-j3 0 100-j50\n-j5 -20 3 0\n0 1 -5-j6 30<-150\n",
       {0},
       {"   3 equations: the system's matrix and its solution"}},
      {"roots", "2 -3 1\n", {0}, {"   polynomial of degree 2: coefficients and roots"}},
      {"harmonic", "1 2 3\n4 5\n", {0}, {"   ordinates of the curve in 5 parts and the harmonics found"}},
      {"expansion", "1\n1 1\n", {0}, {" Coefficients of numerator and denominator, from the constant term"}},
      {"trapezoid", "tmax = 10\n1 1 1\n2 0.5 0.25\n", {0}, {"   2  trapezoid parameters g0 w0 dw0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const RunTextResult latvian = run_in(text::Language::kLatvian, c.program, c.content);
    const RunTextResult english = run_in(text::Language::kEnglish, c.program, c.content);
    ASSERT_EQ(latvian.status, 0) << latvian.err;
    ASSERT_EQ(english.status, 0) << english.err;
    EXPECT_EQ(english.err, "");
    const std::vector<std::string> lv = rows_of(latvian.out);
    const std::vector<std::string> en = rows_of(english.out);
    ASSERT_EQ(en.size(), lv.size()) << english.out;
    for (std::size_t r = 0; r < en.size(); ++r) {
      const auto heading = std::find(c.heading_rows.begin(), c.heading_rows.end(), r);
      if (heading == c.heading_rows.end()) {
        EXPECT_EQ(en[r], lv[r]) << "row " << r;
      } else {
        EXPECT_EQ(en[r], c.english_headings[static_cast<std::size_t>(heading - c.heading_rows.begin())]);
        EXPECT_NE(en[r], lv[r]);
      }
    }
  }
}

// The programs' own messages are English, with the line and column of a bad
// number; FILE:LINE and the command line's own messages stay as they are.
TEST_F(EnglishNumericRun, ProgramMessagesAreEnglish) {
  struct Case {
    const char* program;
    const char* content;
    const char* err;
  } cases[] = {
      {"roots", "# comment\n\n2 -3,1\n", "in.txt:3:  error at line 1, col  5\n"},
      {"linear", "1 2 3\n# comment\n4 5\n", "in.txt:3:  error at line 2, col  4\n"},
      {"expansion", "1\n1 1  x\n", "in.txt:2:  error at line 2, col  6\n"},
      {"linear", "1 2 3\n2 4 6\n", "in.txt:   no solution of the equation system !\n"},
      {"roots", "5\n", "in.txt:   cannot find roots !\n"},
      {"expansion", "1\n1 2 1\n", "in.txt:   denominator has a multiple root !\n"},
      {"harmonic", "\n", "in.txt:   cannot find harmonics !\n"},
      {"trapezoid", "tmax = 1\n3e38 3e38 1\n", "in.txt:   invalid operation      *  \n"},
      {"trapezoid", "1 1 1\n", "in.txt:1: trapezoid needs a \"tmax = T\" line before its data\n"},
  };
  for (const Case& c : cases) {
    const RunTextResult r = run_in(text::Language::kEnglish, c.program, c.content);
    EXPECT_EQ(r.status, 1) << c.content;
    EXPECT_EQ(r.out, "") << c.content;
    EXPECT_EQ(r.err, c.err) << c.content;
  }
}

// The real program with --lang en, under LANG=C: the catalogue is compiled
// in, so nothing is looked for at run time.
class EnglishRunBinary : public testing::BinaryFixture {};

TEST_F(EnglishRunBinary, LangEnPrintsTheEnglishListing) {
  write("roots.txt", "# 2 - 3p + p^2\n2 -3 1\n");
  const testing::ProcessResult r = run({"--lang", "en", "run", "roots", "roots.txt"}, {"LANG=C", "LC_ALL=C"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "   polynomial of degree 2: coefficients and roots\n"
            "2 -3 1\n"
            " p1=1.000 p2=2.000\n");
}

}  // namespace
}  // namespace jcalc::cli
