#include <sixel.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "pictures/pictures.h"

namespace jcalc::pictures {

using plot::IndexedRaster;
using plot::kColourCount;
using plot::kPcColours;

namespace {

int append_output(char* data, int size, void* closure) {
  static_cast<std::string*>(closure)->append(data, static_cast<std::size_t>(size));
  return 0;
}

std::array<unsigned char, 3 * kColourCount> pc_palette() {
  std::array<unsigned char, 3 * kColourCount> p{};
  for (std::size_t i = 0; i < kPcColours.size(); ++i) {
    p[3 * i] = kPcColours[i].r;
    p[3 * i + 1] = kPcColours[i].g;
    p[3 * i + 2] = kPcColours[i].b;
  }
  return p;
}

// libsixel starts an image of fewer than six rows with a graphics new line,
// which would show it one band (six rows) too low: the new line that comes
// before any pixel data is taken out.
void drop_leading_newline(std::string& out) {
  std::size_t i = out.find('q');
  if (i == std::string::npos) return;
  ++i;
  while (i < out.size()) {
    const char c = out[i];
    if (c == '"' || c == '#' || c == ';' || (c >= '0' && c <= '9')) {
      ++i;  // raster attributes and colour definitions
    } else {
      if (c == '-') out.erase(i, 1);
      return;
    }
  }
}

// libsixel's dither object set to the PC palette, kept for every frame.
class SixelFrames final : public plot::FrameEncoder {
 public:
  SixelFrames() {
    if (SIXEL_FAILED(sixel_dither_new(&m_dither, kColourCount, nullptr))) {
      m_dither = nullptr;
      return;
    }
    sixel_dither_set_palette(m_dither, m_palette.data());
    sixel_dither_set_pixelformat(m_dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_dither_set_optimize_palette(m_dither, 1);  // keep all 16 entries in their order
  }
  ~SixelFrames() override {
    if (m_dither != nullptr) sixel_dither_unref(m_dither);
  }
  SixelFrames(const SixelFrames&) = delete;
  SixelFrames& operator=(const SixelFrames&) = delete;

  // A frame in the PC colours goes out with the 16 PC colours; one with
  // shades (antialiased) with just the colours it uses, so that a band
  // changed by the crosshair defines no more colours than it has.
  std::string encode(const IndexedRaster& frame) override {
    std::string out;
    if (m_dither == nullptr || frame.width <= 0 || frame.height <= 0) return out;
    std::array<bool, 256> used{};
    for (const std::uint8_t p : frame.pixels) used[p] = true;
    sixel_dither_t* dither = m_dither;
    sixel_dither_t* shades = nullptr;
    if (std::find(used.begin() + kColourCount, used.end(), true) != used.end()) {
      shades = used_colours_dither(frame, used);
      if (shades == nullptr) return {};
      dither = shades;
    } else {
      m_pixels.assign(frame.pixels.begin(), frame.pixels.end());
    }
    sixel_output_t* output = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, append_output, &out, nullptr))) {
      if (shades != nullptr) sixel_dither_unref(shades);
      return {};
    }
    sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_SIZE);
    sixel_output_set_8bit_availability(output, 0);
    const SIXELSTATUS status = sixel_encode(m_pixels.data(), frame.width, frame.height, 8, dither, output);
    sixel_output_unref(output);
    if (shades != nullptr) sixel_dither_unref(shades);
    if (SIXEL_FAILED(status)) return {};
    if (frame.height < 6) drop_leading_newline(out);
    return out;
  }

 private:
  // A dither of the frame colours the frame uses, in the order of their
  // indices, and m_pixels the frame renumbered to it.
  sixel_dither_t* used_colours_dither(const IndexedRaster& frame, const std::array<bool, 256>& used) {
    std::array<unsigned char, 256> slot{};
    std::array<unsigned char, 3 * plot::kFrameColourCount> palette{};
    int n = 0;
    for (int i = 0; i < plot::kFrameColourCount; ++i) {
      if (!used[static_cast<std::size_t>(i)]) continue;
      const plot::Rgb c = plot::kFramePalette[static_cast<std::size_t>(i)];
      palette[static_cast<std::size_t>(3 * n)] = c.r;
      palette[static_cast<std::size_t>(3 * n + 1)] = c.g;
      palette[static_cast<std::size_t>(3 * n + 2)] = c.b;
      slot[static_cast<std::size_t>(i)] = static_cast<unsigned char>(n++);
    }
    m_pixels.resize(frame.pixels.size());
    std::transform(frame.pixels.begin(), frame.pixels.end(), m_pixels.begin(),
                   [&slot](std::uint8_t p) { return slot[p]; });
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_dither_new(&dither, n, nullptr))) return nullptr;
    sixel_dither_set_palette(dither, palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_dither_set_optimize_palette(dither, 1);
    return dither;
  }

  sixel_dither_t* m_dither = nullptr;
  std::array<unsigned char, 3 * kColourCount> m_palette = pc_palette();
  std::vector<unsigned char> m_pixels;  // libsixel takes its pixels as writable
};

}  // namespace

std::unique_ptr<plot::FrameEncoder> make_sixel_encoder() { return std::make_unique<SixelFrames>(); }

}  // namespace jcalc::pictures
