#pragma once
// The picture engine: every piece of work that needs the picture libraries
// (rasterising a drawing, its PNG and PDF files, braille frames, the printed
// page) behind one interface. The libraries and the engine that uses them
// live in a separately loaded module, so that the command-line
// forms and the workbench's text screens start without loading them: the
// module is loaded the first time a picture is made (or by the kit reserve,
// in the background, after the workbench's first screen).
//
// The drawing records below are what the graphics kit keeps of a drawing and
// hands to the engine; they and the small helpers are header-only, so that
// the module and the program agree on them without calling each other.

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/display/symbol_screen.h"
#include "plot/graphics_kit.h"

namespace jcalc::plot {

// The one font of every picture.
inline constexpr const char* kPictureFontFamily = "DejaVu Sans Mono";

// Coordinates handed to the rasteriser stay within this many mode pixels of
// the picture: its fixed-point coordinates overflow far beyond it, and a
// curve that leaves the window by that much is off the picture anyway.
inline constexpr double kSafeMargin = 4096;

constexpr int colour_index(int colour) { return ((colour % kColourCount) + kColourCount) % kColourCount; }

struct Point {
  double x = 0;
  double y = 0;
};

// Part of a stroked path, in mode pixels.
struct PathPiece {
  enum class Kind { kMove, kLine, kCurve };
  Kind kind = Kind::kLine;
  Point p[3];  // kMove/kLine use p[0]; kCurve: two control points and the end
};

// A character cell's text, already in UTF-8 per character.
struct TextCommand {
  std::vector<std::string> characters;  // one UTF-8 string per cell ("" = blank)
  double left = 0;
  double bottom = 0;
  int foreground = 15;
  int background = 0;
};

// One recorded drawing operation, in mode pixels.
struct Command {
  enum class Kind { kClear, kStroke, kText };
  Kind kind = Kind::kClear;
  int colour = 0;
  int width = 1;  // stroke width at scale 1
  std::vector<PathPiece> path;
  TextCommand text;
};

// The extents of the mono font at an em of 1.
struct FontMetrics {
  double ascent = 0.93;
  double descent = 0.24;
  double advance = 0.6;
};

// How one rendering maps the mode's pixels onto its target.
struct RenderTarget {
  double sx = 1;  // target pixels per mode pixel
  double sy = 1;
  Antialias antialias = Antialias::kOff;
  GraphicsKit::Texts texts = GraphicsKit::Texts::kDrawn;
  GraphicsKit::Strokes strokes = GraphicsKit::Strokes::kScaled;
  std::optional<int> text_ink;  // every text's foreground in this colour, when given
  std::array<Rgb, kColourCount> stroke_colours = kPcColours;
  // Antialiased, yet odd-width strokes centred on pixels and text cells on
  // whole pixels, as without antialiasing: the screen's grid stays sharp.
  bool snap = false;
};

// The glyphs' scale: the smaller of the two, so that a picture stretched more
// one way than the other keeps the characters' shape.
inline double glyph_scale(const RenderTarget& t) { return std::min(t.sx, t.sy); }

inline double clamp_coordinate(double v, double size) {
  return std::clamp(v, -kSafeMargin, size + kSafeMargin);
}

// Where a text stands on the target: its cell's width and height, the top-left
// corner of its first cell, and its number of characters.
struct TextPlace {
  double cw = 0;
  double ch = 0;
  double left = 0;
  double top = 0;
  double n = 0;
};

inline TextPlace text_place(const TextCommand& text, const TextCell& cell, const RenderTarget& t) {
  const double ch = cell.height * t.sy;
  return {cell.width * t.sx, ch, text.left * t.sx, text.bottom * t.sy - ch,
          static_cast<double>(text.characters.size())};
}

// The page a printed picture goes on: its size in points, and where the
// picture's top-left corner stands and how large one of its pixels is.
struct PagePlacement {
  double page_width = 0;
  double page_height = 0;
  double left = 0;
  double top = 0;
  double pixel_width = 1;
  double pixel_height = 1;
};

// A raster drawn on command by command, that gives back the colour indices
// of any part of it: the 16 PC colours without antialiasing, the frame
// colours (kFramePalette) with it.
class PictureCanvas {
 public:
  virtual ~PictureCanvas() = default;
  // Sets the font for cells of cell_w x cell_h pixels.
  virtual void prepare_font(const FontMetrics& metrics, double cell_w, double cell_h) = 0;
  // Draws one command; box receives its bounding box in canvas pixels.
  virtual void draw(const Command& command, const RenderTarget& target, const FontMetrics& metrics,
                    const TextCell& cell, double box[4]) = 0;
  // The colour indices of [x0, x1) x [y0, y1) into raster (of the canvas's size).
  virtual void take_indices(IndexedRaster& raster, int x0, int y0, int x1, int y1) = 0;
};

// Turns a raster of braille dots into coloured braille cells.
class BrailleCanvas {
 public:
  virtual ~BrailleCanvas() = default;
  // dots is columns * 2 by rows * 4 and not empty; cells start as `out`.
  virtual void render(const IndexedRaster& dots, int columns, int rows, int background,
                      SymbolScreen& out) = 0;
};

class PictureEngine {
 public:
  virtual ~PictureEngine() = default;
  virtual FontMetrics font_metrics() = 0;
  // A canvas of width x height pixels; nullptr when it cannot be made.
  virtual std::unique_ptr<PictureCanvas> canvas(int width, int height, Antialias antialias) = 0;
  // The commands drawn on out (whose width and height are set) as indices:
  // PC colours, or frame colours when the target is antialiased.
  virtual void render(std::span<const Command> commands, const RenderTarget& target,
                      const FontMetrics& metrics, const TextCell& cell, IndexedRaster& out) = 0;
  // PNG file bytes of the commands drawn at width x height; empty on failure.
  virtual std::string png(std::span<const Command> commands, const RenderTarget& target,
                          const FontMetrics& metrics, const TextCell& cell, int width, int height) = 0;
  // PDF document bytes of one page of width x height points; empty on failure.
  virtual std::string pdf(std::span<const Command> commands, const RenderTarget& target,
                          const FontMetrics& metrics, const TextCell& cell, double width, double height) = 0;
  // A PDF page showing the raster, each index by the palette, every pixel a
  // sharp square; empty on failure.
  virtual std::string page_pdf(const IndexedRaster& raster, const std::array<Rgb, kColourCount>& palette,
                               const PagePlacement& placement) = 0;
  virtual std::string palette_png(const IndexedRaster& frame) = 0;
  virtual std::string rgb_png(std::span<const std::uint8_t> rgb, int width, int height) = 0;
  virtual std::unique_ptr<BrailleCanvas> braille_canvas() = 0;
};

// The engine of this process, loaded on the first call (from any thread).
// When the module cannot be found or loaded, an engine that makes nothing:
// every picture comes out empty and every file fails, and
// picture_engine_problem() says why.
PictureEngine& picture_engine();
// Empty while the engine works; else the reason it could not be loaded.
std::string picture_engine_problem();

// The file name of the module.
inline constexpr std::string_view kPictureModuleName = "jcalc-pictures.so";

}  // namespace jcalc::plot

// The module's one entry point: the engine it holds, made on the first call.
// A program that has the engine linked in (the tests) defines it itself, and
// then no module is loaded.
extern "C" jcalc::plot::PictureEngine* jcalc_picture_engine_entry();
