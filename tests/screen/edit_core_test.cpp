/*
 * Checks the editing steps of EditCore, which change characters in place between two positions of
 * a buffer. It can be started in two ways: as a counted text, whose end is given and then moves
 * with the edits, or on the whole range, whose end is the last position holding neither a blank
 * nor a byte 0. Each case in the table prepares a buffer and a cursor, runs a single step through
 * outcome_of() and compares the bytes, the cursor, the end and the returned outcome. Two further
 * tests cover how the end is found.
 */
#include "screen/edit_core.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace jcalc::screen::testing {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

enum class Op { kOverwrite, kInsert, kRemove, kBackspace, kClear, kRight, kToEnd };
// The two kinds differ in what a deletion moves. Counted, "abc" followed by a byte 0 with its end
// at 2 becomes "b c" and the byte 0: only the b moves up, and the c past the end stays. On the
// whole range everything up to last moves, bytes 0 included, and a blank fills the last position.
enum class Count { kCounted, kWholeRange };

struct Case {
  const char* name;
  Count count;
  // Views of string literals, which live as long as the program. Texts with a byte 0 need the sv
  // suffix, as a plain literal would be cut there.
  std::string_view before;  // the whole buffer; the range is first..last of it
  int first;
  int last;
  // Cases on the whole range put 0 here; it is not used for them.
  int end;  // counted texts only
  int cursor;
  Op op;
  char ch;  // kOverwrite, kInsert
  std::string_view after;
  // Can be last + 1, as after END on a full text. On the whole range it can also be further from
  // the text: backspace at 5 in "a  b" removes the b, leaving the cursor at 4 and the end at 1.
  int cursor_after;
  // A typed blank shows the difference between the kinds. Counted, a blank typed at 3 after "ab"
  // moves the end from 2 to 3; on the whole range, a blank typed over the b moves it from 2 back
  // to 1.
  int end_after;
  const char* outcome;  // what the step returned; "" for the steps that return nothing
};

// Runs the case's step and turns its answer into a word, so that one table column covers steps
// returning a Typed, a bool or nothing. "?" matches no case, so an unknown value fails the test.
std::string outcome_of(EditCore& core, const Case& c) {
  switch (c.op) {
    case Op::kOverwrite:
    case Op::kInsert:
      switch (core.type(c.ch, c.op == Op::kInsert)) {
        case Typed::kIgnored:
          return "ignored";
        case Typed::kWritten:
          return "written";
        case Typed::kInserted:
          return "inserted";
        // Insert mode with no free position: x typed at 2 in "abcd" replaces the b and gives
        // "axcd". At position 5 there is nothing to replace and the key is ignored.
        case Typed::kWrittenFull:
          return "full";
      }
      return "?";
    case Op::kRemove:
      return core.remove() ? "removed" : "nothing";
    case Op::kBackspace:
      return core.backspace() ? "removed" : "nothing";
    case Op::kClear:
      core.clear_to_end();
      return "";
    case Op::kRight:
      core.right();
      return "";
    case Op::kToEnd:
      core.to_end();
      return "";
  }
  return "?";
}

