// The real program's T FILE and F FILE forms up to the point where the screen
// would start: the name asked for on the console, and the files that end jcalc
// with a message before any window is drawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"
#include "platform/record_file.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::run_process;

// Standard input is /dev/null: the console has nothing to answer with.
class KeystrokeCommand : public testing::BinaryFixture {};

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

TEST_F(KeystrokeCommand, AMissingOrBlankNameIsAskedForOnTheConsole) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"T"}, std::vector<std::string>{"F", "  "},
        std::vector<std::string>{".false."}}) {
    SCOPED_TRACE(args.front());
    const ProcessResult r = run(args);
    EXPECT_EQ(r.out, "File name missing or blank - please enter file name\n");
    // The console gives no name: jcalc ends before the screen starts.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "no file name")) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(m_dir));
  }
}

TEST_F(KeystrokeCommand, BadFirstWordsAndUnusableFilesEndWithAMessage) {
  std::ofstream(m_dir / "notes.txt") << "hello";
  std::filesystem::create_directories(m_dir / "folder");
  // An expression file: 4Bh and one record of 49 760 bytes.
  const std::vector<std::vector<std::uint8_t>> slots(1, std::vector<std::uint8_t>(49760, 0));
  const std::vector<std::uint8_t> alg = platform::encode_record_file(slots);
  std::ofstream(m_dir / "PROG.ALG", std::ios::binary)
      .write(reinterpret_cast<const char*>(alg.data()), static_cast<std::streamsize>(alg.size()));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string_view message;
  };
  const Case cases[] = {
      {{"X", "rec.key"}, 2, "'X' is not a logical value"},
      {{"T", "missing/rec.key"}, 1, "cannot open the file"},
      {{"F", "notes.txt"}, 1, "not a keystroke recording"},
      {{"F", "PROG.ALG"},
       1,
       "jcalc: Keystroke replay: the file 'PROG.ALG' is not a keystroke recording (its first record "
       "is 49760 bytes, not a key's 8)\n"},
      {{"--replay-fast", "F", "folder"}, 1, "cannot read the file"},
      {{"--printer"}, 2, "option '--printer' needs a value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult r = run(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, c.message)) << r.err;
  }
  // Nothing was created on the way.
  EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
}

}  // namespace
}  // namespace jcalc::cli
