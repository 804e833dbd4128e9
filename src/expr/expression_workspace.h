#pragma once
// The ExpressionWorkspace: the one block of the current expression that the
// checker, the evaluator, the shell, the equation solver and the plots share. It
// holds the text, the VariableTable, the compiled program with its constants, the
// plot samples and the evaluator's stack, in the order the saved files expect.
//
// The first 3110 bytes of that layout (text length through the sample values) are
// the "saved prefix": what one ExpressionMemory slot and one record of an ALG file
// hold, and what evaluate-text puts aside while it borrows the workspace. It is
// written and read here field by field, little-endian, never by copying memory.
//
// Index conventions: the system numbers table entries from 1. The arrays below are
// 0-based, so entry i of a table is element i - 1. PostfixProgram entry 1 (element
// 0) holds the index of its last filled entry; UsedVariableList entry 1 likewise;
// ConstantTable entry 1 is never used. Texts are code page bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "expr/complex_value.h"

namespace jcalc::expr {

inline constexpr int kTextCapacity = 160;
inline constexpr int kVariableCount = 51;
inline constexpr int kConstantTableSize = 80;
inline constexpr int kProgramSize = 80;
inline constexpr int kUsedVariableListSize = 51;
inline constexpr int kSampleCount = 101;
inline constexpr int kStackSize = 20;
inline constexpr int kFunctionCount = 33;
inline constexpr int kFunctionNameLength = 4;

// Variable k is the k-th letter; there is no lower-case j (the imaginary unit).
inline constexpr std::string_view kLetterTable = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghiklmnopqrstuvwxyz";
static_assert(kLetterTable.size() == kVariableCount);

// 33 names of 4 characters; two-letter names carry their "(" as third character.
// The checker searches this text for three characters at a time, so its exact
// spelling (blanks included) decides which texts are functions.
inline constexpr std::string_view kFunctionNameTable =
    "sin cos tan asi aco ata sid cod tad asd acd atd sh( ch( th( ash ach ath "
    "ln( exp lg( inv sqr rad deg int abs re( im( mod arg one con ";
static_assert(kFunctionNameTable.size() == kFunctionCount * kFunctionNameLength);

// PostfixProgram codes. A variable is its letter's character code.
namespace code {
inline constexpr std::int16_t kPlus = 1;
inline constexpr std::int16_t kMinus = 2;
inline constexpr std::int16_t kTimes = 3;
inline constexpr std::int16_t kDivide = 4;
inline constexpr std::int16_t kPower = 5;
inline constexpr std::int16_t kFirstFunction = 7;  // the k-th name has code 6 + k
inline constexpr std::int16_t kLastFunction = kFirstFunction + kFunctionCount - 1;
inline constexpr std::int16_t kConstant = 64;
}  // namespace code
static_assert(code::kLastFunction == 39);

// Variable index 1..51 of every byte, 0 for the bytes that are not variable
// letters.
inline constexpr std::array<std::int8_t, 256> kVariableOfByte = [] {
  std::array<std::int8_t, 256> table{};
  for (std::size_t k = 0; k < kLetterTable.size(); ++k) {
    table[static_cast<unsigned char>(kLetterTable[k])] = static_cast<std::int8_t>(k + 1);
  }
  return table;
}();

// Variable index 1..51 of a character, 0 when it is not a variable letter.
constexpr int variable_index(unsigned char c) { return kVariableOfByte[c]; }
static_assert(variable_index('A') == 1 && variable_index('z') == 51 && variable_index('j') == 0 &&
              variable_index('x') == 49 && variable_index(code::kConstant) == 0);

using VariableTable = std::array<ComplexValue, kVariableCount>;
using ConstantTable = std::array<ComplexValue, kConstantTableSize>;
using PostfixProgram = std::array<std::int16_t, kProgramSize>;
using UsedVariableList = std::array<std::int16_t, kUsedVariableListSize>;

template <std::size_t N>
constexpr std::array<char, N> table_chars(std::string_view s) {
  std::array<char, N> out{};
  for (std::size_t i = 0; i < N && i < s.size(); ++i) out[i] = s[i];
  return out;
}

struct ExpressionWorkspace {
  // --- saved prefix (3110 bytes in the files) ---
  std::int16_t text_length = 0;        // 0..160
  std::int16_t assignment_target = 0;  // variable index 1..51, 0 = none
  // 160 characters of text plus, in memory only, room for the terminator behind
  // a full text: the saved layout has no byte for it, and writing it into the
  // next field would corrupt variable A.
  std::array<char, kTextCapacity + 1> text{};
  VariableTable variables{};
  ConstantTable constants{};
  PostfixProgram program{1};           // entry 1 = 1: the empty program
  UsedVariableList used_variables{1};  // entry 1 = 1: no variables
  std::int16_t function_argument = 0;
  std::int16_t point_count = 0;
  std::array<ComplexValue, 2> sample_range{};
  std::array<ComplexValue, kSampleCount> sample_arguments{};
  std::array<ComplexValue, kSampleCount> sample_values{};
  // --- the rest of the workspace ---
  std::array<char, kVariableCount> letter_table = table_chars<kVariableCount>(kLetterTable);
  std::array<char, kFunctionCount* kFunctionNameLength> function_name_table =
      table_chars<kFunctionCount * kFunctionNameLength>(kFunctionNameTable);
  std::int16_t status_code = 0;  // checker: 0 or its error; evaluator: code being run
  ComplexValue scratch{};
  ComplexValue result{};
  std::array<ComplexValue, kStackSize> stack{};  // slot s is element s - 1
  std::int16_t stack_top = 0;                    // slot number of the top operand
};

// Byte offsets of the fields in the saved prefix.
namespace prefix_offset {
inline constexpr std::size_t kTextLength = 0;
inline constexpr std::size_t kAssignmentTarget = kTextLength + 2;
inline constexpr std::size_t kText = kAssignmentTarget + 2;
inline constexpr std::size_t kVariables = kText + kTextCapacity;
inline constexpr std::size_t kConstants = kVariables + 8 * kVariableCount;
inline constexpr std::size_t kProgram = kConstants + 8 * kConstantTableSize;
inline constexpr std::size_t kUsedVariables = kProgram + 2 * kProgramSize;
inline constexpr std::size_t kFunctionArgument = kUsedVariables + 2 * kUsedVariableListSize;
inline constexpr std::size_t kPointCount = kFunctionArgument + 2;
inline constexpr std::size_t kSampleRange = kPointCount + 2;
inline constexpr std::size_t kSampleArguments = kSampleRange + 8 * 2;
inline constexpr std::size_t kSampleValues = kSampleArguments + 8 * kSampleCount;
inline constexpr std::size_t kEnd = kSampleValues + 8 * kSampleCount;
}  // namespace prefix_offset

inline constexpr std::size_t kSavedPrefixSize = 3110;
static_assert(prefix_offset::kEnd == kSavedPrefixSize);
static_assert(prefix_offset::kVariables == 164);

using SavedPrefix = std::array<std::uint8_t, kSavedPrefixSize>;

// Writes the saved prefix of the workspace, little-endian, field by field.
void write_saved_prefix(const ExpressionWorkspace& ws, std::span<std::uint8_t, kSavedPrefixSize> out);
SavedPrefix saved_prefix(const ExpressionWorkspace& ws);

// Replaces the saved-prefix fields of the workspace by the bytes; the rest of the
// workspace is left as it is. The bytes are taken as they are: a loader that reads
// them from a file validates them first (see program_fault in evaluator.h).
void read_saved_prefix(std::span<const std::uint8_t, kSavedPrefixSize> in, ExpressionWorkspace& ws);

// The expression text: the first text_length characters (the length is taken in
// 0..160 whatever the field holds).
std::string_view expression_text(const ExpressionWorkspace& ws);

// Stores an expression text: at most 160 characters are taken, the rest of the
// field is blank, the terminator follows the text, and the length is set.
void set_text(ExpressionWorkspace& ws, std::string_view text);

// The variable named by the character right after the first "=", 0 when the text
// has no "=" or no letter follows it.
std::int16_t assignment_target_in(std::string_view text);

// The UsedVariableList a check starts from: empty, or the assignment target first.
UsedVariableList initial_used_variables(std::int16_t assignment_target);

// The filled entries 2.. of the UsedVariableList (variable indices in order of
// first appearance), kept within the list whatever its entry 1 holds.
std::span<const std::int16_t> used_entries(const ExpressionWorkspace& ws);

// Whether variable k is among the used entries.
bool uses_variable(const ExpressionWorkspace& ws, int k);

}  // namespace jcalc::expr
