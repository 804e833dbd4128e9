/*
 * Checks that writer and reader agree on little-endian fields taken in the same order, and that
 * either stops being ok once a field does not fit. A writer collects its own bytes or fills a
 * caller's span.
 */
#include "text/byte_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jcalc::text {
namespace {

TEST(ByteFields, LittleEndianFieldByField) {
  ByteWriter w;
  w.i16(-2);
  w.u16(0x1C0D);
  w.i32(50);
  w.f32(1.0f);
  // -2 is 0xFFFE and 1.0f is 0x3F800000, each low byte first.
  const std::vector<std::uint8_t> expected{0xFE, 0xFF, 0x0D, 0x1C, 50, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F};
  EXPECT_EQ(w.data(), expected);
  ByteReader r(w.data());
  EXPECT_EQ(r.i16(), -2);
  EXPECT_EQ(r.u16(), 0x1C0D);
  EXPECT_EQ(r.i32(), 50);
  EXPECT_EQ(r.f32(), 1.0f);
  EXPECT_TRUE(r.ok());
  // All 12 bytes are used up, so this read gives 0 and clears ok.
  EXPECT_EQ(r.i16(), 0);
  EXPECT_FALSE(r.ok());
}

// Writing over a span puts a field in place and never past the span's end.
TEST(ByteFields, WriterOverASpanStaysInsideIt) {
  std::array<std::uint8_t, 7> image{1, 2, 3, 4, 5, 6, 7};
  ByteWriter in_place(std::span<std::uint8_t>(image).subspan(2));
  in_place.i16(0x0A0B);
  EXPECT_EQ(in_place.offset(), 2u);
  EXPECT_TRUE(in_place.ok());
  EXPECT_EQ(image, (std::array<std::uint8_t, 7>{1, 2, 0x0B, 0x0A, 5, 6, 7}));
  EXPECT_TRUE(in_place.data().empty());

  in_place.i32(-1);  // three bytes are left: the field does not fit
  // A field that does not fit is still written in part: three of its four 0xFF bytes land.
  EXPECT_FALSE(in_place.ok());
  EXPECT_EQ(image, (std::array<std::uint8_t, 7>{1, 2, 0x0B, 0x0A, 0xFF, 0xFF, 0xFF}));
  in_place.text("x");
  EXPECT_EQ(image[6], 0xFF);
}

TEST(ByteFields, TextRoundTripAndShortRead) {
  ByteWriter w;
  // The explicit length keeps the embedded NUL.
  w.text(std::string_view("AB\0c", 4));
  ByteReader r(w.data());
  std::array<char, 4> got{};
  r.text(got);
  EXPECT_EQ(std::string(got.data(), got.size()), std::string("AB\0c", 4));
  EXPECT_TRUE(r.ok());
  // The 'z' proves that a short read overwrites its target with NUL.
  std::array<char, 1> more{'z'};
  r.text(more);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(more[0], '\0');
}

}  // namespace
}  // namespace jcalc::text
