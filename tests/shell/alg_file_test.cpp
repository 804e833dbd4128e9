/*
 * Pins down the ALG file format from both sides: the bytes that a save writes, and the bytes that
 * a load accepts or refuses. Slot images come either from distinct_memory() or from bytes placed
 * at fixed offsets, and block_by_hand wraps records in blocks independently of encode_alg_file, so
 * a mistake shared by encoder and decoder still shows. The damage cases each spoil one valid image
 * and compare the exact reason text. Failed loads are also checked for leaving the memory as it
 * was. The last tests turn to the file system: missing paths, a FIFO, a device, an oversized file,
 * links and permissions.
 */
#include "shell/alg_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "expr/evaluator.h"
#include "platform/record_file.h"
#include "shell/memory_test_support.h"

namespace jcalc::shell {
namespace {

using testing::distinct_memory;
using testing::file_bytes;
using testing::ScratchDirectory;
using testing::write_bytes;

using Bytes = std::vector<std::uint8_t>;

// Byte offsets of the fields inside one slot image, written out here rather
// than taken from the code under test.
constexpr std::size_t kAtTextLength = 0;
constexpr std::size_t kAtTarget = 2;
constexpr std::size_t kAtText = 4;
// Each offset is the one before plus the size of that field. Variables take 51 * 8 = 408 bytes,
// which puts the constants at 572; 80 constants of 8 bytes then put the program at 1212.
constexpr std::size_t kAtVariables = 164;
constexpr std::size_t kAtConstants = 572;
constexpr std::size_t kAtProgram = 1212;
constexpr std::size_t kAtUsed = 1372;
constexpr std::size_t kAtArgument = 1474;
constexpr std::size_t kAtPointCount = 1476;
constexpr std::size_t kAtRange = 1478;
constexpr std::size_t kAtArguments = 1494;
constexpr std::size_t kAtValues = 2302;
// The values start at 2302 and hold 101 points of 8 bytes, so a slot ends at 2302 + 808 = 3110.
// Sixteen slots make the 49760-byte record used throughout.
constexpr std::size_t kSlotBytes = 3110;

// Writes the low byte first whatever the host's byte order. The cast wraps negative values to
// two's complement, so 29 is stored as 1D 00 and -1 as FF FF.
void put_i16(std::uint8_t* at, int v) {
  const auto u = static_cast<std::uint16_t>(v);
  at[0] = static_cast<std::uint8_t>(u & 0xFF);
  at[1] = static_cast<std::uint8_t>(u >> 8);
}
// Goes through the bit pattern, so infinities and NaNs pass through as they are. 1.5f has the bits
// 3FC00000h and is stored as 00 00 C0 3F.
void put_f32(std::uint8_t* at, float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}
void put_complex(std::uint8_t* at, float re, float im) {
  put_f32(at, re);
  put_f32(at + 4, im);
}

// The blocked layout of one record, built without the encoder.
Bytes block_by_hand(const Bytes& record) {
  Bytes out{0x4B};
  std::size_t pos = 0;
  // A block that is followed by another carries 81h at both ends; the last carries its own length,
  // 0 to 128. The comparison is strict so that a record of exactly 128 bytes becomes one final
  // block marked 80h, not an 81h block followed by an empty one.
  while (record.size() - pos > 128) {
    out.push_back(0x81);
    out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(pos),
               record.begin() + static_cast<std::ptrdiff_t>(pos + 128));
    out.push_back(0x81);
    pos += 128;
  }
  const auto last = static_cast<std::uint8_t>(record.size() - pos);
  out.push_back(last);
  out.insert(out.end(), record.begin() + static_cast<std::ptrdiff_t>(pos), record.end());
  out.push_back(last);
  return out;
}

// Joins the user slots in order, slot 1 first. The backup slot is left out because it is not part
// of the file.
Bytes record_of(const ExpressionMemory& memory) {
  Bytes record;
  for (int k = 1; k <= kUserSlots; ++k)
    record.insert(record.end(), memory.slot(k).begin(), memory.slot(k).end());
  return record;
}

TEST(AlgFile, SaveWritesOneRecordIn389BlocksAndNothingAfter) {
  ScratchDirectory dir;
  const ExpressionMemory memory = distinct_memory();
  // A longer file under the name is cut to the new content.
  write_bytes(dir / "PROG.ALG", Bytes(60000, 0x55));
  // Without truncation the old file's last 60000 - 50539 = 9461 bytes of 55h would remain behind
  // the new content, and the size check below would fail.
  ASSERT_TRUE(save_alg_file(dir / "PROG.ALG", memory).ok());
  const Bytes bytes = file_bytes(dir / "PROG.ALG");

  // 49760 bytes fill 388 blocks of 128 and leave 96 over. The size is 1 + 388 * 130 + (1 + 96 + 1)
  // = 50539. This has to be an ASSERT, since the fixed indexes below would run past the end of a
  // shorter file.
  ASSERT_EQ(bytes.size(), 50539u);
  EXPECT_EQ(bytes[0], 0x4B);
  const Bytes record = record_of(memory);
  for (std::size_t b = 0; b < 388; ++b) {
    // A full block spans 130 bytes, 128 of data between two length bytes, and the first starts
    // after the leading 4Bh.
    const std::size_t at = 1 + 130 * b;
    ASSERT_EQ(bytes[at], 0x81) << "block " << b;
    ASSERT_EQ(bytes[at + 129], 0x81) << "block " << b;
    ASSERT_TRUE(std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 129),
                           record.begin() + static_cast<std::ptrdiff_t>(128 * b)))
        << "block " << b;
  }
  // The final block starts at 1 + 130 * 388 = 50441 and holds the 96 = 60h bytes from record
  // offset 388 * 128 = 49664.
  EXPECT_EQ(bytes[50441], 0x60);
  EXPECT_TRUE(std::equal(bytes.begin() + 50442, bytes.begin() + 50538, record.begin() + 49664));
  EXPECT_EQ(bytes[50538], 0x60);
  EXPECT_EQ(bytes, block_by_hand(record));
  EXPECT_EQ(encode_alg_file(memory), bytes);
}

