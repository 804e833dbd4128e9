#pragma once
// The blocked sequential record format shared by expression files and keystroke
// recordings. The file starts with the byte 4Bh; then records follow one after
// another, each cut into blocks of 128 bytes (the last block holds the remaining
// 1 to 128 bytes; an empty record is one empty block). A block is a length byte,
// the data and the same length byte again; the length byte is 81h for a full
// block that another block of the same record follows, else the number of data
// bytes (00h..80h). A length byte 82h in place of a block marks the end of file.
//
// This unit turns records into bytes and bytes into records; reading and writing
// files is left to the callers (files.h), so the format is tested without disk.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "text/byte_fields.h"

namespace jcalc::platform {

inline constexpr std::uint8_t kRecordFileMagic = 0x4B;
inline constexpr std::uint8_t kBlockContinued = 0x81;
inline constexpr std::uint8_t kEndOfFileMark = 0x82;
inline constexpr std::size_t kBlockSize = 128;

// The bytes one record occupies on disk (its blocks with their length bytes).
void append_record(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> record);

// A whole file: the first byte and the records, no end mark (as the system saves).
std::vector<std::uint8_t> encode_record_file(std::span<const std::vector<std::uint8_t>> records);

enum class RecordStatus {
  kOk,         // the record was read and had exactly the size asked for
  kEnd,        // no more records: the end of the bytes or the end mark
  kBadFormat,  // the bytes do not follow the format, or the record has another size
};

// Reads records one after another from a file image.
class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> bytes);
  // False when the first byte is not 4Bh; then every read is kBadFormat.
  bool header_ok() const { return m_header_ok; }
  // Reads the next record into out, which must be exactly its size.
  RecordStatus read(std::span<std::uint8_t> out);
  // The next record whatever its size.
  RecordStatus read_any(std::vector<std::uint8_t>& out);
  // Offset of the next unread byte.
  std::size_t offset() const { return m_pos; }

 private:
  std::span<const std::uint8_t> m_bytes;
  std::size_t m_pos = 1;
  bool m_header_ok = false;
};

// The little-endian field writer and reader the record images are built with.
using text::ByteReader;
using text::ByteWriter;

}  // namespace jcalc::platform
