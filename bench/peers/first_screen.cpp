// A bare ncurses program that draws one full screen and waits for a key: the
// peer of the workbench's whole-process start-up. It does what any full-screen
// program of 80 x 25 must do and nothing more: start curses on the terminal,
// set up colours, fill every cell (two framed windows in colour, box-drawing
// characters, a legend on the last row), show it, wait. It is built with the
// project's compiler and flags and linked only with ncursesw, so that start-up
// compares a program's own work with the least a terminal screen costs.
// SIGTERM ends it through curses' own handler, which restores the terminal.

#include <curses.h>

#include <clocale>
#include <cstring>

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

void fill(int top, int left, int bottom, int right, short pair) {
  attr_set(A_NORMAL, pair, nullptr);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) mvaddstr(r, c, " ");
  }
}

// A frame of box-drawing characters around rows top..bottom, columns left..right.
void frame(int top, int left, int bottom, int right, short pair) {
  fill(top, left, bottom, right, pair);
  for (int c = left + 1; c < right; ++c) {
    mvaddstr(top, c, "─");
    mvaddstr(bottom, c, "─");
  }
  for (int r = top + 1; r < bottom; ++r) {
    mvaddstr(r, left, "│");
    mvaddstr(r, right, "│");
  }
  mvaddstr(top, left, "┌");
  mvaddstr(top, right, "┐");
  mvaddstr(bottom, left, "└");
  mvaddstr(bottom, right, "┘");
}

void text(int row, int column, short pair, const char* s) {
  attr_set(A_NORMAL, pair, nullptr);
  mvaddstr(row, column, s);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  if (has_colors()) {
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLACK);
    init_pair(2, COLOR_WHITE, COLOR_BLUE);
    init_pair(3, COLOR_YELLOW + 8 < COLORS ? COLOR_YELLOW + 8 : COLOR_YELLOW, COLOR_BLUE);
    init_pair(4, COLOR_WHITE, COLOR_MAGENTA);
  }
  frame(0, 0, 3, kColumns - 1, 1);
  text(0, 1, 1, " Edit       F1 help             ◄─┘  ");
  text(3, 19, 3, " ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ");
  frame(0, 66, 2, kColumns - 1, 4);
  text(1, 67, 4, " Calculator");
  frame(4, 0, kRows - 1, kColumns - 1, 2);
  text(4, 1, 3, " =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ");
  text(kRows - 1, 4, 3, " F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ");
  move(1, 2);
  refresh();
  getch();
  endwin();
  return 0;
}
