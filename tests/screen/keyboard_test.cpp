/*
 * Checks how Keyboard hands out keys and what happens around a read. kbchr first brings the
 * terminal up to date with the screen, takes a key from the source or from a replay, updates the
 * insert bit and passes the key to a recorder if one is set. raw_read flushes too, but goes
 * straight to the terminal source. The last test covers the key words that a scripted source makes
 * from text.
 */
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screen_fixture.h"

namespace jcalc::screen::testing {
namespace {

// A key source that lets the test look at the world at the moment a key is asked for.
class ProbeSource final : public KeySource {
 public:
  ProbeSource(std::vector<key::Word> keys, std::function<void()> probe)
      : m_keys(std::move(keys)), m_probe(std::move(probe)) {}
  std::optional<key::Word> read_key() override {
    // The probe runs before the end check, so a read that finds no keys left still calls it; an
    // empty function is skipped.
    if (m_probe) m_probe();
    if (m_next >= m_keys.size()) return std::nullopt;
    return m_keys[m_next++];
  }

 private:
  std::vector<key::Word> m_keys;
  std::function<void()> m_probe;
  std::size_t m_next = 0;
};

class ListRecorder final : public Keyboard::Recorder {
 public:
  void record(key::Word key) override { keys.push_back(key); }
  std::vector<key::Word> keys;
};

TEST(Kbchr, FlushesTheScreenBeforeWaiting) {
  Screen screen;
  HeadlessTerminal terminal;
  screen.attach(&terminal);
  screen.grid.at(3, 2) = Cell{U'Q', make_attr(7, 1)};
  screen.cursor.column = 9;
  bool seen = false;
  ProbeSource source({key::kEnter},
                     [&] { seen = terminal.grid().at(3, 2).ch == U'Q' && terminal.cursor().column == 9; });
  Keyboard keyboard(source, screen);
  EXPECT_EQ(keyboard.kbchr().key, key::kEnter);
  EXPECT_TRUE(seen);
  EXPECT_EQ(terminal.presents(), 1);
}

TEST(Kbchr, InsTogglesTheInsertBitBeforeTheStateIsReturned) {
  ScreenFixture s;
  s.keys.add({key::kIns, key::for_char('a'), key::kIns, key::kDel});
  // insert is the state after the key: the first INS turns it on, 'a' leaves it on, the second INS
  // turns it off and DEL leaves it off.
  struct Step {
    key::Word key;
    bool insert;
  } steps[] = {{key::kIns, true}, {key::for_char('a'), true}, {key::kIns, false}, {key::kDel, false}};
  for (const Step& step : steps) {
    const KeyEvent e = s.keyboard.kbchr();
    EXPECT_EQ(e.key, step.key);
    EXPECT_EQ((e.shift & key::kInsertBit) != 0, step.insert) << std::hex << step.key;
    EXPECT_EQ(s.keyboard.insert_on(), step.insert);
  }
  // The loop ends with insert off, so a third INS turns it on again; otherwise clear_insert would
  // have nothing to clear.
  s.keys.add({key::kIns});
  s.keyboard.kbchr();
  s.keyboard.clear_insert();
  EXPECT_FALSE(s.keyboard.insert_on());
  EXPECT_EQ(s.keyboard.shift_state() & key::kInsertBit, 0);
}

TEST(Kbchr, ReplayReplacesTheSourceAndTheRecorderSeesEveryKey) {
  ScreenFixture s;
  s.keys.add({key::for_char('t')});
  ScriptedKeySource replay({key::f(2), key::kIns});
  ListRecorder recorder;
  s.keyboard.set_replay(&replay);
  s.keyboard.set_recorder(&recorder);
  EXPECT_EQ(s.keyboard.kbchr().key, key::f(2));
  const KeyEvent ins = s.keyboard.kbchr();
  EXPECT_EQ(ins.key, key::kIns);
  EXPECT_NE(ins.shift & key::kInsertBit, 0);  // replayed INS toggles too
  EXPECT_EQ(s.keys.remaining(), 1u);          // the terminal source was not read
  // An exhausted replay throws instead of falling back to the terminal source, where 't' still
  // waits, and the failed read records nothing.
  EXPECT_THROW(s.keyboard.kbchr(), InputEnded);
  EXPECT_EQ(recorder.keys, (std::vector<key::Word>{key::f(2), key::kIns}));

  // The raw read goes to the terminal source, past replay and recording.
  EXPECT_EQ(s.keyboard.raw_read(), key::for_char('t'));
  EXPECT_EQ(recorder.keys.size(), 2u);
  EXPECT_THROW(s.keyboard.raw_read(), InputEnded);
}

TEST(Kbchr, RawReadFlushesToo) {
  ScreenFixture s;
  s.keys.add({key::kEsc});
  s.screen.grid.at(1, 1) = Cell{U'R', make_attr(7, 0)};
  EXPECT_EQ(s.keyboard.raw_read(), key::kEsc);
  EXPECT_EQ(s.terminal.grid().at(1, 1).ch, U'R');
}

TEST(Kbchr, EndOfScriptedKeysThrows) {
  ScreenFixture s;
  EXPECT_THROW(s.keyboard.kbchr(), InputEnded);
}

TEST(ScriptedKeys, TypeConvertsUtf8ToCodePageKeyWords) {
  ScriptedKeySource keys;
  keys.type("aZ=ā ").add({key::kEnter});
  // The low byte is the character: 'a' is 0x61, under scan code 0x1E. For ā the high byte is zero
  // and the low byte is its code page value, 0xC6.
  const std::vector<key::Word> expected = {0x1E61, 0x2C5A, 0x0D3D, 0x00C6, 0x3920, key::kEnter};
  for (const key::Word w : expected) {
    ASSERT_TRUE(keys.key_pending());
    EXPECT_EQ(keys.read_key(), w);
  }
  EXPECT_FALSE(keys.key_pending());
  EXPECT_EQ(keys.read_key(), std::nullopt);
}

}  // namespace
}  // namespace jcalc::screen::testing
