// The printer echo of the package programs: with the printer setting on and a
// file as the printer's destination, each program prints the lines it showed,
// exactly what `jcalc run` prints for the same input (the core's printed copy,
// package/screens/printed_copy.h); a printer that fails a write ends the
// program there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "package/package_menu.h"
#include "package/screens/package_rig.h"
#include "package/screens/printed_copy.h"
#include "scratch_directory.h"

namespace jcalc::package {
namespace {

using testing::PackageRig;
namespace key = screen::key;
namespace fs = std::filesystem;

class ScratchDirectory : public test_support::ScratchDirectory {
 public:
  ScratchDirectory() : test_support::ScratchDirectory("jcalc-package") {}
};

// One program run twice: on the screen with its keys, and by its core on the
// same input as `jcalc run` reads it.
struct EchoCase {
  std::string name;
  int item;
  std::vector<std::string> typed_lines;  // Down between them
  std::string count;                     // the count prompt's answer; empty: none
  std::vector<key::Word> after;          // keys after the editor's ENTER
  std::string run_program;
  std::string run_input;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

std::vector<key::Word> del5_then(std::string_view digits) {
  std::vector<key::Word> keys(5, key::kDel);
  for (const char ch : digits) keys.push_back(key::for_char(static_cast<unsigned char>(ch)));
  keys.push_back(key::kEnter);
  return keys;
}

std::vector<EchoCase> echo_cases() {
  std::vector<key::Word> trapezoid_tmax;
  for (const char ch : std::string("10"))
    trapezoid_tmax.push_back(key::for_char(static_cast<unsigned char>(ch)));
  trapezoid_tmax.push_back(key::kEnter);
  trapezoid_tmax.push_back(key::kEsc);
  std::vector<key::Word> expansion_tmax = del5_then("8");
  expansion_tmax.push_back(key::kEsc);
  return {
      {"LinearSystems",
       1,
       {"2 3-j3 0 100-j50", "-j5 -20 3 0", "0 1 -5-j6 30<-150"},
       "3",
       {},
       "linear",
       testing::run_input::kLinear},
      {"HarmonicAnalysis",
       2,
       {"0 1 0 -1 0.5"},
       "",
       {key::for_char(' '), key::kEsc},
       "harmonic",
       testing::run_input::kHarmonic},
      {"PolynomialRoots", 3, {"2 -3 1"}, "", {}, "roots", testing::run_input::kRoots},
      {"ExpansionTheorem",
       4,
       {"1", "1 3 2"},
       "",
       expansion_tmax,
       "expansion",
       testing::run_input::kExpansion},
      {"TrapezoidMethod",
       5,
       {"1 1 1", "2 0.5 0.25"},
       "2",
       trapezoid_tmax,
       "trapezoid",
       testing::run_input::kTrapezoid},
  };
}

std::string file_text(const fs::path& p) { return testing::paper_text(p); }

void type_program(PackageRig& rig, const EchoCase& c) {
  rig.selection = static_cast<std::int16_t>(c.item);
  rig.keys.add({key::kEnter});
  if (!c.count.empty()) rig.keys.type(c.count).add({key::kEnter});
  testing::type_lines(rig.keys, c.typed_lines);
  rig.keys.add({key::kEnter});
  for (const key::Word w : c.after) rig.keys.add({w});
}

class PrinterEcho : public ::testing::TestWithParam<EchoCase> {};

TEST_P(PrinterEcho, PrintsTheLinesJcalcRunPrintsForTheSameInput) {
  const EchoCase& c = GetParam();
  ScratchDirectory dir;
  const testing::CoreCopy batch = testing::core_copy(c.run_program, c.run_input);
  ASSERT_EQ(batch.error, "");
  ASSERT_FALSE(batch.text.empty());

  PackageRig rig;
  const fs::path paper = dir.path() / "printer.txt";
  rig.print_to_file(paper.string());
  type_program(rig, c);
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(file_text(paper), batch.text);
  EXPECT_FALSE(rig.printer.is_open());  // closed after the last line
}

INSTANTIATE_TEST_SUITE_P(Programs, PrinterEcho, ::testing::ValuesIn(echo_cases()),
                         [](const ::testing::TestParamInfo<EchoCase>& info) { return info.param.name; });

TEST(PrinterEchoSetting, NothingIsPrintedWhenThePrinterSettingIs0) {
  ScratchDirectory dir;
  PackageRig rig;
  const fs::path paper = dir.path() / "printer.txt";
  rig.print_to_file(paper.string(), 0);
  type_program(rig, echo_cases()[2]);
  ASSERT_TRUE(rig.run());
  EXPECT_FALSE(fs::exists(paper));
  EXPECT_FALSE(rig.result_rows().empty());
}

TEST(PrinterEchoSetting, APrinterThatIsNotReadyPrintsNothingAndTheProgramGoesOn) {
  PackageRig rig;  // no destination: the printer is never ready
  rig.context.settings.printer_type = 2;
  type_program(rig, echo_cases()[1]);  // the harmonic analysis goes on to its plot
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(rig.display.enters(), 1);
}

TEST(PrinterEchoSetting, AFailingWriteEndsTheProgramAndReturnsToTheMainLoop) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail the writes";
  PackageRig rig;
  rig.print_to_file("/dev/full");
  type_program(rig, echo_cases()[1]);
  ASSERT_TRUE(rig.run());
  // Neither the wait before the plot nor the plot took place: their keys are left.
  EXPECT_EQ(rig.keys.remaining(), 2u);
  EXPECT_EQ(rig.display.enters(), 0);
  EXPECT_FALSE(rig.printer.is_open());
  // The listing was shown before the printing failed.
  EXPECT_FALSE(rig.result_rows().empty());
  EXPECT_EQ(rig.state.reentry, 0);
}

}  // namespace
}  // namespace jcalc::package