TEST(AlgFile, AHandBuiltImageLoadsIntoTheFields) {
  // Slot 2 holds a+b=c with a = 1.5 - j2, b = 0.25 + j4, argument a and two
  // plot points; every other slot is as memory starts (all zero).
  Bytes record(49760, 0);
  // Slots are numbered from 1, so slot 2 starts one slot size into the record.
  std::uint8_t* s = record.data() + kSlotBytes;
  put_i16(s + kAtTextLength, 5);
  put_i16(s + kAtTarget, 29);  // c
  std::memcpy(s + kAtText, "a+b=c", 5);
  std::memset(s + kAtText + 5, ' ', 155);
  put_complex(s + kAtVariables + 8 * 26, 1.5f, -2.0f);  // a, variable 27
  put_complex(s + kAtVariables + 8 * 27, 0.25f, 4.0f);  // b, variable 28
  put_complex(s + kAtVariables + 8 * 28, 9.0f, 9.0f);   // c, to be replaced
  // Entry 1 is the number of entries including itself, here 4. The rest is postfix: push a, push
  // b, then code 1 adds them. Programs name a variable by its character code, while the target,
  // variable list and argument use numbers from 1, where a is 27.
  const int program[] = {4, 'a', 'b', 1};
  for (int i = 0; i < 4; ++i) put_i16(s + kAtProgram + 2 * static_cast<std::size_t>(i), program[i]);
  // This list counts itself in its first entry too: 4 entries, then c, a and b.
  const int used[] = {4, 29, 27, 28};
  for (int i = 0; i < 4; ++i) put_i16(s + kAtUsed + 2 * static_cast<std::size_t>(i), used[i]);
  put_i16(s + kAtArgument, 27);
  put_i16(s + kAtPointCount, 2);
  put_complex(s + kAtRange, -1.0f, 0.0f);
  put_complex(s + kAtRange + 8, 1.0f, 0.0f);
  put_complex(s + kAtArguments, -1.0f, 0.0f);
  put_complex(s + kAtArguments + 8, 1.0f, 0.0f);
  put_complex(s + kAtValues, 0.5f, 0.5f);
  put_complex(s + kAtValues + 8, 2.0f, -2.0f);
  // These 8 bytes end right before the program at 1212, so a wrong table size in the reader would
  // show up here.
  put_complex(s + kAtConstants + 8 * 79, 7.0f, 8.0f);  // last constant entry, unused

  ScratchDirectory dir;
  write_bytes(dir / "HAND.ALG", block_by_hand(record));
  // Starting from filled slots means that the all-zero checks at the end prove the load overwrote
  // them.
  ExpressionMemory memory = distinct_memory();
  ASSERT_TRUE(load_alg_file(dir / "HAND.ALG", memory).ok());

  expr::ExpressionWorkspace ws;
  expr::read_saved_prefix(memory.slot(2), ws);
  EXPECT_EQ(ws.text_length, 5);
  EXPECT_EQ(ws.assignment_target, 29);
  EXPECT_EQ(expr::expression_text(ws), "a+b=c");
  EXPECT_EQ(ws.variables[26], (expr::ComplexValue{1.5f, -2.0f}));
  EXPECT_EQ(ws.variables[27], (expr::ComplexValue{0.25f, 4.0f}));
  EXPECT_EQ(ws.constants[79], (expr::ComplexValue{7.0f, 8.0f}));
  EXPECT_EQ(ws.program[0], 4);
  EXPECT_EQ(ws.program[1], 'a');
  EXPECT_EQ(ws.program[3], 1);
  EXPECT_EQ(ws.used_variables[0], 4);
  EXPECT_EQ(ws.used_variables[1], 29);
  EXPECT_EQ(ws.used_variables[3], 28);
  EXPECT_EQ(ws.function_argument, 27);
  EXPECT_EQ(ws.point_count, 2);
  EXPECT_EQ(ws.sample_range[1], (expr::ComplexValue{1.0f, 0.0f}));
  EXPECT_EQ(ws.sample_arguments[0], (expr::ComplexValue{-1.0f, 0.0f}));
  EXPECT_EQ(ws.sample_values[1], (expr::ComplexValue{2.0f, -2.0f}));
  // The loaded program runs: c = a + b.
  ASSERT_FALSE(expr::evaluate(ws).failed());
  // 1.5 + 0.25 = 1.75 and -2 + 4 = 2, which replaces the 9 + j9 stored for c.
  EXPECT_EQ(ws.variables[28], (expr::ComplexValue{1.75f, 2.0f}));

  // The never-filled slots load as empty, every byte 0.
  for (int k : {1, 3, 16}) EXPECT_EQ(memory.slot(k), expr::SavedPrefix{}) << k;
}

