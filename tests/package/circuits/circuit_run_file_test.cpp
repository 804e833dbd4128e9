/*
 * Runs whole circuit files through the steady and transient calculations and compares the listing
 * or the failure they give. The run helper splits the text into lines, calls the chosen
 * calculation and flattens its result, either a Report or a RunFileFailure, into one RunOutput
 * that the tests can read. Listings are checked row by row against values that can be worked out
 * by hand. Failures are checked for both the message and the line of the file they name, with
 * kNoFileLine where no single line is to blame.
 */
#include "package/circuits/circuit_run_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/circuits/run_file_text.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using testing::lines_of;
using testing::listing_rows;

// When ok is false only failure is filled in, while rows stays empty and plots stays 0; when ok is
// true, failure keeps its default. Tests therefore assert ok before they read the rest.
struct RunOutput {
  bool ok = false;
  std::vector<std::string> rows;  // UTF-8, trailing blanks removed
  RunFileFailure failure;
  std::size_t plots = 0;
};

RunOutput run(bool steady, const std::string& content, int digits = 4) {
  const std::vector<RunFileLine> lines = lines_of(content);
  const RunFileResult result = steady ? run_steady_file(lines, digits) : run_transient_file(lines, digits);
  RunOutput r;
  // get_if gives null when the result holds a Report, so the std::get further down cannot throw.
  if (const auto* f = std::get_if<RunFileFailure>(&result)) {
    r.failure = *f;
    return r;
  }
  r.ok = true;
  const Report& report = std::get<Report>(result);
  r.rows = listing_rows(report);
  r.plots = report.plots().size();
  return r;
}

// Compares whole rows, leading blanks included, so a row that merely contains the text does not
// count.
bool contains(const RunOutput& r, const std::string& row) {
  return std::find(r.rows.begin(), r.rows.end(), row) != r.rows.end();
}

TEST(SteadyRunFile, ListingOfTheTwoBranchCircuit) {
  const RunOutput r = run(true,
                          "# two branches in parallel\n"
                          "branches = 2\n"
                          "nodes = 2\n"
                          "\n"
                          "1 0 10 10\n"
                          "1 0 10\n");
  ASSERT_TRUE(r.ok) << r.failure.message;
  ASSERT_GE(r.rows.size(), 9u);
  EXPECT_EQ(r.rows[0], " Elektriskās ķēdes aprēķins");
  // The counts as the form holds them when typed: from column 24, a count
  // not given blank.
  EXPECT_EQ(r.rows[1], " Zaru skaits           2");
  EXPECT_EQ(r.rows[3], " Strāvas avotu skaits");
  EXPECT_EQ(r.rows[5], " 1. zars 1 0 10 10");
  // The numbers match the node's equation: the conductances 1/10 + 1/10 = 0.2, and 10/10 = 1 from
  // the source, with its sign turned.
  EXPECT_TRUE(contains(r, " 0.2000 | -1.000"));
  // The loop current is 10 / (10 + 10) = 0.5, so the source delivers 10 * 0.5 = 5.
  EXPECT_TRUE(contains(r, " Jaudu bilance = 5.000"));
}

TEST(SteadyRunFile, LoadSourcesAndDigits) {
  // With load branch 3 taken out, 12 volts act on 2 and 6 ohms in series. The open voltage is 12 *
  // 6 / 8 = 9, the inner impedance 2 * 6 / 8 = 1.5 and the short-circuit current 9 / 1.5 = 6, as
  // the listing must show. The last line of the file is the current source, here with value 0.
  const RunOutput r = run(true,
                          "branches = 3\n"
                          "nodes = 2\n"
                          "sources = 1\n"
                          "load = 3\n"
                          "impedance = 3\n"
                          "0 1 2 12\n"
                          "1 0 6\n"
                          "1 0 3\n"
                          "0 1 0\n",
                          6);
  ASSERT_TRUE(r.ok) << r.failure.message;
  EXPECT_TRUE(contains(r, " Sj1=0.000000E+00"));
  EXPECT_TRUE(contains(r, " Divpols:  Zsl3=3.00000 Zin=1.50000  Ut=9.00000 Iīs=6.00000"));
  EXPECT_EQ(r.plots, 1u);  // the load-current curve
}

