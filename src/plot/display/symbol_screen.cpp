#include "plot/display/symbol_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "plot/picture_engine.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

// The text rows of the layout below the grid box.
constexpr double kPackedRows = 3;

}  // namespace

std::string SymbolScreen::row_text(int row) const {
  std::string out;
  for (int c = 0; c < columns; ++c) {
    const char32_t ch = at(c, row).ch;
    text::append_utf8(out, ch == 0 ? U' ' : ch);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

BrailleRenderer::BrailleRenderer() = default;
BrailleRenderer::~BrailleRenderer() = default;

SymbolScreen BrailleRenderer::render(const IndexedRaster& dots, int columns, int rows, int background) {
  background &= 15;
  const screen::Cell blank{U' ', screen::make_attr(background ^ 15, background)};
  SymbolScreen out(std::max(columns, 0), std::max(rows, 0), blank);
  if (columns <= 0 || rows <= 0 || dots.width != columns * kBrailleDotsAcross ||
      dots.height != rows * kBrailleDotsDown) {
    return out;
  }
  if (m_canvas == nullptr) m_canvas = picture_engine().braille_canvas();
  if (m_canvas != nullptr) m_canvas->render(dots, columns, rows, background, out);
  return out;
}

CellPosition nearest_cell(double x, double y, const ModeGeometry& geometry, int columns, int rows) {
  const double cw = static_cast<double>(geometry.width) / columns;
  const double ch = static_cast<double>(geometry.height) / rows;
  const auto clamp_cell = [](double v, int n) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(std::floor(v), 0.0, static_cast<double>(n - 1)));
  };
  return {clamp_cell(x / cw, columns), clamp_cell(y / ch, rows)};
}

namespace {

struct PlacedText {
  int row = 0;
  int other_row = -1;     // the row next nearest to the text's place, -1: none (or used)
  bool may_move = false;  // one of the packed bottom rows (readouts, tick labels, menu)
  int first = 0;          // first terminal column of the text without its outer blanks
  std::vector<screen::Cell> cells;
  int pad_first = 0;  // the whole text, blanks included: where it blanks the picture
  int pad_count = 0;
  std::uint8_t attr = 0;
  double left = 0, right = 0, top = 0, bottom = 0;  // the text's box in the picture, mode pixels
  bool dropped = false;
};

// Whether two texts overlap in the picture itself, by more than a quarter of a
// character cell (texts on neighbouring rows only touch, up to rounding).
bool boxes_meet(const PlacedText& a, const PlacedText& b, const TextCell& cell) {
  const double ex = cell.width / 4;
  const double ey = cell.height / 4;
  return a.left < b.right - ex && b.left < a.right - ex && a.top < b.bottom - ey && b.top < a.bottom - ey;
}

bool cells_meet(const PlacedText& a, int a_row, const PlacedText& b) {
  if (a_row != b.row) return false;
  const int a_end = a.first + static_cast<int>(a.cells.size());
  const int b_end = b.first + static_cast<int>(b.cells.size());
  return a.first < b_end && b.first < a_end;
}

// Whether text i could stand on row `row` without meeting any other text shown.
bool row_free(const std::vector<PlacedText>& placed, std::size_t i, int row) {
  for (std::size_t j = 0; j < placed.size(); ++j) {
    if (j != i && !placed[j].dropped && cells_meet(placed[i], row, placed[j])) return false;
  }
  return true;
}

// A row for text i near its place where it meets no other text shown: its
// other row first, then the rows above and below, up to two rows away; -1
// when there is none.
int free_row_near(const std::vector<PlacedText>& placed, std::size_t i, int rows) {
  const PlacedText& t = placed[i];
  const int candidates[] = {t.other_row, t.row - 1, t.row + 1, t.row - 2, t.row + 2};
  for (const int r : candidates) {
    if (r >= 0 && r < rows && r != t.row && row_free(placed, i, r)) return r;
  }
  return -1;
}

}  // namespace

