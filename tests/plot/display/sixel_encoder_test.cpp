#include "plot/display/sixel_encoder.h"

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>
#include <string>

namespace jcalc::plot {
namespace {

// A small frame using every colour, in stripes and single pixels.
IndexedRaster sample_frame(int width, int height) {
  IndexedRaster f;
  f.width = width;
  f.height = height;
  f.pixels.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      f.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>((x + 3 * y) % 16);
    }
  }
  return f;
}

TEST(SixelEncoder, TinyFrameIsOneImageInThePcPalette) {
  SixelEncoder encoder;
  const std::string out = encoder.encode(sample_frame(5, 7));
  ASSERT_GE(out.size(), 4U);
  EXPECT_EQ(out.substr(0, 2), "\x1bP");  // DCS, 7-bit
  EXPECT_NE(out.find('q'), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");  // ST
  // The palette in percent: 55h → 33, AAh → 67, FFh → 100; brown is 67;33;0.
  for (const char* entry : {"#0;2;0;0;0", "#1;2;0;0;67", "#6;2;67;33;0", "#7;2;67;67;67", "#8;2;33;33;33",
                            "#12;2;100;33;33", "#14;2;100;100;33", "#15;2;100;100;100"}) {
    EXPECT_NE(out.find(entry), std::string::npos) << entry;
  }
}

TEST(SixelEncoder, DecodesBackToTheSameIndicesAndColours) {
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{1, 1}, Case{3, 2}, Case{5, 7}, Case{17, 12}, Case{64, 13}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    SixelEncoder encoder;
    const IndexedRaster frame = sample_frame(c.width, c.height);
    std::string out = encoder.encode(frame);
    ASSERT_FALSE(out.empty());
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int w = 0, h = 0, colours = 0;
    ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(out.data()),
                                                 static_cast<int>(out.size()), &pixels, &w, &h, &palette,
                                                 &colours, nullptr)));
    ASSERT_EQ(w, c.width);
    ASSERT_GE(h, c.height);                // the decoder may round the height up to a band of six
    ASSERT_LE(h, (c.height + 5) / 6 * 6);  // but the image starts on the first band
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int index = pixels[y * w + x];
        // Percent loses a little (55h → 33% → 54h): the nearest PC colour must be the one drawn.
        const int r = palette[3 * index], g = palette[3 * index + 1], b = palette[3 * index + 2];
        int nearest = 0;
        int best = 1 << 30;
        for (int i = 0; i < 16; ++i) {
          const Rgb c = kPcColours[static_cast<std::size_t>(i)];
          const int d = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
          if (d < best) {
            best = d;
            nearest = i;
          }
        }
        EXPECT_LE(best, 3 * 2 * 2);
        mismatches += nearest == frame.at(x, y) ? 0 : 1;
      }
    }
    EXPECT_EQ(mismatches, 0);
    std::free(pixels);
    std::free(palette);
  }
}

TEST(SixelEncoder, EmptyFrameGivesNothing) {
  SixelEncoder encoder;
  EXPECT_EQ(encoder.encode(IndexedRaster{}), "");
}

}  // namespace
}  // namespace jcalc::plot
