#pragma once
// The four fixed help texts of the shell and the one way they reach a window.
// Each text is a table of lines, the first a title line (three blanks and a
// one-line title); the window receives the lines joined by line feeds through
// vs_format, so each line starts a new row and a line longer than the window
// wraps onto the next. Trailing blanks belong to their lines.
//
// Opening the help window, waiting for the key and going back to where the user
// was is left to the flows (F1 in the main key loop and in the expression
// editor); this unit only knows the texts.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/window_layer.h"

namespace jcalc::shell {

enum class HelpText {
  kKeys,        // KeyHelpText: the keys of the main key loop (KeyHelpWindow)
  kGeneral,     // GeneralHelpText: expressions, in Russian (GeneralHelpWindow)
  kExpression,  // ExpressionHelpText: F1 while editing the expression
  kCalculator,  // CalculatorHelpText: F1 on a calculator line
};

// The lines of a text in the interface's language (UTF-8), title line first.
// Each line is a text of the catalogue on its own, under the context "help
// keys", "help general", "help expression" or "help calculator": a translation
// may differ in length as long as the text wrapped in its window takes no more
// rows than the source.
std::vector<std::string_view> help_lines_utf8(HelpText text);

// The lines in code page bytes, title line first.
std::vector<std::string> help_lines(HelpText text);

// The whole text in code page bytes: the lines separated by line feeds, no line
// feed after the last one (it would scroll a text that fills the window).
std::string help_text(HelpText text);

// Clears the whole virtual screen of window h in fg on bg, puts its cursor at
// column 1, row 1 and writes the text in fg on bg. The window may be closed; it
// is not opened. Returns the window layer's code (0 or negative).
int write_help_text(screen::WindowLayer& layer, int h, HelpText text, int fg, int bg);

}  // namespace jcalc::shell
