/*
 * Loads the shared terminal library at run time and looks up its variables and functions by name.
 * The first call of any public function here runs load() once, and the outcome is kept for the
 * whole run, so a failed load is not tried again. load_curses reports that outcome and must come
 * before curses, which hands out the table unchecked. terminal_type_known checks the outcome
 * itself and uses a few further entries that stay out of the public table.
 */
#include "screen/curses_library.h"

#include <dlfcn.h>

// term.h defines many short names (lines, columns, bell ...) as macros, so it
// is kept to this file.
#include <term.h>

#include "screen/terminal_type.h"

namespace jcalc::screen {
namespace {

// What loading found: the table, or why there is none.
struct Loaded {
  CursesLibrary table{};
  decltype(&::setupterm) setupterm = nullptr;
  decltype(&::set_curterm) set_curterm = nullptr;
  decltype(&::del_curterm) del_curterm = nullptr;
  TERMINAL** cur_term = nullptr;
  bool ok = false;
  std::string error;
};

// Looks a name up; the first one missing is the error.
template <typename T>
void find(void* handle, const char* name, T& out, std::string& error) {
  // The cast takes its type from the field passed in, so name and field must belong together.
  // Later lookups still run after a miss, but the error keeps the first missing name.
  out = reinterpret_cast<T>(::dlsym(handle, name));
  if (out == nullptr && error.empty()) error = std::string("the terminal library lacks ") + name;
}

Loaded load() {
  Loaded l;
  // Never unloaded: the library keeps the screens' memory for the whole run.
  void* handle = ::dlopen(JCALC_CURSES_SONAME, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror clears its message when read, so a second call would give null; the text is held
    // here for both uses below.
    const char* why = ::dlerror();
    l.error = std::string("cannot load the terminal library " JCALC_CURSES_SONAME) + (why ? ": " : "") +
              (why ? why : "");
    return l;
  }
  CursesLibrary& t = l.table;
  std::string& e = l.error;
  // For a variable, dlsym gives its address. The table therefore holds pointers, and reading COLS
  // or LINES through them shows the library's current value.
  find(handle, "COLORS", t.COLORS, e);
  find(handle, "COLOR_PAIRS", t.COLOR_PAIRS, e);
  find(handle, "COLS", t.COLS, e);
  find(handle, "LINES", t.LINES, e);
  find(handle, "curscr", t.curscr, e);
  find(handle, "stdscr", t.stdscr, e);
  find(handle, "beep", t.beep, e);
  find(handle, "can_change_color", t.can_change_color, e);
  find(handle, "clearok", t.clearok, e);
  find(handle, "curs_set", t.curs_set, e);
  find(handle, "delscreen", t.delscreen, e);
  find(handle, "doupdate", t.doupdate, e);
  find(handle, "endwin", t.endwin, e);
  find(handle, "has_colors", t.has_colors, e);
  find(handle, "idlok", t.idlok, e);
  find(handle, "init_color", t.init_color, e);
  find(handle, "init_extended_pair", t.init_extended_pair, e);
  find(handle, "keypad", t.keypad, e);
  find(handle, "leaveok", t.leaveok, e);
  find(handle, "newterm", t.newterm, e);
  find(handle, "noecho", t.noecho, e);
  find(handle, "nonl", t.nonl, e);
  find(handle, "raw", t.raw, e);
  find(handle, "resizeterm", t.resizeterm, e);
  find(handle, "scrollok", t.scrollok, e);
  find(handle, "set_term", t.set_term, e);
  find(handle, "setcchar", t.setcchar, e);
  find(handle, "start_color", t.start_color, e);
  find(handle, "tigetstr", t.tigetstr, e);
  find(handle, "tiparm", t.tiparm, e);
  find(handle, "typeahead", t.typeahead, e);
  find(handle, "use_default_colors", t.use_default_colors, e);
  find(handle, "use_env", t.use_env, e);
  find(handle, "use_tioctl", t.use_tioctl, e);
  find(handle, "wadd_wch", t.wadd_wch, e);
  find(handle, "waddnwstr", t.waddnwstr, e);
  find(handle, "wattr_set", t.wattr_set, e);
  find(handle, "werase", t.werase, e);
  find(handle, "wmove", t.wmove, e);
  find(handle, "wnoutrefresh", t.wnoutrefresh, e);
  find(handle, "setupterm", l.setupterm, e);
  find(handle, "set_curterm", l.set_curterm, e);
  find(handle, "del_curterm", l.del_curterm, e);
  find(handle, "cur_term", l.cur_term, e);
  // One missing name makes the whole load count as failed, even though the other pointers are
  // filled.
  l.ok = e.empty();
  return l;
}

const Loaded& loaded() {
  static const Loaded l = load();
  return l;
}

}  // namespace

const CursesLibrary* load_curses(std::string* error) {
  const Loaded& l = loaded();
  if (!l.ok) {
    if (error != nullptr) *error = l.error;
    return nullptr;
  }
  return &l.table;
}

// After a failed load the table holds null pointers, so nothing may be called through it then.
const CursesLibrary& curses() { return loaded().table; }

bool terminal_type_known(const char* type, int fd) {
  const Loaded& l = loaded();
  if (!l.ok) return false;
  // setupterm replaces the library's current terminal, so the previous one is remembered to keep
  // an open screen on its own terminal.
  TERMINAL* const previous = *l.cur_term;
  int status = 0;
  // Passing a status address makes setupterm return an error for an unknown type instead of
  // printing a message and ending the program.
  if (l.setupterm(type, fd, &status) != OK) return false;
  // set_curterm puts the previous terminal back and returns the one just made for the test, which
  // del_curterm then frees.
  l.del_curterm(l.set_curterm(previous));
  return true;
}

}  // namespace jcalc::screen
