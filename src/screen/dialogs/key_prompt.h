#pragma once
// KeyPrompt: waits in a window for one key out of an allowed set and turns it
// into the signed code the main key loop dispatches on:
//   7181   ENTER (key word 1C0Dh)
//   -283   ESC (key word 011Bh)
//   k      the k-th character of the allowed text (1-based), typed character c
//   -s     the extended keys with scan code s: ALT-Q (16), F1..F10 (59..68),
//          Shift-F5..Shift-F7 (88..90), ALT-F9 (112), ALT-0 (129), ALT-= (131)
// Every other key is ignored. Keypad ENTER (E00Dh) and CTRL-ENTER (1C0Ah) are
// ordinary characters here: ignored unless their character is allowed.
// Before waiting, the prompt clears its window row from the cursor to the end and
// writes the prompt text there.

#include <optional>
#include <string_view>

#include "screen/keyboard.h"
#include "screen/keys.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

struct KeyPromptResult {
  int code = 0;
  // The character that gave a code 1..n; 0 for ENTER, ESC and extended keys.
  unsigned char typed = 0;
};

// The code of one key word against the allowed characters (code page bytes),
// or nullopt when the prompt ignores the key.
std::optional<KeyPromptResult> key_prompt_code(key::Word word, std::string_view allowed);

// Runs the prompt in window h, virtual screen s. A non-zero column moves the
// virtual-screen cursor to column, row first; 0 leaves the cursor where it is.
// The row is cleared from the cursor and the prompt (code page text) written
// with vs_format in fg on bg; then keys are read with kbchr until one is
// accepted.
KeyPromptResult key_prompt(WindowLayer& layer, Keyboard& keyboard, int h, int s, int column, int row, int fg,
                           int bg, std::string_view prompt, std::string_view allowed);

}  // namespace jcalc::screen