TEST(SteadyRunFile, FailuresNameTheLineOfTheFile) {
  struct Case {
    const char* content;
    int line;
    const char* message;
  } cases[] = {
      {"branches = 1\nnodes = 2\n# c\n1 2 10\n", 4, " kļūda 1.rindā  3.kolonā"},
      {"branches = 1\nnodes = 2\n1 0 10\n1 0 5\n", 4, "expected 1 branch and source lines, found 2"},
      {"branches = 2\nnodes = 2\n1 0 10\n", kNoFileLine, "expected 2 branch and source lines, found 1"},
      {"branches = 1\nnodes = 2\nsources = 1\n1 0 1\n0 1 0,5\n", 5, " kļūda 2.rindā  6.kolonā"},
      {"branches = 1\nnodes = 2\n0 0 10 5\n", kNoFileLine, "  vienādojumu sistēmai nav atrisinājuma !"},
      {"nodes = 2\n1 0 10\n", kNoFileLine, "steady needs a \"branches = ...\" line"},
      {"branches = x\nnodes = 2\n1 0 10\n", 1, "branches needs a whole number, not \"x\""},
      {"branches = 1\nnodes = 1\n1 0 10\n", 2, "  mezglu skaitam jābūt no 2 līdz 21 !"},
      {"branches = 1\nnodes = 2\nload = 2\nimpedance = 1\n1 0 10\n", 3,
       "  slodzes zaram jābūt no 0 līdz zaru skaitam !"},
      {"branches = 1\nnodes = 2\nload = 1\n1 0 10\n", kNoFileLine,
       "a load branch needs an \"impedance = Zsl\" line"},
      {"branches = 1\nnodes = 2\nload = 1\nimpedance = 1,5\n1 0 10\n", 4,
       "impedance needs one complex number of at most 15 characters, not \"1,5\""},
      {"branches = 1\nnodes = 2\nimpedance = 1\n1 0 10\n", 3,
       "impedance is only asked for with a load branch (load = kL)"},
      {"branches = 1\nnodes = 2\nbranches = 1\n1 0 10\n", 3, "branches is given twice"},
      {"branches = 1\nnodes = 2\nt_max = 1\n1 0 10\n", 3, "unknown setting \"t_max\" for steady"},
      // A count is written into the form's two columns as it stands in the file.
      {"branches = 001\nnodes = 2\n1 0 10\n", 1,
       "branches needs a whole number of at most 2 characters, not \"001\""},
  };
  for (const Case& c : cases) {
    const RunOutput r = run(true, c.content);
    // The failure fields mean something only when the run was refused, so an accepted file ends
    // the test here.
    ASSERT_FALSE(r.ok) << c.content;
    EXPECT_EQ(r.failure.file_line, c.line) << c.content;
    EXPECT_EQ(r.failure.message, c.message) << c.content;
  }
}

const char* const kRc =
    "branches = 2\n"
    "nodes = 2\n"
    "0 1 1 0 1\n"
    "1 0\n"
    "branch = 1\n"
    "source branches = 1\n"
    "Eo = 1\n";

TEST(TransientRunFile, TheFourActions) {
  // Without an action line the transient is computed. The image 1 / (1 + p) has its root at -1,
  // which gives i(0) = 1 and i'(0) = -1, and the default end time of 5 is five time constants.
  const RunOutput transient = run(false, kRc);
  ASSERT_TRUE(transient.ok) << transient.failure.message;
  EXPECT_EQ(transient.rows, (std::vector<std::string>{
                                " Pārejas process",
                                " Zaru skaits           2",
                                " Mezglu skaits         2",
                                " Zaru parametri: no mezgla ...  uz mezglu ... R   L  C",
                                " 1. zars 0 1 1 0 1",
                                " 2. zars 1 0",
                                " Skaitītāja un saucēja polinoma koeficienti sākot ar brīvo locekli",
                                "F1(p)=1.000",
                                "F2(p)=1.000 1.000",
                                "   i1(0)=1.000   i1'(0)=-1.000",
                                "           p(k)                    F1(pk)/F2'(pk)",
                                " p1 = -1.000                     1.000",
                                "  tmax= 5.000 sec",
                            }));
  EXPECT_EQ(transient.plots, 3u);  // i1, uR1, uC1

  const RunOutput carry = run(false, std::string(kRc) + "t_max = 5\naction = carry\n");
  ASSERT_TRUE(carry.ok) << carry.failure.message;
  ASSERT_EQ(carry.rows.size(), 9u);
  EXPECT_EQ(carry.rows[5], "t_max         5");
  // After 5 seconds the capacitor has charged to 1 - e^-5 = 0.9933, the value carried over as the
  // next initial voltage.
  EXPECT_EQ(carry.rows[8], "uC1(-0)=                       0.9933");

  // The capacitor cancels the constant source's pole at zero: (1/p) / (1 + 1/p) = 1 / (p + 1).
  // Only the circuit's own root is left, so there is no forced part to list, yet the run still
  // succeeds.
  const RunOutput forced = run(false, std::string(kRc) + "t_max = 5\naction = forced\n");
  ASSERT_TRUE(forced.ok) << forced.failure.message;
  EXPECT_EQ(
      forced.rows,
      (std::vector<std::string>{"forced mode of branch 1: no source poles remain, nothing is plotted"}));

  const RunOutput sources = run(false, std::string(kRc) + "t_max = 2\naction = sources\n");
  ASSERT_TRUE(sources.ok) << sources.failure.message;
  // One heading and 101 samples, which divide the time from 0 to 2 into 100 equal steps.
  ASSERT_EQ(sources.rows.size(), 102u);
  EXPECT_EQ(sources.rows[0], "             t         e1(t)");
  EXPECT_EQ(sources.rows[1], "    0.0000E+00     1.000");
  EXPECT_EQ(sources.rows[101], "     2.000         1.000");
}

