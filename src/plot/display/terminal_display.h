#pragma once
// The plot screen on the real terminal, by the means chosen at start-up:
// - sixel: the frame without antialiasing, in the 16 PC colours, drawn as
//   large as the text area (less its last row) and the terminal's sixel limit
//   hold, at any scale, written at the top-left corner; afterwards, when the
//   terminal's cell size in pixels is known exactly, only the parts that
//   changed (a crosshair step, a readout) are sent, each at its cell;
// - when that size would make the picture's characters smaller than 9
//   pixels, the symbols display below instead;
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
// pixels: as large as the room holds at any scale, the proportions kept; the
// kit draws it again from its vectors at that size. Without a known room, the
// default scale.
struct ImagePlan {
  int width = 0;
  int height = 0;
  double scale = 0;        // image pixels per mode pixel
  double text_height = 0;  // the height of the picture's character cells, image pixels
};
ImagePlan plan_image(const ModeGeometry& geometry, const std::optional<PixelSize>& room,
                     int default_scale = kDefaultScale);

// Below this height of its characters a picture's digits and letters are no
// longer told apart for certain; the terminal's own characters then serve
// (the symbols display).
inline constexpr double kLegibleTextHeight = 9.0;
bool legible(const ImagePlan& plan);

// The terminal's text area in pixels from the size it reports: xterm counts
// its border (2 pixels on each side) in it, so a size that is not a whole
// number of cells by the same even number of pixels both ways loses that
// border. nullopt stays nullopt.
std::optional<PixelSize> text_area(const std::optional<PixelSize>& reported, int columns, int lines);

// The room for an image: the text area less its last row (an image that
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
  // The plan for the picture in the terminal as it is now (sixel and kitty).
  ImagePlan current_plan(const GraphicsKit& kit) const;
  // Whether the picture is shown as symbols: by choice, or because an image
  // would make its texts too small to read.
  bool showing_symbols(const GraphicsKit& kit) const;
  void present_symbols(GraphicsKit& kit);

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
  IndexedRaster m_small;              // the image at a scale that is not a whole number
  KitReserve m_reserve;               // the plots' kit, prepared from the start of the session
  GraphicsKit* m_last_kit = nullptr;  // the kit of the picture shown, for a redraw after a resize
};

}  // namespace jcalc::plot
