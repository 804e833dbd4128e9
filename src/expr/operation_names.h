#pragma once
// The 4-character names of the operations, indexed by program code 0..39, that
// messages use to say which operation failed: the brackets and the operators,
// then the 33 function names.

#include <cstdint>
#include <string_view>

#include "expr/expression_workspace.h"

namespace jcalc::expr {

inline constexpr std::string_view kOperationNameTable =
    " (   +   -   *   /   **  )  "
    "sin cos tan asi aco ata sid cod tad asd acd atd sh( ch( th( ash ach ath "
    "ln( exp lg( inv sqr rad deg int abs re( im( mod arg one con ";
inline constexpr int kOperationNameCount = 40;
static_assert(kOperationNameTable.size() == kOperationNameCount * kFunctionNameLength);
static_assert(kOperationNameTable.substr(7 * kFunctionNameLength) == kFunctionNameTable);

// The name of code 0..39; four blanks for any other code.
constexpr std::string_view operation_name(int code) {
  if (code < 0 || code >= kOperationNameCount) return "    ";
  return kOperationNameTable.substr(static_cast<std::size_t>(code) * kFunctionNameLength, kFunctionNameLength);
}
static_assert(operation_name(4) == " /  " && operation_name(5) == " ** " && operation_name(25) == "ln( ");

}  // namespace jcalc::expr
