/*
 * Checks the text sent to a kitty terminal and the PNG data it carries. The escape sequences are
 * taken apart again and their payloads joined, so the division into chunks is tested apart from
 * the encoding. The PNG is read back by cairo, an independent decoder, and compared with the
 * palette pixel by pixel.
 */
#include "plot/display/kitty_graphics.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "plot/display/palette_png.h"

namespace jcalc::plot {
namespace {

TEST(KittyGraphics, Base64OfTheStandardVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(base64(in), out) << in;
  // The length is given because the data holds a zero byte, at which a plain literal would end.
  // Bytes above 7Fh also show up any sign extension.
  EXPECT_EQ(base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

// The payloads of the APC sequences in out, in order, and their control parts.
struct Chunk {
  std::string control;
  std::string payload;
};
std::vector<Chunk> chunks_of(const std::string& out) {
  std::vector<Chunk> chunks;
  std::size_t pos = 0;
  // A sequence without its end stops the search, so it appears in the tests as a missing chunk.
  // The 3 skips the opening ESC _ G, the 2 the closing ESC \.
  while ((pos = out.find("\x1b_G", pos)) != std::string::npos) {
    const std::size_t end = out.find("\x1b\\", pos);
    if (end == std::string::npos) break;
    const std::string body = out.substr(pos + 3, end - pos - 3);
    const std::size_t semi = body.find(';');
    chunks.push_back({body.substr(0, semi), semi == std::string::npos ? "" : body.substr(semi + 1)});
    pos = end + 2;
  }
  return chunks;
}

TEST(KittyGraphics, PngIsSentInChunksOfAtMost4096) {
  struct Case {
    std::size_t bytes;
    std::size_t chunks;
  };
  // Base64 turns 3 bytes into 4 characters: 3072 bytes fill one chunk of 4096 exactly, 3073 need
  // 4100 characters and so a second chunk, and 10000 need 13336, which is four.
  for (const Case c : {Case{10, 1}, Case{3072, 1}, Case{3073, 2}, Case{10000, 4}}) {
    SCOPED_TRACE(c.bytes);
    std::string png(c.bytes, '\0');
    for (std::size_t i = 0; i < png.size(); ++i) png[i] = static_cast<char>(i * 7);
    const std::vector<Chunk> chunks = chunks_of(kitty_show_png(png, 1));
    ASSERT_EQ(chunks.size(), c.chunks);
    EXPECT_EQ(chunks.front().control.substr(0, 21), "a=T,f=100,q=2,C=1,p=1");
    EXPECT_NE(chunks.front().control.find("i=1"), std::string::npos);
    std::string joined;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      EXPECT_LE(chunks[i].payload.size(), 4096U);
      const bool last = i + 1 == chunks.size();
      // m=1 announces another chunk and m=0 ends the picture. The full control part belongs to the
      // first chunk only.
      EXPECT_NE(chunks[i].control.find(last ? "m=0" : "m=1"), std::string::npos) << i;
      if (i > 0) {
        EXPECT_EQ(chunks[i].control, last ? "m=0" : "m=1");
      }
      joined += chunks[i].payload;
    }
    // The data must be encoded as a whole and then cut; padding in the middle would break this.
    EXPECT_EQ(joined, base64(png));
  }
  EXPECT_EQ(kitty_delete_all(), "\x1b_Ga=d,d=A,q=2\x1b\\");
}

TEST(PalettePng, DecodesToTheFramesColours) {
  // With two pixels to a byte, the odd widths end each row in a half-filled byte: 33 pixels take
  // 17 bytes.
  for (const int width : {1, 2, 5, 33}) {
    SCOPED_TRACE(width);
    IndexedRaster frame;
    frame.width = width;
    frame.height = 3;
    // The step 5 has no factor in common with 16, so all sixteen colours occur once there are
    // enough pixels.
    for (int i = 0; i < width * 3; ++i) frame.pixels.push_back(static_cast<std::uint8_t>((i * 5) % 16));
    const std::string png = palette_png(frame);
    ASSERT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    struct Reader {
      const std::string* data;
      std::size_t pos;
    } reader{&png, 0};
    // The callback is a plain C function pointer, so the lambda captures nothing and gets its
    // position through the closure. Asking for more than is left is a read error, which makes a
    // truncated PNG fail the status check.
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
          auto* r = static_cast<Reader*>(closure);
          if (r->pos + length > r->data->size()) return CAIRO_STATUS_READ_ERROR;
          std::copy_n(r->data->data() + r->pos, length, out);
          r->pos += length;
          return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(s), width);
    ASSERT_EQ(cairo_image_surface_get_height(s), 3);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t v = 0;
        // Cairo keeps a pixel as a 32-bit number in native byte order, so it is read as one number
        // and not byte by byte. The mask drops the top byte, which is not colour.
        std::memcpy(&v, data + y * stride + x * 4, 4);
        const Rgb want = kPcColours[frame.at(x, y)];
        EXPECT_EQ(v & 0xFFFFFF, static_cast<std::uint32_t>(want.r << 16 | want.g << 8 | want.b))
            << x << "," << y;
      }
    }
    cairo_surface_destroy(s);
  }
  // A frame without pixels gives an empty string, not a PNG of size zero.
  EXPECT_EQ(palette_png(IndexedRaster{}), "");
}

}  // namespace
}  // namespace jcalc::plot
