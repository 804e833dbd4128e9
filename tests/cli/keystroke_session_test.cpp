/*
 * Checks keystroke recording and replay from the choice of file name to the bytes on disk and the
 * screen a replay leaves. The run tests build a KeystrokeSession on a scratch file, pass it to
 * run_workbench, which attaches it to a workbench session and turns the exception that ended the
 * run into a RunEnd, and then inspect that result. StepClock stands in for real time, so delays
 * are exact numbers and no test waits. A session has to be constructed, which opens and checks its
 * file, before it can be attached and run.
 */
#include "cli/keystroke_session.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/workbench_session.h"
#include "platform/record_file.h"
#include "platform/system_exit.h"
#include "scratch_directory.h"
#include "screen/keys.h"
#include "screen/screen_fixture.h"
#include "shell/shell_fixture.h"

namespace jcalc::cli {
namespace {

namespace key = screen::key;
using screen::testing::grid_text;

// The cast keeps a char with its high bit set from turning into a negative number where char is
// signed.
key::Word ch(char c) { return key::for_char(static_cast<unsigned char>(c)); }

// A first word that is not blank settles the name without touching the console. Otherwise console
// lines are read until one holds more than blanks, or until input ends, which gives nullopt.
TEST(KeystrokeFileName, TheWordOrWhatTheConsoleGives) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::string console;  // what the user types on the console
    std::optional<std::string> name;
    int prompts;  // how many times the question was asked
  };
  // The prompt count is one per attempt to read a line, including the attempt that meets the end
  // of input. So "\n" costs two prompts, one for the empty line and one for the end, while an
  // empty console costs one.
  const Case cases[] = {
      {"the word itself", {"rec.key"}, "", "rec.key", 0},
      {"a long name is taken whole", {"a-recording-name.keys"}, "", "a-recording-name.keys", 0},
      {"only the first word names it", {"one.key", "two.key"}, "", "one.key", 0},
      {"missing: asked for", {}, "typed.key\n", "typed.key", 1},
      {"blank: asked for", {"   "}, "typed.key\n", "typed.key", 1},
      {"blank answers ask again", {}, "\n  \ntyped.key\n", "typed.key", 3},
      {"the blanks around a typed name go", {}, "  typed.key \r\n", "typed.key", 1},
      {"the console ends first", {}, "\n", std::nullopt, 2},
      {"the console ends at once", {""}, "", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.console);
    std::ostringstream out;
    EXPECT_EQ(keystroke_file_name(c.words, in, out), c.name);
    std::string expected_out;
    // The whole output is compared, so an extra prompt or any other text on the console fails the
    // case.
    for (int i = 0; i < c.prompts; ++i) expected_out += std::string(kFileNamePrompt) + "\n";
    EXPECT_EQ(out.str(), expected_out);
  }
}

// A clock that moves only when asked: by step at every reading, and by every
// sleep. The sleeps are kept.
class StepClock final : public screen::KeyClock {
 public:
  explicit StepClock(std::int64_t step) : m_step(step) {}
  // The clock advances before it answers, so two readings in a row differ by exactly the step:
  // with step 3 the first two are 1003 and 1006. With step 0 time stands still between sleeps.
  std::int64_t now() override { return m_t += m_step; }
  void sleep(std::int64_t hundredths) override {
    sleeps.push_back(hundredths);
    m_t += hundredths;
  }
  // The requested lengths in call order, in hundredths; a replay test compares them with the
  // recorded delays.
  std::vector<std::int64_t> sleeps;

 private:
  std::int64_t m_t = 1000;
  std::int64_t m_step;
};

class KeystrokeRun : public ::testing::Test {
 protected:
  std::filesystem::path path(const char* name) const { return m_scratch.path() / name; }

  static std::vector<std::uint8_t> bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the read runs to the end of the file. A
    // file that cannot be opened gives an empty vector, not an error.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  static void write_bytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  // GoogleTest constructs a new fixture object for each test, so this member is constructed anew
  // each time as well.
  test_support::ScratchDirectory m_scratch{"jcalc-keystrokes"};
};

// One workbench run over the terminal keys, with keystrokes recorded or
// replayed. Ends with what ended the run.
struct RunEnd {
  // The screen is filled in however the run ended. If the run returned normally, input_ended stays
  // false and exit stays empty.
  screen::Grid screen;
  bool input_ended = false;
  std::optional<platform::SystemExit> exit;
};

// The keystrokes are attached after the session exists, because its keyboard is needed, and before
// run starts reading keys. The screen is copied out after the catch blocks, while the local
// session is still alive. An exception of any other type passes through and fails the calling
// test.
RunEnd run_workbench(KeystrokeSession& keystrokes, screen::ScriptedKeySource& terminal_keys) {
  shell::testing::FrameLog terminal;
  WorkbenchSession session(terminal, terminal_keys);
  keystrokes.attach(session.keyboard(), terminal_keys);
  RunEnd end;
  try {
    session.run(shell::StartupOptions{});
  } catch (const screen::InputEnded&) {
    end.input_ended = true;
  } catch (const platform::SystemExit& e) {
    end.exit = e;
  }
  end.screen = session.screen().grid;
  return end;
}

