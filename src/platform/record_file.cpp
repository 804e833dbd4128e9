#include "platform/record_file.h"

#include <bit>
#include <cstring>

namespace jcalc::platform {

void append_record(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> record) {
  std::size_t pos = 0;
  do {
    const std::size_t left = record.size() - pos;
    const bool continued = left > kBlockSize;
    const std::size_t n = continued ? kBlockSize : left;
    const auto mark = static_cast<std::uint8_t>(continued ? kBlockContinued : n);
    out.push_back(mark);
    out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(pos),
               record.begin() + static_cast<std::ptrdiff_t>(pos + n));
    out.push_back(mark);
    pos += n;
  } while (pos < record.size());
}

std::vector<std::uint8_t> encode_record_file(std::span<const std::vector<std::uint8_t>> records) {
  std::vector<std::uint8_t> out{kRecordFileMagic};
  for (const auto& r : records) append_record(out, r);
  return out;
}

RecordReader::RecordReader(std::span<const std::uint8_t> bytes)
    : m_bytes(bytes), m_header_ok(!bytes.empty() && bytes[0] == kRecordFileMagic) {}

RecordStatus RecordReader::read_any(std::vector<std::uint8_t>& out) {
  out.clear();
  if (!m_header_ok) return RecordStatus::kBadFormat;
  if (m_pos >= m_bytes.size() || m_bytes[m_pos] == kEndOfFileMark) return RecordStatus::kEnd;
  std::size_t pos = m_pos;
  for (;;) {
    if (pos >= m_bytes.size()) return RecordStatus::kBadFormat;
    const std::uint8_t mark = m_bytes[pos];
    if (mark > kBlockContinued) return RecordStatus::kBadFormat;
    const std::size_t n = mark == kBlockContinued ? kBlockSize : mark;
    if (pos + 1 + n + 1 > m_bytes.size() || m_bytes[pos + 1 + n] != mark) {
      return RecordStatus::kBadFormat;
    }
    out.insert(out.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(pos + 1),
               m_bytes.begin() + static_cast<std::ptrdiff_t>(pos + 1 + n));
    pos += n + 2;
    if (mark != kBlockContinued) break;
  }
  m_pos = pos;
  return RecordStatus::kOk;
}

RecordStatus RecordReader::read(std::span<std::uint8_t> out) {
  const std::size_t start = m_pos;
  std::vector<std::uint8_t> record;
  const RecordStatus status = read_any(record);
  if (status != RecordStatus::kOk) return status;
  if (record.size() != out.size()) {
    m_pos = start;
    return RecordStatus::kBadFormat;
  }
  if (!record.empty()) std::memcpy(out.data(), record.data(), record.size());
  return RecordStatus::kOk;
}

void ByteWriter::u16(std::uint16_t v) {
  m_data.push_back(static_cast<std::uint8_t>(v & 0xFF));
  m_data.push_back(static_cast<std::uint8_t>(v >> 8));
}
void ByteWriter::i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
void ByteWriter::i32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int k = 0; k < 4; ++k) m_data.push_back(static_cast<std::uint8_t>((u >> (8 * k)) & 0xFF));
}
void ByteWriter::f32(float v) { i32(std::bit_cast<std::int32_t>(v)); }
void ByteWriter::bytes(std::span<const std::uint8_t> b) { m_data.insert(m_data.end(), b.begin(), b.end()); }
void ByteWriter::text(std::string_view t) {
  for (const char c : t) m_data.push_back(static_cast<std::uint8_t>(c));
}

bool ByteReader::take(std::size_t n) {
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
  if (out.empty()) return;
  if (!take(out.size())) {
    std::memset(out.data(), 0, out.size());
    return;
  }
  std::memcpy(out.data(), m_bytes.data() + m_pos, out.size());
  m_pos += out.size();
}

}  // namespace jcalc::platform
