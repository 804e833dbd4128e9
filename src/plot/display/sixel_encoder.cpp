#include "plot/display/sixel_encoder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jcalc::plot {

namespace {

constexpr char kEmptySixel = '?';  // 63: a sixel character is 63 + its six bits
// Runs are written in pieces of at most this many columns (three digits), as
// terminals were sent them before.
constexpr std::size_t kLongestRun = 255;

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// The end of the run of bytes equal to value that goes on at from, at most
// end; whole words at a time.
[[gnu::always_inline]] inline std::size_t run_end(const std::uint8_t* bytes, std::size_t from,
                                                  std::size_t end, std::uint8_t value) {
  std::size_t x = from;
#if defined(__SSE2__)
  const __m128i wide = _mm_set1_epi8(static_cast<char>(value));
  for (; x + 16 <= end; x += 16) {
    const __m128i got = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + x));
    const auto equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(got, wide)));
    if (equal != 0xFFFF) return x + static_cast<std::size_t>(std::countr_zero(~equal));
  }
#endif
  if constexpr (kLittleEndian) {
    const std::uint64_t pattern = kEveryByte * value;
    for (; x + 8 <= end; x += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + x, 8);
      const std::uint64_t differs = word ^ pattern;
      if (differs != 0) return x + static_cast<std::size_t>(std::countr_zero(differs) / 8);
    }
  }
  while (x < end && bytes[x] == value) ++x;
  return x;
}

// Sets bit in bytes [from, end). The last word is written whole, its bytes
// beyond end unchanged: the rows of bits have kSlack bytes after the last.
constexpr std::size_t kSlack = 8;
[[gnu::always_inline]] inline void set_bit(std::uint8_t* bytes, std::size_t from, std::size_t end,
                                           std::uint8_t bit) {
  std::size_t x = from;
  if constexpr (kLittleEndian) {
#if defined(__SSE2__)
    const __m128i wide = _mm_set1_epi8(static_cast<char>(bit));
    for (; x + 16 <= end; x += 16) {
      auto* at = reinterpret_cast<__m128i*>(bytes + x);
      _mm_storeu_si128(at, _mm_or_si128(_mm_loadu_si128(at), wide));
    }
#endif
    const std::uint64_t pattern = kEveryByte * bit;
    for (; x < end; x += 8) {
      const std::size_t n = end - x;
      std::uint64_t word = 0;
      std::memcpy(&word, bytes + x, 8);
      word |= n >= 8 ? pattern : pattern & ((1ULL << (8 * n)) - 1);
      std::memcpy(bytes + x, &word, 8);
    }
  } else {
    for (; x < end; ++x) bytes[x] |= bit;
  }
}

// n in decimal; out has room for 20 digits.
char* put_number(char* out, std::size_t n) { return std::to_chars(out, out + 20, n).ptr; }

// count times c, as "!count c" where that is shorter. Never more bytes than
// count.
[[gnu::always_inline]] inline char* put_run(char* out, char c, std::size_t count) {
  if (count <= 3) {  // a short run: three bytes written, count of them kept
    out[0] = c;
    out[1] = c;
    out[2] = c;
    return out + count;
  }
  while (count > 0) {
    const std::size_t n = std::min(count, kLongestRun);
    if (n > 3) {
      *out++ = '!';
      if (n >= 100) *out++ = static_cast<char>('0' + n / 100);
      if (n >= 10) *out++ = static_cast<char>('0' + n / 10 % 10);
      *out++ = static_cast<char>('0' + n % 10);
      *out++ = c;
    } else {
      for (std::size_t i = 0; i < n; ++i) *out++ = c;
    }
    count -= n;
  }
  return out;
}

// A colour's definition in the sixel colour space: RGB in percent, rounded.
void put_definition(std::string& out, std::size_t reg, Rgb colour) {
  char text[48];
  char* o = text;
  *o++ = '#';
  o = put_number(o, reg);
  *o++ = ';';
  *o++ = '2';
  for (const int v : {colour.r, colour.g, colour.b}) {
    *o++ = ';';
    o = put_number(o, static_cast<std::size_t>((v * 100 + 127) / 255));
  }
  out.append(text, o);
}