// The bytes of one keystroke on disk: the block's length byte 8, the key word,
// the shift state and the delay (little-endian), and the length byte again.
void append_keystroke(std::vector<std::uint8_t>& out, std::uint16_t key, std::uint16_t shift,
                      std::int32_t delay) {
  // Going through an unsigned type makes the shifts below plain bit moves even for a negative
  // delay. A delay of 50 becomes the bytes 32 00 00 00 in hex.
  const auto d = static_cast<std::uint32_t>(delay);
  const std::uint8_t record[] = {8,
                                 static_cast<std::uint8_t>(key & 0xFF),
                                 static_cast<std::uint8_t>(key >> 8),
                                 static_cast<std::uint8_t>(shift & 0xFF),
                                 static_cast<std::uint8_t>(shift >> 8),
                                 static_cast<std::uint8_t>(d & 0xFF),
                                 static_cast<std::uint8_t>((d >> 8) & 0xFF),
                                 static_cast<std::uint8_t>((d >> 16) & 0xFF),
                                 static_cast<std::uint8_t>(d >> 24),
                                 8};
  out.insert(out.end(), std::begin(record), std::end(record));
}

TEST_F(KeystrokeRun, ARecordedRunReplaysToTheSameScreen) {
  // A run through several flows: a calculator line, the settings form (digits
  // 2), the key help, a line break.
  struct Stroke {
    key::Word key;
    std::int32_t delay;  // 50 for ordinary keys; the measured keys took 3
  };
  // The delays serve twice: as the values expected in the file and as the waits expected from a
  // replay at the recorded pace.
  const Stroke strokes[] = {
      {ch('2'), 50}, {ch('+'), 50},    {ch('3'), 50},  {key::kEnter, 3}, {key::kEsc, 3},   {key::f(10), 3},
      {ch('2'), 50}, {key::kEnter, 3}, {key::f(1), 3}, {ch('q'), 50},    {key::kEnter, 3},
  };
  const std::filesystem::path file = path("run.key");

  screen::ScriptedKeySource typed;
  for (const Stroke& s : strokes) typed.add({s.key});
  StepClock record_clock(3);  // kbchr reads the clock before and after the key
  RunEnd recorded;
  {
    // The inner block destroys the recording session before the file is read back, so the
    // comparison sees the file as a finished session leaves it.
    KeystrokeSession recording(KeystrokeMode::kRecord, file, record_clock, screen::ReplayPace::kRecorded);
    recorded = run_workbench(recording, typed);
  }
  // The scripted keys must run out here; a SystemExit instead would mean the recording stopped for
  // some other reason.
  ASSERT_TRUE(recorded.input_ended);

  // One leading byte and eleven blocks of ten bytes make 111 bytes, with no end mark after the
  // last key.
  std::vector<std::uint8_t> expected = {0x4B};
  for (const Stroke& s : strokes) append_keystroke(expected, s.key, 0, s.delay);
  EXPECT_EQ(bytes_of(file), expected);

  struct Replay {
    const char* what;
    screen::ReplayPace pace;
  };
  for (const Replay& r : {Replay{"at the recorded pace", screen::ReplayPace::kRecorded},
                          Replay{"fast", screen::ReplayPace::kFast}}) {
    SCOPED_TRACE(r.what);
    // With step 0 only sleeps move the clock, so no reading time is mixed into the waits checked
    // below.
    StepClock replay_clock(0);
    // The terminal offers no keys, so whatever reaches the screen comes from the recording.
    screen::ScriptedKeySource nothing_typed;
    KeystrokeSession replay(KeystrokeMode::kReplay, file, replay_clock, r.pace);
    const RunEnd replayed = run_workbench(replay, nothing_typed);
    // The recording ends the run, with a message and a failure status.
    ASSERT_TRUE(replayed.exit.has_value());
    EXPECT_NE(replayed.exit->status, 0);
    EXPECT_NE(replayed.exit->message.find("end of the recording"), std::string::npos)
        << replayed.exit->message;
    // The text is compared first because a mismatch there prints readably; the full comparison
    // follows.
    EXPECT_EQ(grid_text(replayed.screen), grid_text(recorded.screen));
    EXPECT_TRUE(replayed.screen == recorded.screen);  // attributes too
    std::vector<std::int64_t> waits;
    if (r.pace == screen::ReplayPace::kRecorded) {
      for (const Stroke& s : strokes) waits.push_back(s.delay);
    }
    // At the recorded pace each stroke gives one sleep, starting 50, 50, 50, 3. At the fast pace
    // the list must be empty, so not even a zero-length sleep is allowed.
    EXPECT_EQ(replay_clock.sleeps, waits);
  }
}

