#pragma once
// Whether the terminal description database knows a terminal type, asked
// without starting a screen (a screen that fails to start leaves memory of
// the curses library behind).

namespace jcalc::screen {

// type nullptr asks about $TERM; fd is the terminal the description is for.
bool terminal_type_known(const char* type, int fd);

}  // namespace jcalc::screen
