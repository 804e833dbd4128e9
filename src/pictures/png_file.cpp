#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pictures/pictures.h"

namespace jcalc::pictures {

using plot::IndexedRaster;
using plot::kColourCount;
using plot::kPcColours;

namespace {

void put_u32(std::string& out, std::uint32_t v) {
  out += static_cast<char>((v >> 24) & 0xFF);
  out += static_cast<char>((v >> 16) & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
  out += static_cast<char>(v & 0xFF);
}

// One chunk: length, type, data, CRC of type and data.
void put_chunk(std::string& out, const char type[4], const unsigned char* data, std::size_t size) {
  put_u32(out, static_cast<std::uint32_t>(size));
  const std::size_t start = out.size();
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
  const auto* crc_from = reinterpret_cast<const Bytef*>(out.data() + start);
  put_u32(out, static_cast<std::uint32_t>(crc32(0L, crc_from, static_cast<uInt>(size + 4))));
}

// The whole file from its filtered rows: the rows compressed at the fastest
// level (large areas of one colour pack well even so), the header, the
// palette when there is one, the data and the end.
std::string png_file(std::size_t width, std::size_t height, unsigned char bit_depth,
                     unsigned char colour_type, const std::vector<unsigned char>& raw,
                     std::span<const unsigned char> palette) {
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 1) != Z_OK)
    return {};

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::array<unsigned char, 13> header{};
  const auto be32 = [&](std::size_t at, std::uint32_t v) {
    header[at] = static_cast<unsigned char>(v >> 24);
    header[at + 1] = static_cast<unsigned char>(v >> 16);
    header[at + 2] = static_cast<unsigned char>(v >> 8);
    header[at + 3] = static_cast<unsigned char>(v);
  };
  be32(0, static_cast<std::uint32_t>(width));
  be32(4, static_cast<std::uint32_t>(height));
  header[8] = bit_depth;
  header[9] = colour_type;
  header[10] = 0;  // deflate
  header[11] = 0;  // adaptive filtering (each row names its filter)
  header[12] = 0;  // no interlace
  put_chunk(out, "IHDR", header.data(), header.size());
  if (!palette.empty()) put_chunk(out, "PLTE", palette.data(), palette.size());
  put_chunk(out, "IDAT", packed.data(), packed_size);
  put_chunk(out, "IEND", nullptr, 0);
  return out;
}

// A frame with shades: one byte a pixel and the frame colours' palette.
std::string shades_png(const IndexedRaster& frame) {
  const auto width = static_cast<std::size_t>(frame.width);
  const auto height = static_cast<std::size_t>(frame.height);
  std::vector<unsigned char> raw((width + 1) * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    unsigned char* row = raw.data() + y * (width + 1);
    row[0] = 0;
    std::copy_n(frame.pixels.data() + y * width, width, row + 1);
  }
  std::array<unsigned char, 3 * plot::kFrameColourCount> palette{};
  for (std::size_t i = 0; i < plot::kFramePalette.size(); ++i) {
    palette[3 * i] = plot::kFramePalette[i].r;
    palette[3 * i + 1] = plot::kFramePalette[i].g;
    palette[3 * i + 2] = plot::kFramePalette[i].b;
  }
  return png_file(width, height, 8, 3, raw, palette);  // 8 bits a pixel, palette colours
}

}  // namespace

std::string palette_png(const IndexedRaster& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  if (*std::max_element(frame.pixels.begin(), frame.pixels.end()) >= kColourCount) return shades_png(frame);
  const auto width = static_cast<std::size_t>(frame.width);
  const auto height = static_cast<std::size_t>(frame.height);
  const std::size_t row_bytes = (width + 1) / 2;

  // Filter byte 0 (none) and two pixels per byte, the left one in the high nibble.
  std::vector<unsigned char> raw((row_bytes + 1) * height, 0);
  for (std::size_t y = 0; y < height; ++y) {
    unsigned char* row = raw.data() + y * (row_bytes + 1);
    const std::uint8_t* px = frame.pixels.data() + y * width;
    row[0] = 0;
    for (std::size_t x = 0; x + 1 < width; x += 2) {
      row[1 + x / 2] = static_cast<unsigned char>(((px[x] & 15) << 4) | (px[x + 1] & 15));
    }
    if (width % 2 == 1) row[1 + width / 2] = static_cast<unsigned char>((px[width - 1] & 15) << 4);
  }
  std::array<unsigned char, 3 * kColourCount> palette{};
  for (std::size_t i = 0; i < kPcColours.size(); ++i) {
    palette[3 * i] = kPcColours[i].r;
    palette[3 * i + 1] = kPcColours[i].g;
    palette[3 * i + 2] = kPcColours[i].b;
  }
  return png_file(width, height, 4, 3, raw, palette);  // 4 bits a pixel, palette colours
}

std::string rgb_png(std::span<const std::uint8_t> rgb, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  const auto h = static_cast<std::size_t>(height);
  const std::size_t row_bytes = 3 * w;
  if (rgb.size() < row_bytes * h) return {};
  // Filter 2 ("up") on every row: each byte less the byte above it (the first
  // row is compared with zeros).
  std::vector<unsigned char> raw((row_bytes + 1) * h);
  for (std::size_t y = 0; y < h; ++y) {
    unsigned char* row = raw.data() + y * (row_bytes + 1);
    const std::uint8_t* cur = rgb.data() + y * row_bytes;
    row[0] = 2;
    if (y == 0) {
      std::copy(cur, cur + row_bytes, row + 1);
    } else {
      const std::uint8_t* above = cur - row_bytes;
      for (std::size_t i = 0; i < row_bytes; ++i) row[1 + i] = static_cast<unsigned char>(cur[i] - above[i]);
    }
  }
  return png_file(w, h, 8, 2, raw, {});  // 8 bits a sample, RGB
}

}  // namespace jcalc::pictures
