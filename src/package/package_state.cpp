/*
 * Keeps the typed lines in fixed arrays and hands them out as spans, so callers change the stored
 * bytes in place. The constructor fills each buffer once; start_package refills just those whose
 * programs have not been entered, both through fill_first_use and set_line_text. line_text reads a
 * line back up to its first zero byte.
 */
#include "package/package_state.h"

#include <algorithm>
#include <tuple>

namespace jcalc::package {

PackageState::PackageState() {
  // The array sizes in the class and the line counts in kTextBuffers are written separately; a
  // mismatch stops the build here.
  static_assert(std::tuple_size_v<decltype(m_linear)> == buffer_info(TextBuffer::kLinear).lines);
  static_assert(std::tuple_size_v<decltype(m_harmonic)> == buffer_info(TextBuffer::kHarmonic).lines);
  static_assert(std::tuple_size_v<decltype(m_roots)> == buffer_info(TextBuffer::kRoots).lines);
  static_assert(std::tuple_size_v<decltype(m_expansion)> == buffer_info(TextBuffer::kExpansion).lines);
  static_assert(std::tuple_size_v<decltype(m_trapezoid)> == buffer_info(TextBuffer::kTrapezoid).lines);
  static_assert(std::tuple_size_v<decltype(m_steady)> == buffer_info(TextBuffer::kSteady).lines);
  static_assert(std::tuple_size_v<decltype(m_transient)> == buffer_info(TextBuffer::kTransient).lines);
  for (const TextBufferInfo& b : kTextBuffers) fill_first_use(b.buffer);
}

// Self is deduced as const or non-const, so one switch serves both text() overloads without a
// cast.
template <typename Self>
auto PackageState::lines_of(Self& self, TextBuffer buffer)
    -> std::span<std::conditional_t<std::is_const_v<Self>, const TextLine, TextLine>> {
  switch (buffer) {
    case TextBuffer::kLinear:
      return self.m_linear;
    case TextBuffer::kHarmonic:
      return self.m_harmonic;
    case TextBuffer::kRoots:
      return self.m_roots;
    case TextBuffer::kExpansion:
      return self.m_expansion;
    case TextBuffer::kTrapezoid:
      return self.m_trapezoid;
    case TextBuffer::kSteady:
      return self.m_steady;
    case TextBuffer::kTransient:
      return self.m_transient;
  }
  return {};
}

std::span<TextLine> PackageState::text(TextBuffer buffer) { return lines_of(*this, buffer); }
std::span<const TextLine> PackageState::text(TextBuffer buffer) const { return lines_of(*this, buffer); }

void PackageState::fill_first_use(TextBuffer buffer) {
  const TextBufferInfo& info = buffer_info(buffer);
  const std::span<TextLine> lines = text(buffer);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view label = i < info.first_use_labels.size() ? info.first_use_labels[i] : "";
    set_line_text(lines[i], label);
  }
}

void PackageState::start_package() {
  reentry = 0;
  for (const TextBufferInfo& b : kTextBuffers) {
    // One visited item is enough to keep a buffer: with item 8 entered and item 2 not, kHarmonic
    // stays as typed.
    bool used = false;
    for (int k = 1; k <= kProgramCount; ++k) {
      const auto item = static_cast<ProgramItem>(k);
      if (buffer_of(item) == b.buffer && visited(item)) used = true;
    }
    if (!used) fill_first_use(b.buffer);
  }
}

void put_terminators(std::span<TextLine> lines) {
  // Column 72 is index 71; the other bytes stay, so typed text survives.
  for (TextLine& line : lines) line[kTerminatorColumn - 1] = '\0';
}

std::string line_text(const TextLine& line) {
  // Trailing blanks before the zero byte stay in the result.
  const auto end = std::find(line.begin(), line.end(), '\0');
  return std::string(line.begin(), end);
}

std::vector<std::string> line_texts(std::span<const TextLine> lines) {
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const TextLine& line : lines) texts.push_back(line_text(line));
  return texts;
}

void set_line_text(TextLine& line, std::string_view cp_text) {
  // Blanking first keeps a shorter text from leaving the tail of the old one behind.
  line.fill(' ');
  const std::size_t n = std::min<std::size_t>(cp_text.size(), kShownColumns);
  std::copy_n(cp_text.begin(), n, line.begin());
  line[kTerminatorColumn - 1] = '\0';
}

}  // namespace jcalc::package
