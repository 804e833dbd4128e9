/*
 * Turns integers, floats and raw bytes into little-endian fields and back. Wider writer fields
 * break down into single bytes through put(), and the reader's fields claim their full length with
 * take() before touching memory. Failure is sticky on both sides: once a field misses the end,
 * later non-empty ones are dropped or read as zeros, so a caller can test ok() once after a whole
 * sequence.
 */
#include "text/byte_fields.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace jcalc::text {

void ByteWriter::put(std::uint8_t b) {
  if (!m_fixed) {
    m_data.push_back(b);
  } else if (m_ok && m_pos < m_over.size()) {
    m_over[m_pos++] = b;
  } else {
    // A field that straddles the end stays partly written: an i32 with 2 bytes of room leaves its
    // two low bytes in the span.
    m_ok = false;
  }
}

void ByteWriter::u16(std::uint16_t v) {
  put(static_cast<std::uint8_t>(v & 0xFF));
  put(static_cast<std::uint8_t>(v >> 8));
}
void ByteWriter::i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
void ByteWriter::i32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) put(static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF));
}
void ByteWriter::f32(float v) { i32(std::bit_cast<std::int32_t>(v)); }
void ByteWriter::bytes(std::span<const std::uint8_t> b) {
  if (!m_fixed) {
    m_data.insert(m_data.end(), b.begin(), b.end());
    return;
  }
  for (const std::uint8_t x : b) put(x);
}
void ByteWriter::text(std::string_view t) {
  for (const char c : t) put(static_cast<std::uint8_t>(c));
}

bool ByteReader::take(std::size_t n) {
  // m_pos never exceeds the size, so the subtraction cannot wrap, while m_pos + n could.
  if (!m_ok || m_bytes.size() - m_pos < n) {
    m_ok = false;
    return false;
  }
  return true;
}

std::uint16_t ByteReader::u16() {
  if (!take(2)) return 0;
  const auto v = static_cast<std::uint16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
  m_pos += 2;
  return v;
}
std::int16_t ByteReader::i16() { return static_cast<std::int16_t>(u16()); }
std::int32_t ByteReader::i32() {
  if (!take(4)) return 0;
  std::uint32_t u = 0;
  for (std::size_t k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(m_bytes[m_pos + k]) << (8 * k);
  m_pos += 4;
  return static_cast<std::int32_t>(u);
}
float ByteReader::f32() { return std::bit_cast<float>(i32()); }
void ByteReader::bytes(std::span<std::uint8_t> out) {
  // An empty span may hold a null pointer, which memset and memcpy must not get even for length 0.
  if (out.empty()) return;
  if (!take(out.size())) {
    std::memset(out.data(), 0, out.size());
    return;
  }
  std::memcpy(out.data(), m_bytes.data() + m_pos, out.size());
  m_pos += out.size();
}
void ByteReader::text(std::span<char> out) {
  if (out.empty()) return;
  if (!take(out.size())) {
    std::fill(out.begin(), out.end(), '\0');
    return;
  }
  for (char& c : out) c = static_cast<char>(m_bytes[m_pos++]);
}

}  // namespace jcalc::text
