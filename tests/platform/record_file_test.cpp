/*
 * Builds record files in memory from generated bytes, then checks the framing and what
 * RecordReader makes of it. The layout and keystroke tests look at the raw bytes, so they catch a
 * change that the writer and the reader share, which the round trip alone would miss. Reading is
 * sequential: each read takes the next record and needs a buffer of exactly that record's size.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <numeric>

namespace jcalc::platform {
namespace {

// The step 7 is odd, so 256 bytes in a row all differ, and neighbouring blocks of 128 differ at
// every place. A lost, shifted or swapped block therefore shows.
std::vector<std::uint8_t> pattern(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

// The layout of an expression file: one record of 49 760 bytes.
TEST(RecordFile, ExpressionFileRecordHasItsKnownLayout) {
  const std::vector<std::vector<std::uint8_t>> records{pattern(49760)};
  const auto bytes = encode_record_file(records);
  ASSERT_EQ(bytes.size(), 50539u);
  EXPECT_EQ(bytes[0], 0x4B);
  // 388 full blocks hold 388 * 128 = 49 664 bytes; the 96 left over make the last block, marked
  // 60h.
  for (std::size_t b = 0; b < 388; ++b) {
    const std::size_t at = 1 + b * 130;
    ASSERT_EQ(bytes[at], 0x81) << b;
    ASSERT_EQ(bytes[at + 129], 0x81) << b;
  }
  const std::size_t last = 1 + 388 * 130;
  EXPECT_EQ(bytes[last], 0x60);
  EXPECT_EQ(bytes[last + 97], 0x60);
  EXPECT_EQ(last + 98, bytes.size());
}

TEST(RecordFile, RoundTripOfRecordsOfEveryBoundarySize) {
  const std::vector<std::vector<std::uint8_t>> records{pattern(0),   pattern(1),   pattern(127), pattern(128),
                                                       pattern(129), pattern(256), pattern(8)};
  const auto bytes = encode_record_file(records);
  RecordReader reader(bytes);
  ASSERT_TRUE(reader.header_ok());
  for (const auto& expected : records) {
    std::vector<std::uint8_t> got(expected.size());
    ASSERT_EQ(reader.read(got), RecordStatus::kOk) << expected.size();
    EXPECT_EQ(got, expected);
  }
  std::vector<std::uint8_t> rest;
  EXPECT_EQ(reader.read_any(rest), RecordStatus::kEnd);
}

TEST(RecordFile, KeystrokeRecordIsEightBytesBetweenTwoEights) {
  std::vector<std::uint8_t> out;
  append_record(out, pattern(8));
  ASSERT_EQ(out.size(), 10u);
  EXPECT_EQ(out.front(), 8);
  EXPECT_EQ(out.back(), 8);
}

TEST(RecordFile, DamageIsRefused) {
  const std::vector<std::vector<std::uint8_t>> one{pattern(300)};
  const auto good = encode_record_file(one);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::size_t ask;
  };
  std::vector<Case> cases;
  auto first = good;
  first[0] = 0x4C;
  cases.push_back({"first byte", first, 300});
  auto closing = good;
  closing[130] = 0x80;  // the first block: mark at 1, data 2..129, mark at 130
  cases.push_back({"closing length byte", closing, 300});
  auto opening = good;
  opening[1] = 0x90;
  cases.push_back({"length byte above 81h", opening, 300});
  // 300 bytes are framed as 128 + 128 + 44, 307 bytes in all; cutting 5 takes the last mark and
  // four data bytes.
  cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 5), 300});
  cases.push_back({"wrong record length", good, 299});
  for (const Case& c : cases) {
    // header_ok is not asked here: read itself must report the bad first byte.
    RecordReader reader(c.bytes);
    std::vector<std::uint8_t> got(c.ask);
    EXPECT_EQ(reader.read(got), RecordStatus::kBadFormat) << c.what;
  }
}

TEST(RecordFile, EndMarkEndsTheFile) {
  std::vector<std::uint8_t> bytes{0x4B};
  append_record(bytes, pattern(8));
  bytes.push_back(kEndOfFileMark);
  RecordReader reader(bytes);
  std::vector<std::uint8_t> got(8);
  EXPECT_EQ(reader.read(got), RecordStatus::kOk);
  EXPECT_EQ(reader.read(got), RecordStatus::kEnd);
}

}  // namespace
}  // namespace jcalc::platform
