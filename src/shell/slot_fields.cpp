/*
 * Reads and changes single fields of a saved expression directly in its byte image, through fixed
 * offsets and the byte reader and writer. No state is kept between calls; each one works on the
 * slot it is given. Sharing a variable combines the other accessors: it compares and writes the
 * value, then consults the used-variable list and the function argument to decide whether the
 * point count must be cleared.
 */
#include "shell/slot_fields.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "text/byte_fields.h"

namespace jcalc::shell {
namespace {

namespace offset = expr::prefix_offset;

std::int16_t read_i16(const expr::SavedPrefix& slot, std::size_t at) {
  return text::ByteReader(std::span<const std::uint8_t>(slot).subspan(at)).i16();
}

void write_i16(expr::SavedPrefix& slot, std::size_t at, std::int16_t v) {
  text::ByteWriter(std::span<std::uint8_t>(slot).subspan(at)).i16(v);
}

// The 8 bytes a ComplexValue occupies in the image: real part first.
std::array<std::uint8_t, 8> value_bytes(expr::ComplexValue v) {
  std::array<std::uint8_t, 8> out{};
  text::ByteWriter w(out);
  w.f32(v.re);
  w.f32(v.im);
  return out;
}

std::size_t variable_offset(int k) {
  // Each variable takes 8 bytes, so k = 3 lies 16 bytes into the table. An index outside the table
  // is moved to its nearest end: 0 gives variable 1.
  return offset::kVariables + 8 * static_cast<std::size_t>(std::clamp(k, 1, expr::kVariableCount) - 1);
}

}  // namespace

std::int16_t slot_text_length(const expr::SavedPrefix& slot) { return read_i16(slot, offset::kTextLength); }

std::int16_t slot_function_argument(const expr::SavedPrefix& slot) {
  return read_i16(slot, offset::kFunctionArgument);
}

std::int16_t slot_point_count(const expr::SavedPrefix& slot) { return read_i16(slot, offset::kPointCount); }

void set_slot_point_count(expr::SavedPrefix& slot, std::int16_t count) {
  write_i16(slot, offset::kPointCount, count);
}

expr::ComplexValue slot_variable(const expr::SavedPrefix& slot, int k) {
  text::ByteReader r(std::span<const std::uint8_t>(slot).subspan(variable_offset(k)));
  const float re = r.f32();
  return expr::ComplexValue{re, r.f32()};
}

bool slot_uses_variable(const expr::SavedPrefix& slot, int k) {
  // Entry 1 holds the number of the last filled entry, so a value of 3 means entries 2 and 3 are
  // compared. With 1 or less the loop does not run.
  const int last = std::min<int>(read_i16(slot, offset::kUsedVariables), expr::kUsedVariableListSize);
  for (int e = 2; e <= last; ++e) {
    if (read_i16(slot, offset::kUsedVariables + 2 * static_cast<std::size_t>(e - 1)) == k) return true;
  }
  return false;
}

bool share_variable_with_slot(expr::SavedPrefix& slot, int k, expr::ComplexValue value) {
  // Must precede variable_offset, whose clamping would otherwise send the write to the first or
  // last variable.
  if (k < 1 || k > expr::kVariableCount) return false;
  const std::size_t at = variable_offset(k);
  const std::array<std::uint8_t, 8> bytes = value_bytes(value);
  // Bytes are compared, not numbers: 0.0 over -0.0 counts as a change, while an identical NaN does
  // not.
  if (std::equal(bytes.begin(), bytes.end(), slot.begin() + static_cast<std::ptrdiff_t>(at))) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), slot.begin() + static_cast<std::ptrdiff_t>(at));
  if (slot_uses_variable(slot, k) && slot_function_argument(slot) != k) set_slot_point_count(slot, 0);
  return true;
}

}  // namespace jcalc::shell
