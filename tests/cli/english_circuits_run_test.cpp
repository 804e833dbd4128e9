// `jcalc run steady` and `jcalc run transient` of the real program in English:
// the listing of the same file with the same numbers as the Latvian one, the
// setting names of the file unchanged, and the programs' messages in English.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::run_process;

class EnglishCircuitRun : public testing::BinaryFixture {};

// The steady-state example of the README.
constexpr char kReadmeSteady[] =
    "# 12 V behind 2 ohm, 6 ohm across, and a 3 ohm load\n"
    "branches = 3\n"
    "nodes = 2\n"
    "load = 3\n"
    "impedance = 3\n"
    "0 1 2 12\n"
    "1 0 6\n"
    "1 0 3\n";

// Checked by hand: the node at 6 V, the currents 3, 1 and 2 A, the powers 18,
// 6 and 12 W against the EMF's 36 W; seen from the load 1.5 ohm behind 9 V,
// short-circuit current 6 A.
constexpr char kEnglishListing[] =
    " Electrical circuit analysis\n"
    " Branch count          3\n"
    " Node count            2\n"
    " Current source count\n"
    " Branch data: from node ...  to node ...      Impedance & EMF    or   J\n"
    " 1. br.  0 1 2 12\n"
    " 2. br.  1 0 6\n"
    " 3. br.  1 0 3\n"
    " Matrix of the node-potential method equations\n"
    " 1.000 | 6.000\n"
    "\n"
    " F1=6.000\n"
    "\n"
    " I1=3.000 I2=1.000 I3=2.000\n"
    "\n"
    " U1=6.000 U2=6.000 U3=6.000\n"
    "\n"
    " Sz1=18.00 Sz2=6.000 Sz3=12.00\n"
    "\n"
    " Se1=36.00\n"
    "\n"
    " Power balance = 36.00\n"
    "\n"
    " Thevenin:  ZL3=3.000 Zin=1.500  Ut=9.000 Isc=6.000\n"
    "\n";

// The numbers of a listing in order (the digits of the labels' indexes among them).
std::vector<std::string> numbers_of(const std::string& listing) {
  static const std::regex number(R"([-+]?[0-9]+(\.[0-9]*)?(E[-+]?[0-9]+)?)");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(listing.begin(), listing.end(), number); it != std::sregex_iterator();
       ++it) {
    out.push_back(it->str());
  }
  return out;
}

TEST_F(EnglishCircuitRun, SteadyListingOfTheReadmeExampleHasTheLatvianNumbers) {
  write("steady.txt", kReadmeSteady);
  const ProcessResult english = run({"--lang", "en", "run", "steady", "steady.txt"}, {"LANG=C"});
  EXPECT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(english.err, "");
  EXPECT_EQ(english.out, kEnglishListing);
  // The environment chooses English too.
  const ProcessResult by_environment = run({"run", "steady", "steady.txt"}, {"JCALC_LANG=en"});
  EXPECT_EQ(by_environment.out, english.out);

  const ProcessResult latvian = run({"--lang", "lv", "run", "steady", "steady.txt"});
  EXPECT_EQ(latvian.status, 0) << latvian.err;
  EXPECT_EQ(latvian.out.rfind(" Elektriskās ķēdes aprēķins\n", 0), 0u) << latvian.out;
  EXPECT_NE(latvian.out.find("\n Divpols:  Zsl3=3.000 Zin=1.500  Ut=9.000 Iīs=6.000\n"), std::string::npos)
      << latvian.out;
  const std::vector<std::string> numbers = numbers_of(latvian.out);
  EXPECT_EQ(numbers_of(english.out), numbers);
  EXPECT_GE(numbers.size(), 40u) << "the listing's values were not found";
}

TEST_F(EnglishCircuitRun, TransientReportInEnglishKeepsTheSettingNames) {
  // The setting names of the file are the same in both languages.
  write("rc.txt",
        "branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\nbranch = 1\nsource branches = 1\nEo = 1\n"
        "t_max = 5\nt_nob t_sak = 0 0\n");
  const ProcessResult english = run({"--lang", "en", "run", "transient", "rc.txt"});
  EXPECT_EQ(english.status, 0) << english.err;
  EXPECT_EQ(english.out.rfind(" Transients\n Branch count          2\n Node count            2\n", 0), 0u)
      << english.out;
  const ProcessResult latvian = run({"--lang", "lv", "run", "transient", "rc.txt"});
  EXPECT_EQ(latvian.status, 0) << latvian.err;
  EXPECT_EQ(latvian.out.rfind(" Pārejas process\n", 0), 0u) << latvian.out;
  EXPECT_EQ(numbers_of(english.out), numbers_of(latvian.out));
}

TEST_F(EnglishCircuitRun, MessagesOfTheRunFilesAreEnglish) {
  write("nodes.txt", "branches = 2\nnodes = 30\n1 0 1\n1 0 2\n");
  const ProcessResult nodes = run({"--lang", "en", "run", "steady", "nodes.txt"});
  EXPECT_EQ(nodes.status, 1);
  EXPECT_EQ(nodes.out, "");
  EXPECT_EQ(nodes.err, "nodes.txt:2:   node count must be from 2 to 21 !  \n");

  write("loop.txt", "branches = 2\nnodes = 3\n0 1 1\n0 2 1\nbranch = 1\n");
  const ProcessResult loop = run({"--lang", "en", "run", "transient", "loop.txt"});
  EXPECT_EQ(loop.status, 1);
  EXPECT_EQ(loop.err, "loop.txt:   no branch between nodes 1 and 2!\n");
  const ProcessResult latvian = run({"run", "transient", "loop.txt"});
  EXPECT_EQ(latvian.err, "loop.txt:   starp mezgliem 1 un 2 nav zara !\n");
}

}  // namespace
}  // namespace jcalc::cli
