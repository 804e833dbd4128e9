#pragma once
// The pieces of the picture module, each on its library: the rasteriser and
// the PDF pages on cairo (cairo_engine.cpp), the PNG files on zlib
// (png_file.cpp) and braille cells, dot for dot, in braille_cells.cpp. Only
// the engine's entry point is seen from outside the module.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "plot/picture_engine.h"

namespace jcalc::pictures {

// A 4-bit palette PNG of the frame, in the PC colours.
std::string palette_png(const plot::IndexedRaster& frame);
// An 8-bit RGB PNG of width x height pixels (rows of 3 bytes a pixel).
std::string rgb_png(std::span<const std::uint8_t> rgb, int width, int height);

std::unique_ptr<plot::BrailleCanvas> make_braille_canvas();

}  // namespace jcalc::pictures
