// The circuit programs in English: the listings of `jcalc run steady` and
// `jcalc run transient`, the count form lines, the sources form, the curve
// labels and the programs' messages, each where the values keep the columns
// and the texts the widths they have in Latvian.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "english_language.h"
#include "package/circuits/circuit_run_file.h"
#include "package/circuits/circuit_text.h"
#include "package/circuits/count_form.h"
#include "package/circuits/run_file_text.h"
#include "package/circuits/sources_form.h"
#include "package/circuits/steady_circuit.h"
#include "package/circuits/transient_circuit.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using testing::lines_of;
using testing::listing_rows;

class EnglishCircuits : public test_support::EnglishLanguage {};

struct RunOutput {
  std::vector<std::string> rows;  // UTF-8, trailing blanks removed
  std::optional<RunFileFailure> failure;
};

RunOutput run(bool steady, const std::string& content) {
  const std::vector<RunFileLine> lines = lines_of(content);
  const RunFileResult result = steady ? run_steady_file(lines, 4) : run_transient_file(lines, 4);
  RunOutput r;
  if (const auto* f = std::get_if<RunFileFailure>(&result)) {
    r.failure = *f;
    return r;
  }
  r.rows = listing_rows(std::get<Report>(result));
  return r;
}

// 12 V behind 2 ohm, 6 ohm across, and a 3 ohm load: by hand, the node is at
// 12 * 2 / (2 + 2) = 6 V (6 || 3 = 2 ohm); the currents 3, 1 and 2 A; the
// powers 18, 6 and 12 W against the EMF's 36 W; seen from the load, 2 || 6 =
// 1.5 ohm behind 12 * 6 / 8 = 9 V, short-circuit current 9 / 1.5 = 6 A.
constexpr char kReadmeSteady[] =
    "# 12 V behind 2 ohm, 6 ohm across, and a 3 ohm load\n"
    "branches = 3\nnodes = 2\nload = 3\nimpedance = 3\n"
    "0 1 2 12\n1 0 6\n1 0 3\n";

TEST_F(EnglishCircuits, SteadyStateListingOfTheReadmeExample) {
  const RunOutput r = run(true, kReadmeSteady);
  ASSERT_FALSE(r.failure) << r.failure->message;
  EXPECT_EQ(r.rows, (std::vector<std::string>{
                        " Electrical circuit analysis",
                        " Branch count          3",
                        " Node count            2",
                        " Current source count",
                        " Branch data: from node ...  to node ...      Impedance & EMF    or   J",
                        " 1. br.  0 1 2 12",
                        " 2. br.  1 0 6",
                        " 3. br.  1 0 3",
                        " Matrix of the node-potential method equations",
                        " 1.000 | 6.000",
                        "",
                        " F1=6.000",
                        "",
                        " I1=3.000 I2=1.000 I3=2.000",
                        "",
                        " U1=6.000 U2=6.000 U3=6.000",
                        "",
                        " Sz1=18.00 Sz2=6.000 Sz3=12.00",
                        "",
                        " Se1=36.00",
                        "",
                        " Power balance = 36.00",
                        "",
                        " Thevenin:  ZL3=3.000 Zin=1.500  Ut=9.000 Isc=6.000",
                        "",
                    }));
}

// The count lines keep their values at the Latvian columns: 24 and 25 for the
// counts (the labels are at most 23 characters), 14 for the load impedance.
TEST_F(EnglishCircuits, CountFormLinesKeepTheValueColumns) {
  const struct {
    std::string_view label;
    int column;
    std::string line;
  } cases[] = {
      {kSteadyFormLabels[0], kCountValueColumn, " Branch count          12"},
      {kSteadyFormLabels[1], kCountValueColumn, " Node count            12"},
      {kSteadyFormLabels[2], kCountValueColumn, " Current source count  12"},
      {kSteadyFormLabels[3], kCountValueColumn, " Thevenin load branch  12"},
      {kSteadyFormLabels[4], kLoadImpedanceColumn, " Impedance   12"},
      {kTransientBranchesLabel, kCountValueColumn, " Branch count          12"},
      {kTransientNodesLabel, kCountValueColumn, " Node count            12"},
  };
  for (const auto& c : cases) {
    const std::string line = count_form_line(c.label, "12", c.column);
    EXPECT_EQ(line.size(), static_cast<std::size_t>(kCountFormLineWidth)) << c.line;
    EXPECT_EQ(line.substr(0, line.find_last_not_of(' ') + 1), c.line);
  }
  // The editor's prefixes keep the typed data from column 10.
  EXPECT_EQ(branch_line_prefix(3), " 3. br.  ");
  EXPECT_EQ(branch_line_prefix(12), "12. br.  ");
  EXPECT_EQ(source_line_prefix(2), " 2. J    ");
}

// 1 V DC switched onto R = 1 ohm, C = 1 F: i1(t) = e^-t, so i(0) = 1,
// i'(0) = -1 and the only root is p = -1 with the coefficient 1.
constexpr char kRc[] = "branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\nbranch = 1\nsource branches = 1\nEo = 1\n";

