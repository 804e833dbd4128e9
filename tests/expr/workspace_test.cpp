/*
 * Pins the byte layout of a workspace's saved prefix and the rules for its text, tables and
 * variable lists. One helper fills a workspace with telling values, saved_prefix turns it into
 * bytes, and the byte readers check fixed offsets without using read_saved_prefix. A second test
 * reads the bytes into another workspace and checks that fields outside the prefix keep their
 * values. The remaining tests cover set_text, expression_text, a new workspace's tables and the
 * search for an assignment target.
 */
#include "expr/expression_workspace.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

namespace jcalc::expr {
namespace {

// Joins two bytes with the low one first, so 02 01 gives 0x0102 whatever the byte order of the
// host.
std::uint16_t word_at(const SavedPrefix& b, std::size_t offset) {
  return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}

float real_at(const SavedPrefix& b, std::size_t offset) {
  std::uint32_t u = 0;
  // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  for (std::size_t i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(b[offset + i]) << (8 * i);
  return std::bit_cast<float>(u);
}

// A workspace with a different value in every saved field, first and last
// elements of the arrays included.
ExpressionWorkspace filled_workspace() {
  ExpressionWorkspace ws;
  ws.text_length = 0x0102;
  ws.assignment_target = -2;
  // Runs through the printable characters from '!' to 'z', so neighbouring bytes differ and text
  // shifted by one place would show.
  for (std::size_t i = 0; i < kTextCapacity; ++i) ws.text[i] = static_cast<char>('!' + i % 90);
  ws.variables.front() = {0.1f, -1.5f};
  ws.variables.back() = {2.5f, 3.25f};
  ws.constants.front() = {7, 8};
  ws.constants.back() = {-7, -8};
  ws.program.front() = 0x1234;
  ws.program.back() = -300;
  ws.used_variables.front() = 0x0A0B;
  ws.used_variables.back() = 51;
  ws.function_argument = 49;
  ws.point_count = 101;
  ws.sample_range = {ComplexValue{-10, 0}, ComplexValue{20, 1}};
  ws.sample_arguments.front() = {1e-3f, 0};
  ws.sample_arguments.back() = {1e30f, -1e-30f};
  ws.sample_values.front() = {-0.0f, 5};
  ws.sample_values.back() = {123.0f, 456.0f};
  return ws;
}

TEST(Workspace, SavedPrefixIsLittleEndianFieldByField) {
  const ExpressionWorkspace ws = filled_workspace();
  const SavedPrefix b = saved_prefix(ws);
  // The fields lie end to end: 4 bytes for two words, 160 of text, 51 variables of 8 bytes, 80
  // constants of 8, 80 program words, 51 list words, 2 single words, 16 for the range, and two
  // arrays of 101 samples at 8 bytes each. That makes 3110, and a change to any capacity moves
  // every later offset.
  ASSERT_EQ(b.size(), 3110u);

  // Negative words are stored in two's complement: -2 appears as 0xFFFE and -300 as 0xFED4.
  struct Word {
    std::size_t offset;
    std::uint16_t value;
  } words[] = {
      {0, 0x0102},    {2, 0xFFFE},      {1212, 0x1234}, {1212 + 158, static_cast<std::uint16_t>(-300)},
      {1372, 0x0A0B}, {1372 + 100, 51}, {1474, 49},     {1476, 101},
  };
  for (const Word& w : words) EXPECT_EQ(word_at(b, w.offset), w.value) << w.offset;
  EXPECT_EQ(b[0], 0x02);  // low byte first
  EXPECT_EQ(b[1], 0x01);

  struct Real {
    std::size_t offset;
    float value;
  } reals[] = {
      {164, 0.1f},   {168, -1.5f},    {164 + 400, 2.5f},   {164 + 404, 3.25f},
      {572, 7},      {572 + 632, -7}, {1478, -10},         {1486, 20},
      {1490, 1},     {1494, 1e-3f},   {1494 + 800, 1e30f}, {1494 + 804, -1e-30f},
      {2302, -0.0f}, {2306, 5},       {2302 + 800, 123},   {2302 + 804, 456},
  };
  for (const Real& r : reals) {
    // Bits are compared instead of values, because -0.0 equals 0.0 as a float and a lost sign
    // would go unseen.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(real_at(b, r.offset)), std::bit_cast<std::uint32_t>(r.value))
        << r.offset;
  }
  for (std::size_t i = 0; i < kTextCapacity; ++i)
    EXPECT_EQ(b[4 + i], static_cast<std::uint8_t>(ws.text[i])) << i;
}

TEST(Workspace, SavedPrefixReadsBackIntoTheSameFieldsOnly) {
  const ExpressionWorkspace source = filled_workspace();
  const SavedPrefix bytes = saved_prefix(source);

  // These fields are not part of the prefix, so they get recognisable values that reading must
  // leave alone.
  ExpressionWorkspace target;
  target.status_code = 17;
  target.result = {4, 4};
  target.stack[19] = {5, 5};
  target.stack_top = 3;
  target.letter_table[0] = 'Q';
  read_saved_prefix(bytes, target);

  // Saving again compares all saved bytes at once. A field that saved_prefix itself left out would
  // still pass, so some fields are also compared directly.
  EXPECT_EQ(saved_prefix(target), bytes);
  EXPECT_EQ(target.text_length, source.text_length);
  EXPECT_EQ(target.variables, source.variables);
  EXPECT_EQ(target.program, source.program);
  EXPECT_EQ(target.sample_values, source.sample_values);
  EXPECT_EQ(target.text[kTextCapacity], '\0');
  // Outside the prefix nothing changes.
  EXPECT_EQ(target.status_code, 17);
  EXPECT_EQ(target.result, (ComplexValue{4, 4}));
  EXPECT_EQ(target.stack[19], (ComplexValue{5, 5}));
  EXPECT_EQ(target.stack_top, 3);
  EXPECT_EQ(target.letter_table[0], 'Q');
}

// In the saved bytes the text ends at offset 163 and variable A starts at 164, so a terminator
// written after 160 characters would clear A's first byte. In memory the terminator has its own
// place, text[160].
TEST(Workspace, FullTextKeepsItsTerminatorOutOfVariableA) {
  ExpressionWorkspace ws;
  ws.variables[0] = {0.1f, 0};  // A
  set_text(ws, std::string(kTextCapacity, 'x'));
  EXPECT_EQ(ws.text_length, kTextCapacity);
  EXPECT_EQ(ws.text[kTextCapacity], '\0');
  EXPECT_EQ(ws.variables[0], (ComplexValue{0.1f, 0}));
  const SavedPrefix b = saved_prefix(ws);
  EXPECT_EQ(b[4 + kTextCapacity - 1], 'x');
  EXPECT_EQ(real_at(b, prefix_offset::kVariables), 0.1f);
}

TEST(Workspace, SetTextPadsWithBlanksAndTerminates) {
  struct Case {
    std::string text;
    int length;
  } cases[] = {{"", 0}, {"a+b", 3}, {std::string(170, 'y'), 160}};
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    // Old contents other than blanks show whether set_text really clears the rest of the field.
    std::fill(ws.text.begin(), ws.text.end(), '#');
    set_text(ws, c.text);
    EXPECT_EQ(ws.text_length, c.length);
    EXPECT_EQ(expression_text(ws), std::string_view(c.text).substr(0, static_cast<std::size_t>(c.length)));
    EXPECT_EQ(ws.text[static_cast<std::size_t>(c.length)], '\0');
    // Blanks start after the terminator: for "a+b" they fill places 4 to 159, and for a full text
    // the loop does not run.
    for (int i = c.length + 1; i < kTextCapacity; ++i)
      EXPECT_EQ(ws.text[static_cast<std::size_t>(i)], ' ') << i;
  }
  // The length is held to 0 to 160 when the text is read, so a bad stored value cannot reach
  // outside the array.
  ExpressionWorkspace bad;
  bad.text_length = 500;  // as a damaged file might hold
  EXPECT_EQ(expression_text(bad).size(), 160u);
  bad.text_length = -1;
  EXPECT_EQ(expression_text(bad).size(), 0u);
}

TEST(Workspace, TablesHoldTheSystemsLettersAndNames) {
  const ExpressionWorkspace ws;
  EXPECT_EQ(std::string_view(ws.letter_table.data(), ws.letter_table.size()), kLetterTable);
  EXPECT_EQ(std::string_view(ws.function_name_table.data(), ws.function_name_table.size()),
            kFunctionNameTable);
  EXPECT_EQ(kFunctionNameTable.substr(0, 8), "sin cos ");
  // Names take four characters each, so offset 128 is the 33rd name, and it is the last, as
  // nothing follows it.
  EXPECT_EQ(kFunctionNameTable.substr(128), "con ");
  EXPECT_EQ(ws.program[0], 1);
  EXPECT_EQ(ws.used_variables[0], 1);
}

// The target is the letter directly after the first '=', hence B in "a=B=c". A blank there,
// nothing at all, or j gives 0.
TEST(Workspace, AssignmentTargetAndInitialUsedVariables) {
  struct Case {
    const char* text;
    int target;
  } cases[] = {{"x**2-2=y", variable_index('y')}, {"a+b=", 0}, {"a+b", 0}, {"a=j", 0},
               {"a=B=c", variable_index('B')},    {"a= b", 0}};
  for (const Case& c : cases) EXPECT_EQ(assignment_target_in(c.text), c.target) << c.text;

  // Element 0 is one more than the number of variables listed: 1 for an empty list, 2 once a
  // target stands in element 1.
  const UsedVariableList none = initial_used_variables(0);
  EXPECT_EQ(none[0], 1);
  EXPECT_EQ(none[1], 0);
  const UsedVariableList with_t = initial_used_variables(20);
  EXPECT_EQ(with_t[0], 2);
  EXPECT_EQ(with_t[1], 20);
}

}  // namespace
}  // namespace jcalc::expr
