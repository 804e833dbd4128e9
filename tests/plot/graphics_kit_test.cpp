/*
 * Draws through a GraphicsKit and checks what comes back: palette indices in the raster frame, the
 * list of collected texts, the frame composed with a crosshair, and PNG, PDF and SVG data. The
 * drawing tests set a world window, choose a colour and draw from the current position, then probe
 * pixels at places given by raster_x and raster_y or worked out from the window. KitFixture holds
 * the shared starting state, and a fresh one per picture keeps drawings apart. References from
 * frame() and composed_frame() follow later drawing, so a test that compares before and after
 * takes a copy first.
 */
#include "plot/graphics_kit.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "text/code_page.h"

namespace jcalc::plot {
namespace {

// A kit in mode 7 (576 x 436) at scale 2 with a world window of 40 x 20 units.
struct KitFixture {
  GraphicsKit kit{7, 2};
  KitFixture() {
    kit.initialise_graphics(7);
    // A constructor cannot use the ASSERT_ macros, since they return from the function, so a
    // refused window is recorded here and the test goes on.
    EXPECT_TRUE(kit.set_world_window(-10, -5, 30, 15));
    // clear_screen fills with the current colour, so 0 must be chosen first. It stays current
    // afterwards, and a line drawn without another set_colour would be invisible.
    kit.set_colour(0);
    kit.clear_screen();
  }
  int count(int colour) const {
    int n = 0;
    for (const std::uint8_t p : kit.frame().pixels) n += p == colour ? 1 : 0;
    return n;
  }
};

// Reads the pixel at (x, y) of a PNG held in memory as 0xRRGGBB.
std::uint32_t png_pixel(const std::string& png, int x, int y, int* width = nullptr, int* height = nullptr) {
  // Read position over the borrowed string. It lives on this stack frame, which is enough because
  // cairo calls back only while the surface is being created.
  struct Reader {
    const std::string* data;
    std::size_t pos;
  } reader{&png, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* out, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        // Cairo needs the full length it asks for. A truncated PNG therefore ends as an error
        // status on the surface, which the check below reports.
        if (r->pos + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
        std::copy_n(r->data->data() + r->pos, length, out);
        r->pos += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  if (width != nullptr) *width = cairo_image_surface_get_width(s);
  if (height != nullptr) *height = cairo_image_surface_get_height(s);
  // Cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::uint32_t v = 0;
  // Rows lie stride bytes apart, which may be more than 4 * width. Copying four bytes into a
  // native 32-bit word gives red, green and blue in the low 24 bits on either byte order.
  std::memcpy(&v, data + y * stride + x * 4, 4);
  cairo_surface_destroy(s);
  // Drops the top byte, which is alpha or unused depending on the surface format.
  return v & 0xFFFFFF;
}

TEST(ModeGeometry, HeightWidthAndAspectByGraphicsCode) {
  struct Case {
    int code;
    int height, width;
    float aspect;
    // The code the returned geometry reports. For 16 and -3 it is 0, so a code without its own
    // geometry gets that of code 0.
    int geometry_of;
  };
  const Case cases[] = {
      {7, 436, 576, 1.333333F, 7},  {4, 306, 576, 1.5F, 4},        {1, 156, 576, 1.425F, 1},
      {0, 304, 656, 1.3333334F, 0}, {16, 304, 656, 1.3333334F, 0}, {-3, 304, 656, 1.3333334F, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const ModeGeometry g = mode_geometry(c.code);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.width, c.width);
    // Compared exactly on purpose: 1.333333F and 1.3333334F are only three float steps apart, and
    // a tolerance would hide a mix-up.
    EXPECT_EQ(g.aspect, c.aspect);
    EXPECT_EQ(g.graphics_code, c.geometry_of);
    GraphicsKit kit(c.code, 2);
    EXPECT_EQ(kit.frame().width, 2 * c.width);
    EXPECT_EQ(kit.frame().height, 2 * c.height);
  }
  // The two constants near 4/3 really differ.
  EXPECT_NE(mode_geometry(7).aspect, mode_geometry(0).aspect);
}

TEST(GraphicsKitColours, SixteenPcColoursExactInRasterAndPng) {
  const std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  GraphicsKit kit(1, 1);
  kit.initialise_graphics(1);
  for (int c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    kit.set_colour(c);
    kit.clear_screen();
    // The frame stores the palette index itself, while the PNG checks below see the RGB value it
    // stands for.
    EXPECT_EQ(kit.frame().at(5, 7), c);
    EXPECT_EQ(png_pixel(kit.png_data(Antialias::kOff), 5, 7), expected[c]);
    // A flat fill has no edges to blend, so antialiasing must not shift the colour.
    EXPECT_EQ(png_pixel(kit.png_data(Antialias::kOn), 5, 7), expected[c]);
  }
}

TEST(GraphicsKitMapping, WorldPointsLandOnTheirPixels) {
  KitFixture f;
  // Window (-10, -5)..(30, 15) on 576 x 436 at scale 2: x → (x + 10) * 28.8,
  // y → (15 - y) * 43.6 raster pixels.
  struct Case {
    double x, y;
    int px, py;
  };
  // Fractions are cut off, not rounded up: (-9, -4) gives 1 * 28.8 = 28.8 → 28 and 19 * 43.6 =
  // 828.4 → 828.
  const Case cases[] = {
      {0, 0, 288, 654}, {20, 0, 864, 654}, {0, 10, 288, 218}, {-9, -4, 28, 828}, {29.9, 14.9, 1149, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(f.kit.raster_x(c.x), c.px);
    EXPECT_EQ(f.kit.raster_y(c.y), c.py);
  }
  f.kit.set_colour(12);
  f.kit.move_to(0, 0);
  f.kit.line_to(20, 0);
  f.kit.move_to(0, 10);
  f.kit.line_to(0, -4);
  const IndexedRaster& r = f.kit.frame();
  for (int x = 288; x <= 864; x += 36) EXPECT_EQ(r.at(x, 654), 12) << x;
  for (int y = 218; y <= f.kit.raster_y(-4); y += 20) EXPECT_EQ(r.at(288, y), 12) << y;
  // Nothing beyond the ends or beside the lines.
  EXPECT_EQ(r.at(870, 654), 0);
  // Six pixels either side of the line at row 654, which leaves room for a stroke two raster
  // pixels thick.
  EXPECT_EQ(r.at(600, 660), 0);
  EXPECT_EQ(r.at(600, 648), 0);
  EXPECT_EQ(r.at(288, 210), 0);
  EXPECT_EQ(r.at(294, 400), 0);
}

// Covers zero width, zero height and a NaN edge. The second and third windows start at x = 0,
// where raster_x(0) would be 0, so 288 shows that the old window is still in force.
TEST(GraphicsKitMapping, ZeroOrBrokenWindowIsRefused) {
  KitFixture f;
  EXPECT_FALSE(f.kit.set_world_window(1, 0, 1, 5));
  EXPECT_FALSE(f.kit.set_world_window(0, 2, 5, 2));
  EXPECT_FALSE(f.kit.set_world_window(0, NAN, 5, 2));
  EXPECT_EQ(f.kit.raster_x(0), 288);  // the window before stays
}

TEST(GraphicsKitCurves, PolylineAndSmoothCurvePassThroughThePoints) {
  std::vector<float> xs, ys;
  // x runs from -9 to 30 and y stays between -3 and 13, so the probe at y = 14.5 further down lies
  // above the highest crest.
  for (int k = 1; k <= 40; ++k) {
    xs.push_back(static_cast<float>(-10 + k));
    ys.push_back(static_cast<float>(5 + 8 * std::sin(k * 0.4)));
  }
  std::vector<IndexedRaster> pictures;
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "smooth" : "polyline");
    KitFixture f;
    f.kit.set_colour(12);
    // The curve starts from the current position, not from the first sample. The pixel checked at
    // x = -10 exists only because of this move.
    f.kit.move_to(-10, 5);
    if (smooth) {
      f.kit.smooth_curve(xs, ys);
    } else {
      f.kit.polyline(xs, ys);
    }
    const IndexedRaster& r = f.kit.frame();
    EXPECT_EQ(r.at(f.kit.raster_x(-10), f.kit.raster_y(5)), 12);
    for (std::size_t i = 0; i < xs.size(); ++i) {
      EXPECT_EQ(r.at(f.kit.raster_x(xs[i]), f.kit.raster_y(ys[i])), 12) << i;
    }
    // Only the curve colour was drawn, and only near the data.
    EXPECT_EQ(f.count(12) + f.count(0), r.width * r.height);
    EXPECT_EQ(r.at(f.kit.raster_x(5), f.kit.raster_y(14.5)), 0);
    // Stores a copy, because the kit that owns r is destroyed at the end of this pass.
    pictures.push_back(r);
  }
  EXPECT_NE(pictures[0], pictures[1]);  // the curve really is curved between the points
}

TEST(GraphicsKitCurves, PointsWithoutAPlaceBreakTheLine) {
  KitFixture f;
  const float xs[] = {0, 5, 10, 15};
  // Two kinds of unusable value: NaN, and a finite number far too large for the raster.
  const float ys[] = {0, NAN, 0, 1e30F};
  f.kit.set_colour(12);
  f.kit.move_to(-5, 0);
  f.kit.smooth_curve(xs, ys);
  const IndexedRaster& r = f.kit.frame();
  EXPECT_EQ(r.at(f.kit.raster_x(-2.5), f.kit.raster_y(0)), 12);  // -5 .. 0 drawn
  EXPECT_EQ(r.at(f.kit.raster_x(5), f.kit.raster_y(0)), 0);      // the gap around the NaN point
  // Drawing resumes after the gap: the point itself is marked although nothing joins it to the one
  // before.
  EXPECT_EQ(r.at(f.kit.raster_x(10), f.kit.raster_y(0)), 12);
}

TEST(GraphicsKitCurves, LineWidthInPixelsAtScale) {
  struct Case {
    int width;
    int scale;
    int thickness;
  };
  // The expected thickness is width * scale, for example 3 * 2 = 6. Width 0 still draws one pixel.
  for (const Case c : {Case{1, 1, 1}, Case{1, 2, 2}, Case{3, 2, 6}, Case{2, 3, 6}, Case{0, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.width << " at " << c.scale);
    GraphicsKit kit(7, c.scale);
    kit.initialise_graphics(7);
    // A window the size of the mode makes one world unit one mode pixel, or scale raster pixels.
    kit.set_world_window(0, 0, 576, 436);
    kit.set_colour(12);
    kit.set_line_width(c.width);
    kit.move_to(100, 10);
    kit.line_to(100, 400);
    const IndexedRaster& r = kit.frame();
    int n = 0;
    // Counts along a whole row between the line's ends, so the result does not depend on which
    // side of x = 100 the stroke grows.
    for (int x = 0; x < r.width; ++x) n += r.at(x, 200 * c.scale) == 12 ? 1 : 0;
    EXPECT_EQ(n, c.thickness);
  }
}

TEST(GraphicsKitText, TextsAreCollectedAndDrawnInTheirCells) {
  KitFixture f;
  const TextCell cell = f.kit.text_cell();
  EXPECT_DOUBLE_EQ(cell.width, 576.0 / 80.0);
  EXPECT_DOUBLE_EQ(f.kit.text_cell_world_width(), 40.0 / 80.0);
  f.kit.set_colour(7);
  f.kit.move_to(-10, 10);
  f.kit.line_to(30, 10);  // a grid line the text lies over
  f.kit.text_colours(0, 15);
  f.kit.move_text_position(0, 10);
  // Five characters in the code page, with the blank at index 3; the cell loop below relies on
  // both.
  f.kit.draw_text(text::cp("ā/x M"));
  f.kit.end_text_group();

  ASSERT_EQ(f.kit.texts().size(), 1U);
  const DrawnText& t = f.kit.texts()[0];
  EXPECT_EQ(t.text, text::cp("ā/x M"));  // whole, "/" included
  EXPECT_EQ(t.world_x, 0);
  EXPECT_EQ(t.world_y, 10);
  EXPECT_DOUBLE_EQ(t.left, f.kit.pixel_x(0));
  EXPECT_DOUBLE_EQ(t.bottom, f.kit.pixel_y(10));
  EXPECT_EQ(t.foreground, 15);
  EXPECT_EQ(t.background, 0);
  EXPECT_EQ(f.kit.text_groups(), 1);

  // The cells of the text, grid line included, hold only its two colours, and
  // every non-blank character put some foreground into its own cell.
  const IndexedRaster& r = f.kit.frame();
  const int x0 = f.kit.raster_x(0);
  const int y1 = f.kit.raster_y(10);
  // A cell is 7.2 mode pixels, so 14.4 raster pixels, cut to 14 here. The loops skip a column at
  // both sides of a cell to allow for that.
  const int cw = static_cast<int>(cell.width * 2);
  const int ch = static_cast<int>(cell.height * 2);
  for (int i = 0; i < 5; ++i) {
    int lit = 0;
    for (int y = y1 - ch + 1; y < y1; ++y) {
      for (int x = x0 + i * cw + 1; x < x0 + (i + 1) * cw - 1; ++x) {
        EXPECT_TRUE(r.at(x, y) == 0 || r.at(x, y) == 15) << i << " " << x << " " << y;
        lit += r.at(x, y) == 15 ? 1 : 0;
      }
    }
    EXPECT_EQ(lit > 0, i != 3) << "character " << i;
  }
  // Outside the text the grid line is whole.
  EXPECT_EQ(r.at(x0 - 10, f.kit.raster_y(10)), 7);
  // Six cells of 14 reach 84 pixels, past the text's end at 5 * 14.4 = 72.
  EXPECT_EQ(r.at(x0 + 6 * cw, f.kit.raster_y(10)), 7);
}

TEST(GraphicsKitText, RewrittenTextReplacesTheOldOneAndOverlayKeepsThePicture) {
  KitFixture f;
  f.kit.text_colours(0, 7);
  f.kit.move_text_position(0, 0);
  f.kit.draw_text("x=   1.000");
  // Same position and same length as the first text, so the old entry goes and the list does not
  // grow.
  f.kit.move_text_position(0, 0);
  f.kit.draw_text("x=   2.500");
  // Ten characters of 0.5 units end exactly at x = 5, so this text touches the first one without
  // covering it and both must stay.
  f.kit.move_text_position(5, 0);
  f.kit.draw_text("y");
  ASSERT_EQ(f.kit.texts().size(), 2U);
  EXPECT_EQ(f.kit.texts()[0].text, "x=   2.500");
  // Blanks over a line of texts put out every text they cover, and only those.
  f.kit.move_text_position(0, 5);
  f.kit.draw_text("above");
  f.kit.move_text_position(-0.5, 0);
  // Thirty blanks span -0.5 to 14.5 and cover both texts on this line. The blanks are kept as an
  // entry too, which makes two with "above".
  f.kit.draw_text(std::string(30, ' '));
  ASSERT_EQ(f.kit.texts().size(), 2U);
  EXPECT_EQ(f.kit.texts()[0].text, "above");

  // Key letters written over a base text at their own cells: the base's other
  // letters stay, the key cells take the new colour.
  KitFixture base;
  base.kit.text_colours(0, 7);
  base.kit.move_text_position(0, 0);
  base.kit.draw_text("real imag");
  // A copy, since the key letters drawn next change the kit's own frame.
  const IndexedRaster plain = base.kit.frame();
  base.kit.text_colours(0, 4);
  // Columns of "r" and "i" in "real imag"; column 5 starts at 5 * 0.5 = 2.5 world units.
  for (const int column : {0, 5}) {
    base.kit.move_text_position(column * base.kit.text_cell_world_width(), 0);
    base.kit.draw_text(column == 0 ? "r" : "i");
  }
  base.kit.drawing_mode(1);
  EXPECT_TRUE(base.kit.drawing_mode_on());
  base.kit.drawing_mode(0);
  // The base text and two key letters: a shorter text that covers just part of a longer one does
  // not remove it from the list.
  ASSERT_EQ(base.kit.texts().size(), 3U);
  EXPECT_EQ(base.kit.texts()[2].foreground, 4);
  const IndexedRaster& r = base.kit.frame();
  const int cw = static_cast<int>(base.kit.text_cell().width * 2);
  const int ch = static_cast<int>(base.kit.text_cell().height * 2);
  const int x0 = base.kit.raster_x(0);
  const int y1 = base.kit.raster_y(0);
  int red_in_keys = 0, grey_in_keys = 0, red_elsewhere = 0;
  for (int y = y1 - ch; y < y1; ++y) {
    for (int x = x0; x < x0 + 9 * cw; ++x) {
      const int cellno = (x - x0) / cw;
      const bool key_cell = cellno == 0 || cellno == 5;
      if (r.at(x, y) == 4) (key_cell ? red_in_keys : red_elsewhere)++;
      if (key_cell && r.at(x, y) == 7) ++grey_in_keys;
      // Leaves out the edge columns of a cell, because steps of 14 drift from the real width of
      // 14.4 and a neighbour's pixels may fall there.
      if (!key_cell && x > x0 + cellno * cw + 1 && x < x0 + (cellno + 1) * cw - 1) {
        EXPECT_EQ(r.at(x, y), plain.at(x, y));
      }
    }
  }
  EXPECT_GT(red_in_keys, 0);
  // No base grey may show through, so a key letter has to paint its background as well as its
  // strokes.
  EXPECT_EQ(grey_in_keys, 0);
  EXPECT_EQ(red_elsewhere, 0);
}

TEST(GraphicsKitCursor, CrosshairIsComposedWithoutTouchingTheFrame) {
  KitFixture f;
  f.kit.set_colour(7);
  f.kit.move_to(-10, 5);
  f.kit.line_to(30, 5);
  const IndexedRaster before = f.kit.frame();
  EXPECT_EQ(&f.kit.composed_frame(), &f.kit.frame());  // no cursor yet: the frame itself
  f.kit.define_cursor(13, 2.0, 2.0);  // 2 x 2 world units: arms of ±28.8 and ±43.6 raster pixels
  f.kit.move_cursor(10, 5);
  const IndexedRaster& composed = f.kit.composed_frame();
  EXPECT_EQ(f.kit.frame(), before);
  const int cx = f.kit.raster_x(10);
  const int cy = f.kit.raster_y(5);
  EXPECT_EQ(composed.at(cx, cy), 7 ^ 15);       // over the grid line: the complement
  EXPECT_EQ(composed.at(cx, cy - 20), 15);      // the vertical arm on black
  // The result is 15 and not 8 because this row lies just beside the grid line, where the frame is
  // black.
  EXPECT_EQ(composed.at(cx + 13, cy + 1), 15);  // the horizontal arm, one mode pixel thick
  EXPECT_EQ(composed.at(cx, cy - 43), 15);
  EXPECT_EQ(composed.at(cx, cy - 46), 0);  // beyond the arm
  // Still inside the 28.8 pixel arm and on the grid line, so 7 ^ 15 = 8. Three pixels further the
  // line keeps its 7.
  EXPECT_EQ(composed.at(cx + 28, cy), 8);
  EXPECT_EQ(composed.at(cx + 31, cy), 7);
  const auto placement = f.kit.crosshair();
  ASSERT_TRUE(placement.has_value());
  // The placement is in mode pixels: 2 units * 14.4 = 28.8 wide, half of it 14.4, which scale 2
  // turns into 28.8 raster pixels.
  EXPECT_DOUBLE_EQ(placement->half_width, 14.4);
  EXPECT_DOUBLE_EQ(placement->half_height, 21.8);

  // Works because XOR with 15 undoes itself: 7 becomes 8 and 8 becomes 7 again.
  IndexedRaster again = composed;
  compose_crosshair(again, *placement, 2, 2);
  EXPECT_EQ(again, before);  // composing twice gives the frame back

  f.kit.move_cursor(0, 0);
  EXPECT_EQ(f.kit.composed_frame().at(cx, cy - 20), 0);  // the old place is clean
  f.kit.close_graphics();
  EXPECT_FALSE(f.kit.crosshair().has_value());
  EXPECT_EQ(f.kit.frame(), before);
}

TEST(GraphicsKitCursor, CrosshairAtTheEdgeIsClipped) {
  KitFixture f;
  f.kit.define_cursor(13, 4.0, 4.0);
  f.kit.move_cursor(-10, 15);  // the top-left corner
  const IndexedRaster& composed = f.kit.composed_frame();
  EXPECT_EQ(composed.at(0, 0), 15);
  EXPECT_EQ(composed.at(20, 0), 15);
  // By the window formula this corner is (1152, 872), one past the last column and row, yet the
  // crosshair must still reach the last pixel.
  f.kit.move_cursor(30, -5);  // the bottom-right corner
  const IndexedRaster& other = f.kit.composed_frame();
  EXPECT_EQ(other.at(other.width - 1, other.height - 1), 15);
}

TEST(GraphicsKitOutput, PngPdfAndSvgAreWellFormed) {
  KitFixture f;
  f.kit.set_colour(12);
  f.kit.move_to(0, 0);
  f.kit.line_to(10, 10);
  f.kit.text_colours(0, 15);
  f.kit.move_text_position(0, 12);
  f.kit.draw_text(text::cp("sin(x) ā"));

  const std::string png = f.kit.png_data();
  // The 8-byte signature, 8 bytes of chunk length and type, and 8 bytes of width and height.
  ASSERT_GE(png.size(), 24U);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  int w = 0, h = 0;
  png_pixel(png, 0, 0, &w, &h);
  // The PNG has the raster size, 576 * 2 by 436 * 2, while the PDF and SVG below keep the mode
  // size in points.
  EXPECT_EQ(w, 1152);
  EXPECT_EQ(h, 872);

  const std::string pdf = f.kit.pdf_data();
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);
  // The end marker has to start within the last seven bytes, so nothing but a line end or so may
  // follow it.
  EXPECT_GT(pdf.rfind("%%EOF"), pdf.size() - 8);
  EXPECT_NE(pdf.find("/MediaBox [ 0 0 576 436 ]"), std::string::npos);
  EXPECT_NE(pdf.find("DejaVu"), std::string::npos);  // the font is embedded

  const std::string svg = f.kit.svg_data();
  const auto root = svg.find("<svg");
  ASSERT_NE(root, std::string::npos);
  // Searching from the root element keeps an earlier match in the file's header from counting.
  EXPECT_NE(svg.find("width=\"576pt\"", root), std::string::npos);
  EXPECT_NE(svg.find("height=\"436pt\"", root), std::string::npos);
  EXPECT_NE(svg.rfind("</svg>"), std::string::npos);

  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("jcalc_kit_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Removed however the test ends (file_size throws when a file is missing).
  const struct Removal {
    std::filesystem::path path;
    ~Removal() {
      // The overload with an error code does not throw on a failed removal; an exception leaving a
      // destructor would end the program.
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  } removal{dir};
  // The three writers share one signature, so member pointers let a single body check success and
  // failure for them all.
  for (const auto& [name, writer] :
       std::vector<std::pair<std::string, bool (GraphicsKit::*)(const std::string&, std::string*,
                                                                const ExportOptions&) const>>{
           {"a.png", &GraphicsKit::write_png},
           {"a.pdf", &GraphicsKit::write_pdf},
           {"a.svg", &GraphicsKit::write_svg}}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_TRUE((f.kit.*writer)((dir / name).string(), &error, ExportOptions{})) << error;
    EXPECT_GT(std::filesystem::file_size(dir / name), 100U);
    // The "missing" directory is never created, so opening the file fails and the writer must
    // return false with a message.
    EXPECT_FALSE((f.kit.*writer)((dir / "missing" / name).string(), &error, ExportOptions{}));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
  }
}

TEST(GraphicsKitOutput, RenderAtAnotherSizeWithoutTexts) {
  KitFixture f;
  f.kit.set_colour(12);
  f.kit.set_line_width(3);
  f.kit.move_to(-10, 5);
  f.kit.line_to(30, 5);
  f.kit.text_colours(0, 15);
  f.kit.move_text_position(0, 12);
  f.kit.draw_text("TITLE");
  // kOnePixel has to override the line width of 3 set above, and kLeftOut must drop the title
  // although the kit still holds it.
  const IndexedRaster dots =
      f.kit.render(160, 100, GraphicsKit::Texts::kLeftOut, GraphicsKit::Strokes::kOnePixel);
  ASSERT_EQ(dots.width, 160);
  ASSERT_EQ(dots.height, 100);
  int red = 0, other = 0;
  // The condition picks the counter and the right side adds 1 only for non-black pixels, so
  // background is counted in neither.
  for (const std::uint8_t p : dots.pixels) (p == 12 ? red : other) += p != 0 ? 1 : 0;
  EXPECT_EQ(red, 160);  // one row, one pixel thick, across the whole width
  EXPECT_EQ(other, 0);  // no text
  // The line at y = 5 lies halfway down the window: 10 / 20 * 100 = row 50.
  const int row = static_cast<int>((15.0 - 5.0) / 20.0 * 100);
  EXPECT_EQ(dots.at(80, row), 12);
}

}  // namespace
}  // namespace jcalc::plot