TEST_F(EnglishCircuits, TransientReportAndItsForms) {
  const RunOutput transient = run(false, kRc);
  ASSERT_FALSE(transient.failure) << transient.failure->message;
  EXPECT_EQ(transient.rows, (std::vector<std::string>{
                                " Transients",
                                " Branch count          2",
                                " Node count            2",
                                " Branch data: from node ...  to node ...      R   L  C",
                                " 1. br.  0 1 1 0 1",
                                " 2. br.  1 0",
                                " Coefficients of numerator and denominator, from the constant term",
                                "F1(p)=1.000",
                                "F2(p)=1.000 1.000",
                                "   i1(0)=1.000   i1'(0)=-1.000",
                                "           p(k)                    F1(pk)/F2'(pk)",
                                " p1 = -1.000                     1.000",
                                "  tmax= 5.000 sec",
                            }));

  // The sources form after the state at t = 5 is carried over: uC1 = 1 - e^-5.
  const RunOutput carry = run(false, std::string(kRc) + "t_max = 5\naction = carry\n");
  ASSERT_FALSE(carry.failure) << carry.failure->message;
  EXPECT_EQ(carry.rows, (std::vector<std::string>{
                            "Computed br.     1",
                            "Source br.    1",
                            " Eo           1",
                            "Em T to",
                            "F1(p)/F2(p)",
                            "t_max         5",
                            "t_sh  t_0",
                            "          forced component",
                            "uC1(-0)=                       0.9933",
                        }));
}

// The forced component of R = 1, L = 0.1, C = 1 driven by sin t, whose forced
// current is Im(e^jt / (1 - j0.9)) = 0.5525 sin t + 0.4972 cos t.
TEST_F(EnglishCircuits, ForcedComponentCurvesAreLabelledForced) {
  const RunOutput r = run(false,
                          "branches = 2\nnodes = 2\n0 1 1 0.1 1\n1 0\n"
                          "branch = 1\nsource branches = 1\nEm T to = 1 6.2831853 0\n"
                          "t_max = 3\naction = forced\n");
  ASSERT_FALSE(r.failure) << r.failure->message;
  ASSERT_EQ(r.rows.size(), 5u + 101u);
  EXPECT_EQ(r.rows[0], " i1f(t)");
  EXPECT_EQ(r.rows[4], "             t        i1f(t)       uR1f(t)       uL1f(t)       uC1f(t)");
  EXPECT_EQ(r.rows[5].substr(0, 24), "    0.0000E+00    0.4972");
}

// Every line of the sources form keeps the form's width, and no label reaches
// the value fields (the forced-response line has none).
TEST_F(EnglishCircuits, SourcesFormLinesKeepTheFormWidth) {
  TransientCircuit circuit;
  circuit.branch_count = 1;
  circuit.node_count = 2;
  circuit.branch(1).has_c = true;
  circuit.branch(1).has_l = true;
  const Outcome<SourcesForm> form = make_sources_form(circuit, nullptr);
  ASSERT_TRUE(form.ok());
  const std::vector<std::string> expected = {
      "Computed br.", "Source br.", " Eo",       "Em T to",
      "F1(p)/F2(p)",  "t_max",      "t_sh  t_0", "          forced component",
      "uC1(-0)=",     "iL1(-0)=",
  };
  ASSERT_EQ(form.value().line_count, static_cast<int>(expected.size()));
  for (int i = 1; i <= form.value().line_count; ++i) {
    const std::string& line = form.value().line(i);
    EXPECT_EQ(line.size(), static_cast<std::size_t>(kSourcesFormWidth)) << line;
    const std::string label = text::utf8(line.substr(0, line.find_last_not_of(' ') + 1));
    EXPECT_EQ(label, expected[static_cast<std::size_t>(i - 1)]);
    if (i != kForcedLine) {
      EXPECT_LT(label.size(), static_cast<std::size_t>(kSourcesValueColumn)) << label;
    }
  }
}

// The programs' messages in English, as `jcalc run` writes them, at the file
// line of the setting that was refused or at none for the whole circuit.
TEST_F(EnglishCircuits, RunFileMessages) {
  const struct {
    bool steady;
    std::string content;
    int line;
    std::string message;
  } cases[] = {
      {true, "branches = 21\nnodes = 2\n1 0 1\n", 1, "  branch count must be 1 to 20 !   "},
      {true, "branches = 2\nnodes = 30\n1 0 1\n1 0 2\n", 2, "  node count must be from 2 to 21 !  "},
      {true, "branches = 2\nnodes = 2\nload = 3\nimpedance = 1\n1 0 1\n1 0 2\n", 3,
       "  load branch must be 0 to the branch count ! "},
      {true, "branches = 15\nnodes = 2\nsources = 6\n", 3,
       "  total of branches and current sources must be <= 20 !  "},
      {false, "branches = 2\nnodes = 3\n0 1 1\n0 2 1\nbranch = 1\n", kNoFileLine,
       "  no branch between nodes 1 and 2!"},
      {false, "branches = 2\nnodes = 2\n0 1\n1 0\nbranch = 1\n", kNoFileLine,
       "  circuit equations: determinant is 0 !"},
      {false, "branches = 1\nnodes = 3\n0 1 1\nbranch = 1\n", kNoFileLine,
       "  fewer branches than independent nodes!"},
      {false, "branches = 2\nnodes = 12\n0 1 1\n1 0\nbranch = 1\n", 2,
       "  node count must be from 2 to 9 !  "},
  };
  for (const auto& c : cases) {
    const RunOutput r = run(c.steady, c.content);
    ASSERT_TRUE(r.failure) << c.content;
    EXPECT_EQ(r.failure->file_line, c.line) << c.content;
    EXPECT_EQ(r.failure->message, c.message) << c.content;
  }
}

}  // namespace
}  // namespace jcalc::package::circuits
