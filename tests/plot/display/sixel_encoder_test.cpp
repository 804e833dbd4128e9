#include "plot/display/sixel_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "plot/display/sixel_decoder.h"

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
    const test_support::DecodedSixel d = test_support::decode_sixel(out);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, c.width);
    ASSERT_GE(d.height, c.height);                // the decoder may round the height up to a band of six
    ASSERT_LE(d.height, (c.height + 5) / 6 * 6);  // but the image starts on the first band
    int mismatches = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const int index = d.at(x, y);
        ASSERT_LT(index, d.colours);
        // Percent loses a little (55h → 33% → 54h): the nearest PC colour must be the one drawn.
        const unsigned char* rgb = d.colour(index);
        const int r = rgb[0], g = rgb[1], b = rgb[2];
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
  }
}

TEST(SixelEncoder, EmptyFrameGivesNothing) {
  SixelEncoder encoder;
  EXPECT_EQ(encoder.encode(IndexedRaster{}), "");
  IndexedRaster short_of_pixels;
  short_of_pixels.width = 4;
  short_of_pixels.height = 2;
  short_of_pixels.pixels.assign(7, 1);
  EXPECT_EQ(encoder.encode(short_of_pixels), "");
}

// A frame of width x height pixels, pixel (x, y) = colour(x, y).
IndexedRaster frame_of(int width, int height, const std::function<int(int, int)>& colour) {
  IndexedRaster f;
  f.width = width;
  f.height = height;
  f.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      f.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(colour(x, y));
    }
  }
  return f;
}

// The registers the frame's indices must come out in: the PC colours as they
// are; with shades, the used indices numbered in their order.
std::array<int, 256> expected_registers(const IndexedRaster& frame, int& defined) {
  std::set<int> used(frame.pixels.begin(), frame.pixels.end());
  std::array<int, 256> reg{};
  if (*used.rbegin() < kColourCount) {
    for (int i = 0; i < 256; ++i) reg[static_cast<std::size_t>(i)] = i;
    defined = kColourCount;
    return reg;
  }
  int n = 0;
  for (const int i : used) reg[static_cast<std::size_t>(i)] = n++;
  defined = n;
  return reg;
}

// Decodes out with libsixel and checks every pixel against the frame: the
// register the encoding must give it, and that register's colour (sixel
// colours are percentages: within 3 of the 0..255 value). A pixel no sixel
// set decodes as an undefined register and fails.
void expect_decodes_to(std::string out, const IndexedRaster& frame) {
  ASSERT_GE(out.size(), 4U);
  EXPECT_EQ(out.substr(0, 3), "\x1bPq");
  EXPECT_EQ(out.substr(out.size() - 2), "\x1b\\");
  EXPECT_TRUE(
      std::all_of(out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  int defined = 0;
  const std::array<int, 256> reg = expected_registers(frame, defined);
  std::size_t definitions = 0;
  for (std::size_t at = out.find(";2;"); at != std::string::npos; at = out.find(";2;", at + 1)) ++definitions;
  EXPECT_EQ(definitions, static_cast<std::size_t>(defined));

  const test_support::DecodedSixel d = test_support::decode_sixel(out);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.width, frame.width);
  EXPECT_GE(d.height, frame.height);
  EXPECT_LE(d.height, (frame.height + 5) / 6 * 6);  // no band before the first
  int wrong_register = 0;
  int wrong_colour = 0;
  if (d.width == frame.width && d.height >= frame.height) {
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const int index = frame.at(x, y);
        const int got = d.at(x, y);
        if (got != reg[static_cast<std::size_t>(index)] || got >= d.colours) {
          ++wrong_register;
          continue;
        }
        const Rgb want =
            index < kFrameColourCount ? kFramePalette[static_cast<std::size_t>(index)] : Rgb{0, 0, 0};
        const unsigned char* c = d.colour(got);
        wrong_colour +=
            std::abs(c[0] - want.r) > 3 || std::abs(c[1] - want.g) > 3 || std::abs(c[2] - want.b) > 3;
      }
    }
  }
  EXPECT_EQ(wrong_register, 0);
  EXPECT_EQ(wrong_colour, 0);
}

struct FrameCase {
  const char* name;
  IndexedRaster frame;
};