// Every case edits a copy of `before`; the bytes outside first..last are part of
// the expected buffer, so a step that writes outside its range shows.
const std::vector<Case> kCases = {
    // A counted text: the end moves with the edits.
    {"insert at the end of a full field", Count::kCounted, "abcd", 1, 4, 4, 5, Op::kInsert, 'x', "abcd", 5, 4,
     "ignored"},
    {"overwrite past the end of a full field", Count::kCounted, "abcd", 1, 4, 4, 5, Op::kOverwrite, 'x',
     "abcd", 5, 4, "ignored"},
    {"insert inside a full field overwrites", Count::kCounted, "abcd", 1, 4, 4, 2, Op::kInsert, 'x', "axcd",
     3, 4, "full"},
    {"insert into the last free position", Count::kCounted, "abc ", 1, 4, 3, 1, Op::kInsert, 'x', "xabc", 2,
     4, "inserted"},
    {"overwrite just past the text adds to it", Count::kCounted, "ab  ", 1, 4, 2, 3, Op::kOverwrite, 'x',
     "abx ", 4, 3, "written"},
    {"a typed blank counts", Count::kCounted, "ab  ", 1, 4, 2, 3, Op::kOverwrite, ' ', "ab  ", 4, 3,
     "written"},
    {"overwrite inside keeps the end", Count::kCounted, "abc ", 1, 4, 3, 1, Op::kOverwrite, 'x', "xbc ", 2, 3,
     "written"},
    {"delete at the end", Count::kCounted, "ab  ", 1, 4, 2, 3, Op::kRemove, 0, "ab  ", 3, 2, "nothing"},
    {"delete moves the text up to its end only", Count::kCounted, "abc\0"sv, 1, 4, 2, 1, Op::kRemove, 0,
     "b c\0"sv, 1, 1, "removed"},
    {"delete the last character", Count::kCounted, "abc ", 1, 4, 3, 3, Op::kRemove, 0, "ab  ", 3, 2,
     "removed"},
    {"backspace at the first position", Count::kCounted, "abc ", 1, 4, 3, 1, Op::kBackspace, 0, "abc ", 1, 3,
     "nothing"},
    {"backspace just past the text", Count::kCounted, "abc ", 1, 4, 3, 4, Op::kBackspace, 0, "ab  ", 3, 2,
     "removed"},
    {"backspace past a full field", Count::kCounted, "abcd", 1, 4, 4, 5, Op::kBackspace, 0, "abc ", 4, 3,
     "removed"},
    {"clear to the end", Count::kCounted, "abcd", 1, 4, 4, 2, Op::kClear, 0, "a   ", 2, 1, ""},
    {"right stops just past the text", Count::kCounted, "ab  ", 1, 4, 2, 3, Op::kRight, 0, "ab  ", 3, 2, ""},
    {"right stops past a full field", Count::kCounted, "abcd", 1, 4, 4, 5, Op::kRight, 0, "abcd", 5, 4, ""},
    {"end of a blank range", Count::kCounted, "    ", 2, 4, 1, 3, Op::kToEnd, 0, "    ", 2, 1, ""},
    // A range inside a longer line: nothing outside it moves.
    {"insert in a range leaves the line's rest", Count::kCounted, "[ab ]", 2, 4, 3, 2, Op::kInsert, 'x',
     "[xab]", 3, 4, "inserted"},
    {"insert in a full range", Count::kCounted, "[abc]", 2, 4, 4, 4, Op::kInsert, 'x', "[abx]", 5, 4, "full"},
    {"delete in a range", Count::kCounted, "[abc]", 2, 4, 4, 2, Op::kRemove, 0, "[bc ]", 2, 3, "removed"},
    {"clear a range", Count::kCounted, "[abc]", 2, 4, 4, 3, Op::kClear, 0, "[a  ]", 3, 2, ""},
    // The whole range: blanks and bytes 0 move too; the end is the last non-blank.
    {"whole: insert moves a byte 0 and drops the last byte", Count::kWholeRange, "a\0b \0"sv, 1, 5, 0, 1,
     Op::kInsert, 'x', "xa\0b "sv, 2, 4, "inserted"},
    {"whole: insert in a range leaves the line's rest", Count::kWholeRange, "[a\0b ]"sv, 2, 5, 0, 2,
     Op::kInsert, 'x', "[xa\0b]"sv, 3, 5, "inserted"},
    {"whole: delete in a range leaves the line's rest", Count::kWholeRange, "[a\0b]"sv, 2, 4, 0, 2,
     Op::kRemove, 0, "[\0b ]"sv, 2, 3, "removed"},
    {"whole: insert on a full range", Count::kWholeRange, "abcd", 1, 4, 0, 2, Op::kInsert, 'x', "axcd", 3, 4,
     "full"},
    {"whole: delete moves everything up to last", Count::kWholeRange, "a\0b\0"sv, 1, 4, 0, 1, Op::kRemove, 0,
     "\0b\0 "sv, 1, 2, "removed"},
    {"whole: delete past the last non-blank", Count::kWholeRange, "ab\0\0"sv, 1, 4, 0, 3, Op::kRemove, 0,
     "ab\0 "sv, 3, 2, "removed"},
    {"whole: delete past last", Count::kWholeRange, "abcd", 1, 4, 0, 5, Op::kRemove, 0, "abcd", 5, 4,
     "nothing"},
    {"whole: a typed blank ends the text earlier", Count::kWholeRange, "ab  ", 1, 4, 0, 2, Op::kOverwrite,
     ' ', "a   ", 3, 1, "written"},
    {"whole: backspace can leave the cursor past the end", Count::kWholeRange, "a  b", 1, 4, 0, 5,
     Op::kBackspace, 0, "a   ", 4, 1, "removed"},
    {"whole: clear to the end", Count::kWholeRange, "ab cd", 2, 5, 0, 3, Op::kClear, 0, "ab   ", 3, 2, ""},
    {"whole: right stops past the last non-blank", Count::kWholeRange, "ab\0 "sv, 1, 4, 0, 3, Op::kRight, 0,
     "ab\0 "sv, 3, 2, ""},
};

