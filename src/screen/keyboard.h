#pragma once
// The keyboard read of the system, kbchr: one key word and the shift state word,
// whose bit 7 is the insert state (INS toggles it; editors clear it). Keys come
// from an interchangeable KeySource: the terminal, a replayed recording, or a
// scripted list in tests. The screen is flushed to the terminal before every wait.

#include <cstdint>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "screen/terminal.h"

namespace jcalc::screen {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for the next key word; nullopt when the source has no more keys.
  virtual std::optional<key::Word> read_key() = 0;
  // True when a key is already waiting (lets a redraw drain queued keys first).
  virtual bool key_pending() { return false; }
};

// The key source ran dry (a scripted test ran out of keys). A test that sees it
// scripted too few keys; the program never sees it from the terminal.
struct InputEnded : std::exception {
  const char* what() const noexcept override { return "key input ended"; }
};

// A fixed list of key words, for tests.
class ScriptedKeySource final : public KeySource {
 public:
  ScriptedKeySource() = default;
  explicit ScriptedKeySource(std::vector<key::Word> keys) : m_keys(std::move(keys)) {}
  // Appends key words.
  ScriptedKeySource& add(std::initializer_list<key::Word> keys);
  // Appends one key word per character of UTF-8 text (converted to the code page).
  ScriptedKeySource& type(std::string_view utf8_text);
  std::optional<key::Word> read_key() override;
  bool key_pending() override { return m_next < m_keys.size(); }
  std::size_t remaining() const { return m_keys.size() - m_next; }

 private:
  std::vector<key::Word> m_keys;
  std::size_t m_next = 0;
};

struct KeyEvent {
  key::Word key = 0;
  std::uint16_t shift = 0;
};

class Keyboard {
 public:
  Keyboard(KeySource& source, Screen& screen) : m_source(&source), m_screen(&screen) {}

  // One keystroke. INS toggles the insert bit before the state is returned.
  // Throws InputEnded when the source has no more keys.
  KeyEvent kbchr();
  // A keystroke read straight from the terminal source: never recorded or
  // replayed (the end-of-work confirmation uses it).
  key::Word raw_read();

  std::uint16_t shift_state() const { return m_shift; }
  bool insert_on() const { return (m_shift & key::kInsertBit) != 0; }
  void clear_insert() { m_shift = static_cast<std::uint16_t>(m_shift & ~key::kInsertBit); }

  KeySource& source() { return *m_source; }
  Screen& screen() { return *m_screen; }

  // Keystroke replay reads from another source; recording sees every key read.
  void set_replay(KeySource* replay) { m_replay = replay; }
  class Recorder {
   public:
    virtual ~Recorder() = default;
    virtual void record(key::Word key) = 0;
  };
  void set_recorder(Recorder* recorder) { m_recorder = recorder; }

 private:
  KeySource* m_source;
  Screen* m_screen;
  KeySource* m_replay = nullptr;
  Recorder* m_recorder = nullptr;
  std::uint16_t m_shift = 0;
};

}  // namespace jcalc::screen
