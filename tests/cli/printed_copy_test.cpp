// `jcalc run` on the inputs the screen tests type: the program prints exactly
// the printed copy its core makes of the input (package/screens/printed_copy.h),
// which those tests find on the printer's paper, so the screen's printed copy
// and the command line's output are one listing.

#include <gtest/gtest.h>

#include <string>

#include "cli/binary_fixture.h"
#include "package/screens/printed_copy.h"

namespace jcalc::cli {
namespace {

namespace input = package::testing::run_input;

struct CopyCase {
  std::string name;
  std::string program;
  const std::string* input;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class RunPrintedCopy : public testing::BinaryFixture, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(RunPrintedCopy, IsTheCoresPrintedCopy) {
  const CopyCase& c = GetParam();
  const package::testing::CoreCopy core = package::testing::core_copy(c.program, *c.input);
  ASSERT_EQ(core.error, "");
  write("input.txt", *c.input);
  const testing::ProcessResult batch = run({"run", c.program, (m_dir / "input.txt").string()});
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
