// The antialiased frame the terminal displays show: flat areas keep their PC
// colour exactly, edges take shades from the frame colours, the crosshair's
// complement undoes itself, and the sixel and PNG encoders carry the shades.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "plot/display/palette_png.h"
#include "plot/display/sixel_decoder.h"
#include "plot/display/sixel_encoder.h"
#include "plot/graphics_kit.h"

namespace jcalc::plot {
namespace {

// Blue background, a white text on blue and a grey diagonal.
void draw_sample(GraphicsKit& kit) {
  kit.initialise_graphics(7);
  kit.set_world_window(0, 0, 10, 10);
  kit.set_colour(1);
  kit.clear_screen();
  kit.set_colour(7);
  kit.move_to(1, 1);
  kit.line_to(9, 6);
  kit.text_colours(1, 15);
  kit.move_text_position(1, 8);
  kit.draw_text("8 9 3 5 a e s");
}

std::set<int> indices_of(const IndexedRaster& r) { return {r.pixels.begin(), r.pixels.end()}; }

TEST(AntialiasedFrame, FlatAreasStayExactAndEdgesTakeShades) {
  GraphicsKit kit;
  draw_sample(kit);
  const IndexedRaster& exact = kit.frame();
  const std::set<int> exact_colours = indices_of(exact);
  EXPECT_EQ(exact_colours, (std::set<int>{1, 7, 15}));
  const IndexedRaster& smooth = kit.frame(Antialias::kOn);
  ASSERT_EQ(smooth.width, exact.width);
  ASSERT_EQ(smooth.height, exact.height);
  EXPECT_EQ(smooth.at(smooth.width - 3, smooth.height - 3), 1);  // the background, far from anything
  const std::set<int> colours = indices_of(smooth);
  EXPECT_TRUE(colours.count(1) && colours.count(15)) << "the background and the text's colour stay";
  EXPECT_TRUE(std::any_of(colours.begin(), colours.end(), [](int i) { return i >= kColourCount; }))
      << "antialiased edges use shades";
  // The exact frame is not disturbed by the other one.
  EXPECT_EQ(indices_of(kit.frame()), exact_colours);
}

// A display between two whole scales keeps a frame at its own size and draws
// only what was drawn since: after readouts written again, a new colour and a
// new line, the frame is the whole drawing rendered at that size, pixel for
// pixel; a new size draws it whole again.
TEST(AntialiasedFrame, ASizedFrameDrawnBitByBitIsTheWholeDrawing) {
  GraphicsKit kit;
  draw_sample(kit);
  const auto whole = [&kit](int w, int h) {
    return kit.render(w, h, GraphicsKit::Texts::kDrawn, GraphicsKit::Strokes::kScaled, std::nullopt,
                      Antialias::kOn);
  };
  const auto same = [](const IndexedRaster& a, const IndexedRaster& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
  };
  EXPECT_TRUE(same(kit.sized_frame(760, 576), whole(760, 576)));
  for (const char* readout : {"x=  1.000", "x= -2.500", "x=  0.125"}) {
    kit.text_colours(1, 15);
    kit.move_text_position(2, 2);
    kit.draw_text(readout);
    EXPECT_TRUE(same(kit.sized_frame(760, 576), whole(760, 576))) << readout;
  }
  kit.set_colour(14);
  kit.move_to(2, 9);
  kit.line_to(8, 2);
  EXPECT_TRUE(same(kit.sized_frame(760, 576), whole(760, 576)));
  EXPECT_TRUE(same(kit.sized_frame(1000, 700), whole(1000, 700)));
  kit.set_colour(4);
  kit.clear_screen();
  EXPECT_TRUE(same(kit.sized_frame(1000, 700), whole(1000, 700))) << "a clear starts it again";
}

TEST(AntialiasedFrame, TheComplementUndoesItselfAndKeepsThePcRule) {
  for (int i = 0; i < kFrameColourCount; ++i) {
    const int c = kFrameComplement[static_cast<std::size_t>(i)];
    EXPECT_EQ(kFrameComplement[static_cast<std::size_t>(c)], i) << i;
    if (i < kColourCount) {
      EXPECT_EQ(c, i ^ 15) << i;
    } else {
      // A shade's complement is its colour turned inside out, to rounding.
      const Rgb a = kFramePalette[static_cast<std::size_t>(i)];
      const Rgb b = kFramePalette[static_cast<std::size_t>(c)];
      EXPECT_LE(std::abs(a.r + b.r - 255), 1) << i;
      EXPECT_LE(std::abs(a.g + b.g - 255), 1) << i;
      EXPECT_LE(std::abs(a.b + b.b - 255), 1) << i;
    }
  }
}

TEST(AntialiasedFrame, ACrosshairComposedTwiceGivesTheFrameBack) {
  GraphicsKit kit;
  draw_sample(kit);
  IndexedRaster r = kit.frame(Antialias::kOn);
  const IndexedRaster before = r;
  const CrosshairPlacement cursor{150, 40, 60, 30};  // over the text and the line
  compose_crosshair(r, cursor, kit.scale(), kit.scale());
  EXPECT_NE(r, before);
  compose_crosshair(r, cursor, kit.scale(), kit.scale());
  EXPECT_EQ(r, before);
}

TEST(AntialiasedFrame, SixelDefinesTheUsedColoursAndDecodesToThem) {
  GraphicsKit kit;
  draw_sample(kit);
  const IndexedRaster& frame = kit.frame(Antialias::kOn);
  const std::set<int> used = indices_of(frame);
  SixelEncoder encoder;
  std::string out = encoder.encode(frame);
  ASSERT_FALSE(out.empty());
  std::size_t definitions = 0;
  for (std::size_t at = out.find(";2;"); at != std::string::npos; at = out.find(";2;", at + 1)) ++definitions;
  EXPECT_EQ(definitions, used.size());
  const test_support::DecodedSixel d = test_support::decode_sixel(out);
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.width, frame.width);
  ASSERT_GE(d.height, frame.height);
  int far_off = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int index = d.at(x, y);
      ASSERT_LT(index, d.colours);
      const unsigned char* c = d.colour(index);
      const Rgb want = kFramePalette[frame.at(x, y)];
      // Sixel colours are percentages: within 3 of the 0..255 value.
      far_off += std::abs(c[0] - want.r) > 3 || std::abs(c[1] - want.g) > 3 || std::abs(c[2] - want.b) > 3;
    }
  }
  EXPECT_EQ(far_off, 0);
}

TEST(AntialiasedFrame, PngOfShadesIsEightBitsAPixel) {
  GraphicsKit kit;
  draw_sample(kit);
  const std::string shades = palette_png(kit.frame(Antialias::kOn));
  const std::string exact = palette_png(kit.frame());
  ASSERT_GT(shades.size(), 26U);
  ASSERT_GT(exact.size(), 26U);
  // IHDR's bit depth and colour type (3: palette).
  EXPECT_EQ(shades[24], 8);
  EXPECT_EQ(shades[25], 3);
  EXPECT_EQ(exact[24], 4);
  EXPECT_EQ(exact[25], 3);
}

}  // namespace
}  // namespace jcalc::plot
