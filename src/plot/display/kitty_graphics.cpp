/*
 * Builds the escape sequences that show and delete images as strings, leaving the sending to the
 * caller. PNG bytes are first turned into base64 as a whole, then cut into chunks that each get
 * their own sequence. No state is kept between calls.
 */
#include "plot/display/kitty_graphics.h"

#include <algorithm>

namespace jcalc::plot {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(kAlphabet.size() == 64);

constexpr std::size_t kChunk = 4096;  // the protocol's largest chunk; a multiple of 4

}  // namespace

std::string base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Comparing i + 2 avoids subtracting from an unsigned size, which would wrap for inputs under
  // two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const auto v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16 |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                              static_cast<unsigned char>(bytes[i + 2]));
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  // One or two bytes left over still fill four characters: "M" gives "TQ==" and "Ma" gives "TWE=".
  if (rest > 0) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]) << 16);
    if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string kitty_show_png(std::string_view png, std::uint32_t image_id) {
  const std::string data = base64(png);
  std::string out;
  out.reserve(data.size() + data.size() / kChunk * 12 + 64);
  std::size_t pos = 0;
  bool first = true;
  // 10000 characters go out as 4096, 4096 and 1808, with m=1, m=1 and m=0. Only the first chunk
  // carries the image's settings; the terminal joins the rest to it until m=0.
  do {
    const std::size_t n = std::min(kChunk, data.size() - pos);
    const bool more = pos + n < data.size();
    out += "\x1b_G";
    if (first) {
      out += "a=T,f=100,q=2,C=1,p=1,i=";
      out += std::to_string(image_id);
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(data, pos, n);
    out += "\x1b\\";
    pos += n;
    first = false;
  } while (pos < data.size());
  return out;
}

std::string kitty_delete_all() { return "\x1b_Ga=d,d=A,q=2\x1b\\"; }

}  // namespace jcalc::plot
