#include "shell/alg_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "expr/evaluator.h"
#include "platform/files.h"
#include "platform/record_file.h"

namespace jcalc::shell {
namespace {

std::string hex_byte(std::uint8_t b) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02Xh", static_cast<unsigned>(b));
  return buffer;
}

// Files are read whole up to this size; an ALG file has 50 539 bytes.
constexpr std::uintmax_t kLargestReadable = 1u << 20;

bool finite(const expr::ComplexValue& v) { return std::isfinite(v.re) && std::isfinite(v.im); }

// Why the blocks of the first record do not hold together; called once the
// record reader has refused them, to name the place for the message.
std::string block_damage(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 1;
  for (;;) {
    if (pos >= bytes.size())
      return "file ends inside the record (" + std::to_string(bytes.size()) + " bytes)";
    const std::uint8_t mark = bytes[pos];
    if (mark > platform::kBlockContinued) {
      return "bad block length " + hex_byte(mark) + " at byte " + std::to_string(pos);
    }
    const std::size_t n = mark == platform::kBlockContinued ? platform::kBlockSize : mark;
    if (pos + n + 2 > bytes.size()) {
      return "file ends inside a block (" + std::to_string(bytes.size()) + " bytes)";
    }
    const std::uint8_t closing = bytes[pos + n + 1];
    if (closing != mark) {
      return "block at byte " + std::to_string(pos) + ": lengths " + hex_byte(mark) + "/" + hex_byte(closing);
    }
    pos += n + 2;
    if (mark != platform::kBlockContinued) return "damaged blocks";
  }
}

}  // namespace

std::vector<std::uint8_t> encode_alg_file(const ExpressionMemory& memory) {
  std::vector<std::uint8_t> record;
  record.reserve(kAlgRecordSize);
  for (int k = 1; k <= kUserSlots; ++k) {
    const expr::SavedPrefix& slot = memory.slot(k);
    record.insert(record.end(), slot.begin(), slot.end());
  }
  std::vector<std::uint8_t> out{platform::kRecordFileMagic};
  out.reserve(kAlgFileSize);
  platform::append_record(out, record);
  return out;
}

std::string slot_fault(const expr::SavedPrefix& slot) {
  expr::ExpressionWorkspace ws;
  expr::read_saved_prefix(slot, ws);
  if (ws.text_length < 0 || ws.text_length > expr::kTextCapacity) {
    return "text length " + std::to_string(ws.text_length);
  }
  if (ws.assignment_target < 0 || ws.assignment_target > expr::kVariableCount) {
    return "assignment target " + std::to_string(ws.assignment_target);
  }
  // A never-filled slot has a zero count where an empty program has 1.
  if (ws.program[0] != 0) {
    if (const int entry = expr::program_fault(ws); entry != 0) {
      return "program entry " + std::to_string(entry);
    }
  }
  const int used = ws.used_variables[0];
  if (used != 0) {
    if (used < 1 || used > expr::kUsedVariableListSize) return "variable list length " + std::to_string(used);
    for (int i = 2; i <= used; ++i) {
      const int k = ws.used_variables[static_cast<std::size_t>(i - 1)];
      if (k < 1 || k > expr::kVariableCount) return "variable list entry " + std::to_string(i);
    }
  }
  if (ws.function_argument < 0 || ws.function_argument > expr::kVariableCount) {
    return "function argument " + std::to_string(ws.function_argument);
  }
  // Variables and constants are the evaluator's operands: only numbers get
  // there from typing, checking or a run, and a NaN or an infinity would show
  // as an ordinary result and spread into every slot that uses it.
  for (std::size_t k = 0; k < ws.variables.size(); ++k) {
    if (!finite(ws.variables[k])) return std::string("variable ") + expr::kLetterTable[k] + " not a number";
  }
  for (std::size_t k = 0; k < ws.constants.size(); ++k) {
    if (!finite(ws.constants[k])) return "constant " + std::to_string(k + 1) + " not a number";
  }
  if (ws.point_count < 0 || ws.point_count > expr::kSampleCount) {
    return "point count " + std::to_string(ws.point_count);
  }
  // Samples of a slot are drawn again without recomputing them, so they must be
  // numbers; a run of the evaluator can only have left finite ones.
  if (ws.point_count > 0 && !std::all_of(ws.sample_range.begin(), ws.sample_range.end(), finite)) {
    return "plot range not a number";
  }
  for (int i = 1; i <= ws.point_count; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    if (!finite(ws.sample_arguments[at]) || !finite(ws.sample_values[at])) {
      return "plot point " + std::to_string(i) + " not a number";
    }
  }
  return {};
}

AlgResult decode_alg_file(std::span<const std::uint8_t> bytes, AlgImage& image) {
  if (bytes.empty()) return {"empty file"};
  platform::RecordReader reader(bytes);
  if (!reader.header_ok()) return {"not an ALG file (first byte " + hex_byte(bytes[0]) + ")"};
  std::vector<std::uint8_t> record;
  switch (reader.read_any(record)) {
    case platform::RecordStatus::kOk:
      break;
    case platform::RecordStatus::kEnd:
      return {"no record in the file"};
    case platform::RecordStatus::kBadFormat:
      return {block_damage(bytes)};
  }
  if (record.size() != kAlgRecordSize) {
    return {"record of " + std::to_string(record.size()) + " bytes, not " + std::to_string(kAlgRecordSize)};
  }
  // The system writes one record and nothing after it; an end mark may follow.
  std::vector<std::uint8_t> next;
  if (reader.read_any(next) != platform::RecordStatus::kEnd) return {"more than one record"};

  for (std::size_t k = 0; k < image.size(); ++k) {
    std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(k * expr::kSavedPrefixSize),
                expr::kSavedPrefixSize, image[k].begin());
  }
  for (std::size_t k = 0; k < image.size(); ++k) {
    if (std::string fault = slot_fault(image[k]); !fault.empty()) {
      return {"slot " + std::to_string(k + 1) + ": " + fault};
    }
  }
  return {};
}

AlgResult save_alg_file(const std::filesystem::path& path, const ExpressionMemory& memory) {
  platform::FileError error;
  if (!platform::save_file_atomically(path, encode_alg_file(memory), &error)) return {error.reason};
  return {};
}

AlgResult load_alg_file(const std::filesystem::path& path, ExpressionMemory& memory) {
  // What Load listed may have been replaced since: the open never blocks (on a
  // FIFO, say), and nothing but a regular file of a size an expression file
  // could have is read.
  platform::FileError error;
  const std::optional<std::vector<std::uint8_t>> bytes =
      platform::read_regular_file(path, kLargestReadable, &error);
  if (!bytes) return {error.reason.empty() ? std::string("cannot be read") : error.reason};
  AlgImage image{};
  AlgResult result = decode_alg_file(*bytes, image);
  if (!result.ok()) return result;
  std::copy(image.begin(), image.end(), memory.slots.begin());
  return result;
}

}  // namespace jcalc::shell
