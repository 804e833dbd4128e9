#include "screen/terminal_type.h"

// term.h defines many short names (lines, columns, bell ...) as macros, so it
// is kept to this file.
#include <curses.h>
#include <term.h>

namespace jcalc::screen {

bool terminal_type_known(const char* type, int fd) {
  TERMINAL* const previous = cur_term;
  int status = 0;
  if (setupterm(type, fd, &status) != OK) return false;
  del_curterm(set_curterm(previous));
  return true;
}

}  // namespace jcalc::screen
