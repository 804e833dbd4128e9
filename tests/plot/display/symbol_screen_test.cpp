#include "plot/display/symbol_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/code_page.h"

namespace jcalc::plot {
namespace {

using screen::Cell;
using screen::make_attr;

// A dots raster for columns x rows cells drawn from a picture of characters:
// '.' background, a hex digit a colour index.
IndexedRaster dots_from(const std::vector<std::string>& picture) {
  IndexedRaster r;
  r.height = static_cast<int>(picture.size());
  r.width = static_cast<int>(picture[0].size());
  for (const std::string& row : picture) {
    for (const char c : row) {
      r.pixels.push_back(static_cast<std::uint8_t>(c == '.' ? 0 : std::stoi(std::string(1, c), nullptr, 16)));
    }
  }
  return r;
}

TEST(BrailleRenderer, KnownDotsGiveTheExpectedCells) {
  // Four cells across, two down (8 x 8 dots). Braille dots 1-8 are, by
  // column: left 1 2 3 7, right 4 5 6 8 (bits 0..7 of the offset from U+2800).
  const IndexedRaster dots = dots_from({
      "cccccc.f",  // row 1 of the top cells: a light red line; a white column
      "..7....f",
      "..7....f",
      "..7....f",
      "c.......",  // row 1 of the bottom cells
      "c.......",
      "c...9.9.",
      "c.......",
  });
  BrailleRenderer renderer;
  const SymbolScreen s = renderer.render(dots, 4, 2, 0);
  ASSERT_EQ(s.columns, 4);
  ASSERT_EQ(s.rows, 2);
  struct Expect {
    int column, row;
    char32_t ch;
    int fg;
  };
  const Expect expected[] = {
      {0, 0, 0x2809, 12},               // dots 1 and 4
      {1, 0, 0x2840 | 0x07 | 0x08, 7},  // dots 1,2,3,7 in grey and dot 4 in red: the grey wins
      {2, 0, 0x2809, 12},
      {3, 0, 0x28B8, 15},  // the right column: dots 4, 5, 6, 8
      {0, 1, 0x2847, 12},  // the left column: dots 1, 2, 3, 7
      {1, 1, U' ', 0},
      {2, 1, 0x2804, 9},  // dot 3
      {3, 1, 0x2804, 9},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(testing::Message() << e.column << "," << e.row);
    const Cell& c = s.at(e.column, e.row);
    EXPECT_EQ(static_cast<std::uint32_t>(c.ch), static_cast<std::uint32_t>(e.ch));
    if (e.ch != U' ') {
      EXPECT_EQ(c.attr, make_attr(e.fg, 0));
    }
  }
}

TEST(BrailleRenderer, WhiteBackgroundAndWrongSize) {
  const IndexedRaster dots = dots_from({"ff", "f0", "ff", "ff"});  // colour 0 on white
  BrailleRenderer renderer;
  const SymbolScreen s = renderer.render(dots, 1, 1, 15);
  EXPECT_EQ(static_cast<std::uint32_t>(s.at(0, 0).ch), 0x2810U);  // dot 5: the one black dot
  EXPECT_EQ(s.at(0, 0).attr, make_attr(0, 15));
  const SymbolScreen wrong = renderer.render(dots, 2, 1, 0);  // dots for one cell only
  EXPECT_EQ(wrong.row_text(0), "");
}

DrawnText text_at(std::string s, double left, double bottom, int fg = 7) {
  DrawnText t;
  t.text = text::cp(s);
  t.left = left;
  t.bottom = bottom;
  t.foreground = fg;
  t.background = 0;
  return t;
}

// An 80-cell row of '.' with texts put in at their columns (UTF-8).
std::string row_of(std::initializer_list<std::pair<int, std::u32string>> parts) {
  std::u32string row(80, U'.');
  for (const auto& [column, part] : parts) row.replace(static_cast<std::size_t>(column), part.size(), part);
  std::string out;
  for (const char32_t c : row) text::append_utf8(out, c);
  return out;
}

TEST(SymbolOverlay, TextsGoToTheNearestCellAndCollisionsMoveOrDropTheOlder) {
  const ModeGeometry g = mode_geometry(7);  // 576 x 436 onto 80 x 25 cells of 7.2 x 17.44 pixels
  const TextCell cell{576.0 / 80, 8.0 * 436 / 476};
  const std::string menu = "y ass  eal  mag m d  rg  x ass r al i ag mo  ar    rite";
  SymbolScreen s(80, 25, Cell{U'.', make_attr(8, 0)});
  const std::vector<DrawnText> texts = {
      text_at("real sin(x)", 28.8, 8.0, 15),  // the title near the top
      text_at("  -10", 0.0, 200.0),           // leading blanks: starts at its first digit
      text_at("5.0", 288.0, 428.6),           // tick labels in the band the menu takes:
      text_at("10", 72.0, 428.6),             //   they move up a row
      text_at(menu, 14.4, 436.0),
      text_at("r", 14.4 + 6 * cell.width, 436.0, 4),  // a key letter over the menu: both stay
      text_at("x=  1.000    ", 36.0, 421.3),          // the readout takes the row "10" moved to: it moves on
      text_at("Zāļu", 570.0, 100.0),                  // runs off the right edge: cut
  };
  overlay_texts(s, texts, g, cell);
  EXPECT_EQ(s.row_text(0), row_of({{4, U"real sin(x)"}}));
  EXPECT_EQ(s.row_text(11), row_of({{0, U"  -10"}}));  // the blanks of a text blank the picture
  EXPECT_EQ(s.row_text(22), row_of({{10, U"10"}}));    // the row above: shown, not lost
  EXPECT_EQ(s.row_text(23), row_of({{5, U"x=  1.000    "}, {40, U"5.0"}}));
  EXPECT_EQ(s.row_text(24), row_of({{2, U"y ass real  mag m d  rg  x ass r al i ag mo  ar    rite"}}));
  EXPECT_EQ(s.row_text(5), row_of({{79, U"Z"}}));
  EXPECT_EQ(s.at(8, 24).attr, make_attr(4, 0));
  EXPECT_EQ(s.at(9, 24).attr, make_attr(7, 0));
  EXPECT_EQ(s.at(4, 0).attr, make_attr(15, 0));
  EXPECT_EQ(s.at(16, 23).attr, make_attr(7, 0));
}

TEST(SymbolOverlay, CrosshairAsLineCharacters) {
  const ModeGeometry g = mode_geometry(7);
  SymbolScreen s(80, 25, Cell{U' ', make_attr(7, 0)});
  overlay_crosshair(s, CrosshairPlacement{288.0 + 1, 218.0 + 1, 14.4, 14.6}, g, 0);
  // Centre cell 40, 12 (7.2 x 17.44 pixels a cell); arms of 14.4 pixels are two
  // cells across, 14.6 pixels one cell down.
  EXPECT_EQ(s.row_text(11), std::string(40, ' ') + "│");
  EXPECT_EQ(s.row_text(12), std::string(38, ' ') + "──┼──");
  EXPECT_EQ(s.row_text(13), std::string(40, ' ') + "│");
  EXPECT_EQ(s.row_text(14), "");
  EXPECT_EQ(s.at(40, 12).attr, make_attr(15, 0));
  // At the corner the arms are cut.
  SymbolScreen corner(80, 25, Cell{U' ', make_attr(0, 15)});
  overlay_crosshair(corner, CrosshairPlacement{0, 0, 14.4, 14.6}, g, 15);
  EXPECT_EQ(corner.row_text(0), "┼──");
  EXPECT_EQ(corner.row_text(1), "│");
  EXPECT_EQ(corner.at(0, 0).attr, make_attr(0, 15));
}

TEST(SymbolPicture, KitPictureWithTextsAndCursor) {
  GraphicsKit kit(7, 2);
  kit.initialise_graphics(7);
  kit.set_world_window(0, 0, 80, 25);  // one world unit per cell of an 80 x 25 terminal
  kit.set_colour(0);
  kit.clear_screen();
  kit.set_colour(12);
  kit.move_to(0, 12.6);
  kit.line_to(80, 12.6);
  kit.text_colours(0, 15);
  kit.move_text_position(10, 24);
  kit.draw_text(text::cp("virsraksts ā"));
  kit.define_cursor(13, 2, 2);
  kit.move_cursor(40.5, 5.5);
  SymbolPicture picture;
  const SymbolScreen& s = picture.compose(kit, 80, 25);
  EXPECT_EQ(s.row_text(0), std::string(10, ' ') + "virsraksts ā");
  // The line: a row of braille cells in light red, every cell the same symbol.
  const Cell line = s.at(5, 12);
  EXPECT_GE(static_cast<std::uint32_t>(line.ch), 0x2801U);
  EXPECT_LE(static_cast<std::uint32_t>(line.ch), 0x28FFU);
  EXPECT_EQ(line.attr, make_attr(12, 0));
  for (int c = 0; c < 80; ++c) EXPECT_EQ(s.at(c, 12), line) << c;
  EXPECT_EQ(s.at(40, 19).ch, U'┼');

  // A text drawn again (a readout) changes only its cells; the cursor moves.
  const SymbolScreen before = s;
  kit.move_text_position(10, 24);
  kit.draw_text(text::cp("VIRSRAKSTS ā"));
  kit.move_cursor(20.5, 5.5);
  const SymbolScreen& after = picture.compose(kit, 80, 25);
  int changed = 0;
  for (std::size_t i = 0; i < after.cells.size(); ++i) changed += after.cells[i] == before.cells[i] ? 0 : 1;
  EXPECT_EQ(changed, 10 + 2 * 5);  // ten letters, two crosshairs of five cells
}

}  // namespace
}  // namespace jcalc::plot
