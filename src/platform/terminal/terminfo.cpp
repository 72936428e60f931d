#include "platform/terminal/terminfo.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace quorvex {

bool TerminalTypeKnown(const char* name, int fd) {
  int status = 0;
  TERMINAL* const previous = cur_term;
  if (setupterm(name, fd, &status) != OK) return false;
  // Only the answer was wanted: drop the description just read.
  del_curterm(cur_term);
  set_curterm(previous);
  return true;
}

}  // namespace quorvex
