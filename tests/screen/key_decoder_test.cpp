#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jcalc::screen {
namespace {

using Words = std::vector<key::Word>;

// Everything next() gives without a timeout, then everything it gives after one.
struct Decoded {
  Words before_timeout;
  Words after_timeout;
};

Decoded decode(KeyDecoder& d) {
  Decoded out;
  while (auto k = d.next(false)) out.before_timeout.push_back(*k);
  while (auto k = d.next(true)) out.after_timeout.push_back(*k);
  return out;
}

Decoded decode(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  return decode(d);
}

std::string hex(std::string_view bytes) {
  std::string out;
  for (const unsigned char c : bytes) {
    if (c >= 0x21 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    }
  }
  return out;
}

struct KeyCase {
  const char* bytes;
  key::Word word;
};

// One complete key each: decoded at once, with no wait for a timeout.
const KeyCase kCompleteKeys[] = {
    // control bytes
    {"\t", key::kTab},
    {"\r", key::kEnter},
    {"\x7f", key::kBackspace},
    {"\x08", key::kBackspace},
    {"\x01", key::kCtrlA},
    {"\x03", key::kCtrlC},
    {"\x0b", key::kCtrlK},
    {"\x0c", key::kCtrlL},
    {"\n", key::kCtrlEnter},
    {"\x1a", 0x2C1A},  // CTRL-Z is a key, not a suspend
    // printable characters carry their PC scan codes
    {"a", 0x1E61},
    {"Q", 0x1051},
    {"=", 0x0D3D},
    {"0", 0x0B30},
    {" ", 0x3920},
    // UTF-8 characters become their code page bytes
    {"\xC4\x81", 0x00C6},      // ā
    {"\xC5\xA1", 0x00FD},      // š
    {"\xC5\xBE", 0x00F7},      // ž
    {"\xC5\xA0", 0x00D0},      // Š
    {"\xC2\xB0", 0x00F8},      // °
    {"\xE2\x88\x9A", 0x00FB},  // √
    {"\xD0\x96", 0x0086},      // Ж
    // function keys
    {"\x1bOP", key::f(1)},
    {"\x1bOS", key::f(4)},
    {"\x1b[15~", key::f(5)},
    {"\x1b[21~", key::f(10)},
    {"\x1b[11~", key::f(1)},  // rxvt
    {"\x1b[[A", key::f(1)},   // Linux console
    {"\x1b[[E", key::f(5)},
    {"\x1b[1;2P", key::shift_f(1)},
    {"\x1b[17;2~", key::shift_f(6)},
    {"\x1b[21;2~", key::shift_f(10)},
    {"\x1bO2Q", key::shift_f(2)},  // modifier inside SS3
    {"\x1b[1;5R", key::ctrl_f(3)},
    {"\x1b[20;5~", key::ctrl_f(9)},
    {"\x1b[1;3P", key::alt_f(1)},
    {"\x1b[20;3~", 0x7000},  // ALT-F9
    {"\x1b[21;3~", key::alt_f(10)},
    {"\x1b[20;7~", 0x7000},  // Ctrl+Alt: Alt wins
    {"\x1b[20;9~", 0x7000},  // Meta taken as Alt
    {"\x1b[23~", 0x8500},    // F11
    {"\x1b[24;5~", 0x8A00},  // Ctrl-F12
    // Alt + key
    {"\x1bq", key::kAltQ},
    {"\x1bQ", key::kAltQ},
    {"\x1b"
     "0",
     key::kAlt0},
    {"\x1b=", key::kAltEquals},
    {"\x1b+", key::kAltEquals},  // the shifted character of the same key
    {"\x1b"
     "1",
     0x7800},
    {"\x1bx", 0x2D00},
    {"\x1b\r", 0x1C00},
    // cursor block, both forms
    {"\x1b[A", key::kUp},
    {"\x1bOA", key::kUp},
    {"\x1b[B", key::kDown},
    {"\x1bOB", key::kDown},
    {"\x1b[C", key::kRight},
    {"\x1bOC", key::kRight},
    {"\x1b[D", key::kLeft},
    {"\x1bOD", key::kLeft},
    {"\x1b[1;2A", key::kUp},  // Shift does not change cursor keys
    {"\x1b[1;5D", 0x7300},    // Ctrl-Left
    {"\x1b[1;3B", 0xA000},    // Alt-Down
    {"\x1b[1~", key::kHome},
    {"\x1b[7~", key::kHome},
    {"\x1b[H", key::kHome},
    {"\x1bOH", key::kHome},
    {"\x1b[4~", key::kEnd},
    {"\x1b[8~", key::kEnd},
    {"\x1b[F", key::kEnd},
    {"\x1bOF", key::kEnd},
    {"\x1b[1;5H", key::kCtrlHome},
    {"\x1b[1;5F", key::kCtrlEnd},
    {"\x1b[1;5~", key::kCtrlHome},
    {"\x1b[4;5~", key::kCtrlEnd},
    {"\x1b[5~", key::kPgUp},
    {"\x1b[6~", key::kPgDn},
    {"\x1b[2~", key::kIns},
    {"\x1b[3~", key::kDel},
    {"\x1b[3;5~", 0x9300},  // Ctrl-Del
    {"\x1b[Z", key::kShiftTab},
    // keypad in application mode
    {"\x1bOk", key::kKeypadPlus},
    {"\x1bOM", key::kKeypadEnter},
    {"\x1bOm", 0x4A2D},
    {"\x1bOj", 0x372A},
    {"\x1bOo", 0xE02F},
    {"\x1bOp", 0x5230},  // keypad 0
    {"\x1bOy", 0x4939},  // keypad 9
    {"\x1bOn", 0x532E},  // keypad .
    // modified keys reported by code point
    {"\x1b[13;5u", key::kCtrlEnter},
    {"\x1b[27;5;13~", key::kCtrlEnter},
    {"\x1b[13u", key::kEnter},
    {"\x1b[13;3u", 0x1C00},
    {"\x1b[9;2u", key::kShiftTab},
    {"\x1b[99;5u", key::kCtrlC},
    {"\x1b[27;5;107~", key::kCtrlK},
    {"\x1b[113;3u", key::kAltQ},
    {"\x1b[97;2u", 0x1E41},   // Shift-a is A
    {"\x1b[257;1u", 0x00C6},  // ā by code point
};

TEST(KeyDecoder, EveryKeyTheSystemUsesDecodesAtOnce) {
  for (const KeyCase& c : kCompleteKeys) {
    const Decoded got = decode(c.bytes);
    EXPECT_EQ(got.before_timeout, Words{c.word}) << hex(c.bytes);
    EXPECT_TRUE(got.after_timeout.empty()) << hex(c.bytes);
  }
}

TEST(KeyDecoder, KeysArrivingOneByteAtATimeDecodeTheSame) {
  for (const KeyCase& c : kCompleteKeys) {
    KeyDecoder d;
    Words got;
    const std::string_view bytes = c.bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      d.feed(bytes.substr(i, 1));
      while (auto k = d.next(false)) got.push_back(*k);
      EXPECT_EQ(d.has_input(), i + 1 < bytes.size() && got.empty()) << hex(c.bytes) << " after byte " << i;
    }
    EXPECT_EQ(got, Words{c.word}) << hex(c.bytes);
  }
}

