#pragma once
// SegmentStore: up to three successive parts of one expression's sampled curve,
// kept to be shown joined as one curve. Sixteen slots, each named by the first
// 8 characters of the expression it belongs to ("&&&&&&&&" marks a free slot)
// and holding a point count and 101 arguments and values as sampled (before
// any view conversion). Keys "1", "2", "3" store the current samples at
// offsets 0, 33 and 66; "4", "5", "6" show the first 33, 66 or 99 points.
//
// Nothing is ever written outside a slot: a store that would need a 17th name
// or positions past 101 is refused and leaves the store as it was. The store
// lives for the whole run and is never written to a file.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"

namespace jcalc::plot {

inline constexpr int kSegmentSlotCount = 16;
inline constexpr int kSegmentNameLength = 8;
inline constexpr int kSegmentPoints = expr::kSampleCount;  // 101
inline constexpr int kSegmentPartPoints = 33;              // the offset of each part
inline constexpr int kSegmentParts = 3;
inline constexpr std::string_view kFreeSegmentName = "&&&&&&&&";
static_assert(kFreeSegmentName.size() == kSegmentNameLength);
static_assert(kSegmentParts * kSegmentPartPoints <= kSegmentPoints);

using SegmentName = std::array<char, kSegmentNameLength>;

struct SegmentSlot {
  SegmentName name{};
  std::int16_t count = 0;  // the points "4", "5", "6" last chose to show
  std::array<expr::ComplexValue, kSegmentPoints> x{};
  std::array<expr::ComplexValue, kSegmentPoints> y{};
};

// The name an expression's slot carries: its text's first 8 characters, blanks
// after a shorter text.
SegmentName segment_name(std::string_view expression_text);

enum class SegmentStoreResult {
  kStored,
  kNoFreeSlot,     // the expression has no slot and all 16 names are taken
  kTooManyPoints,  // the points would reach past position 101 of the slot
  kBadPart,        // part outside 1..3, no point to store, or a text named like a free slot
};

class SegmentStore {
 public:
  SegmentStore();

  // The slot (1..16) of the expression, nullopt when it has none.
  std::optional<int> find(std::string_view expression_text) const;

  // Part 1, 2 or 3: the first min(x, y) points to slot positions 1 + offset ..
  // n + offset, offset 0, 33 or 66, in the expression's slot or, when it has
  // none, in the first free slot, which then takes its name. The slot's count
  // is left as it is.
  SegmentStoreResult store(std::string_view expression_text, int part, std::span<const expr::ComplexValue> x,
                           std::span<const expr::ComplexValue> y);

  // Shows `count` points of the expression's slot: its count becomes that.
  // Nullptr (and nothing changed) when the expression has no slot.
  const SegmentSlot* show(std::string_view expression_text, int count);

  // Slot 1..16.
  const SegmentSlot& slot(int k) const { return m_slots[static_cast<std::size_t>(k - 1)]; }

 private:
  std::array<SegmentSlot, kSegmentSlotCount> m_slots{};
};

}  // namespace jcalc::plot
