// Feeds arbitrary recordings to keystroke replay, at the recorded pace on a
// clock that only moves when replay sleeps. Whatever the file holds, replay
// delivers at most one key per 8-byte record, each key exactly as its record
// says, waits at most a day before any key, and then ends with the system's
// exit (the end of the recording or the damaged record) instead of a crash
// or a hang. A first byte that is not the format's is refused at once, and so
// may be a file whose first record is not a key's.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "platform/system_exit.h"
#include "screen/key_recording.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

class StepClock final : public jcalc::screen::KeyClock {
 public:
  std::int64_t now() override { return m_now; }
  void sleep(std::int64_t hundredths) override {
    require(hundredths > 0);
    m_now += hundredths;
  }

 private:
  std::int64_t m_now = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  StepClock clock;
  std::optional<jcalc::screen::KeyReplay> replay;
  try {
    replay.emplace(bytes, "fuzz.key", clock, jcalc::screen::ReplayPace::kRecorded);
  } catch (const jcalc::platform::SystemExit& e) {
    require(size > 0);
    require(e.status != 0 && !e.message.empty());
    return 0;
  }
  require(size == 0 || data[0] == jcalc::platform::kRecordFileMagic);
  const std::size_t most = size / jcalc::screen::kKeyRecordSize;
  std::int64_t before = clock.now();
  for (std::size_t delivered = 0;; ++delivered) {
    try {
      const std::optional<jcalc::screen::key::Word> key = replay->read_key();
      require(delivered < most);
      require(key.has_value() && *key == replay->last_record().key);
      require(replay->delivered() == static_cast<int>(delivered + 1));
      require(clock.now() - before < jcalc::screen::kHundredthsPerDay);
      before = clock.now();
    } catch (const jcalc::platform::SystemExit& e) {
      require(e.status != 0 && !e.message.empty());
      require(replay->delivered() == static_cast<int>(delivered));
      return 0;
    }
  }
}