TEST(KeyDecoder, SeveralKeysInOneReadComeOutInOrder) {
  const Decoded got = decode(
      "a\x1b[A\xC4\x81\x1bOP\x1bq\r\x1b[20;3~\x7f"
      "b");
  EXPECT_EQ(got.before_timeout, (Words{0x1E61, key::kUp, 0x00C6, key::f(1), key::kAltQ, key::kEnter, 0x7000,
                                       key::kBackspace, 0x3062}));
  EXPECT_TRUE(got.after_timeout.empty());
}

struct TimeoutCase {
  const char* bytes;
  Words before;  // without the timeout
  Words after;   // once the input has been silent
};

TEST(KeyDecoder, TheTimeoutSettlesWhatIsLeftHanging) {
  const TimeoutCase cases[] = {
      {"\x1b", {}, {key::kEsc}},                  // lone ESC
      {"x\x1b", {0x2D78}, {key::kEsc}},           // ESC behind a key
      {"\x1b\x1b", {key::kEsc}, {key::kEsc}},     // ESC twice
      {"\x1b\x1b[A", {key::kEsc, key::kUp}, {}},  // ESC, then a cursor key
      {"\x1b[", {}, {0x1A00}},                    // Alt-[
      {"\x1bO", {}, {0x1800}},                    // Alt-O
      {"\x1b[1;5", {}, {}},                       // unfinished: dropped, not typed
      {"\x1b[15", {}, {}},
      {"\x1bO2", {}, {}},
      {"\xC4", {}, {}},  // half a UTF-8 character
      {"a\xE2\x88", {0x1E61}, {}},
      {"\x1b\xC4", {}, {}},  // Alt with half a character
  };
  for (const TimeoutCase& c : cases) {
    const Decoded got = decode(c.bytes);
    EXPECT_EQ(got.before_timeout, c.before) << hex(c.bytes);
    EXPECT_EQ(got.after_timeout, c.after) << hex(c.bytes);
  }
}

