/*
 * Converts between records and the blocked byte layout, entirely in memory. Writing appends blocks
 * to a growing vector. Reading walks a borrowed view with a cursor that moves past a record only
 * once all its blocks have checked out. The view does not own its bytes, so they must outlive the
 * reader.
 */
#include "platform/record_file.h"

#include <cstring>

namespace jcalc::platform {

void append_record(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> record) {
  std::size_t pos = 0;
  // The body runs once even for an empty record, which becomes the two bytes 00h 00h. A record of
  // 300 bytes gives blocks of 128, 128 and 44 bytes, marked 81h, 81h and 2Ch.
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
  // Works on a copy of the cursor, so a bad block leaves m_pos at the start of the record.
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
    // read_any has already moved past the record, so the cursor is put back.
    m_pos = start;
    return RecordStatus::kBadFormat;
  }
  if (!record.empty()) std::memcpy(out.data(), record.data(), record.size());
  return RecordStatus::kOk;
}

}  // namespace jcalc::platform
