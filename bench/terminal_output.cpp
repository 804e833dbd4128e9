// What the terminal backend writes, and how fast a key reaches the terminal.
//
// Bytes: the ncursesw backend against a plain ncurses program that makes the
// same change on the same kind of terminal (xterm-256color on a pseudo-
// terminal of 80 x 25) with mvaddstr() and refresh():
//   TypedCharacter   one character typed into a field: one cell, the cursor
//                    one column on;
//   OpenWindow       a 19-row window opened over another (rows 5..25 change);
//   FullRedraw       the whole screen drawn again.
// Counters: bytes (ours per change), plain_bytes (the plain program's),
// ratio = bytes / plain_bytes (goal: at most 1.25).
//
// Both programs go through the same curses library, so that ratio is close to
// 1 whatever either does. TypedCharacter therefore also counts the smallest
// sequence that would make the same change on this terminal: the cursor moved
// only when it is not where the character goes (by the shortest of the
// absolute and relative moves), the cell's two colours in one SGR, the
// character's UTF-8 bytes, and the attributes reset (both programs leave the
// terminal in its default attributes between updates). Counters: smallest
// (bytes per change), over_smallest = bytes / smallest; the label shows one
// change as ours writes it.
//
// Time: KeyToFlush decodes the bytes of a typed key, puts the character into
// the screen memory and presents it, up to the write to the terminal (goal:
// under 200 microseconds).

#include <benchmark/benchmark.h>
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "screen/key_decoder.h"
#include "screen/ncurses_terminal.h"
#include "text/code_page.h"

