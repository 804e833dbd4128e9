#pragma once
// libsixel's decoder as the tests' reference for the sixel images jcalc
// writes: the indices of the decoded pixels and the colours of the registers,
// copied out so that nothing is left to free when an assertion stops a test.

#include <sixel.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace jcalc::test_support {

struct DecodedSixel {
  bool ok = false;
  int width = 0;
  int height = 0;                      // the decoder may round it up to a whole band of six rows
  int colours = 0;                     // registers in palette
  std::vector<unsigned char> pixels;   // width * height register numbers
  std::vector<unsigned char> palette;  // 3 bytes (R, G, B) a register

  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  const unsigned char* colour(int reg) const { return palette.data() + 3 * reg; }
};

inline DecodedSixel decode_sixel(std::string image) {
  DecodedSixel d;
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  const SIXELSTATUS status =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(image.data()), static_cast<int>(image.size()),
                       &pixels, &d.width, &d.height, &palette, &d.colours, nullptr);
  d.ok = SIXEL_SUCCEEDED(status) && pixels != nullptr && palette != nullptr;
  if (d.ok) {
    d.pixels.assign(pixels, pixels + static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height));
    d.palette.assign(palette, palette + 3 * static_cast<std::size_t>(d.colours));
  }
  std::free(pixels);
  std::free(palette);
  return d;
}

}  // namespace jcalc::test_support