// A period of 6.2831853 makes the angular frequency 1, so the impedance is 1 + j0.1 - j1 = 1 -
// j0.9. Unlike the circuit above, this one has an inductance, and the table gains a uL1uz column.
TEST(TransientRunFile, ForcedModeOfAnAcCircuit) {
  // R = 1, L = 0.1, C = 1 driven by sin t: the forced current is
  // Im(e^jt / (1 - j0.9)) = 0.5525 sin t + 0.4972 cos t.
  const RunOutput r = run(false,
                          "branches = 2\nnodes = 2\n0 1 1 0.1 1\n1 0\n"
                          "branch = 1\nsource branches = 1\nEm T to = 1 6.2831853 0\n"
                          "t_max = 3\naction = forced\n");
  ASSERT_TRUE(r.ok) << r.failure.message;
  ASSERT_GE(r.rows.size(), 5u);
  EXPECT_EQ(r.rows[0], " i1uz(t)");
  EXPECT_EQ(r.rows[1], "           p(k)                    F1(pk)/F2'(pk)");
  EXPECT_EQ(r.rows[4], "             t       i1uz(t)      uR1uz(t)      uL1uz(t)      uC1uz(t)");
  // At t = 0 the sine term vanishes and the cosine term alone gives 0.4972. The comparison stops
  // after 24 characters, which cover the time and the current but not the voltages.
  EXPECT_EQ(r.rows[5].substr(0, 24), "    0.0000E+00    0.4972");
  EXPECT_EQ(r.rows.size(), 5u + 101u);
}

TEST(TransientRunFile, FailuresNameTheLineOfTheFile) {
  struct Case {
    // This is a std::string, not a pointer as in the steady table, because several rows are built
    // by appending a line to kRc.
    std::string content;
    int line;
    const char* message;
  } cases[] = {
      {"branches = 2\nnodes = 2\n0 1 1 0 1\n1 0 x\nbranch = 1\n", 4, " kļūda 2.rindā  5.kolonā"},
      {std::string(kRc) + "Eo = 1 2\n", 8, "Eo is given twice"},
      {"branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\nbranch = 1\nsource branches = 1\nEo = 1 2\n", 7,
       "Eo: more values than sources listed in line 2 (column 3 of the value)"},
      {"branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\nbranch = 3\n", 5,
       "branch: the computed branch is one digit from 1 to 2"},
      {"branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\n", kNoFileLine, "transient needs a \"branch = kc\" line"},
      {std::string(kRc) + "iL1 = 1\n", 8, "branch 1 has no inductor, so the form has no iL1 line"},
      {std::string(kRc) + "action = plot\n", 8,
       "action is transient, forced, sources or carry, not \"plot\""},
      {std::string(kRc) + "t_max = 12345678901234567\n", 8,
       "t_max: the value is longer than the 16 columns of its field"},
      {"branches = 2\nnodes = 3\n0 1 1\n0 2 1\nbranch = 1\n", kNoFileLine,
       "  starp mezgliem 1 un 2 nav zara !"},
      // An undamped source and no t_max: no default end time.
      {"branches = 2\nnodes = 2\n0 1 1\n1 0\nbranch = 1\nsource branches = 1\nEm T to = 1 1 0\n", kNoFileLine,
       "t_max is 0 and the image has no default end time (no root with a non-zero real part); give "
       "\"t_max = T\""},
  };
  for (const Case& c : cases) {
    // As in the steady test, every row must be refused. Errors in a value name its line, while a
    // missing setting, unconnected nodes or a missing default end time concern the whole file and
    // give kNoFileLine.
    const RunOutput r = run(false, c.content);
    ASSERT_FALSE(r.ok) << c.content;
    EXPECT_EQ(r.failure.file_line, c.line) << c.content;
    EXPECT_EQ(r.failure.message, c.message) << c.content;
  }
}

}  // namespace
}  // namespace jcalc::package::circuits