TEST(AlgFile, SaveThenLoadGivesTheSameSlotsAndLeavesTheBackupSlot) {
  ScratchDirectory dir;
  const ExpressionMemory saved = distinct_memory();
  ASSERT_TRUE(save_alg_file(dir / "ROUND.ALG", saved).ok());

  ExpressionMemory memory;
  expr::ExpressionWorkspace backup;
  testing::check_into(backup, "q*2");
  expr::write_saved_prefix(backup, memory.slot(kBackupSlot));
  // Taken before the load, as the reference for showing that loading touches the user slots only.
  const expr::SavedPrefix backup_image = memory.slot(kBackupSlot);

  ASSERT_TRUE(load_alg_file(dir / "ROUND.ALG", memory).ok());
  for (int k = 1; k <= kUserSlots; ++k) EXPECT_EQ(memory.slot(k), saved.slot(k)) << "slot " << k;
  EXPECT_EQ(memory.slot(kBackupSlot), backup_image);

  // A memory as it starts (every byte 0) makes a file that loads too.
  const ExpressionMemory empty;
  ASSERT_TRUE(save_alg_file(dir / "EMPTY.ALG", empty).ok());
  // memory still holds the slots from ROUND.ALG here, so finding zeros afterwards shows that empty
  // slots are loaded too and not skipped.
  ASSERT_TRUE(load_alg_file(dir / "EMPTY.ALG", memory).ok());
  for (int k = 1; k <= kUserSlots; ++k) EXPECT_EQ(memory.slot(k), expr::SavedPrefix{}) << "slot " << k;
}

