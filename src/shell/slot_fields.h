#pragma once
// Reading and writing single fields of an ExpressionMemory slot in place. A slot
// is the saved-prefix image of a workspace (little-endian bytes); the shell looks
// at a few of its fields (text length, UsedVariableList, function argument, point
// count, one variable) without unpacking the whole image, and writes single
// variables into it when values are shared between the saved expressions.
//
// Counts and indexes read from a slot are kept inside their tables here, so a
// damaged image can give odd answers but never a read outside the slot.

#include <cstdint>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"

namespace jcalc::shell {

std::int16_t slot_text_length(const expr::SavedPrefix& slot);
std::int16_t slot_function_argument(const expr::SavedPrefix& slot);
std::int16_t slot_point_count(const expr::SavedPrefix& slot);
void set_slot_point_count(expr::SavedPrefix& slot, std::int16_t count);

// VariableTable[k] of the slot, k = 1..51.
expr::ComplexValue slot_variable(const expr::SavedPrefix& slot, int k);

// Whether variable k occurs among the slot's UsedVariableList entries 2 up to its
// last filled entry (never when the list is empty).
bool slot_uses_variable(const expr::SavedPrefix& slot, int k);

// Writes value into VariableTable[k] of the slot. When that changes the slot's
// bytes and the slot uses k other than as its function argument, the slot's
// plot samples no longer belong to its variables: its point count becomes 0.
// Returns whether the stored value changed.
bool share_variable_with_slot(expr::SavedPrefix& slot, int k, expr::ComplexValue value);

}  // namespace jcalc::shell
