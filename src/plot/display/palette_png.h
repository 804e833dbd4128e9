#pragma once
// PNG data of a frame of colour indices, written here: a palette image of the
// 16 PC colours at 4 bits per pixel, deflated at a fast level. Small and quick
// enough to be sent for every key of the plot screen (the kitty display), where
// a general PNG writer of RGB pixels takes several times as long.

#include <string>

#include "plot/graphics_kit.h"

namespace jcalc::plot {

// The frame as a complete PNG file (signature, IHDR, PLTE, IDAT, IEND). Empty
// for an empty frame.
std::string palette_png(const IndexedRaster& frame);

}  // namespace jcalc::plot
