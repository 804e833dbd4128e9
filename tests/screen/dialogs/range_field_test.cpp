/*
 * Feeds a RangeField one key event at a time and checks how it edits a part of a line. The field
 * works on the caller's own string, so the tests read the edited text from the line they passed
 * in. Positions count from 1 and both ends of the range belong to it; the cursor may also stand
 * one past the last position, where typing has no effect. Each apply() also reports whether the
 * field took the key, whether the text changed and which cursor shape it asks for.
 */
#include "screen/dialogs/range_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keys.h"

namespace jcalc::screen {
namespace {

// The insert bit of the shift state, not the INS key, which is key::kIns. Insert mode comes with
// every event: typing inserts when this bit is set, even if no INS key came before.
constexpr std::uint16_t kIns = key::kInsertBit;
// Bits other than the insert bit. Typing with them set must still overwrite, so the field has to
// test the one bit and not whether the shift state is zero.
constexpr std::uint16_t kCapsAndNumLock = 0x40 | 0x20;

// A key script: key words, each with the shift state it arrives with.
struct Script {
  std::vector<KeyEvent> events;
  // Returns the script itself so that calls can be chained. The member's name does not hide the
  // key namespace, because a name before :: is looked up among namespaces and types only.
  Script& key(key::Word w, std::uint16_t shift = 0) {
    events.push_back(KeyEvent{w, shift});
    return *this;
  }
  Script& type(std::string_view text, std::uint16_t shift = 0) {
    // The cast keeps characters above 127 from turning negative where char is signed.
    for (const char c : text) key(key::for_char(static_cast<unsigned char>(c)), shift);
    return *this;
  }
};

struct FieldCase {
  const char* name;
  std::string line;  // the caller's line; range 3..8 unless stated
  int first;
  int last;
  FieldAccess access;
  Script keys;
  std::string expected;
  // Between first and last + 1: END on a full range 3..8 gives 9.
  int cursor;
  // The last non-blank position of the range, or first - 1 when it is blank: 2 for an emptied
  // range 3..8.
  int used;
};

// The positions outside the range (the "<<" and ">>") must never change.
std::vector<FieldCase> field_cases() {
  const auto E = FieldAccess::kEditable;
  const auto R = FieldAccess::kReadOnly;
  // In "insert fills the range, then overwrites", X moves abcde right into the last free position;
  // the range is now full, so Y replaces the a and leaves XYbcde. In the one-position range 7
  // replaces the 1 and the cursor goes to 4, past the end, so 5 is ignored. The literals with an
  // escape are split because b and c would be read as further hex digits. Strings holding bytes 0
  // give their length, as they would otherwise end at the first one.
  return {
      {"overwrite at the start", "<<abc   >>", 3, 8, E, Script().type("XY"), "<<XYc   >>", 5, 5},
      {"overwrite with caps and num lock on", "<<abc   >>", 3, 8, E, Script().type("XY", kCapsAndNumLock),
       "<<XYc   >>", 5, 5},
      {"overwrite past the text grows it", "<<abc   >>", 3, 8, E, Script().key(key::kEnd).type("de"),
       "<<abcde >>", 8, 7},
      {"insert moves the rest right", "<<abc   >>", 3, 8, E, Script().type("XY", kIns), "<<XYabc >>", 5, 7},
      {"insert into a full range overwrites", "<<abcdef>>", 3, 8, E, Script().type("X", kIns), "<<Xbcdef>>",
       4, 8},
      {"insert fills the range, then overwrites", "<<abcde >>", 3, 8, E, Script().type("XY", kIns),
       "<<XYbcde>>", 5, 8},
      {"typing after the last position is ignored", "<<abcdef>>", 3, 8, E, Script().key(key::kEnd).type("Z"),
       "<<abcdef>>", 9, 8},
      {"character 31 is typed, 30 is not", "<<abc   >>", 3, 8, E,
       Script().key(key::make(0, 30)).key(key::make(0, 31)),
       "<<\x1f"
       "bc   >>",
       4, 5},
      {"code page letter typed", "<<abc   >>", 3, 8, E, Script().key(key::make(0, 0xC6)),
       "<<\xC6"
       "bc   >>",
       4, 5},
      {"CTRL-K blanks from the cursor", "<<abcdef>>", 3, 8, E,
       Script().key(key::kRight).key(key::kRight).key(key::kCtrlK), "<<ab    >>", 5, 4},
      {"CTRL-K on the first position blanks all", "<<abcdef>>", 3, 8, E, Script().key(key::kCtrlK),
       "<<      >>", 3, 2},
      {"DEL closes the gap", "<<abc   >>", 3, 8, E, Script().key(key::kDel), "<<bc    >>", 3, 4},
      {"DEL after the text does nothing", "<<abc   >>", 3, 8, E, Script().key(key::kEnd).key(key::kDel),
       "<<abc   >>", 6, 5},
      {"BS on the first position does nothing", "<<abc   >>", 3, 8, E, Script().key(key::kBackspace),
       "<<abc   >>", 3, 5},
      {"BS after the text removes the last character", "<<abc   >>", 3, 8, E,
       Script().key(key::kEnd).key(key::kBackspace), "<<ab    >>", 5, 4},
      {"BS inside the text", "<<abcd  >>", 3, 8, E,
       Script().key(key::kRight).key(key::kRight).key(key::kBackspace), "<<acd   >>", 4, 5},
      {"LEFT stops at the first position", "<<abc   >>", 3, 8, E,
       Script().key(key::kRight).key(key::kLeft).key(key::kLeft), "<<abc   >>", 3, 5},
      {"RIGHT stops after the text", "<<abc   >>", 3, 8, E,
       Script().key(key::kRight).key(key::kRight).key(key::kRight).key(key::kRight), "<<abc   >>", 6, 5},
      {"RIGHT stops after a full range", "<<abcdef>>", 3, 8, E, Script().key(key::kEnd).key(key::kRight),
       "<<abcdef>>", 9, 8},
      {"HOME and END", "<<abc   >>", 3, 8, E, Script().key(key::kEnd).key(key::kHome).type("Z"), "<<Zbc   >>",
       4, 5},
      {"blank range: END stays on the first position", "<<      >>", 3, 8, E,
       Script().key(key::kEnd).type("q"), "<<q     >>", 4, 3},
      {"inner blanks count as text", "<<a c   >>", 3, 8, E, Script().key(key::kEnd).type("!"), "<<a c!  >>",
       7, 6},
      {"other control keys are ignored", "<<abc   >>", 3, 8, E,
       Script().key(key::kCtrlA).key(key::kUp).key(key::f(1)), "<<abc   >>", 3, 5},
      {"read-only: nothing edits or moves", "<<abc   >>", 3, 8, R,
       Script().type("XY").key(key::kDel).key(key::kCtrlK).key(key::kEnd).key(key::kBackspace), "<<abc   >>",
       3, 5},
      {"a byte 0 counts as blank", std::string("ab\0\0\0", 5), 1, 5, E, Script().key(key::kEnd).type("c"),
       std::string("abc\0\0", 5), 4, 3},
      {"a short editable line is padded to the range", "ab", 1, 5, E, Script().key(key::kEnd).type("cd"),
       "abcd ", 5, 4},
      {"one-position range", "x=1 ", 3, 3, E, Script().type("75"), "x=7 ", 4, 3},
  };
}

TEST(RangeField, KeysEditOnlyTheRange) {
  // A copy, since the field writes into c.line.
  for (FieldCase c : field_cases()) {
    SCOPED_TRACE(c.name);
    RangeField field(c.line, c.first, c.last, c.access);
    for (const KeyEvent& e : c.keys.events) field.apply(e);
    EXPECT_EQ(c.line, c.expected);
    EXPECT_EQ(field.cursor(), c.cursor);
    EXPECT_EQ(field.last_used(), c.used);
  }
}

TEST(RangeField, StartsOnTheFirstPositionWithTheLastUsedPosition) {
  // The cursor starts on position 2 although it is blank. The c is at position 6, and the blank
  // before it does not end the text.
  std::string line = "  ab c    ";
  const RangeField field(line, 2, 9, FieldAccess::kEditable);
  EXPECT_EQ(field.cursor(), 2);
  EXPECT_EQ(field.last_used(), 6);
  std::string blank = "          ";
  // A blank range gives first - 1, here 1.
  EXPECT_EQ(RangeField(blank, 2, 9, FieldAccess::kEditable).last_used(), 1);
  std::string read_only = "ab";  // read-only lines are never padded
  const RangeField ro(read_only, 1, 8, FieldAccess::kReadOnly);
  EXPECT_EQ(read_only, "ab");
  // Positions 3 to 8 lie past the end of the string and count as blank.
  EXPECT_EQ(ro.last_used(), 2);
}

TEST(RangeField, CursorRequests) {
  struct Case {
    const char* name;
    std::string line;
    Script keys;
    CursorRequest last_request;
  };
  // The INS event carries the state after the key press: insert bit set asks for the block, clear
  // for the normal shape. Typing into a full range overwrites even in insert mode, so it asks for
  // the normal shape too. Past the last position INS asks for nothing.
  const std::vector<Case> cases = {
      {"INS with the insert bit now set: block", "<<abc   >>", Script().key(key::kIns, kIns),
       CursorRequest::kBlock},
      {"INS with the insert bit now clear: normal", "<<abc   >>", Script().key(key::kIns, 0),
       CursorRequest::kNormal},
      {"INS after the last position: no change", "<<abcdef>>", Script().key(key::kEnd).key(key::kIns, kIns),
       CursorRequest::kKeep},
      {"typing into a full range in insert mode: normal", "<<abcdef>>", Script().type("X", kIns),
       CursorRequest::kNormal},
      {"typing with room in insert mode: no change", "<<abc   >>", Script().type("X", kIns),
       CursorRequest::kKeep},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    RangeField field(c.line, 3, 8, FieldAccess::kEditable);
    FieldKeyResult result;
    // Only the answer to the last key is kept; the keys before it just bring the field into
    // position.
    for (const KeyEvent& e : c.keys.events) result = field.apply(e);
    EXPECT_EQ(result.cursor, c.last_request);
  }
}

TEST(RangeField, ReportsWhichKeysItTakes) {
  std::string line = "<<abc   >>";
  RangeField field(line, 3, 8, FieldAccess::kEditable);
  EXPECT_FALSE(field.apply({key::kEnter, 0}).handled);
  EXPECT_FALSE(field.apply({key::kTab, 0}).handled);
  EXPECT_FALSE(field.apply({key::kPgDn, 0}).handled);
  // A LEFT that cannot move is still taken, so handled does not imply a change. ENTER, TAB and
  // PGDN above are refused and left to the caller.
  EXPECT_TRUE(field.apply({key::kLeft, 0}).handled);
  EXPECT_FALSE(field.apply({key::kLeft, 0}).changed);
  EXPECT_TRUE(field.apply({key::for_char('x'), 0}).changed);
}

}  // namespace
}  // namespace jcalc::screen
