#pragma once
// The PNG pictures the plot writers make, read back pixel by pixel: a pixel's
// ARGB value in a cairo image surface's data, and whether it has the light
// red the curves are drawn in.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace jcalc::cli::testing {

// The pixel at (x, y) of cairo image data with the given stride.
inline std::uint32_t argb_at(const unsigned char* data, int stride, int x, int y) {
  std::uint32_t v = 0;
  std::memcpy(&v, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
  return v;
}

inline bool reddish(std::uint32_t argb) {
  const int r = (argb >> 16) & 0xFF;
  const int g = (argb >> 8) & 0xFF;
  const int b = argb & 0xFF;
  return r > 180 && g < 150 && b < 150 && r - g > 60;
}

}  // namespace jcalc::cli::testing