TEST(AlgFile, AnEndMarkAfterTheRecordIsAccepted) {
  const ExpressionMemory saved = distinct_memory();
  Bytes bytes = encode_alg_file(saved);
  bytes.push_back(0x82);
  bytes.push_back(0x1A);  // whatever follows the mark is not read
  AlgImage image{};
  ASSERT_TRUE(decode_alg_file(bytes, image).ok());
  // The image is indexed from 0, so entry 15 is slot 16.
  EXPECT_EQ(image[15], saved.slot(16));
}

// One kind of damage: how the file image is spoiled, and what the reason says.
struct Damage {
  const char* name;
  // Receives a valid file image and may edit it in place or replace it altogether.
  std::function<void(Bytes&)> spoil;
  const char* reason;
};

// Sets a 16-bit field of one slot in a file image of distinct_memory().
std::function<void(Bytes&)> slot_word(int slot, std::size_t offset, int value) {
  // Captures by value because the returned function runs long after the arguments are gone. It
  // discards the bytes passed in and encodes a fresh memory with one field changed, so the blocks
  // stay well formed and the field check is what must refuse the file.
  return [=](Bytes& bytes) {
    ExpressionMemory memory = distinct_memory();
    put_i16(memory.slot(slot).data() + offset, value);
    bytes = encode_alg_file(memory);
  };
}

// Sets a ComplexValue of one slot in a file image of distinct_memory().
std::function<void(Bytes&)> slot_value(int slot, std::size_t offset, float re, float im) {
  return [=](Bytes& bytes) {
    ExpressionMemory memory = distinct_memory();
    put_complex(memory.slot(slot).data() + offset, re, im);
    bytes = encode_alg_file(memory);
  };
}

// A program of n pushes of a followed by n - 1 additions, in slot 1.
std::function<void(Bytes&)> deep_program(int n) {
  return [=](Bytes& bytes) {
    ExpressionMemory memory = distinct_memory();
    std::uint8_t* program = memory.slot(1).data() + kAtProgram;
    // The count covers itself, n pushes and n - 1 additions, 2n in all. For n = 21 that is 42,
    // well within the 80 entries, so only the stack depth is wrong. The 21st push is entry 22, the
    // one named in the reason.
    put_i16(program, 2 * n);
    for (int i = 0; i < n; ++i) put_i16(program + 2 + 2 * static_cast<std::size_t>(i), 'a');
    for (int i = 0; i < n - 1; ++i) put_i16(program + 2 + 2 * static_cast<std::size_t>(n + i), 1);
    bytes = encode_alg_file(memory);
  };
}

