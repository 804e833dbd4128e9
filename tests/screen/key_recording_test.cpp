#include "screen/key_recording.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "platform/system_exit.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"

namespace jcalc::screen {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A clock under the test's control. With a day length it behaves like the time
// of day, restarting at 0 at midnight. A sleep advances it by at most max_step
// (a sleep may return early); more than 1000 sleeps for one test is a wait
// that would never end.
class FakeClock final : public KeyClock {
 public:
  explicit FakeClock(std::int64_t start = 0, std::int64_t day = 0, std::int64_t max_step = 0)
      : m_t(start), m_day(day), m_max_step(max_step) {}
  std::int64_t now() override { return m_day != 0 ? m_t % m_day : m_t; }
  void sleep(std::int64_t hundredths) override {
    sleeps.push_back(hundredths);
    if (sleeps.size() > 1000) throw std::runtime_error("the wait does not end");
    const std::int64_t step = m_max_step != 0 ? std::min(hundredths, m_max_step) : hundredths;
    m_t += step;
    m_slept += step;
  }
  void advance(std::int64_t hundredths) { m_t += hundredths; }
  // How far the sleeps moved the clock.
  std::int64_t total_slept() const { return m_slept; }
  std::vector<std::int64_t> sleeps;

 private:
  std::int64_t m_t;
  std::int64_t m_day;
  std::int64_t m_max_step;
  std::int64_t m_slept = 0;
};

// Keys typed by a user who thinks a given time (hundredths) before each one.
class ThinkingUser final : public KeySource {
 public:
  struct Press {
    key::Word key;
    std::int64_t think;
  };
  ThinkingUser(FakeClock& clock, std::vector<Press> presses)
      : m_clock(&clock), m_presses(std::move(presses)) {}
  std::optional<key::Word> read_key() override {
    if (m_next >= m_presses.size()) return std::nullopt;
    const Press& p = m_presses[m_next++];
    m_clock->advance(p.think);
    return p.key;
  }

