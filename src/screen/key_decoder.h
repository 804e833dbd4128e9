#pragma once
// Turns the bytes a terminal sends for keystrokes into PC key words (scan code
// x 256 + character code, screen/keys.h). The decoder is pure: bytes go in with
// feed(), key words come out of next(); it keeps no clock. The caller says when
// the input has been silent for the escape delay (about 25 ms) by passing
// timed_out = true, which is what turns a pending lone ESC into the ESC key and
// an unfinished sequence into nothing.
//
// The grammar terminals use:
//   control byte                 TAB, ENTER, BS (7Fh and 08h), CTRL-letter ...
//   UTF-8 character              its byte in the system code page, or dropped
//   ESC [ params final           CSI: final '~' or a letter; the second
//                                parameter is the modifier 1 + Shift + 2*Alt
//                                + 4*Ctrl (+ 8*Meta, taken as Alt)
//   ESC O [digits] final         SS3: F1..F4, cursor keys, the keypad
//   ESC key                      Alt + that key
//   ESC, then silence            the ESC key
// CTRL-ENTER (1C0Ah) comes from the byte 0Ah, from ESC [ 13;5u (terminals that
// report modified keys as CSI u) and from ESC [ 27;5;13~ (xterm's
// modifyOtherKeys form). Sequences that are malformed or mean no key are
// swallowed whole: none of their bytes ever comes out as a typed character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "screen/keys.h"

namespace jcalc::screen {

class KeyDecoder {
 public:
  // Appends bytes read from the terminal.
  void feed(std::string_view bytes);

  // The next complete key, or nullopt when the bytes that wait do not yet make
  // one. With timed_out the input has been silent for the escape delay: a
  // lone ESC becomes the ESC key, "ESC [" and "ESC O" become Alt-[ and Alt-O,
  // and any other unfinished sequence or character is dropped.
  std::optional<key::Word> next(bool timed_out = false);

  // True while bytes wait that next() has not consumed: complete keys, or the
  // start of a sequence that needs more bytes or the timeout.
  bool has_input() const { return m_pos < m_bytes.size(); }

  // Drops every byte that waits (keys typed while they cannot be used).
  void clear();

 private:
  std::string m_bytes;
  std::size_t m_pos = 0;
  // Set after an overlong control sequence was cut off: the rest of it (its
  // parameter bytes and final byte) is still to come and is swallowed too.
  bool m_skipping_sequence = false;
};

}  // namespace jcalc::screen