TEST(AlgFile, EveryKindOfDamageIsRefusedWithMemoryUnchanged) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Reasons count entries from 1, so the word at kAtProgram + 2 is program entry 2. Many values
  // sit just past a limit: text length 161 of 160, variable 52 of 51, point count 102 of 101.
  // Block 10 starts at 1 + 130 * 10 = 1301. Changing the last length from 60h to 61h moves the
  // expected closing byte to 50441 + 1 + 97 = 50539, one past the end of the file.
  const std::vector<Damage> cases = {
      {"first byte", [](Bytes& b) { b[0] = 0x00; }, "not an ALG file (first byte 00h)"},
      {"empty file", [](Bytes& b) { b.clear(); }, "empty file"},
      {"only the first byte", [](Bytes& b) { b.resize(1); }, "no record in the file"},
      {"opening length byte", [](Bytes& b) { b[1 + 130 * 10] = 0x80; },
       "block at byte 1301: lengths 80h/81h"},
      {"closing length byte", [](Bytes& b) { b[1 + 130 * 10 + 129] = 0x7F; },
       "block at byte 1301: lengths 81h/7Fh"},
      {"length byte out of range", [](Bytes& b) { b[1 + 130 * 3] = 0x82; },
       "bad block length 82h at byte 391"},
      {"last block longer", [](Bytes& b) { b[50441] = 0x61; }, "file ends inside a block (50539 bytes)"},
      {"truncated in a block", [](Bytes& b) { b.resize(50000); }, "file ends inside a block (50000 bytes)"},
      {"truncated between blocks", [](Bytes& b) { b.resize(1 + 130 * 388); },
       "file ends inside the record (50441 bytes)"},
      {"record too short",
       [](Bytes& b) {
         // Reblocking the shortened record keeps the length bytes consistent, the last pair being
         // 5Fh, so only the total length is wrong.
         Bytes record = record_of(distinct_memory());
         record.pop_back();
         b = block_by_hand(record);
       },
       "record of 49759 bytes, not 49760"},
      {"record too long",
       [](Bytes& b) {
         Bytes record = record_of(distinct_memory());
         record.push_back(0);
         b = block_by_hand(record);
       },
       "record of 49761 bytes, not 49760"},
      {"a second record",
       [](Bytes& b) {
         // The leading 4Bh belongs to the file and not to a record, so it is dropped before the
         // second record is appended.
         const Bytes more = block_by_hand(Bytes(8, 1));
         b.insert(b.end(), more.begin() + 1, more.end());
       },
       "more than one record"},
      {"text length", slot_word(5, kAtTextLength, 161), "slot 5: text length 161"},
      {"negative text length", slot_word(5, kAtTextLength, -1), "slot 5: text length -1"},
      {"assignment target", slot_word(16, kAtTarget, 52), "slot 16: assignment target 52"},
      {"program code 6", slot_word(1, kAtProgram + 2, 6), "slot 1: program entry 2"},
      {"program code past the functions", slot_word(1, kAtProgram + 2, 40), "slot 1: program entry 2"},
      {"variable code with a high byte", slot_word(1, kAtProgram + 2, 0x100 + 'a'),
       "slot 1: program entry 2"},
      {"program length", slot_word(2, kAtProgram, 81), "slot 2: program entry 1"},
      {"stack deeper than 20", deep_program(21), "slot 1: program entry 22"},
      {"variable list length", slot_word(3, kAtUsed, 52), "slot 3: variable list length 52"},
      {"variable list entry", slot_word(3, kAtUsed + 2, 0), "slot 3: variable list entry 2"},
      {"variable list entry past the letters", slot_word(3, kAtUsed + 4, 52),
       "slot 3: variable list entry 3"},
      {"function argument", slot_word(4, kAtArgument, 52), "slot 4: function argument 52"},
      {"negative function argument", slot_word(4, kAtArgument, -1), "slot 4: function argument -1"},
      {"point count", slot_word(6, kAtPointCount, 102), "slot 6: point count 102"},
      {"negative point count", slot_word(6, kAtPointCount, -1), "slot 6: point count -1"},
      {"sample not a number",
       [nan](Bytes& b) {
         ExpressionMemory memory = distinct_memory();  // slot 7 has 42 points
         // Index 2 is the third point and lies within the 42 that slot 7 uses.
         put_complex(memory.slot(7).data() + kAtValues + 8 * 2, nan, 0.0f);
         b = encode_alg_file(memory);
       },
       "slot 7: plot point 3 not a number"},
      // The operands of the evaluator: an infinite power would never end, a
      // NaN would show as a result and spread.
      {"variable a infinite", slot_value(1, kAtVariables + 8 * 26, inf, 0),
       "slot 1: variable a not a number"},
      {"variable Z imaginary NaN", slot_value(9, kAtVariables + 8 * 25, 0, nan),
       "slot 9: variable Z not a number"},
      {"constant minus infinity", slot_value(2, kAtConstants + 8 * 2, -inf, 0),
       "slot 2: constant 3 not a number"},
      {"last constant NaN", slot_value(16, kAtConstants + 8 * 79, 1, nan),
       "slot 16: constant 80 not a number"},
  };

  ScratchDirectory dir;
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = encode_alg_file(distinct_memory());
    c.spoil(bytes);
    write_bytes(dir / "BAD.ALG", bytes);

    // A fresh memory for each case keeps one failure from affecting the next. Some slots are
    // filled and others stay zero, so a load that copied slots before finding the damage would be
    // caught by the comparison with before.
    ExpressionMemory memory;
    expr::ExpressionWorkspace ws;
    testing::check_into(ws, "k*2=m");
    for (int k = 1; k <= kBackupSlot; k += 4) expr::write_saved_prefix(ws, memory.slot(k));
    const ExpressionMemory before = memory;

    const AlgResult result = load_alg_file(dir / "BAD.ALG", memory);
    EXPECT_EQ(result.reason, c.reason);
    EXPECT_TRUE(memory.slots == before.slots);
  }
}

