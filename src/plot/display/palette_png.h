#pragma once
// PNG data of a frame of colour indices, written here: a palette image of the
// 16 PC colours at 4 bits per pixel, deflated at a fast level. Small and quick
// enough to be sent for every key of the plot screen (the kitty display), where
// a general PNG writer of RGB pixels takes several times as long.

#include <cstdint>
#include <span>
#include <string>

#include "plot/graphics_kit.h"

namespace jcalc::plot {

// The frame as a complete PNG file (signature, IHDR, PLTE, IDAT, IEND). Empty
// for an empty frame.
std::string palette_png(const IndexedRaster& frame);

// A true-colour image (rows of R, G, B bytes, top row first) as a complete
// PNG file, every row filtered by its difference from the row above and
// deflated at the fastest level: the exported figures are mostly rows of one
// colour, which this packs nearly as tight as the slow levels. Empty for an
// empty image.
std::string rgb_png(std::span<const std::uint8_t> rgb, int width, int height);

}  // namespace jcalc::plot