Rgb colour_of(std::size_t index) {
  return index < kFramePalette.size() ? kFramePalette[index] : Rgb{0, 0, 0};
}

}  // namespace

char* SixelEncoder::room(std::size_t bytes) {
  if (m_data.size() < m_length + bytes) m_data.resize(std::max(2 * m_data.size(), m_length + bytes));
  return m_data.data() + m_length;
}

void SixelEncoder::collect_band(const IndexedRaster& frame, int top) {
  const std::size_t width = m_width;
  const int rows = std::min(6, frame.height - top);
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* row = frame.pixels.data() + static_cast<std::size_t>(top + r) * width;
    const auto bit = static_cast<std::uint8_t>(1U << r);
    std::size_t x = 0;
    while (x < width) {
      const std::uint8_t p = row[x];
      const std::size_t end = run_end(row, x + 1, width, p);
      if (!m_in_band[p]) {
        m_in_band[p] = true;
        m_used[p] = true;
        m_band_colours.push_back(p);
        m_first[p] = x;
        m_last[p] = end - 1;
      } else {
        m_first[p] = std::min(m_first[p], x);
        m_last[p] = std::max(m_last[p], end - 1);
      }
      set_bit(m_bits.data() + p * width, x, end, bit);
      x = end;
    }
  }
}

void SixelEncoder::emit_band(bool last_band) {
  std::sort(m_band_colours.begin(), m_band_colours.end());
  for (std::size_t i = 0; i < m_band_colours.size(); ++i) {
    const std::uint8_t p = m_band_colours[i];
    m_selections.push_back({m_length, p});
    const std::size_t first = m_first[p];
    const std::size_t last = m_last[p];
    std::uint8_t* bits = m_bits.data() + p * m_width;
    // One byte a column at most, the "$" or "-" after it, and the two bytes
    // put_run may write beyond a short run.
    char* const start = room(last + 4);
    char* out = put_run(start, kEmptySixel, first);
    for (std::size_t x = first; x <= last;) {
      const std::uint8_t v = bits[x];
      const std::size_t end = run_end(bits, x + 1, last + 1, v);
      out = put_run(out, static_cast<char>(kEmptySixel + v), end - x);
      x = end;
    }
    std::memset(bits + first, 0, last - first + 1);
    m_in_band[p] = false;
    if (i + 1 < m_band_colours.size()) {
      *out++ = '$';
    } else if (!last_band) {
      *out++ = '-';
    }
    m_length += static_cast<std::size_t>(out - start);
  }
  m_band_colours.clear();
}

std::string SixelEncoder::encode(const IndexedRaster& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  m_width = static_cast<std::size_t>(frame.width);
  if (frame.pixels.size() < m_width * static_cast<std::size_t>(frame.height)) return {};
  if (m_bits.size() < kIndices * m_width + kSlack) m_bits.resize(kIndices * m_width + kSlack);
  m_length = 0;
  m_selections.clear();
  m_used.fill(false);
  for (int top = 0; top < frame.height; top += 6) {
    collect_band(frame, top);
    emit_band(top + 6 >= frame.height);
  }

  // The registers: the 16 PC colours as they are, or the used colours
  // numbered in the order of their indices.
  std::array<std::size_t, kIndices> reg{};
  const bool shades = std::find(m_used.begin() + kColourCount, m_used.end(), true) != m_used.end();
  std::string out;
  out.reserve(32 + 20 * kIndices + m_length + 4 * m_selections.size());
  out += "\x1bPq\"1;1;";
  out += std::to_string(frame.width);
  out += ';';
  out += std::to_string(frame.height);
  std::size_t registers = 0;
  for (std::size_t i = 0; i < kIndices; ++i) {
    if (shades ? !m_used[i] : i >= static_cast<std::size_t>(kColourCount)) continue;
    reg[i] = registers;
    put_definition(out, registers++, colour_of(i));
  }
  std::size_t done = 0;
  for (const Selection& s : m_selections) {
    out.append(m_data, done, s.offset - done);
    char text[24];
    text[0] = '#';
    out.append(text, put_number(text + 1, reg[s.index]));
    done = s.offset;
  }
  out.append(m_data, done, m_length - done);
  out += "\x1b\\";
  return out;
}

}  // namespace jcalc::plot