std::vector<FrameCase> frame_table() {
  std::vector<FrameCase> cases = {
      {"1x1", frame_of(1, 1, [](int, int) { return 9; })},
      {"1x1 shade", frame_of(1, 1, [](int, int) { return 200; })},
      {"7x5, fewer than six rows", frame_of(7, 5, [](int x, int y) { return (x * y) % 3 + 4; })},
      {"13x11", frame_of(13, 11, [](int x, int y) { return (x + 2 * y) % 5 == 0 ? 20 + x : 15; })},
      {"601x13", frame_of(601, 13, [](int x, int y) { return x % 97 == y ? 1 + y : 7; })},
      {"one column, 17 rows", frame_of(1, 17, [](int, int y) { return y % 4 + 8; })},
      {"single pixels at the first and last column", frame_of(40, 8,
                                                              [](int x, int y) {
                                                                if (x == 0 && y == 3) return 2;
                                                                if (x == 39 && y == 7) return 3;
                                                                if (x == 39 && y == 0) return 4;
                                                                return 1;
                                                              })},
      {"runs over 255", frame_of(300, 3, [](int x, int y) { return x == 299 && y == 1 ? 12 : 6; })},
      {"runs over 1000", frame_of(1500, 7,
                                  [](int x, int y) {
                                    if (y == 6) return x < 1100 ? 40 : 41;
                                    return x == 1280 ? 13 : (x < 1211 ? 14 : 0);
                                  })},
      {"empty sixels inside a colour's span",
       frame_of(20, 6, [](int x, int y) { return (x == 2 && y == 0) || (x == 15 && y == 5) ? 5 : 1; })},
      {"an index beyond the frame palette", frame_of(6, 4, [](int x, int) { return x == 3 ? 240 : 100; })},
  };
  return cases;
}

TEST(SixelEncoder, FramesDecodeBackToTheirColours) {
  SixelEncoder encoder;  // one encoder for all: nothing may carry over from frame to frame
  for (const FrameCase& c : frame_table()) {
    SCOPED_TRACE(c.name);
    const std::string out = encoder.encode(c.frame);
    expect_decodes_to(out, c.frame);
    SixelEncoder fresh;
    EXPECT_EQ(fresh.encode(c.frame), out);
  }
}

// Every count of registers: n shades (the n last frame colours, PC colours
// among them from 217 on), and the PC colours 0 .. n-1 alone, which define
// all 16.
TEST(SixelEncoder, EveryRegisterCountDecodesBack) {
  SixelEncoder encoder;
  for (int n = 1; n <= kFrameColourCount; ++n) {
    SCOPED_TRACE(testing::Message() << n << " colours");
    const int first = kFrameColourCount - n;
    // The colours in turn, in runs of one, two and three pixels: 37 x 13
    // pixels hold 240 runs, every colour at least once.
    std::vector<int> sequence;
    for (int run = 0; sequence.size() < 37 * 13; ++run)
      sequence.insert(sequence.end(), 1 + run % 3, first + run % n);
    const IndexedRaster frame =
        frame_of(37, 13, [&](int x, int y) { return sequence[static_cast<std::size_t>(y * 37 + x)]; });
    std::set<int> used(frame.pixels.begin(), frame.pixels.end());
    ASSERT_EQ(used.size(), static_cast<std::size_t>(n));
    expect_decodes_to(encoder.encode(frame), frame);
    if (n <= kColourCount) {
      const IndexedRaster pc = frame_of(11, 8, [=](int x, int y) { return (x + 3 * y) % n; });
      expect_decodes_to(encoder.encode(pc), pc);
    }
  }
}

// An 8 x 7 frame written out by hand: white (index 231) with a red line
// (index 4) in the second row, two pixels of a shade (index 100: 66h 66h 0)
// and red in the corners of the last row. Registers 0, 1, 2 in the order of
// the indices; band 0 then the one-row band 1; each colour from column 0 of
// its band, runs of more than three as "!n", nothing after a colour's last
// sixel.
TEST(SixelEncoder, ATinyFrameGivesExactlyTheseBytes) {
  const IndexedRaster frame = frame_of(8, 7, [](int x, int y) {
    if (y == 1 && x >= 1 && x <= 5) return 4;
    if ((y == 3 && x == 7) || (y == 4 && x == 1)) return 100;
    if (y == 6 && (x == 0 || x == 7)) return 4;
    return 231;
  });
  SixelEncoder encoder;
  EXPECT_EQ(encoder.encode(frame),
            "\x1bPq\"1;1;8;7"
            "#0;2;67;0;0#1;2;40;40;0#2;2;100;100;100"
            "#0?!5A$#1?O!5?G$#2~l!4|~v-"
            "#0@!6?@$#2?!6@"
            "\x1b\\");
}

}  // namespace
}  // namespace jcalc::plot