TEST(EditCoreTest, StepsOnTheRange) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The core edits this copy, which must outlive it because the span points into its characters.
    // The size is fixed, so a step can shift or blank characters but not lengthen the text.
    std::string buffer(c.before);
    const std::span<char> span(buffer.data(), buffer.size());
    EditCore core = c.count == Count::kCounted ? EditCore::counted(span, c.first, c.last, c.end)
                                               : EditCore::whole_range(span, c.first, c.last);
    // Needed before the step, since each case names the position it acts on, which may be just
    // past the range.
    core.set_cursor(c.cursor);
    // This call performs the step, so it has to come before the checks of the buffer, cursor and
    // end.
    EXPECT_EQ(outcome_of(core, c), c.outcome);
    EXPECT_EQ(buffer, std::string(c.after));
    EXPECT_EQ(core.cursor(), c.cursor_after);
    EXPECT_EQ(core.end(), c.end_after);
  }
}

// The end is looked for inside the range only: "abcd" with 1..3 gives 3, and "a" followed by
// blanks with 2..4 gives 1, which is first - 1. Bytes 0 before an x do not end the text, so there
// the result is 4.
TEST(EditCoreTest, WholeRangeFindsItsEndOnStart) {
  const struct {
    std::string_view line;
    int first;
    int last;
    int end;
  } cases[] = {
      {"    ", 1, 4, 0}, {"ab\0\0"sv, 1, 4, 2}, {"abcd", 1, 3, 3}, {"a   ", 2, 4, 1}, {"\0\0\0x"sv, 1, 4, 4},
  };
  for (const auto& c : cases) {
    std::string buffer(c.line);
    const EditCore core =
        EditCore::whole_range(std::span<char>(buffer.data(), buffer.size()), c.first, c.last);
    // Prints the size and range, because blanks and bytes 0 would not show in the text itself.
    EXPECT_EQ(core.end(), c.end) << c.line.size() << " bytes, range " << c.first << ".." << c.last;
  }
}

// The range may reach past the text: "ab" with 1..10 still gives 2. With 1..1 the b lies outside
// the range and the result is 1.
TEST(EditCoreTest, LastNonBlankCountsPositionsPastTheBufferAsBlank) {
  const std::string_view text = "ab";
  EXPECT_EQ(EditCore::last_non_blank(text, 1, 10), 2);
  EXPECT_EQ(EditCore::last_non_blank(text, 3, 10), 2);  // first - 1: nothing in the range
  EXPECT_EQ(EditCore::last_non_blank(text, 1, 1), 1);
}

}  // namespace
}  // namespace jcalc::screen::testing