 private:
  FakeClock* m_clock;
  std::vector<Press> m_presses;
  std::size_t m_next = 0;
};

// One keystroke on disk, written out by hand: the length byte 8, key word,
// shift state and delay little-endian, the length byte again.
void add_record(Bytes& out, std::uint16_t key, std::uint16_t shift, std::int32_t delay) {
  const auto d = static_cast<std::uint32_t>(delay);
  out.insert(out.end(), {8, static_cast<std::uint8_t>(key & 0xFF), static_cast<std::uint8_t>(key >> 8),
                         static_cast<std::uint8_t>(shift & 0xFF), static_cast<std::uint8_t>(shift >> 8),
                         static_cast<std::uint8_t>(d & 0xFF), static_cast<std::uint8_t>((d >> 8) & 0xFF),
                         static_cast<std::uint8_t>((d >> 16) & 0xFF), static_cast<std::uint8_t>(d >> 24), 8});
}

Bytes slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads keys until the replay ends the system; returns the SystemExit.
platform::SystemExit replay_to_the_end(Keyboard& keyboard, std::vector<KeyEvent>& events) {
  for (int i = 0; i < 100; ++i) {
    try {
      events.push_back(keyboard.kbchr());
    } catch (const platform::SystemExit& e) {
      return e;
    }
  }
  ADD_FAILURE() << "replay did not end";
  return {};
}

class KeyRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("jcalc-keys-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
  Screen m_screen;
};

TEST(KeyRecord, LayoutIsKeyShiftDelayLittleEndian) {
  const KeyRecord r{0x8100, 0x0080, -5};
  const std::array<std::uint8_t, 8> bytes = encode_key_record(r);
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{0x00, 0x81, 0x80, 0x00, 0xFB, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(decode_key_record(bytes), r);
  const KeyRecord big{0xFFFF, 0x1234, 8639999};
  EXPECT_EQ(decode_key_record(encode_key_record(big)), big);
}

TEST(KeyRecord, MeasuredDelayKeysAreTheActionKeys) {
  for (const key::Word k :
       {key::kEsc, key::kAltQ, key::kEnter, key::f(1), key::f(2), key::f(5), key::f(10), key::kDel,
        key::alt_f(9), key::kAlt0, key::kAltEquals, key::Word{0x8400}, key::Word{0xA400}}) {
    EXPECT_TRUE(is_measured_delay_key(k)) << std::hex << k;
  }
  for (const key::Word k : {key::for_char('a'), key::for_char('='), key::kIns, key::kLeft, key::kKeypadEnter,
                            key::shift_f(1), key::alt_f(1), key::kBackspace, key::kTab, key::Word{0}}) {
    EXPECT_FALSE(is_measured_delay_key(k)) << std::hex << k;
  }
}

TEST(KeyRecord, DayModulo) {
  const std::pair<std::int64_t, std::int32_t> cases[] = {
      {0, 0}, {50, 50}, {8639999, 8639999}, {8640000, 0}, {8640070, 70}, {-8639930, 70}, {-1, 8639999},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(day_modulo(in), out) << in;
}

TEST_F(KeyRecordingTest, RecordsEachKeyWithItsDelayAndShiftState) {
  FakeClock clock(1000);
  ThinkingUser user(clock, {{key::for_char('a'), 300},
                            {key::f(2), 123},
                            {key::kIns, 10},
                            {key::for_char('b'), 0},
                            {key::for_char('j'), 40},  // taken by the raw read: not recorded
                            {key::kEnter, 250},
                            {key::kAlt0, 77},
                            {key::kAltEquals, 5}});
  Keyboard keyboard(user, m_screen);
  const fs::path path = m_dir / "run.rec";
  std::vector<KeyEvent> events;
  {
    KeyRecorder recorder(path, user, clock);
    recorder.attach(keyboard);
    events.push_back(keyboard.kbchr());
    // Written through at once: the record is on disk before the next key.
    EXPECT_EQ(slurp(path).size(), 1u + 10u);
    for (int i = 0; i < 3; ++i) events.push_back(keyboard.kbchr());
    EXPECT_EQ(keyboard.raw_read(), key::for_char('j'));
    keyboard.clear_insert();  // an editor leaves insert mode
    for (int i = 0; i < 3; ++i) events.push_back(keyboard.kbchr());
    EXPECT_THROW(keyboard.kbchr(), InputEnded);
  }

  Bytes expected{0x4B};
  add_record(expected, key::for_char('a'), 0x00, 50);
  add_record(expected, 0x3C00, 0x00, 123);
  add_record(expected, 0x5200, 0x80, 50);  // INS: the insert bit set with it
  add_record(expected, key::for_char('b'), 0x80, 50);
  add_record(expected, 0x1C0D, 0x00, 250);
  add_record(expected, 0x8100, 0x00, 77);
  add_record(expected, 0x8300, 0x00, 5);
  EXPECT_EQ(slurp(path), expected);
  // The first record spelt out.
  EXPECT_EQ(Bytes(expected.begin() + 1, expected.begin() + 11),
            (Bytes{0x08, 0x61, 0x1E, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x08}));
  ASSERT_EQ(key::for_char('a'), 0x1E61);

  // Replay into a fresh keyboard gives the same keys and shift states; the raw
  // read still goes to the terminal, which holds only the answer "n".
  ScriptedKeySource terminal({key::for_char('n')});
  Keyboard replayed(terminal, m_screen);
  FakeClock replay_clock(50000);
  KeyReplay replay = KeyReplay::from_file(path, replay_clock, ReplayPace::kRecorded);
  replay.attach(replayed);
  std::vector<KeyEvent> again;
  for (int i = 0; i < 4; ++i) again.push_back(replayed.kbchr());
  EXPECT_EQ(replayed.raw_read(), key::for_char('n'));
  replayed.clear_insert();
  for (int i = 0; i < 3; ++i) again.push_back(replayed.kbchr());
  ASSERT_EQ(again.size(), events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(again[i].key, events[i].key) << i;
    EXPECT_EQ(again[i].shift, events[i].shift) << i;
  }
  EXPECT_EQ(replay.last_record(), (KeyRecord{0x8300, 0, 5}));
  // Each key waited for its delay.
  EXPECT_EQ(replay_clock.sleeps, (std::vector<std::int64_t>{50, 123, 50, 50, 250, 77, 5}));

  std::vector<KeyEvent> rest;
  const platform::SystemExit end = replay_to_the_end(replayed, rest);
  EXPECT_TRUE(rest.empty());
  EXPECT_NE(end.status, 0);
  EXPECT_NE(end.message.find("end of the recording"), std::string::npos) << end.message;
  EXPECT_NE(end.message.find("run.rec"), std::string::npos) << end.message;
}

TEST_F(KeyRecordingTest, FastReplayDoesNotWait) {
  Bytes image{0x4B};
  add_record(image, key::f(8), 0, 400);
  add_record(image, key::for_char('x'), 0, 50);
  ScriptedKeySource terminal;
  Keyboard keyboard(terminal, m_screen);
  FakeClock clock;
  KeyReplay replay(image, "demo", clock, ReplayPace::kFast);
  replay.attach(keyboard);
  EXPECT_EQ(keyboard.kbchr().key, key::f(8));
  EXPECT_EQ(keyboard.kbchr().key, key::for_char('x'));
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(KeyRecordingTest, AKeyIsNotDeliveredBeforeItIsDue) {
  // Sleeps that return early are repeated until the delay has passed.
  Bytes image{0x4B};
  add_record(image, key::kEnter, 0, 31);
  ScriptedKeySource terminal;
  Keyboard keyboard(terminal, m_screen);
  FakeClock clock(100, 0, 7);
  KeyReplay replay(image, "demo", clock, ReplayPace::kRecorded);
  replay.attach(keyboard);
  EXPECT_EQ(keyboard.kbchr().key, key::kEnter);
  EXPECT_EQ(clock.now(), 131);
  EXPECT_EQ(clock.sleeps, (std::vector<std::int64_t>{31, 24, 17, 10, 3}));
}

TEST_F(KeyRecordingTest, DelaysAndWaitsAcrossMidnight) {
  constexpr std::int64_t kDay = kHundredthsPerDay;
  // Recording: the user starts thinking at 23:59:59.50 and presses F2 at
  // 00:00:00.20 on a clock that restarted at midnight.
  {
    FakeClock clock(kDay - 50, kDay);
    ThinkingUser user(clock, {{key::f(2), 70}});
    Keyboard keyboard(user, m_screen);
    KeyRecorder recorder(m_dir / "midnight.rec", user, clock);
    recorder.attach(keyboard);
    keyboard.kbchr();
  }
  Bytes expected{0x4B};
  add_record(expected, 0x3C00, 0, 70);
  EXPECT_EQ(slurp(m_dir / "midnight.rec"), expected);

  // Replay: a wait that begins before midnight ends after it, and the negative
  // delay an old recording stored across midnight is its true delay.
  struct Case {
    std::int64_t start;
    std::int32_t delay;
    std::int64_t slept;
  };
  const Case cases[] = {
      {kDay - 10, 30, 30},
      {kDay - 1, 8639999, 8639999},
      {5000, -(kDay - 70), 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    Bytes image{0x4B};
    add_record(image, key::kEnter, 0, c.delay);
    ScriptedKeySource terminal;
    Keyboard keyboard(terminal, m_screen);
    FakeClock clock(c.start, kDay, 1000000);
    KeyReplay replay(image, "old", clock, ReplayPace::kRecorded);
    replay.attach(keyboard);
    EXPECT_EQ(keyboard.kbchr().key, key::kEnter);
    EXPECT_EQ(clock.total_slept(), c.slept);
  }
}

TEST_F(KeyRecordingTest, DamagedRecordingsEndReplayWithAMessage) {
  Bytes good{0x4B};
  add_record(good, key::for_char('a'), 0, 50);
  add_record(good, key::for_char('b'), 0, 50);
  Bytes truncated(good.begin(), good.end() - 4);
  Bytes wrong_size{0x4B};
  add_record(wrong_size, key::for_char('a'), 0, 50);
  wrong_size.insert(wrong_size.end(), {7, 1, 2, 3, 4, 5, 6, 7, 7});
  Bytes end_mark{0x4B};
  add_record(end_mark, key::for_char('a'), 0, 50);
  end_mark.push_back(0x82);
  end_mark.push_back(0x55);  // behind the end mark nothing counts

  struct Case {
    const char* name;
    Bytes image;
    int delivered;
    const char* message;
  };
  const Case cases[] = {
      {"good", good, 2, "end of the recording"},
      {"truncated", truncated, 1, "damaged at byte 11"},
      {"wrong size", wrong_size, 1, "damaged at byte 11"},
      {"end mark", end_mark, 1, "end of the recording"},
      // Recordings without keys: a file created empty, the first byte alone
      // (a recording that ended before its first key), the first byte and the end mark.
      {"empty", Bytes{}, 0, "end of the recording"},
      {"first byte alone", Bytes{0x4B}, 0, "end of the recording"},
      {"first byte and end mark", Bytes{0x4B, 0x82}, 0, "end of the recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedKeySource terminal;
    Keyboard keyboard(terminal, m_screen);
    FakeClock clock;
    KeyReplay replay(c.image, "rec.key", clock, ReplayPace::kFast);
    replay.attach(keyboard);
    std::vector<KeyEvent> events;
    const platform::SystemExit e = replay_to_the_end(keyboard, events);
    EXPECT_EQ(static_cast<int>(events.size()), c.delivered);
    EXPECT_EQ(replay.delivered(), c.delivered);
    EXPECT_NE(e.status, 0);
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("rec.key"), std::string::npos) << e.message;
  }
}

TEST_F(KeyRecordingTest, AFileThatIsNoRecordingIsRefusedAtOnce) {
  // A record file whose one record is an expression file's 49 760 bytes.
  std::vector<std::vector<std::uint8_t>> expressions(1, std::vector<std::uint8_t>(49760, 0));
  Bytes alg = platform::encode_record_file(expressions);
  // A first record of 7 bytes, followed by a good key record.
  Bytes short_first{0x4B, 7, 1, 2, 3, 4, 5, 6, 7, 7};
  add_record(short_first, key::for_char('a'), 0, 50);
  Bytes unequal_marks{0x4B};
  add_record(unequal_marks, key::for_char('a'), 0, 50);
  unequal_marks.back() = 9;
  struct Case {
    const char* name;
    Bytes image;
    const char* reason;
  };
  const Case cases[] = {
      {"another first byte", Bytes{0x00, 8, 1, 2, 3, 4, 5, 6, 7, 8, 8}, "first byte is 00h"},
      {"an expression file", alg, "first record is 49760 bytes"},
      {"a short first record", short_first, "first record is 7 bytes"},
      {"a block length byte beyond the format", Bytes{0x4B, 0x90, 1, 2, 3}, "first record is damaged"},
      {"unequal length bytes", unequal_marks, "first record is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    try {
      KeyReplay replay(c.image, "notes.txt", clock, ReplayPace::kFast);
      ADD_FAILURE() << "accepted";
    } catch (const platform::SystemExit& e) {
      EXPECT_NE(e.status, 0);
      EXPECT_NE(e.message.find("'notes.txt' is not a keystroke recording"), std::string::npos) << e.message;
      EXPECT_NE(e.message.find(c.reason), std::string::npos) << e.message;
    }
  }
}

TEST_F(KeyRecordingTest, FilesAreCreatedOrReplacedAndFailuresEndTheSystem) {
  FakeClock clock;
  ScriptedKeySource keys({key::for_char('q')});
  Keyboard keyboard(keys, m_screen);

  // Recording into an existing file starts it afresh.
  const fs::path old = m_dir / "old.rec";
  std::ofstream(old, std::ios::binary) << "previous content of some length";
  {
    KeyRecorder recorder(old, keys, clock);
    recorder.attach(keyboard);
    keyboard.kbchr();
  }
  Bytes expected{0x4B};
  add_record(expected, key::for_char('q'), 0, 50);
  EXPECT_EQ(slurp(old), expected);

  // Replaying a missing file creates it; it has no keys.
  const fs::path missing = m_dir / "new.rec";
  KeyReplay replay = KeyReplay::from_file(missing, clock, ReplayPace::kFast);
  EXPECT_TRUE(fs::exists(missing));
  ScriptedKeySource terminal;
  Keyboard replayed(terminal, m_screen);
  replay.attach(replayed);
  std::vector<KeyEvent> events;
  EXPECT_NE(replay_to_the_end(replayed, events).message.find("end of the recording"), std::string::npos);

  // Files that cannot be opened.
  const fs::path nowhere = m_dir / "no-such-dir" / "x.rec";
  try {
    KeyRecorder recorder(nowhere, keys, clock);
    FAIL() << "opened";
  } catch (const platform::SystemExit& e) {
    EXPECT_NE(e.status, 0);
    EXPECT_NE(e.message.find(nowhere.string()), std::string::npos) << e.message;
  }
  EXPECT_THROW(KeyReplay::from_file(nowhere, clock, ReplayPace::kFast), platform::SystemExit);
  EXPECT_THROW(KeyReplay::from_file(m_dir, clock, ReplayPace::kFast), platform::SystemExit);
}

}  // namespace
}  // namespace jcalc::screen
