#pragma once
// The plot screen on the real terminal, by the means chosen at start-up:
// - sixel: the frame without antialiasing, in the 16 PC colours, at the
//   largest whole scale up to the kit's default that the window and the
//   terminal's sixel limit hold (smaller still when even scale 1 does not
//   fit), written at the top-left corner above the last row; afterwards, when
//   the terminal reports its cell size in pixels, only the parts that changed
//   (a crosshair step, a readout) are sent, each at its cell;
// - kitty: the same frame as PNG data, shown in place of the previous one and
//   deleted on leaving;
// - symbols: braille cells with the texts as characters (symbol_screen.h).
// Entering holds the text screen (nothing is drawn over the picture);
// leaving clears the terminal and draws the text screen again as it was. The
// display keeps the plots' graphics kit for the session, prepared in the
// background from the moment the display is made (kit_reserve.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plot/display/plot_display.h"
#include "plot/display/sixel_encoder.h"
#include "plot/display/symbol_screen.h"
#include "plot/display/terminal_probe.h"
#include "plot/kit_reserve.h"
#include "screen/ncurses_terminal.h"

namespace jcalc::plot {

// The size of the image for a picture of the mode's geometry in a room of
// pixels (nullopt: the room is not known, the default scale is used).
struct ImagePlan {
  int width = 0;
  int height = 0;
  int scale = 0;  // the whole scale, or 0 when the image is smaller than scale 1
};
ImagePlan plan_image(const ModeGeometry& geometry, const std::optional<PixelSize>& room,
                     int preferred_scale = kDefaultScale);

// The room for an image: the window's pixels less its last row (an image that
// reached the last row could scroll the screen), within the sixel limit when
// there is one. nullopt when neither is known.
std::optional<PixelSize> image_room(const std::optional<PixelSize>& window, int lines,
                                    const std::optional<PixelSize>& limit);

// A part of an image, in its pixels.
struct ImageRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

// The parts of `after` that differ from `before` (two images of one size), as
// rectangles that start on the corner of a character cell (cell_width x
// cell_height pixels), so that each can be sent as an image of its own at a
// cursor position, and whose heights are whole sixel bands of six rows (or
// reach the bottom of the image), so that no band paints below its part.
// Rows of changes less than a cell apart share one rectangle.
std::vector<ImageRect> changed_parts(const IndexedRaster& before, const IndexedRaster& after, int cell_width,
                                     int cell_height);

// The rectangle of an image as an image of its own.
IndexedRaster image_part(const IndexedRaster& image, const ImageRect& part);

// The largest sixel image xterm shows unless told otherwise.
inline constexpr PixelSize kDefaultSixelLimit{1000, 1000};

class TerminalPlotDisplay final : public PlotDisplay {
 public:
  TerminalPlotDisplay(screen::NcursesTerminal& terminal, DisplaySetup setup);

  void enter() override;
  void present(GraphicsKit& kit) override;
  void leave() override;
  DisplayMeans means() const override { return m_setup.means; }
  int text_rows() const override;
  GraphicsKit* kept_kit() override { return &m_reserve.kit(); }
  void show_text_lines(std::span<const std::string> lines, int foreground, int background) override;

 private:
  bool picture_lost() const override;
  const IndexedRaster& image_of(GraphicsKit& kit, const ImagePlan& plan);

  screen::NcursesTerminal& m_terminal;
  DisplaySetup m_setup;
  bool m_active = false;
  bool m_cleared = false;
  std::uint64_t m_redraws = 0;
  int m_image_width = 0;
  int m_image_height = 0;
  IndexedRaster m_sent;  // the sixel image the terminal shows now, for sending only what changed
  SixelEncoder m_sixel;
  SymbolPicture m_symbols;
  IndexedRaster m_small;  // the image when it is smaller than scale 1
  KitReserve m_reserve;   // the plots' kit, prepared from the start of the session
};

}  // namespace jcalc::plot
