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
  return kOperationNameTable.substr(static_cast<std::size_t>(code) * kFunctionNameLength,
                                    kFunctionNameLength);
}
static_assert(operation_name(4) == " /  " && operation_name(5) == " ** " && operation_name(25) == "ln( ");

// The code of an operation by its 4-character name; -1 for a name not in the table.
constexpr int operation_code(std::string_view name) {
  for (int k = 0; k < kOperationNameCount; ++k) {
    if (operation_name(k) == name) return k;
  }
  return -1;
}

// Codes of the functions that computations outside the evaluator name in their
// failure messages.
namespace code {
inline constexpr std::int16_t kExp = static_cast<std::int16_t>(operation_code("exp "));
inline constexpr std::int16_t kAbs = static_cast<std::int16_t>(operation_code("abs "));
static_assert(kExp >= kFirstFunction && kAbs >= kFirstFunction);
}  // namespace code

// The names the programs' failures are reported with.
namespace operation {
inline constexpr std::string_view kPlus = operation_name(code::kPlus);
inline constexpr std::string_view kMinus = operation_name(code::kMinus);
inline constexpr std::string_view kTimes = operation_name(code::kTimes);
inline constexpr std::string_view kDivide = operation_name(code::kDivide);
inline constexpr std::string_view kExp = operation_name(code::kExp);
inline constexpr std::string_view kAbs = operation_name(code::kAbs);
}  // namespace operation

}  // namespace jcalc::expr
