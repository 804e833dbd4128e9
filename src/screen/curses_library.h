#pragma once
// The terminal library (ncursesw, and with it tinfo), loaded the first time a
// screen opens rather than at every start: the command-line forms never open
// one, and the dynamic loader's work for these two libraries was most of what
// they cost beyond a bare C++ process. The library is the system's own
// shared one, found by its soname; the program calls it through this table
// only (ncurses_terminal.cpp and terminal_type.cpp).

#include <curses.h>

#include <string>

namespace jcalc::screen {

struct CursesLibrary {
  // The library's variables.
  int* COLORS;
  int* COLOR_PAIRS;
  int* COLS;
  int* LINES;
  WINDOW** curscr;
  WINDOW** stdscr;
  // Its functions, by their own names and types.
  decltype(&::beep) beep;
  decltype(&::can_change_color) can_change_color;
  decltype(&::clearok) clearok;
  decltype(&::curs_set) curs_set;
  decltype(&::delscreen) delscreen;
  decltype(&::doupdate) doupdate;
  decltype(&::endwin) endwin;
  decltype(&::has_colors) has_colors;
  decltype(&::idlok) idlok;
  decltype(&::init_color) init_color;
  decltype(&::init_extended_pair) init_extended_pair;
  decltype(&::keypad) keypad;
  decltype(&::leaveok) leaveok;
  decltype(&::newterm) newterm;
  decltype(&::noecho) noecho;
  decltype(&::nonl) nonl;
  decltype(&::raw) raw;
  decltype(&::resizeterm) resizeterm;
  decltype(&::scrollok) scrollok;
  decltype(&::set_term) set_term;
  decltype(&::setcchar) setcchar;
  decltype(&::start_color) start_color;
  decltype(&::tigetstr) tigetstr;
  decltype(&::tiparm) tiparm;
  decltype(&::typeahead) typeahead;
  decltype(&::use_default_colors) use_default_colors;
  decltype(&::use_env) use_env;
  decltype(&::use_tioctl) use_tioctl;
  decltype(&::wadd_wch) wadd_wch;
  decltype(&::waddnwstr) waddnwstr;
  decltype(&::wattr_set) wattr_set;
  decltype(&::werase) werase;
  decltype(&::wmove) wmove;
  decltype(&::wnoutrefresh) wnoutrefresh;
};

// The library, loaded on the first call (thread-safe, once); nullptr with the
// reason in *error when it cannot be loaded or lacks a name of the table.
const CursesLibrary* load_curses(std::string* error = nullptr);

// The loaded library; only after load_curses() has succeeded (a terminal
// exists only then).
const CursesLibrary& curses();

}  // namespace jcalc::screen