void overlay_texts(SymbolScreen& screen, std::span<const DrawnText> texts, const ModeGeometry& geometry,
                   const TextCell& cell) {
  if (screen.columns <= 0 || screen.rows <= 0) return;
  const double ch = static_cast<double>(geometry.height) / screen.rows;
  std::vector<PlacedText> placed;
  placed.reserve(texts.size());
  for (const DrawnText& t : texts) {
    const std::string_view s = t.text;
    if (s.empty()) continue;
    const std::size_t lead = s.find_first_not_of(' ');
    const std::size_t end = lead == std::string_view::npos ? lead : s.find_last_not_of(' ') + 1;
    const double first_left =
        t.left + static_cast<double>(lead == std::string_view::npos ? 0 : lead) * cell.width;
    // Below the grid the layout packs three text rows (readouts, x tick
    // labels, menu) into less room than three terminal rows: those texts may
    // move to a free row near their place. A text anywhere else labels
    // something at its own row (a y tick label its grid line) and never moves.
    const bool may_move = t.bottom > geometry.height - kPackedRows * cell.height - cell.height / 2;
    // Such a text's row is the row of its middle as the dots have it: a grid
    // line through that middle is drawn on the dot row whose centre lies
    // within half a dot of it, so a y tick label lands on its line's row.
    const double dots_per_pixel = static_cast<double>(screen.rows * kBrailleDotsDown) / geometry.height;
    const double middle = t.bottom - cell.height / 2;
    const double centre_y =
        may_move ? middle : (std::ceil(middle * dots_per_pixel - 0.5) + 0.5) / dots_per_pixel;
    const CellPosition at =
        nearest_cell(first_left + cell.width / 2, centre_y, geometry, screen.columns, screen.rows);
    PlacedText p;
    p.row = at.row;
    const double in_row = centre_y / ch - std::floor(centre_y / ch);
    p.other_row = in_row < 0.5 ? at.row - 1 : at.row + 1;
    if (p.other_row < 0 || p.other_row >= screen.rows) p.other_row = -1;
    p.may_move = may_move;
    p.first = at.column;
    p.pad_first =
        nearest_cell(t.left + cell.width / 2, centre_y, geometry, screen.columns, screen.rows).column;
    p.pad_count = std::min(static_cast<int>(s.size()), screen.columns - p.pad_first);
    p.left = t.left;
    p.right = t.left + static_cast<double>(s.size()) * cell.width;
    p.top = t.bottom - cell.height;
    p.bottom = t.bottom;
    const std::uint8_t attr = screen::make_attr(t.foreground, t.background);
    p.attr = attr;
    if (lead != std::string_view::npos) {
      for (std::size_t i = lead; i < end && p.first + static_cast<int>(p.cells.size()) < screen.columns;
           ++i) {
        const char32_t u = text::to_unicode(static_cast<unsigned char>(s[i]));
        p.cells.push_back(screen::Cell{u == 0 ? U' ' : u, attr});
      }
    }
    placed.push_back(std::move(p));
    // Older texts that only the coarser cells make meet this one move to
    // their other row when it is free, else they are dropped.
    const PlacedText& added = placed.back();
    for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
      PlacedText& older = placed[i];
      if (older.dropped || !cells_meet(older, older.row, added) || boxes_meet(older, added, cell)) continue;
      const int to = older.may_move ? free_row_near(placed, i, screen.rows) : -1;
      if (to >= 0) {
        older.row = to;
        older.pad_count = 0;  // moved: it no longer blanks a place of its own
        older.other_row = -1;
      } else {
        older.dropped = true;
      }
    }
  }
  // First the blanks each text lays over the picture, then the characters, in
  // the order drawn.
  for (const PlacedText& p : placed) {
    if (p.dropped) continue;
    for (int c = p.pad_first; c < p.pad_first + p.pad_count; ++c)
      screen.at(c, p.row) = screen::Cell{U' ', p.attr};
  }
  for (const PlacedText& p : placed) {
    if (p.dropped) continue;
    for (std::size_t i = 0; i < p.cells.size(); ++i)
      screen.at(p.first + static_cast<int>(i), p.row) = p.cells[i];
  }
}

void overlay_crosshair(SymbolScreen& screen, const CrosshairPlacement& cursor, const ModeGeometry& geometry,
                       int background) {
  if (screen.columns <= 0 || screen.rows <= 0) return;
  const CellPosition centre = nearest_cell(cursor.x, cursor.y, geometry, screen.columns, screen.rows);
  const double cw = static_cast<double>(geometry.width) / screen.columns;
  const double ch = static_cast<double>(geometry.height) / screen.rows;
  const int across = std::max(1, static_cast<int>(std::lround(cursor.half_width / cw)));
  const int down = std::max(1, static_cast<int>(std::lround(cursor.half_height / ch)));
  const std::uint8_t attr = screen::make_attr((background & 15) ^ 15, background & 15);
  for (int c = std::max(0, centre.column - across); c <= std::min(screen.columns - 1, centre.column + across);
       ++c) {
    screen.at(c, centre.row) = screen::Cell{U'─', attr};
  }
  for (int r = std::max(0, centre.row - down); r <= std::min(screen.rows - 1, centre.row + down); ++r) {
    screen.at(centre.column, r) = screen::Cell{U'│', attr};
  }
  screen.at(centre.column, centre.row) = screen::Cell{U'┼', attr};
}

const SymbolScreen& SymbolPicture::compose(const GraphicsKit& kit, int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  if (m_kit != &kit || kit.drawing_version() != m_drawing_version || m_braille.columns != columns ||
      m_braille.rows != rows) {
    const IndexedRaster dots = kit.render(columns * kBrailleDotsAcross, rows * kBrailleDotsDown,
                                          GraphicsKit::Texts::kLeftOut, GraphicsKit::Strokes::kOnePixel);
    m_braille = m_renderer.render(dots, columns, rows, kit.background_colour());
    m_kit = &kit;
    m_drawing_version = kit.drawing_version();
  }
  m_composed = m_braille;
  overlay_texts(m_composed, kit.texts(), kit.geometry(), kit.text_cell());
  if (const auto cursor = kit.crosshair())
    overlay_crosshair(m_composed, *cursor, kit.geometry(), kit.background_colour());
  return m_composed;
}

}  // namespace jcalc::plot
