#pragma once
// Keystroke recording and replay. A recording is a file in the blocked
// sequential record format (platform/record_file.h) with one 8-byte record per
// keystroke, little-endian: the key word (signed 16-bit), the shift state word
// (16-bit) and the delay (signed 32-bit), the hundredths of a second to wait
// before the key is delivered on replay. The user's thinking time is measured
// for the keys that start actions (ENTER, ESC, the function keys...); every
// other key gets the fixed delay of half a second.
//
// Both work inside kbchr, so every flow that reads keys is recorded and
// replayed alike without knowing it. KeyRecorder wraps the terminal's source:
// kbchr reads through it (it measures the wait) and then reports the key with
// the shift state to it (it writes the record). KeyReplay stands in for the
// terminal and delivers the recorded keys when they are due. attach() installs
// either on a Keyboard; the keyboard's raw read (the end-of-work confirmation)
// still goes to the terminal and is neither recorded nor replayed.
//
// Fatal conditions end the system by throwing platform::SystemExit with a clear
// message: a file that cannot be opened or written, a damaged recording, and
// the end of the recording during replay.
//
// Time comes from a KeyClock so that tests run without waiting. Delays and waits
// are taken modulo one day: a recording made across midnight by a clock that
// restarts at 0 (and old recordings that stored such a delay as a negative
// number) give the true delay, and every wait ends.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/record_file.h"
#include "screen/keyboard.h"
#include "screen/keys.h"

namespace jcalc::screen {

inline constexpr std::int64_t kHundredthsPerDay = 8'640'000;
inline constexpr std::int32_t kFixedKeyDelay = 50;
inline constexpr std::size_t kKeyRecordSize = 8;

struct KeyRecord {
  key::Word key = 0;
  std::uint16_t shift = 0;
  std::int32_t delay = 0;

  friend bool operator==(const KeyRecord&, const KeyRecord&) = default;
};

// The record's 8 bytes and back.
std::array<std::uint8_t, kKeyRecordSize> encode_key_record(const KeyRecord& record);
KeyRecord decode_key_record(std::span<const std::uint8_t, kKeyRecordSize> bytes);

// Whether the user's time before the key is measured (else the delay is 50).
bool is_measured_delay_key(key::Word key);

// A count of hundredths taken modulo one day, in 0 .. kHundredthsPerDay - 1.
std::int32_t day_modulo(std::int64_t hundredths);

// The time source of recording and replay, in hundredths of a second.
class KeyClock {
 public:
  virtual ~KeyClock() = default;
  virtual std::int64_t now() = 0;
  virtual void sleep(std::int64_t hundredths) = 0;
};

// The system's monotonic clock; sleep blocks the thread.
class SteadyKeyClock final : public KeyClock {
 public:
  std::int64_t now() override;
  void sleep(std::int64_t hundredths) override;
};

// Records every key kbchr reads from the wrapped source into the file. Each
// record is written through to the file at once, so a recording survives a
// crash or a closed terminal.
class KeyRecorder final : public KeySource, public Keyboard::Recorder {
 public:
  // Creates the file, or empties an existing one, and writes the format's first
  // byte. Throws SystemExit when the file cannot be opened or written.
  KeyRecorder(std::filesystem::path path, KeySource& keys, KeyClock& clock);
  ~KeyRecorder() override;
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  // kbchr reads through the recorder and reports each key back to it.
  void attach(Keyboard& keyboard);

  std::optional<key::Word> read_key() override;
  bool key_pending() override { return m_keys->key_pending(); }
  // Writes the record of the key just read, with the keyboard's shift state.
  // Throws SystemExit when the write fails.
  void record(key::Word key) override;

  const std::filesystem::path& path() const { return m_path; }

 private:
  void write(std::span<const std::uint8_t> bytes);
  std::filesystem::path m_path;
  KeySource* m_keys;
  KeyClock* m_clock;
  const Keyboard* m_keyboard = nullptr;
  int m_fd = -1;
  std::int32_t m_pending_delay = kFixedKeyDelay;
};

// Whether replay keeps the recorded pace.
enum class ReplayPace { kRecorded, kFast };

// The largest recording replayed: 64 MiB, some eight million keys. A larger
// file, or anything but a regular file (a FIFO, a device), is refused before
// the screen starts, so a replay never waits on an open or exhausts memory.
inline constexpr std::uintmax_t kLargestRecording = 64u * 1024u * 1024u;

// Delivers the keys of a recording in place of the terminal, each when its
// delay has passed since kbchr started waiting for it.
class KeyReplay final : public KeySource {
 public:
  // A recording already read; name is the file's name for the messages. An
  // empty image, the first byte alone, or the first byte and the end mark is
  // a recording without keys. Throws SystemExit when the image does not start
  // with the format's first byte or its first record is not a key's 8 bytes.
  // The records are decoded here; a damaged one after the first is reported
  // when replay reaches it.
  KeyReplay(std::span<const std::uint8_t> bytes, std::string name, KeyClock& clock, ReplayPace pace);

  // Reads the file, creating an empty one when it does not exist. Throws
  // SystemExit when it can be neither read nor created.
  static KeyReplay from_file(const std::filesystem::path& path, KeyClock& clock, ReplayPace pace);

  void attach(Keyboard& keyboard) { keyboard.set_replay(this); }

  // The next recorded key, when it is due. Throws SystemExit at the end of the
  // recording and at a damaged record.
  std::optional<key::Word> read_key() override;
  bool key_pending() override { return false; }

  // The record of the key delivered last, and how many were delivered.
  const KeyRecord& last_record() const { return m_last; }
  int delivered() const { return m_delivered; }

 private:
  std::vector<KeyRecord> m_records;
  // Where the records stop when they stop before the end: the byte offset of
  // the damaged record.
  std::optional<std::size_t> m_damage_offset;
  std::string m_name;
  KeyClock* m_clock;
  ReplayPace m_pace;
  KeyRecord m_last;
  int m_delivered = 0;
};

}  // namespace jcalc::screen
