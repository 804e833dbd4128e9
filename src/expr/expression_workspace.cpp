#include "expr/expression_workspace.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace jcalc::expr {
namespace {

// Little-endian writer and reader over the prefix bytes; each field advances the
// cursor by its own size, so the order of the calls is the layout.
class PrefixWriter {
 public:
  explicit PrefixWriter(std::span<std::uint8_t, kSavedPrefixSize> out) : m_out(out) {}

  void word(std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    m_out[m_at++] = static_cast<std::uint8_t>(u & 0xFFu);
    m_out[m_at++] = static_cast<std::uint8_t>(u >> 8);
  }
  void value(ComplexValue v) {
    real(v.re);
    real(v.im);
  }
  void bytes(const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) m_out[m_at++] = static_cast<std::uint8_t>(p[i]);
  }
  std::size_t at() const { return m_at; }

 private:
  void real(float f) {
    const auto u = std::bit_cast<std::uint32_t>(f);
    for (int shift = 0; shift < 32; shift += 8) m_out[m_at++] = static_cast<std::uint8_t>((u >> shift) & 0xFFu);
  }
  std::span<std::uint8_t, kSavedPrefixSize> m_out;
  std::size_t m_at = 0;
};

class PrefixReader {
 public:
  explicit PrefixReader(std::span<const std::uint8_t, kSavedPrefixSize> in) : m_in(in) {}

  std::int16_t word() {
    const auto lo = static_cast<std::uint16_t>(m_in[m_at++]);
    const auto hi = static_cast<std::uint16_t>(m_in[m_at++]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
  }
  ComplexValue value() {
    ComplexValue v;
    v.re = real();
    v.im = real();
    return v;
  }
  void bytes(char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<char>(m_in[m_at++]);
  }
  std::size_t at() const { return m_at; }

 private:
  float real() {
    std::uint32_t u = 0;
    for (int shift = 0; shift < 32; shift += 8) u |= static_cast<std::uint32_t>(m_in[m_at++]) << shift;
    return std::bit_cast<float>(u);
  }
  std::span<const std::uint8_t, kSavedPrefixSize> m_in;
  std::size_t m_at = 0;
};

}  // namespace

void write_saved_prefix(const ExpressionWorkspace& ws, std::span<std::uint8_t, kSavedPrefixSize> out) {
  PrefixWriter w(out);
  w.word(ws.text_length);
  w.word(ws.assignment_target);
  w.bytes(ws.text.data(), kTextCapacity);  // the in-memory terminator byte is not saved
  for (const ComplexValue& v : ws.variables) w.value(v);
  for (const ComplexValue& v : ws.constants) w.value(v);
  for (std::int16_t c : ws.program) w.word(c);
  for (std::int16_t k : ws.used_variables) w.word(k);
  w.word(ws.function_argument);
  w.word(ws.point_count);
  for (const ComplexValue& v : ws.sample_range) w.value(v);
  for (const ComplexValue& v : ws.sample_arguments) w.value(v);
  for (const ComplexValue& v : ws.sample_values) w.value(v);
  assert(w.at() == kSavedPrefixSize);
}

SavedPrefix saved_prefix(const ExpressionWorkspace& ws) {
  SavedPrefix bytes{};
  write_saved_prefix(ws, bytes);
  return bytes;
}

void read_saved_prefix(std::span<const std::uint8_t, kSavedPrefixSize> in, ExpressionWorkspace& ws) {
  PrefixReader r(in);
  ws.text_length = r.word();
  ws.assignment_target = r.word();
  r.bytes(ws.text.data(), kTextCapacity);
  ws.text[kTextCapacity] = '\0';
  for (ComplexValue& v : ws.variables) v = r.value();
  for (ComplexValue& v : ws.constants) v = r.value();
  for (std::int16_t& c : ws.program) c = r.word();
  for (std::int16_t& k : ws.used_variables) k = r.word();
  ws.function_argument = r.word();
  ws.point_count = r.word();
  for (ComplexValue& v : ws.sample_range) v = r.value();
  for (ComplexValue& v : ws.sample_arguments) v = r.value();
  for (ComplexValue& v : ws.sample_values) v = r.value();
  assert(r.at() == kSavedPrefixSize);
}

std::string_view expression_text(const ExpressionWorkspace& ws) {
  const int length = std::clamp<int>(ws.text_length, 0, kTextCapacity);
  return std::string_view(ws.text.data(), static_cast<std::size_t>(length));
}

void set_text(ExpressionWorkspace& ws, std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), kTextCapacity);
  std::fill(ws.text.begin(), ws.text.end(), ' ');
  std::copy_n(text.begin(), length, ws.text.begin());
  ws.text[length] = '\0';
  ws.text[kTextCapacity] = '\0';
  ws.text_length = static_cast<std::int16_t>(length);
}

std::int16_t assignment_target_in(std::string_view text) {
  const std::size_t eq = text.find('=');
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
  const int last = std::clamp<int>(ws.used_variables[0], 1, kUsedVariableListSize);
  return std::span<const std::int16_t>(ws.used_variables.data() + 1, static_cast<std::size_t>(last - 1));
}

bool uses_variable(const ExpressionWorkspace& ws, int k) {
  const auto entries = used_entries(ws);
  return std::find(entries.begin(), entries.end(), k) != entries.end();
}

}  // namespace jcalc::expr
