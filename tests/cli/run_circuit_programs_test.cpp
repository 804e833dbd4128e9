/*
 * Runs the two circuit programs, steady and transient, on short texts held in memory through
 * run_text and compares status, listing and message. The texts are small enough to check by hand,
 * and the failing ones tell a bad number on one row from a fault of the circuit as a whole.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/run_program.h"
#include "cli/run_text.h"

namespace jcalc::cli {
namespace {

using Result = testing::RunTextResult;
using testing::run_text;

TEST(RunCircuitPrograms, SteadyAndTransientAreDispatched) {
  const Result steady = run_text("steady", "branches = 2\r\nnodes = 2\r\n1 0\t10 10\r\n1 0 10\r\n");
  EXPECT_EQ(steady.status, 0) << steady.err;
  EXPECT_EQ(steady.err, "");
  EXPECT_EQ(steady.out.rfind(" Elektriskās ķēdes aprēķins\n", 0), 0u) << steady.out;
  // Tabs read as blanks, line ends without the carriage return.
  EXPECT_NE(steady.out.find("\n 1. zars 1 0 10 10\n"), std::string::npos) << steady.out;
  // A source of 10 behind 10 feeds another 10, so the current is 10/20 = 0.5 and the source
  // delivers 10 * 0.5 = 5.
  EXPECT_NE(steady.out.find("\n Jaudu bilance = 5.000\n"), std::string::npos) << steady.out;

  const Result transient = run_text("transient",
                                    "branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\n"
                                    "branch = 1\nsource branches = 1\nEo = 1\n");
  EXPECT_EQ(transient.status, 0) << transient.err;
  EXPECT_NE(transient.out.find("\nF2(p)=1.000 1.000\n"), std::string::npos) << transient.out;
  EXPECT_NE(transient.out.find("\n  tmax= 5.000 sec\n"), std::string::npos) << transient.out;
}

TEST(RunCircuitPrograms, FailuresGoToStandardErrorWithTheFileLine) {
  // The comma is no decimal point here: it is the seventh character of "1 0 10,5", which gives
  // column 7.
  const Result bad = run_text("steady", "branches = 1\nnodes = 2\n1 0 10,5\n");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, "in.txt:3:  kļūda 1.rindā  7.kolonā\n");
  const Result singular = run_text("transient", "branches = 2\nnodes = 2\n0 1\n1 0\nbranch = 1\n");
  EXPECT_EQ(singular.status, 1);
  // A failure of the whole circuit belongs to no line of the file.
  EXPECT_EQ(singular.err, "in.txt:   ķēdes vienādojumu determinants ir 0 !\n");
  const Result missing = run_text("steady", "nodes = 2\n1 0 10\n");
  EXPECT_EQ(missing.err, "in.txt: steady needs a \"branches = ...\" line\n");
  std::ostringstream out;
  std::ostringstream err;
  // An unknown program name is a usage error, hence 2 instead of 1.
  EXPECT_EQ(run_program("circuit", std::optional<std::string>("x"), 4, out, err), 2);
  EXPECT_NE(err.str().find("steady or transient"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace jcalc::cli
