#pragma once
// The plot as terminal characters: the picture (without its texts) as coloured
// braille symbols, one symbol per cell for 2 x 4 dots, in foreground colours
// only; every text the kit drew laid on top as real
// characters at the nearest cell; the crosshair as line-drawing characters.
// The cells are plain screen cells (character + attribute), so the display can
// hand them to the terminal, and tests can read them.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "plot/graphics_kit.h"
#include "screen/grid.h"

namespace jcalc::plot {

class BrailleCanvas;

inline constexpr int kBrailleDotsAcross = 2;
inline constexpr int kBrailleDotsDown = 4;

// A rectangle of screen cells, row-major, 0-based.
struct SymbolScreen {
  int columns = 0;
  int rows = 0;
  std::vector<screen::Cell> cells;

  SymbolScreen() = default;
  SymbolScreen(int columns_, int rows_, screen::Cell fill)
      : columns(columns_), rows(rows_), cells(static_cast<std::size_t>(columns_ * rows_), fill) {}
  screen::Cell& at(int column, int row) { return cells[static_cast<std::size_t>(row * columns + column)]; }
  const screen::Cell& at(int column, int row) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
  // One row as UTF-8 (character 0 as a blank), trailing blanks removed.
  std::string row_text(int row) const;
  friend bool operator==(const SymbolScreen&, const SymbolScreen&) = default;
};

// Turns a raster of dots (2 x 4 per cell, colour indices) into braille cells.
// A dot is set where the raster differs from the background colour; a cell's
// foreground is the colour of its dots (the commonest one when they differ),
// its background the background colour.
class BrailleRenderer {
 public:
  BrailleRenderer();
  ~BrailleRenderer();
  BrailleRenderer(const BrailleRenderer&) = delete;
  BrailleRenderer& operator=(const BrailleRenderer&) = delete;

  // dots must be 2·columns x 4·rows.
  SymbolScreen render(const IndexedRaster& dots, int columns, int rows, int background);

 private:
  std::unique_ptr<BrailleCanvas> m_canvas;  // the engine's, made with the first picture
};

// The terminal cell that holds a point of the picture given in mode pixels.
struct CellPosition {
  int column = 0;
  int row = 0;
};
CellPosition nearest_cell(double x, double y, const ModeGeometry& geometry, int columns, int rows);

// Lays the texts on as characters, in the order drawn. Each text (without its
// leading and trailing blanks) starts at the cell nearest to the centre of its
// first character. Texts whose places overlap in the picture too overwrite one
// another as in the picture; where only the coarser cells make them meet, the
// later text (the menu, the readouts) keeps its place, and an older one of the
// three packed rows below the grid moves to a free row near its own (a tick
// label under a readout); any other older text is dropped, so a y tick label
// is shown on the row of its grid line or not at all.
void overlay_texts(SymbolScreen& screen, std::span<const DrawnText> texts, const ModeGeometry& geometry,
                   const TextCell& cell);

// Draws the crosshair as line characters (┼ at its centre, ─ and │ along its
// arms, at least one cell each way) in the colour that stands out from the
// background (index XOR 15).
void overlay_crosshair(SymbolScreen& screen, const CrosshairPlacement& cursor, const ModeGeometry& geometry,
                       int background);

// The kit's picture as symbols for a terminal of columns x rows: braille made
// again only when something other than a text was drawn since the last call.
class SymbolPicture {
 public:
  const SymbolScreen& compose(const GraphicsKit& kit, int columns, int rows);

 private:
  BrailleRenderer m_renderer;
  SymbolScreen m_braille;
  SymbolScreen m_composed;
  const GraphicsKit* m_kit = nullptr;
  std::uint64_t m_drawing_version = ~std::uint64_t{0};
};

}  // namespace jcalc::plot
