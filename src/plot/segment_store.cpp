/*
 * Keeps parts of sampled curves in a fixed array of slots, looked up by a name cut from the
 * expression's text. Storing and showing share one linear lookup, so two expressions with the same
 * first 8 characters share a slot. Storing makes its checks before it writes and leaves the count
 * alone, while showing sets the count and returns a pointer into the store.
 */
#include "plot/segment_store.h"

#include <algorithm>

namespace jcalc::plot {
namespace {

SegmentName free_name() {
  SegmentName name{};
  std::copy(kFreeSegmentName.begin(), kFreeSegmentName.end(), name.begin());
  return name;
}

}  // namespace

SegmentName segment_name(std::string_view expression_text) {
  SegmentName name{};
  // Blanks go in first, so "sin(x)" becomes six characters and two blanks, and compares equal
  // however often it is built.
  name.fill(' ');
  const std::string_view head = expression_text.substr(0, kSegmentNameLength);
  std::copy(head.begin(), head.end(), name.begin());
  return name;
}

SegmentStore::SegmentStore() {
  for (SegmentSlot& s : m_slots) s.name = free_name();
}

std::optional<int> SegmentStore::find(std::string_view expression_text) const {
  const SegmentName name = segment_name(expression_text);
  // A free slot's name never matches: no accepted expression starts with "&".
  if (name == free_name()) return std::nullopt;
  for (std::size_t k = 0; k < m_slots.size(); ++k) {
    if (m_slots[k].name == name) return static_cast<int>(k + 1);
  }
  return std::nullopt;
}

SegmentStoreResult SegmentStore::store(std::string_view expression_text, int part,
                                       std::span<const expr::ComplexValue> x,
                                       std::span<const expr::ComplexValue> y) {
  const std::size_t count = std::min(x.size(), y.size());
  if (part < 1 || part > kSegmentParts || count == 0) return SegmentStoreResult::kBadPart;
  // The free mark cannot name a slot (no accepted expression starts with "&").
  if (segment_name(expression_text) == free_name()) return SegmentStoreResult::kBadPart;
  // Part 3 starts at 2 * 33 = 66 and so has room for 35 points. Part 1 may take all 101, which
  // then overwrites what parts 2 and 3 stored.
  const std::size_t offset = static_cast<std::size_t>(part - 1) * kSegmentPartPoints;
  if (offset + count > static_cast<std::size_t>(kSegmentPoints)) return SegmentStoreResult::kTooManyPoints;

  std::optional<int> k = find(expression_text);
  if (!k) {
    const SegmentName free = free_name();
    for (std::size_t i = 0; i < m_slots.size() && !k; ++i) {
      if (m_slots[i].name == free) k = static_cast<int>(i + 1);
    }
    if (!k) return SegmentStoreResult::kNoFreeSlot;
    // The name is written only once nothing can be refused any more, so a refusal never leaves a
    // slot claimed without points.
    m_slots[static_cast<std::size_t>(*k - 1)].name = segment_name(expression_text);
  }
  SegmentSlot& s = m_slots[static_cast<std::size_t>(*k - 1)];
  std::copy_n(x.begin(), count, s.x.begin() + static_cast<std::ptrdiff_t>(offset));
  std::copy_n(y.begin(), count, s.y.begin() + static_cast<std::ptrdiff_t>(offset));
  return SegmentStoreResult::kStored;
}

const SegmentSlot* SegmentStore::show(std::string_view expression_text, int count) {
  const std::optional<int> k = find(expression_text);
  if (!k) return nullptr;
  SegmentSlot& s = m_slots[static_cast<std::size_t>(*k - 1)];
  s.count = static_cast<std::int16_t>(std::clamp(count, 0, kSegmentPoints));
  return &s;
}

}  // namespace jcalc::plot
