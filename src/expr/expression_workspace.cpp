/*
 * Converts the workspace's leading fields to and from a fixed-size byte image, and gives bounded
 * access to the text and the used-variable list. The writer and the reader walk the same fields in
 * the same order with no tags between them, so a change to one needs the same change in the other
 * and in prefix_offset. The reader accepts counts as they come, which is why the accessors clamp
 * them.
 */
#include "expr/expression_workspace.h"

#include <algorithm>
#include <cassert>

#include "text/byte_fields.h"

namespace jcalc::expr {
namespace {

// A complex value in the prefix: the real part's four bytes, then the imaginary part's.
void put_value(text::ByteWriter& w, ComplexValue v) {
  w.f32(v.re);
  w.f32(v.im);
}

// Separate statements fix the order, real part first; as arguments of one function call the two
// reads would have no specified order.
ComplexValue take_value(text::ByteReader& r) {
  ComplexValue v;
  v.re = r.f32();
  v.im = r.f32();
  return v;
}

}  // namespace

void write_saved_prefix(const ExpressionWorkspace& ws, std::span<std::uint8_t, kSavedPrefixSize> out) {
  // Each field advances the writer by its own size, so the order of the calls is the layout.
  text::ByteWriter w(out);
  w.i16(ws.text_length);
  w.i16(ws.assignment_target);
  w.text(std::string_view(ws.text.data(), kTextCapacity));  // the in-memory terminator byte is not saved
  for (const ComplexValue& v : ws.variables) put_value(w, v);
  for (const ComplexValue& v : ws.constants) put_value(w, v);
  for (std::int16_t c : ws.program) w.i16(c);
  for (std::int16_t k : ws.used_variables) w.i16(k);
  w.i16(ws.function_argument);
  w.i16(ws.point_count);
  for (const ComplexValue& v : ws.sample_range) put_value(w, v);
  for (const ComplexValue& v : ws.sample_arguments) put_value(w, v);
  for (const ComplexValue& v : ws.sample_values) put_value(w, v);
  // The sizes add up as 4 + 160 + 408 + 640 + 160 + 102 + 4 + 16 + 808 + 808 = 3110.
  assert(w.ok() && w.offset() == kSavedPrefixSize);
}

SavedPrefix saved_prefix(const ExpressionWorkspace& ws) {
  SavedPrefix bytes{};
  write_saved_prefix(ws, bytes);
  return bytes;
}

void read_saved_prefix(std::span<const std::uint8_t, kSavedPrefixSize> in, ExpressionWorkspace& ws) {
  text::ByteReader r(in);
  ws.text_length = r.i16();
  ws.assignment_target = r.i16();
  r.text(std::span<char>(ws.text.data(), kTextCapacity));
  // The image has no byte for this one, and a full text has no other terminator.
  ws.text[kTextCapacity] = '\0';
  for (ComplexValue& v : ws.variables) v = take_value(r);
  for (ComplexValue& v : ws.constants) v = take_value(r);
  for (std::int16_t& c : ws.program) c = r.i16();
  for (std::int16_t& k : ws.used_variables) k = r.i16();
  ws.function_argument = r.i16();
  ws.point_count = r.i16();
  for (ComplexValue& v : ws.sample_range) v = take_value(r);
  for (ComplexValue& v : ws.sample_arguments) v = take_value(r);
  for (ComplexValue& v : ws.sample_values) v = take_value(r);
  assert(r.ok() && r.offset() == kSavedPrefixSize);
}

std::string_view expression_text(const ExpressionWorkspace& ws) {
  // A stored 200 gives 160 and a stored -3 gives 0, so the view stays inside the array.
  const int length = std::clamp<int>(ws.text_length, 0, kTextCapacity);
  return std::string_view(ws.text.data(), static_cast<std::size_t>(length));
}

void set_text(ExpressionWorkspace& ws, std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), kTextCapacity);
  // The blanks go in before the copy, so the argument must not be a view into ws.text, such as
  // expression_text returns.
  std::fill(ws.text.begin(), ws.text.end(), ' ');
  std::copy_n(text.begin(), length, ws.text.begin());
  ws.text[length] = '\0';
  // The fill blanked this byte too, so a shorter text needs it set again.
  ws.text[kTextCapacity] = '\0';
  ws.text_length = static_cast<std::int16_t>(length);
}

std::int16_t assignment_target_in(std::string_view text) {
  const std::size_t eq = text.find('=');
  // An "=" at the very end has no character behind it to read.
  if (eq == std::string_view::npos || eq + 1 >= text.size()) return 0;
  return static_cast<std::int16_t>(variable_index(static_cast<unsigned char>(text[eq + 1])));
}

UsedVariableList initial_used_variables(std::int16_t assignment_target) {
  UsedVariableList list{};
  list[0] = 1;
  if (assignment_target >= 1 && assignment_target <= kVariableCount) {
    list[0] = 2;
    list[1] = assignment_target;
  }
  return list;
}

std::span<const std::int16_t> used_entries(const ExpressionWorkspace& ws) {
  // Entry 1 holding 4 means entries 2 to 4 are filled: three items from element 1 on.
  const int last = std::clamp<int>(ws.used_variables[0], 1, kUsedVariableListSize);
  return std::span<const std::int16_t>(ws.used_variables.data() + 1, static_cast<std::size_t>(last - 1));
}

bool uses_variable(const ExpressionWorkspace& ws, int k) {
  const auto entries = used_entries(ws);
  return std::find(entries.begin(), entries.end(), k) != entries.end();
}

}  // namespace jcalc::expr