TEST(KeyDecoder, APartialSequenceIsCompletedByALaterRead) {
  struct Split {
    const char* first;
    const char* second;
    Words keys;
  } cases[] = {
      {"\x1b", "[A", {key::kUp}},
      {"\x1b", "q", {key::kAltQ}},
      {"\x1b[2", "0;3~", {0x7000}},
      {"\x1bO", "k", {key::kKeypadPlus}},
      {"\xC4", "\x81", {0x00C6}},      // ā split over two reads
      {"\xE2", "\x88\x9A", {0x00FB}},  // √
      {"\xE2\x88",
       "\x9A"
       "a",
       {0x00FB, 0x1E61}},
  };
  for (const Split& c : cases) {
    KeyDecoder d;
    d.feed(c.first);
    EXPECT_EQ(d.next(false), std::nullopt) << hex(c.first);
    EXPECT_TRUE(d.has_input());
    d.feed(c.second);
    const Decoded got = decode(d);
    EXPECT_EQ(got.before_timeout, c.keys) << hex(c.first) << " + " << hex(c.second);
    EXPECT_TRUE(got.after_timeout.empty());
    EXPECT_FALSE(d.has_input());
  }
}

TEST(KeyDecoder, UnknownAndMalformedInputIsSwallowedWhole) {
  struct Case {
    const char* bytes;
    Words keys;  // what may come out of it
  } cases[] = {
      {"\x1b[99~", {}},             // no such key
      {"\x1b[1;5X", {}},            // unknown final
      {"\x1b[?1;2c", {}},           // a terminal report
      {"\x1b[200~", {}},            // paste bracket
      {"\x1b[I", {}},               // focus report
      {"\x1b[1;2;3;4;5;6A", {}},    // too many parameters
      {"\x1b[2 q", {}},             // intermediate byte
      {"\x1bOE", {}},               // keypad 5 without NumLock
      {"\x1bO123P", {}},            // overlong SS3 modifier
      {"\x1b[\x1b[A", {key::kUp}},  // broken off by the next sequence
      {"\x1bO\r", {key::kEnter}},
      {"\x80", {}},                     // stray continuation byte
      {"\xC3(", {key::for_char('(')}},  // broken UTF-8: the "(" is a key of its own
      {"\xE2\x82\xAC", {}},             // euro sign: not in the code page
      {"\xF0\x9F\x98\x80", {}},         // nor is an emoji
      {"\xFF", {}},
      {"\x1b\x01", {}},                          // Alt with a control byte
      {"\x1b\xE2\x82\xAC", {}},                  // Alt with a character outside the code page
      {"\x1b[57399u", {}},                       // a private-use key code
      {"\x1b[99999999999999999999999999~", {}},  // a number too large for any key
  };
  for (const Case& c : cases) {
    const Decoded got = decode(std::string(c.bytes) + "z");
    Words expected = c.keys;
    expected.push_back(0x2C7A);
    EXPECT_EQ(got.before_timeout, expected) << hex(c.bytes);
    EXPECT_TRUE(got.after_timeout.empty()) << hex(c.bytes);
  }
}

TEST(KeyDecoder, AnOverlongSequenceIsSwallowedEvenWhenItsRestComesLater) {
  KeyDecoder d;
  d.feed("\x1b[" + std::string(40, '1'));
  EXPECT_EQ(d.next(false), std::nullopt);
  d.feed(std::string(40, '2') + ";5~x");
  const Decoded got = decode(d);
  EXPECT_EQ(got.before_timeout, Words{0x2D78});
  EXPECT_TRUE(got.after_timeout.empty());
}

TEST(KeyDecoder, ASilenceEndsTheSwallowingOfAnOverlongSequence) {
  KeyDecoder d;
  d.feed("\x1b[" + std::string(40, '1'));
  EXPECT_EQ(d.next(false), std::nullopt);
  EXPECT_EQ(d.next(true), std::nullopt);
  d.feed("12");  // typed after the pause: real digits
  EXPECT_EQ(decode(d).before_timeout, (Words{0x0231, 0x0332}));
}

TEST(KeyDecoder, ClearDropsEverythingWaiting) {
  KeyDecoder d;
  d.feed("ab\x1b[1;");
  EXPECT_EQ(d.next(false), key::Word{0x1E61});
  d.clear();
  EXPECT_FALSE(d.has_input());
  EXPECT_EQ(d.next(true), std::nullopt);
  d.feed("5~");
  EXPECT_EQ(decode(d).before_timeout, (Words{0x0635, 0x297E}));
}

}  // namespace
}  // namespace jcalc::screen
