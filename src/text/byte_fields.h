#pragma once
// Little-endian fields, the one way the system turns numbers into the bytes of
// its files and images and back: 16- and 32-bit integers, single-precision
// floats (their IEEE bits) and raw bytes, field by field in the order of the
// calls, never by copying a struct's memory.
//
// A writer either grows its own buffer or writes over a given span from its
// start, so a single field can be put in place inside a larger image. A reader
// takes its fields from a span. Neither goes past the end of a span: a read past
// it gives zeros and a write past it is dropped, and ok() turns false.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace jcalc::text {

class ByteWriter {
 public:
  // Grows data() by each field.
  ByteWriter() = default;
  // Writes over out from its first byte; data() stays empty.
  explicit ByteWriter(std::span<std::uint8_t> out) : m_over(out), m_fixed(true) {}

  void i16(std::int16_t v);
  void u16(std::uint16_t v);
  void i32(std::int32_t v);
  void f32(float v);
  void bytes(std::span<const std::uint8_t> b);
  void text(std::string_view t);  // raw bytes
  std::vector<std::uint8_t>& data() { return m_data; }
  // Bytes written so far.
  std::size_t offset() const { return m_fixed ? m_pos : m_data.size(); }
  // False once a write went past the end of the span written over.
  bool ok() const { return m_ok; }

 private:
  void put(std::uint8_t b);
  std::vector<std::uint8_t> m_data;
  std::span<std::uint8_t> m_over;
  std::size_t m_pos = 0;
  bool m_fixed = false;
  bool m_ok = true;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
  std::int16_t i16();
  std::uint16_t u16();
  std::int32_t i32();
  float f32();
  void bytes(std::span<std::uint8_t> out);
  void text(std::span<char> out);  // raw bytes
  std::size_t offset() const { return m_pos; }
  // False once a read went past the end; such reads give zeros.
  bool ok() const { return m_ok; }

 private:
  bool take(std::size_t n);
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

}  // namespace jcalc::text
