/*
 * Writes each key the keyboard reads to a file with the wait before it, and later feeds the same
 * keys back at that pace or without waiting. On the recording side a read sets a pending delay,
 * and the record call that follows stores it with the key and writes it out, so the two calls must
 * alternate. On the replay side the whole file is decoded at construction, and reads then walk the
 * decoded list, so damage found early is held back until the walk reaches it. Both sides reduce
 * delays modulo one day, and failures are thrown as SystemExit.
 */
#include "screen/key_recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/system_exit.h"

namespace jcalc::screen {
namespace {

// The keys whose delay is the user's own time before pressing them: the keys
// that start or end actions. A recording replays them at the pace they were
// typed; everything else is typed at the fixed pace.
constexpr std::array<key::Word, 19> kMeasuredDelayKeys = {
    key::kEsc,     key::kAltQ, key::kEnter,     key::f(1), key::f(2), key::f(3),  key::f(4),
    key::f(5),     key::f(6),  key::f(7),       key::f(8), key::f(9), key::f(10), key::kDel,
    key::alt_f(9), key::kAlt0, key::kAltEquals, 0x8400,    0xA400,
};
// The indices are part of the check: inserting or removing a key ahead of these entries shifts
// them and stops the build.
static_assert(kMeasuredDelayKeys[0] == 0x011B && kMeasuredDelayKeys[14] == 0x7000 &&
              kMeasuredDelayKeys[16] == 0x8300);

platform::SystemExit fatal(std::string message) { return platform::SystemExit{1, std::move(message)}; }

std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

// The three fields fill the 8 bytes exactly (2 + 2 + 4), which the copy into the fixed array
// relies on. ENTER (1C0Dh) with shift state 0 and delay 50 becomes 0D 1C 00 00 32 00 00 00.
std::array<std::uint8_t, kKeyRecordSize> encode_key_record(const KeyRecord& record) {
  platform::ByteWriter w;
  w.u16(record.key);
  w.u16(record.shift);
  w.i32(record.delay);
  std::array<std::uint8_t, kKeyRecordSize> out{};
  std::copy(w.data().begin(), w.data().end(), out.begin());
  return out;
}

// Reads must follow the order of the writes in encode_key_record, since nothing in the bytes marks
// a field.
KeyRecord decode_key_record(std::span<const std::uint8_t, kKeyRecordSize> bytes) {
  platform::ByteReader r(bytes);
  KeyRecord record;
  record.key = r.u16();
  record.shift = r.u16();
  record.delay = r.i32();
  return record;
}

bool is_measured_delay_key(key::Word key) {
  return std::find(kMeasuredDelayKeys.begin(), kMeasuredDelayKeys.end(), key) != kMeasuredDelayKeys.end();
}

std::int32_t day_modulo(std::int64_t hundredths) {
  const std::int64_t r = hundredths % kHundredthsPerDay;
  // The remainder of a negative number is negative or zero in C++, so one day is added: -100 gives
  // 8 639 900. The result is below 8 640 000 and fits 32 bits.
  return static_cast<std::int32_t>(r < 0 ? r + kHundredthsPerDay : r);
}

// The cast drops the fraction: 1239 ms counts as 123. Only differences between two readings mean
// anything, as the clock's starting point is arbitrary.
std::int64_t SteadyKeyClock::now() {
  using Hundredths = std::chrono::duration<std::int64_t, std::centi>;
  return std::chrono::duration_cast<Hundredths>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyKeyClock::sleep(std::int64_t hundredths) {
  if (hundredths > 0) std::this_thread::sleep_for(std::chrono::milliseconds(hundredths * 10));
}

// --- recording --------------------------------------------------------------

KeyRecorder::KeyRecorder(std::filesystem::path path, KeySource& keys, KeyClock& clock)
    : m_path(std::move(path)), m_keys(&keys), m_clock(&clock) {
  // A recording always starts a fresh file: writing from its beginning replaces
  // whatever an earlier run left there.
  m_fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (m_fd < 0) {
    throw fatal("Keystroke recording: cannot open the file " + quoted(m_path) + ": " + std::strerror(errno));
  }
  const std::uint8_t magic = platform::kRecordFileMagic;
  write(std::span<const std::uint8_t>(&magic, 1));
}

KeyRecorder::~KeyRecorder() {
  if (m_fd >= 0) ::close(m_fd);
}

// Both hooks are needed: read_key() measures the delay and record() writes it. Without the first,
// each record would carry the fixed delay; without the second, nothing would be recorded.
void KeyRecorder::attach(Keyboard& keyboard) {
  m_keyboard = &keyboard;
  keyboard.set_replay(this);
  keyboard.set_recorder(this);
}

std::optional<key::Word> KeyRecorder::read_key() {
  const std::int64_t t0 = m_clock->now();
  const std::optional<key::Word> key = m_keys->read_key();
  // No key leaves the pending delay as it was, and the next call starts its measurement afresh.
  if (!key) return key;
  // A clock that went from 8 639 950 back to 50 gives a difference of -8 639 900, which day_modulo
  // turns into the true 100.
  m_pending_delay = is_measured_delay_key(*key) ? day_modulo(m_clock->now() - t0) : kFixedKeyDelay;
  return key;
}

void KeyRecorder::record(key::Word key) {
  const KeyRecord record{key, m_keyboard != nullptr ? m_keyboard->shift_state() : std::uint16_t{0},
                         m_pending_delay};
  // A measured delay belongs to one key only; a further record() without a read between gets the
  // fixed delay.
  m_pending_delay = kFixedKeyDelay;
  // The record is framed in memory first, so that it normally reaches the file in a single write.
  std::vector<std::uint8_t> bytes;
  platform::append_record(bytes, encode_key_record(record));
  write(bytes);
}

// Loops because the system may accept only part of the bytes. An interrupted call is repeated; a
// result of 0 counts as failure, since retrying it could loop forever.
void KeyRecorder::write(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      throw fatal("Keystroke recording: cannot write to the file " + quoted(m_path) + ": " +
                  (n < 0 ? std::strerror(errno) : "nothing was written"));
    }
    done += static_cast<std::size_t>(n);
  }
}

// --- replay -----------------------------------------------------------------

KeyReplay::KeyReplay(std::span<const std::uint8_t> bytes, std::string name, KeyClock& clock, ReplayPace pace)
    : m_name(std::move(name)), m_clock(&clock), m_pace(pace) {
  if (bytes.empty()) return;  // a file created empty holds no keys
  platform::RecordReader reader(bytes);
  if (!reader.header_ok()) {
    char first[8];
    std::snprintf(first, sizeof first, "%02Xh", bytes[0]);
    throw fatal("Keystroke replay: the file '" + m_name +
                "' is not a keystroke recording (its first byte is " + first + ", not 4Bh)");
  }
  for (;;) {
    std::array<std::uint8_t, kKeyRecordSize> image{};
    const platform::RecordStatus status = reader.read(image);
    if (status == platform::RecordStatus::kEnd) break;
    if (status == platform::RecordStatus::kBadFormat) {
      // The keys decoded so far are kept, and read_key() reports this offset once they have been
      // delivered.
      m_damage_offset = reader.offset();
      break;
    }
    m_records.push_back(decode_key_record(image));
  }
  // A recording's first record is a key. Any other file that starts with 4Bh
  // (an expression file, whose one record is 49 760 bytes) is refused here,
  // before the screen starts; a damaged record further on ends the replay
  // when it is reached.
  if (m_records.empty() && m_damage_offset) {
    // A second reader starts over from the first byte, this time taking a record of another
    // length, so that the message can give its size.
    platform::RecordReader first(bytes);
    std::vector<std::uint8_t> record;
    const std::string what = first.read_any(record) == platform::RecordStatus::kOk
                                 ? "its first record is " + std::to_string(record.size()) +
                                       " bytes, not a key's " + std::to_string(kKeyRecordSize)
                                 : "its first record is damaged";
    throw fatal("Keystroke replay: the file '" + m_name + "' is not a keystroke recording (" + what + ")");
  }
}

KeyReplay KeyReplay::from_file(const std::filesystem::path& path, KeyClock& clock, ReplayPace pace) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && !ec) {
    // A missing recording is created, as for recording; it replays no key.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Another process may create the file between the check and the open; O_EXCL then yields
    // EEXIST, which is fine because the file is there to be read.
    if (fd < 0 && errno != EEXIST) {
      throw fatal("Keystroke replay: cannot create the file " + quoted(path) + ": " + std::strerror(errno));
    }
    if (fd >= 0) ::close(fd);
  }
  platform::FileError error;
  const std::optional<std::vector<std::uint8_t>> bytes =
      platform::read_regular_file(path, kLargestRecording, &error);
  if (!bytes) {
    throw fatal("Keystroke replay: cannot read the file " + quoted(path) + ": " + error.reason);
  }
  return KeyReplay(*bytes, path.string(), clock, pace);
}

