/*
 * Turns key words into signed codes and repeats the read until one is accepted. key_prompt
 * prepares the window row once, then passes each key to key_prompt_code, which keeps no state and
 * can be used without a window.
 */
#include "screen/dialogs/key_prompt.h"

#include "screen/dialogs/dialog_frame.h"

namespace jcalc::screen {
namespace {

// The extended keys the prompt hands on, by scan code.
constexpr bool accepted_scan(int s) {
  return s == 16                  // ALT-Q
         || (s >= 59 && s <= 68)  // F1..F10
         || (s >= 88 && s <= 90)  // Shift-F5..Shift-F7
         || s == 112              // ALT-F9
         || s == 129              // ALT-0
         || s == 131;             // ALT-=
}

// These checks tie the bare scan numbers above to the key constants, so a change on either side
// stops the build.
static_assert(accepted_scan(key::scan_code(key::kAltQ)));
static_assert(accepted_scan(key::scan_code(key::f(1))) && accepted_scan(key::scan_code(key::f(10))));
static_assert(accepted_scan(key::scan_code(key::shift_f(5))) &&
              accepted_scan(key::scan_code(key::shift_f(7))));
// The neighbours on both sides of Shift-F5..Shift-F7 must stay outside the range.
static_assert(!accepted_scan(key::scan_code(key::shift_f(4))) &&
              !accepted_scan(key::scan_code(key::shift_f(8))));
static_assert(accepted_scan(key::scan_code(key::alt_f(9))));
static_assert(accepted_scan(key::scan_code(key::kAlt0)) && accepted_scan(key::scan_code(key::kAltEquals)));

}  // namespace

std::optional<KeyPromptResult> key_prompt_code(key::Word word, std::string_view allowed) {
  // ENTER and ESC are compared as whole words before the character lookup, so they keep their own
  // codes even if allowed holds their characters.
  if (word == key::kEnter) return KeyPromptResult{kDialogEnter, 0};
  if (word == key::kEsc) return KeyPromptResult{kDialogEsc, 0};
  const int ch = key::char_code(word);
  if (ch != 0) {
    const auto k = allowed.find(static_cast<char>(ch));
    if (k == std::string_view::npos) return std::nullopt;
    // With allowed "YN", typing N finds index 1 and gives code 2. The match is case-sensitive, and
    // a repeated character gives its first position.
    return KeyPromptResult{static_cast<int>(k) + 1, static_cast<unsigned char>(ch)};
  }
  const int s = key::scan_code(word);
  if (!accepted_scan(s)) return std::nullopt;
  // F1 has scan code 59 and gives -59.
  return KeyPromptResult{-s, 0};
}

KeyPromptResult key_prompt(WindowLayer& layer, Keyboard& keyboard, int h, int s, int column, int row, int fg,
                           int bg, std::string_view prompt, std::string_view allowed) {
  // The clearing and the prompt text both start at the cursor, so it has to be placed first.
  if (column != 0) layer.vs_locatecur(h, s, column, row);
  layer.vs_clear_to_eol(h, s, fg, bg);
  if (!prompt.empty()) layer.vs_format(h, s, fg, bg, prompt);
  for (;;) {
    const KeyEvent event = keyboard.kbchr();
    if (const auto result = key_prompt_code(event.key, allowed)) return *result;
  }
}

}  // namespace jcalc::screen
