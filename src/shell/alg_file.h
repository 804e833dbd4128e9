#pragma once
// The ALG expression file: the 16 user slots of ExpressionMemory as one record of
// 49 760 bytes (slot 1 first, each slot its 3110-byte saved-prefix image, every
// integer 16-bit little-endian, every ComplexValue two IEEE single-precision
// numbers) in the blocked sequential record format: 50 539 bytes on disk.
//
// This unit turns the memory into a file image and an image back into slot
// images, and saves and loads files by path. A load reads the whole file, decodes
// it into a scratch image and checks every slot (lengths, indexes, the program,
// the variable list, the samples) before it commits anything, so a file that is
// damaged, foreign or hostile leaves the memory exactly as it was, and whatever
// it holds, the evaluator never reads or writes outside its tables. Failures come
// back as a reason (UTF-8) for the caller's message; the screen is the Files
// menu's business.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "expr/expression_workspace.h"
#include "shell/expression_memory.h"

namespace jcalc::shell {

inline constexpr std::size_t kAlgRecordSize = kUserSlots * expr::kSavedPrefixSize;
static_assert(kAlgRecordSize == 49760);
// The first byte, 388 full blocks of 128 bytes and one of the remaining 96,
// each block with its two length bytes.
inline constexpr std::size_t kAlgFileSize = 1 + (kAlgRecordSize / 128) * 130 + (kAlgRecordSize % 128) + 2;
static_assert(kAlgFileSize == 50539);

// The user slots as a file holds them, slot 1 first.
using AlgImage = std::array<expr::SavedPrefix, kUserSlots>;

// How a file operation ended: an empty reason is success.
struct AlgResult {
  std::string reason;  // UTF-8, e.g. "slot 3: point count 300"

  bool ok() const { return reason.empty(); }
};

// The file image of slots 1 to 16 (no end mark after the record).
std::vector<std::uint8_t> encode_alg_file(const ExpressionMemory& memory);

// Why a slot image cannot be taken into the workspace, empty when it can. A slot
// that was never filled (all bytes 0, as memory starts) is valid: its program and
// its variable list are read as empty.
std::string slot_fault(const expr::SavedPrefix& slot);

// Decodes a file image into image, checking the format and every slot. image is
// written in any case; it is a scratch area that the caller commits only when the
// result is ok.
AlgResult decode_alg_file(std::span<const std::uint8_t> bytes, AlgImage& image);

// Writes slots 1 to 16 to path through a temporary file in the same directory
// that is renamed over it, so a failed save leaves an existing file whole.
AlgResult save_alg_file(const std::filesystem::path& path, const ExpressionMemory& memory);

// Reads path into slots 1 to 16; on any failure the memory is unchanged. Slot 17
// (the calculator's backup) is never touched.
AlgResult load_alg_file(const std::filesystem::path& path, ExpressionMemory& memory);

}  // namespace jcalc::shell
