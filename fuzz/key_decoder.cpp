// Feeds arbitrary terminal bytes to the key decoder in arbitrary splits, with
// timeouts in between: it must never crash, never loop, and always end with all
// input consumed once the input has been silent.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "screen/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  jcalc::screen::KeyDecoder decoder;
  // The first byte chooses the split points; the rest are the terminal bytes.
  const unsigned split = data[0] | 1u;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t n = 1 + (pos * split) % 7;
    decoder.feed(bytes.substr(pos, n));
    pos += n;
    while (decoder.next(false)) {
    }
    if ((pos & split & 3u) == 0) {
      while (decoder.next(true)) {
      }
    }
  }
  // After the silence every byte has been turned into keys or dropped; each
  // timed-out call must make progress, so this ends.
  for (std::size_t guard = 0; decoder.has_input(); ++guard) {
    decoder.next(true);
    if (guard > bytes.size() + 1) std::abort();
  }
  return 0;
}
