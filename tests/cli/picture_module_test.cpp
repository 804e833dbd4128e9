// The picture libraries live in a module the program loads with its first
// picture: the program itself must not need them, must find the module beside
// itself, and must say so plainly when it is missing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"
#include "cli/run_process.h"
#include "scratch_directory.h"

namespace jcalc::cli {
namespace {

namespace fs = std::filesystem;
using testing::run_process;

using testing::jcalc_binary;

TEST(PictureModule, TheProgramDoesNotNeedThePictureLibraries) {
  const testing::ProcessResult r = run_process("/usr/bin/readelf", {"--dynamic", jcalc_binary()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("(NEEDED)"), std::string::npos) << r.out;
  for (const char* library : {"libcairo", "libsixel", "libchafa", "libz.", "libfontconfig", "libglib"}) {
    EXPECT_EQ(r.out.find(library), std::string::npos) << library << " is needed by the program itself";
  }
}

// The command-line forms start without the terminal library: the program
// does not need it, and the loader's own trace of the files it opens for
// `-e` and `run` never names it.
TEST(TerminalLibrary, TheCommandLineFormsNeverLoadIt) {
  const testing::ProcessResult needed = run_process("/usr/bin/readelf", {"--dynamic", jcalc_binary()});
  ASSERT_EQ(needed.status, 0) << needed.err;
  for (const char* library : {"libncurses", "libtinfo"}) {
    EXPECT_EQ(needed.out.find(library), std::string::npos) << library << " is needed by the program itself";
  }
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-e", "2+3"}, std::vector<std::string>{"run", "roots", "/dev/null"}}) {
    const testing::ProcessResult r = run_process(jcalc_binary(), args, {"LD_DEBUG=files"});
    EXPECT_NE(r.err.find("libc.so"), std::string::npos) << "no trace of the loader: " << r.err;
    EXPECT_EQ(r.err.find("libncursesw"), std::string::npos) << args.front() << " loaded it";
    EXPECT_EQ(r.err.find("libtinfo"), std::string::npos) << args.front() << " loaded it";
  }
}

// The sixel images are encoded by the program: the module links no sixel
// library, only the rasteriser and zlib.
TEST(PictureModule, TheModuleLinksNoSixelLibrary) {
  const std::string module = (fs::path(jcalc_binary()).parent_path() / "jcalc-pictures.so").string();
  const testing::ProcessResult r = run_process("/usr/bin/readelf", {"--dynamic", module});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("libcairo"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("libsixel"), std::string::npos) << r.out;
}

TEST(PictureModule, ThePictureModuleStandsBesideTheBuiltProgram) {
  EXPECT_TRUE(fs::is_regular_file(fs::path(jcalc_binary()).parent_path() / "jcalc-pictures.so"));
}

// A copy of the program alone in a folder: the command-line forms that make
// no picture work as ever, a picture file fails with the reason.
TEST(PictureModule, WithoutTheModuleAPictureFileFailsWithTheReason) {
  const test_support::ScratchDirectory dir("jcalc-module");
  const fs::path copy = dir.path() / "jcalc";
  fs::copy_file(jcalc_binary(), copy);
  const testing::ProcessResult sum = run_process(copy.string(), {"-e", "2+3"});
  EXPECT_EQ(sum.status, 0) << sum.err;
  EXPECT_EQ(sum.out, "2+3 =5.000\n");
  const fs::path picture = dir.path() / "p.png";
  const testing::ProcessResult plot = run_process(copy.string(), {"plot", "x", "-o", picture.string()});
  EXPECT_EQ(plot.status, 1);
  EXPECT_NE(
      plot.err.find("cannot make the PNG picture: the picture module jcalc-pictures.so is not installed"),
      std::string::npos)
      << plot.err;
  EXPECT_FALSE(fs::exists(picture));
}

}  // namespace
}  // namespace jcalc::cli