namespace {

using jcalc::screen::Cell;
using jcalc::screen::CursorShape;
using jcalc::screen::CursorState;
using jcalc::screen::Grid;
using jcalc::screen::make_attr;

// A pseudo-terminal whose master side is read and counted.
class Pty {
 public:
  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, &ws) != 0) m_master = m_slave = -1;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_out = ::fdopen(::dup(m_slave), "w");
    m_in = ::fdopen(::dup(m_slave), "r");
  }
  ~Pty() {
    std::fclose(m_out);
    std::fclose(m_in);
    ::close(m_master);
    ::close(m_slave);
  }
  std::FILE* out() const { return m_out; }
  std::FILE* in() const { return m_in; }

  // Bytes written since the last call; waits briefly, as the pseudo-terminal
  // hands written bytes to the master side a moment later.
  std::size_t drain(int wait_ms = 10) const { return drain_text(wait_ms).size(); }
  std::string drain_text(int wait_ms = 10) const {
    std::string text;
    char buf[65536];
    for (;;) {
      pollfd fd{m_master, POLLIN, 0};
      if (::poll(&fd, 1, wait_ms) <= 0) break;
      const ssize_t n = ::read(m_master, buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  int m_master = -1;
  int m_slave = -1;
  std::FILE* m_out = nullptr;
  std::FILE* m_in = nullptr;
};

void put(Grid& g, int column, int row, std::u32string_view text, std::uint8_t attr) {
  for (const char32_t ch : text) g.at(column++, row) = Cell{ch, attr};
}

void frame(Grid& g, int c1, int r1, int c2, int r2, std::uint8_t frame_attr, std::uint8_t text_attr) {
  for (int r = r1; r <= r2; ++r) {
    for (int c = c1; c <= c2; ++c) g.at(c, r) = Cell{U' ', text_attr};
  }
  for (int c = c1 + 1; c < c2; ++c) g.at(c, r1) = g.at(c, r2) = Cell{U'─', frame_attr};
  for (int r = r1 + 1; r < r2; ++r) g.at(c1, r) = g.at(c2, r) = Cell{U'│', frame_attr};
  g.at(c1, r1) = Cell{U'┌', frame_attr};
  g.at(c2, r1) = Cell{U'┐', frame_attr};
  g.at(c1, r2) = Cell{U'└', frame_attr};
  g.at(c2, r2) = Cell{U'┘', frame_attr};
}

// The workbench in calculator mode: the edit window, the result window with a
// few results, the calculator mark.
Grid workbench_screen() {
  Grid g;
  const std::uint8_t text = make_attr(7, 1);
  frame(g, 1, 1, 80, 4, make_attr(7, 0), text);
  put(g, 2, 1, U" Edit       F1 help             ◄─┘  ", make_attr(7, 0));
  put(g, 20, 4, U" ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  ", make_attr(14, 1));
  frame(g, 1, 5, 80, 25, make_attr(14, 1), text);
  put(g, 2, 5, U" =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ", make_attr(14, 1));
  put(g, 5, 25, U" F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ", make_attr(14, 1));
  const char32_t* lines[] = {U" 2*pi",  U" =  6.283", U" sin(30°)+j5",           U" =  0.5000+j5.000",
                             U" x=1.5", U" =  1.500", U" ģeometrija: √2 = 1.414"};
  int row = 6;
  for (const char32_t* line : lines) put(g, 2, row++, line, text);
  frame(g, 67, 1, 80, 3, make_attr(15, 5), make_attr(15, 5));
  put(g, 68, 2, U" Calculator", make_attr(15, 5));
  return g;
}

// The key help window opened over the result window: the same place, other text.
Grid help_over(Grid g) {
  const std::uint8_t text = make_attr(7, 1);
  frame(g, 1, 5, 80, 25, make_attr(14, 1), text);
  put(g, 2, 5, U" =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ", make_attr(14, 1));
  const char32_t* lines[] = {
      U" F1  palīdzība            F2  izteiksmes rediģēšana",
      U" F3  faili                F4  inženieru programmas",
      U" F5  saglabāt atmiņā      F6  ielādēt no atmiņas",
      U" F7  mainīgo vērtības     F8  kalkulators",
      U" F9  funkcijas grafiks    F10 parametri",
      U" ALT-Q  notīrīt logu      ESC beigt darbu",
      U" =  izskaitļot            ALT-= visas izteiksmes",
      U" ALT-0  atrisināt F(x)=0  ALT-F9 kompleksā plakne",
  };
  int row = 7;
  for (const char32_t* line : lines) {
    put(g, 2, row, line, text);
    row += 2;
  }
  return g;
}

// The plain ncurses program: the same colour pairs, text written by runs of
// equal attribute with mvaddstr().
class PlainCurses {
 public:
  explicit PlainCurses(const Pty& pty) {
    m_screen = newterm("xterm-256color", pty.out(), pty.in());
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    start_color();
    use_default_colors();
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg)
        init_extended_pair(1 + bg * 16 + fg, curses_colour(fg), curses_colour(bg));
    }
    refresh();
  }
  ~PlainCurses() {
    set_term(m_screen);
    endwin();
    delscreen(m_screen);
  }

  void draw_rows(const Grid& g, int first_row, int last_row) {
    set_term(m_screen);
    for (int r = first_row; r <= last_row; ++r) {
      int c = 1;
      while (c <= 80) {
        const std::uint8_t attr = g.at(c, r).attr;
        std::string run;
        const int start = c;
        while (c <= 80 && g.at(c, r).attr == attr) {
          jcalc::text::append_utf8(run, g.at(c, r).ch == 0 ? U' ' : g.at(c, r).ch);
          ++c;
        }
        set_attr(attr);
        mvaddstr(r - 1, start - 1, run.c_str());
      }
    }
  }
  void put_char(int column, int row, char32_t ch, std::uint8_t attr) {
    set_term(m_screen);
    std::string s;
    jcalc::text::append_utf8(s, ch);
    set_attr(attr);
    mvaddstr(row - 1, column - 1, s.c_str());
  }
  void move_cursor(int column, int row) {
    set_term(m_screen);
    move(row - 1, column - 1);
  }
  void update() {
    set_term(m_screen);
    refresh();
  }
  void full_redraw() {
    set_term(m_screen);
    clearok(curscr, TRUE);
    refresh();
  }

 private:
  static int curses_colour(int pc) {
    static constexpr int kBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    return kBase[pc & 7] + (pc & 8);
  }
  static void set_attr(std::uint8_t attr) {
    attr_set(A_NORMAL, static_cast<short>(1 + (attr >> 4) * 16 + (attr & 15)), nullptr);
  }
  SCREEN* m_screen;
};

