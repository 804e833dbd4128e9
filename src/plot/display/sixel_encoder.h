#pragma once
// Sixel output of a frame of colour indices: the fixed 16-colour PC palette and
// the frame's own indices (no quantising, no dithering), so the picture the
// terminal shows has exactly the kit's colours. The encoding is libsixel's;
// where the picture goes on the screen is the display's.

#include <memory>
#include <string>
#include <vector>

#include "plot/graphics_kit.h"

namespace jcalc::plot {

class SixelEncoder {
 public:
  SixelEncoder();
  ~SixelEncoder();
  SixelEncoder(const SixelEncoder&) = delete;
  SixelEncoder& operator=(const SixelEncoder&) = delete;

  // The frame as one sixel image (DCS ... ST, 7-bit controls). Empty when the
  // frame is empty or libsixel fails.
  std::string encode(const IndexedRaster& frame);

 private:
  struct Handles;
  std::unique_ptr<Handles> m_handles;
};

}  // namespace jcalc::plot