// The damage lies behind a good first record, so construction has to succeed and the replay
// delivers one key before the run ends with the message.
TEST_F(KeystrokeRun, ADamagedRecordingEndsReplayWithAMessage) {
  std::vector<std::uint8_t> bytes = {0x4B};
  append_keystroke(bytes, key::kEsc, 0, 0);
  // The second record claims 8 bytes but its closing length byte is wrong.
  append_keystroke(bytes, key::f(1), 0, 0);
  bytes.back() = 7;
  const std::filesystem::path file = path("damaged.key");
  write_bytes(file, bytes);

  StepClock clock(0);
  screen::ScriptedKeySource nothing_typed;
  KeystrokeSession replay(KeystrokeMode::kReplay, file, clock, screen::ReplayPace::kFast);
  const RunEnd end = run_workbench(replay, nothing_typed);
  ASSERT_TRUE(end.exit.has_value());
  EXPECT_NE(end.exit->status, 0);
  EXPECT_NE(end.exit->message.find("damaged"), std::string::npos) << end.exit->message;
  EXPECT_NE(end.exit->message.find("after 1 keystrokes"), std::string::npos) << end.exit->message;
}

TEST_F(KeystrokeRun, FilesThatCannotBeUsedAreRefusedBeforeTheRun) {
  write_bytes(path("notes.txt"), {'h', 'e', 'l', 'l', 'o'});
  std::filesystem::create_directories(path("folder"));
  const std::vector<std::vector<std::uint8_t>> slots(1, std::vector<std::uint8_t>(49760, 0));
  write_bytes(path("PROG.ALG"), platform::encode_record_file(slots));
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // session that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  // A sparse file: its size is past the bound, its blocks cost nothing.
  { std::ofstream create(path("huge.key")); }
  // One byte past the bound is the smallest size that must be refused.
  std::filesystem::resize_file(path("huge.key"), screen::kLargestRecording + 1);
  struct Case {
    const char* what;
    KeystrokeMode mode;
    std::filesystem::path file;
    std::string message_part;
  };
  const Case cases[] = {
      {"recording into a missing directory", KeystrokeMode::kRecord, path("missing/rec.key"), "cannot open"},
      {"recording into a directory", KeystrokeMode::kRecord, path("folder"), "cannot open"},
      {"replaying a file that is not a recording", KeystrokeMode::kReplay, path("notes.txt"),
       "not a keystroke recording"},
      {"replaying an expression file", KeystrokeMode::kReplay, path("PROG.ALG"), "not a keystroke recording"},
      {"replaying a directory", KeystrokeMode::kReplay, path("folder"), "cannot read"},
      // Endless or unbounded sources are refused unread, whatever they hold.
      {"replaying a device", KeystrokeMode::kReplay, "/dev/zero", "not a regular file"},
      {"replaying a FIFO", KeystrokeMode::kReplay, path("pipe"), "not a regular file"},
      {"replaying a file larger than any recording", KeystrokeMode::kReplay, path("huge.key"), "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StepClock clock(0);
    try {
      // The constructor itself must throw, before any workbench exists; reaching the next line
      // means the file was taken.
      KeystrokeSession session(c.mode, c.file, clock, screen::ReplayPace::kFast);
      ADD_FAILURE() << "the file was accepted";
    } catch (const platform::SystemExit& e) {
      EXPECT_NE(e.status, 0);
      EXPECT_NE(e.message.find(c.message_part), std::string::npos) << e.message;
    }
  }
}

TEST_F(KeystrokeRun, AMissingRecordingIsCreatedAndReplaysNoKey) {
  const std::filesystem::path file = path("new.key");
  StepClock clock(0);
  screen::ScriptedKeySource nothing_typed;
  KeystrokeSession replay(KeystrokeMode::kReplay, file, clock, screen::ReplayPace::kRecorded);
  // Checked before the run, which shows that constructing the replay session is what creates the
  // file.
  EXPECT_TRUE(std::filesystem::exists(file));
  const RunEnd end = run_workbench(replay, nothing_typed);
  ASSERT_TRUE(end.exit.has_value());
  EXPECT_NE(end.exit->message.find("after 0 keystrokes"), std::string::npos) << end.exit->message;
}

// A recording without keys is a recording: the 4Bh alone (a recording that
// ended before its first key) or 4Bh and the end mark.
TEST_F(KeystrokeRun, ARecordingWithoutKeysEndsAtOnceWithTheEndOfTheRecording) {
  const std::vector<std::vector<std::uint8_t>> images = {{0x4B}, {0x4B, 0x82}};
  for (const std::vector<std::uint8_t>& image : images) {
    SCOPED_TRACE(image.size());
    const std::filesystem::path file = path("empty.key");
    // Both images use the same path; opening the stream for output truncates the file, so nothing
    // of the first image is left under the second.
    write_bytes(file, image);
    StepClock clock(0);
    screen::ScriptedKeySource nothing_typed;
    KeystrokeSession replay(KeystrokeMode::kReplay, file, clock, screen::ReplayPace::kRecorded);
    const RunEnd end = run_workbench(replay, nothing_typed);
    ASSERT_TRUE(end.exit.has_value());
    EXPECT_NE(end.exit->status, 0);
    // The message must quote the path as it was given to the session, directory included, along
    // with the count of zero.
    EXPECT_NE(end.exit->message.find("end of the recording '" + file.string() + "' after 0 keystrokes"),
              std::string::npos)
        << end.exit->message;
  }
}

}  // namespace
}  // namespace jcalc::cli