struct Setup {
  Setup() {
    std::setlocale(LC_ALL, "C.UTF-8");
    std::string error;
    ours = jcalc::screen::NcursesTerminal::open(ours_pty.out(), ours_pty.in(), "xterm-256color", error);
    plain = std::make_unique<PlainCurses>(plain_pty);
  }
  Pty ours_pty;
  Pty plain_pty;
  std::unique_ptr<jcalc::screen::NcursesTerminal> ours;
  std::unique_ptr<PlainCurses> plain;
};

void report(benchmark::State& state, std::size_t ours, std::size_t plain, std::size_t changes) {
  const double a = static_cast<double>(ours) / static_cast<double>(changes);
  const double b = static_cast<double>(plain) / static_cast<double>(changes);
  state.counters["bytes"] = a;
  state.counters["plain_bytes"] = b;
  state.counters["ratio"] = a / b;
}

// The SGR parameter of a PC text colour as the backend sets it on a terminal
// of 16 colours: 30..37 and 90..97 (foreground), 40..47 and 100..107.
int sgr_colour(int pc, bool background) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC order to ANSI order
  return (pc < 8 ? 30 : 90) + (background ? 10 : 0) + kAnsi[pc & 7];
}

std::size_t digits(int n) { return std::to_string(n).size(); }

// The shortest way to move the cursor from (from_column, row) to (column,
// row) on the same row: none, CUB/CUF by the difference, CR and CUF, or CUP.
std::size_t shortest_move(int from_column, int column, int row) {
  if (from_column == column) return 0;
  const int d = from_column > column ? from_column - column : column - from_column;
  const std::size_t relative = 3 + (d == 1 ? 0 : digits(d));  // ESC [ n D
  const std::size_t from_start =
      1 + (column == 1 ? 0 : 3 + (column == 2 ? 0 : digits(column - 1)));  // CR ESC [ n C
  const std::size_t absolute = 4 + digits(row) + digits(column);           // ESC [ r ; c H
  return std::min({relative, from_start, absolute});
}

// The smallest change that writes `ch` in colours `attr` at `column` with the
// cursor at `cursor_column` of the same row, the attributes reset afterwards.
std::size_t smallest_typed(int cursor_column, int column, int row, char32_t ch, std::uint8_t attr) {
  std::string utf8;
  jcalc::text::append_utf8(utf8, ch);
  const std::string sgr = "\x1b[" + std::to_string(sgr_colour(jcalc::screen::attr_fg(attr), false)) + ";" +
                          std::to_string(sgr_colour(jcalc::screen::attr_bg(attr), true)) + "m";
  return shortest_move(cursor_column, column, row) + sgr.size() + utf8.size() + std::strlen("\x1b[m");
}

