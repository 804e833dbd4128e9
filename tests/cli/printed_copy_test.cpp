// `jcalc run` on the inputs the screen tests type: the program prints exactly
// the printed copy its core makes of the input (package/screens/printed_copy.h),
// which those tests find on the printer's paper, so the screen's printed copy
// and the command line's output are one listing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/run_process.h"
#include "package/screens/printed_copy.h"
#include "scratch_directory.h"

namespace jcalc::cli {
namespace {

namespace input = package::testing::run_input;

struct CopyCase {
  std::string name;
  std::string program;
  const std::string* input;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class RunPrintedCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(RunPrintedCopy, IsTheCoresPrintedCopy) {
  const CopyCase& c = GetParam();
  const char* binary = std::getenv("JCALC_BINARY");
  ASSERT_NE(binary, nullptr) << "JCALC_BINARY names the jcalc program (CTest sets it)";
  const package::testing::CoreCopy core = package::testing::core_copy(c.program, *c.input);
  ASSERT_EQ(core.error, "");
  test_support::ScratchDirectory dir("jcalc-cli");
  const auto file = dir.path() / "input.txt";
  std::ofstream(file) << *c.input;
  const testing::ProcessResult batch = testing::run_process(binary, {"run", c.program, file.string()});
  ASSERT_EQ(batch.status, 0) << batch.err;
  ASSERT_FALSE(batch.out.empty());
  EXPECT_EQ(batch.out, core.text);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RunPrintedCopy,
    ::testing::Values(CopyCase{"LinearSystems", "linear", &input::kLinear},
                      CopyCase{"HarmonicAnalysis", "harmonic", &input::kHarmonic},
                      CopyCase{"PolynomialRoots", "roots", &input::kRoots},
                      CopyCase{"ExpansionTheorem", "expansion", &input::kExpansion},
                      CopyCase{"TrapezoidMethod", "trapezoid", &input::kTrapezoid},
                      CopyCase{"SteadyTwoBranches", "steady", &input::kSteadyTwoBranches},
                      CopyCase{"SteadyAcWithASourceAndALoad", "steady", &input::kSteadyAcWithASourceAndALoad},
                      CopyCase{"SteadyNoSourcesTypedAsZero", "steady", &input::kSteadyNoSourcesTypedAsZero},
                      CopyCase{"TransientRc", "transient", &input::kTransientRc}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace jcalc::cli
