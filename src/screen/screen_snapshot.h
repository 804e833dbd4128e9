#pragma once
// The screen memory as plain terminal text: one line per row, colours as SGR
// codes. Written to the terminal after the full-screen display has ended, so
// that the last screen stays visible and whatever follows (the stop message)
// comes on the next line.

#include <string>

#include "screen/grid.h"

namespace jcalc::screen {

// How many colours the terminal can show.
enum class TerminalColours {
  kNone,     // no colours: attributes only
  kEight,    // the 8 base colours; bright foregrounds as bold
  kSixteen,  // all 16 text colours
};

// All 25 rows of the grid, 80 cells each (character 0 as a blank), each row
// ending with the attributes reset and "\r\n".
std::string screen_snapshot(const Grid& grid, TerminalColours colours);

}  // namespace jcalc::screen
