/*
 * Forwards both PNG encodings to the picture engine and returns its result, with no checks of its
 * own.
 */
#include "plot/display/palette_png.h"

#include "plot/picture_engine.h"

namespace jcalc::plot {

std::string palette_png(const IndexedRaster& frame) { return picture_engine().palette_png(frame); }

std::string rgb_png(std::span<const std::uint8_t> rgb, int width, int height) {
  return picture_engine().rgb_png(rgb, width, height);
}

}  // namespace jcalc::plot