// Control characters shown as ESC, CR, or \xNN, for the label.
std::string visible(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0x1b) {
      out += " ESC";
    } else if (u == '\r') {
      out += " CR";
    } else if (u < 0x20 || u == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, " \\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

void TypedCharacter(benchmark::State& state) {
  Setup s;
  Grid g = workbench_screen();
  const CursorState start{3, 2, true, CursorShape::kNormal};
  s.ours->present(g, start);
  s.plain->draw_rows(g, 1, 25);
  s.plain->move_cursor(start.column, start.row);
  s.plain->update();
  s.ours_pty.drain();
  s.plain_pty.drain();
  std::size_t ours = 0, plain = 0, smallest = 0, changes = 0;
  std::string example;
  int column = 3;
  int cursor_column = start.column;
  const char32_t typed[] = {U'x', U'y'};
  const std::uint8_t attr = make_attr(7, 1);
  for (auto _ : state) {
    // Type along the edit row; at its end start again with the other letter.
    const char32_t ch = typed[(changes / 76) % 2];
    g.at(column, 2) = Cell{ch, attr};
    const CursorState cursor{column + 1, 2, true, CursorShape::kNormal};
    s.ours->present(g, cursor);
    s.plain->put_char(column, 2, ch, attr);
    s.plain->move_cursor(column + 1, 2);
    s.plain->update();
    const std::string written = s.ours_pty.drain_text();
    if (written.find(static_cast<char>(ch)) == std::string::npos) {
      state.SkipWithError("the typed character was not written");
      return;
    }
    if (example.empty()) example = written;
    ours += written.size();
    plain += s.plain_pty.drain();
    smallest += smallest_typed(cursor_column, column, 2, ch, attr);
    cursor_column = column + 1;
    ++changes;
    column = column == 78 ? 3 : column + 1;
  }
  report(state, ours, plain, changes);
  const double least = static_cast<double>(smallest) / static_cast<double>(changes);
  state.counters["smallest"] = least;
  state.counters["over_smallest"] = static_cast<double>(ours) / static_cast<double>(changes) / least;
  state.SetLabel("ours:" + visible(example));
}

void OpenWindow(benchmark::State& state) {
  Setup s;
  const Grid base = workbench_screen();
  const Grid help = help_over(base);
  const CursorState cursor{3, 7, true, CursorShape::kNormal};
  s.ours->present(base, cursor);
  s.plain->draw_rows(base, 1, 25);
  s.plain->move_cursor(cursor.column, cursor.row);
  s.plain->update();
  s.ours_pty.drain();
  s.plain_pty.drain();
  std::size_t ours = 0, plain = 0, changes = 0;
  for (auto _ : state) {
    const Grid& next = changes % 2 == 0 ? help : base;  // open, close, open ...
    s.ours->present(next, cursor);
    s.plain->draw_rows(next, 5, 25);
    s.plain->move_cursor(cursor.column, cursor.row);
    s.plain->update();
    ours += s.ours_pty.drain();
    plain += s.plain_pty.drain();
    ++changes;
  }
  report(state, ours, plain, changes);
}

void FullRedraw(benchmark::State& state) {
  Setup s;
  const Grid g = workbench_screen();
  const CursorState cursor{3, 2, true, CursorShape::kNormal};
  s.ours->present(g, cursor);
  s.plain->draw_rows(g, 1, 25);
  s.plain->move_cursor(cursor.column, cursor.row);
  s.plain->update();
  s.ours_pty.drain();
  s.plain_pty.drain();
  std::size_t ours = 0, plain = 0, changes = 0;
  for (auto _ : state) {
    s.ours->redraw();
    s.plain->full_redraw();
    ours += s.ours_pty.drain();
    plain += s.plain_pty.drain();
    ++changes;
  }
  report(state, ours, plain, changes);
}

void KeyToFlush(benchmark::State& state) {
  Setup s;
  Grid g = workbench_screen();
  s.ours->present(g, CursorState{3, 2, true, CursorShape::kNormal});
  s.ours_pty.drain();
  jcalc::screen::KeyDecoder decoder;
  int column = 3;
  std::size_t count = 0;
  const char* bytes[] = {"x", "\xC4\x81"};  // x, ā
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    decoder.feed(bytes[(count / 76) % 2]);
    const auto word = decoder.next(false);
    g.at(column, 2) =
        Cell{jcalc::text::to_unicode(static_cast<unsigned char>(*word & 0xFF)), make_attr(7, 1)};
    s.ours->present(g, CursorState{column + 1, 2, true, CursorShape::kNormal});
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    ++count;
    column = column == 78 ? 3 : column + 1;
    if (count % 256 == 0) s.ours_pty.drain(0);  // keep the terminal's buffer from filling
  }
}

BENCHMARK(TypedCharacter)->Iterations(200);
BENCHMARK(OpenWindow)->Iterations(50);
BENCHMARK(FullRedraw)->Iterations(50);
BENCHMARK(KeyToFlush)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