TEST(AlgFile, AFileThatCannotBeReadNamesTheReason) {
  ScratchDirectory dir;
  ExpressionMemory memory = distinct_memory();
  const ExpressionMemory before = memory;
  EXPECT_EQ(load_alg_file(dir / "MISSING.ALG", memory).reason, "No such file or directory");
  EXPECT_EQ(load_alg_file(dir.path(), memory).reason, "Is a directory");
  EXPECT_TRUE(memory.slots == before.slots);
  // The directory none does not exist, and a save is expected to report that and not create it.
  EXPECT_EQ(save_alg_file(dir / "none" / "X.ALG", memory).reason, "No such file or directory");
}

// What Load listed can be swapped for something else before it is opened: a
// FIFO (whose open would wait for a writer for good), a device, a huge file.
// Each is refused at once with memory unchanged.
TEST(AlgFile, LoadOpensOnlyARegularFileOfAnExpressionFilesSize) {
  ScratchDirectory dir;
  ASSERT_EQ(::mkfifo((dir / "FIFO.ALG").c_str(), 0600), 0);
  {
    Bytes big = encode_alg_file(distinct_memory());
    // The file starts with a complete valid image and is padded with zeros to 2 MiB, so its size
    // is the reason expected, not its first bytes.
    big.resize(2u << 20, 0);
    write_bytes(dir / "BIG.ALG", big);
  }
  // Should a load wait on the FIFO, a writer that comes and goes ends the
  // wait, so the test fails instead of hanging.
  std::atomic<bool> loaded{false};
  std::thread unblocker([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!loaded && std::chrono::steady_clock::now() < end) {
      // A non-blocking open for writing fails while no reader has the FIFO open. It succeeds only
      // once a load is there, and closing it again then gives that load an end of file.
      const int fd = ::open((dir / "FIFO.ALG").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  ExpressionMemory memory = distinct_memory();
  const ExpressionMemory before = memory;
  // The reason is kept and checked only after the join. Leaving the test early while the thread is
  // still joinable would end the whole program.
  const std::string fifo = load_alg_file(dir / "FIFO.ALG", memory).reason;
  loaded = true;
  unblocker.join();
  EXPECT_EQ(fifo, "not a regular file");
  EXPECT_EQ(load_alg_file("/dev/zero", memory).reason, "not a regular file");
  EXPECT_EQ(load_alg_file(dir / "BIG.ALG", memory).reason, "too large (2097152 bytes)");
  EXPECT_TRUE(memory.slots == before.slots);
}

// Save as through a symbolic link writes the file it leads to; a read-only
// file is refused with the reason and stays as it was.
TEST(AlgFile, SaveAsFollowsALinkAndRefusesAReadOnlyFile) {
  ScratchDirectory dir;
  const ExpressionMemory memory = distinct_memory();
  std::filesystem::create_directory(dir / "keep");
  // The target is relative to the directory of the link and does not exist yet, so the save has to
  // create REAL.ALG through the link. The checks below show that the link itself was not replaced
  // by a file.
  std::filesystem::create_symlink("keep/REAL.ALG", dir / "LINK.ALG");
  ASSERT_TRUE(save_alg_file(dir / "LINK.ALG", memory).ok());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.ALG"));
  EXPECT_EQ(file_bytes(dir / "keep" / "REAL.ALG"), encode_alg_file(memory));

  write_bytes(dir / "RO.ALG", Bytes{1, 2, 3});
  // Only the file loses its write permission; the directory stays writable. A save that put a new
  // file in its place could still succeed, which the reason and the unchanged bytes rule out.
  std::filesystem::permissions(dir / "RO.ALG", std::filesystem::perms::owner_read);
  EXPECT_EQ(save_alg_file(dir / "RO.ALG", memory).reason, "Permission denied");
  EXPECT_EQ(file_bytes(dir / "RO.ALG"), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace jcalc::shell
