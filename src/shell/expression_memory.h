#pragma once
// ExpressionMemory: 17 slots, each a byte-for-byte image of the workspace's saved
// prefix (text, variables, program, samples: 3110 bytes). Slots 1 to 16 are the
// user's; slot 17 is the calculator's backup of the workspace. At start every
// byte is 0, so every slot is empty.

#include <array>
#include <cstdint>

#include "expr/expression_workspace.h"

namespace jcalc::shell {

inline constexpr int kUserSlots = 16;
inline constexpr int kBackupSlot = 17;

struct ExpressionMemory {
  std::array<expr::SavedPrefix, kBackupSlot> slots{};

  // Slot 1..17.
  expr::SavedPrefix& slot(int k) { return slots[static_cast<std::size_t>(k - 1)]; }
  const expr::SavedPrefix& slot(int k) const { return slots[static_cast<std::size_t>(k - 1)]; }
};

}  // namespace jcalc::shell