std::optional<key::Word> KeyReplay::read_key() {
  const std::int64_t t0 = m_clock->now();
  // Tested before any waiting, so the end of the recording is reported at once, even for a
  // recording without keys.
  if (static_cast<std::size_t>(m_delivered) >= m_records.size()) {
    const std::string count = std::to_string(m_delivered);
    if (m_damage_offset) {
      throw fatal("Keystroke replay: the recording '" + m_name + "' is damaged at byte " +
                  std::to_string(*m_damage_offset) + ", after " + count + " keystrokes");
    }
    throw fatal("Keystroke replay: end of the recording '" + m_name + "' after " + count + " keystrokes");
  }
  const KeyRecord& record = m_records[static_cast<std::size_t>(m_delivered)];
  if (m_pace == ReplayPace::kRecorded) {
    // Due when the delay has passed since kbchr began to wait. A clock that
    // restarted at midnight meanwhile is read modulo one day.
    const std::int64_t due = day_modulo(record.delay);
    // The clock is read again after each sleep, so one that returns early only causes another,
    // shorter sleep. With due = 100, a start at 8 639 950 and a clock now at 20, elapsed is -8 639
    // 930 + 8 640 000 = 70, and 30 remain.
    for (;;) {
      std::int64_t elapsed = m_clock->now() - t0;
      if (elapsed < 0) elapsed += kHundredthsPerDay;
      if (elapsed >= due) break;
      m_clock->sleep(due - elapsed);
    }
  }
  // Updated only once the wait is over, so last_record() and delivered() never run ahead of the
  // key returned.
  m_last = record;
  ++m_delivered;
  return record.key;
}

}  // namespace jcalc::screen
