#pragma once
// The colours every screen draws with, by the role a text plays: the windows'
// ordinary text, the calculator tape, dialogs and their frame highlight, error
// messages, the current item of a list or the current line of an editor. A
// screen names the role; the pair (foreground, background) lives here only.

namespace jcalc::screen {

// A foreground and a background colour (0..15).
struct Colours {
  int fg;
  int bg;
};

namespace colour {

inline constexpr Colours kText{7, 1};        // the editor, results, help and package texts
inline constexpr Colours kTape{15, 1};       // the calculator tape's result lines
inline constexpr Colours kDialog{15, 5};     // prompts, messages, forms, menus
inline constexpr Colours kPlotMenu{15, 2};   // the plot's menus
inline constexpr Colours kError{15, 13};     // error and file messages
inline constexpr Colours kHighlight{0, 7};   // the current item or line
inline constexpr int kDialogHighlight = 14;  // a dialog's active frame on its background

}  // namespace colour
}  // namespace jcalc::screen
