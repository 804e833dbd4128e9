#pragma once
// Sixel output of a frame of colour indices, encoded here: the frame's own
// colours as the terminal's colour registers (no quantising, no dithering), so
// the picture the terminal shows has exactly the kit's colours. A frame in the
// 16 PC colours defines all 16 registers in their order; one with shades
// (antialiased) defines only the colours it uses, numbered in the order of
// their indices, so that a band changed by the crosshair defines no more
// colours than it has. Where the picture goes on the screen is the display's.
//
// The image is DCS q, the raster attributes (square pixels, width, height),
// the colour definitions in percent, then bands of six rows: per colour
// present in the band its register and one sixel character per column of its
// span, repeats written as runs where that is shorter, "$" between the colours
// of a band, "-" between bands, and ST; 7-bit controls only.
//
// Each band is read once: every row as runs of equal pixels, which set their
// bit in the colour's columns and widen its span. The buffers stay with the
// encoder from frame to frame.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/graphics_kit.h"

namespace jcalc::plot {

class SixelEncoder {
 public:
  // The frame as one sixel image (DCS ... ST). Empty when the frame is empty
  // or has fewer pixels than its size says. Indices beyond the frame palette
  // are shown black.
  std::string encode(const IndexedRaster& frame);

 private:
  static constexpr std::size_t kIndices = 256;

  // Where a colour's register number goes in m_data: the register is known
  // only once the whole frame has been read.
  struct Selection {
    std::size_t offset;
    std::uint8_t index;
  };

  void collect_band(const IndexedRaster& frame, int top);
  void emit_band(bool last_band);
  char* room(std::size_t bytes);

  std::size_t m_width = 0;
  // Per index, a row of the band's sixel bits (bit 0 the band's top row),
  // m_width bytes; all zero between bands.
  std::vector<std::uint8_t> m_bits;
  std::array<std::size_t, kIndices> m_first{};  // the colour's span in the band
  std::array<std::size_t, kIndices> m_last{};
  std::array<bool, kIndices> m_in_band{};
  std::vector<std::uint8_t> m_band_colours;  // the colours present in the band
  std::array<bool, kIndices> m_used{};       // the colours present in the frame
  std::string m_data;                        // the bands, without register numbers
  std::size_t m_length = 0;                  // of m_data's bytes in use
  std::vector<Selection> m_selections;
};

}  // namespace jcalc::plot
