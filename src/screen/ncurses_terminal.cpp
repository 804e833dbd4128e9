#include "screen/ncurses_terminal.h"

#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <cerrno>
#include <cwchar>
#include <string_view>

#include "screen/curses_library.h"
#include "screen/terminal_type.h"
#include "text/code_page.h"

namespace jcalc::screen {
namespace {

// The curses colour number of each of the 8 base text colours (PC order).
constexpr std::array<short, 8> kCursesColour = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The PC's colour values, 0x00RRGGBB, in the text colour order.
constexpr std::array<std::uint32_t, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A colour component 0..255 as curses' 0..1000. Rounded up: xterm turns the
// value back into 0..255 by truncating, and only the rounded-up value gives
// 55h back as 55h (rounding to nearest gives 54h).
constexpr short curses_component(std::uint32_t v) { return static_cast<short>((v * 1000 + 254) / 255); }
static_assert(curses_component(0x55) * 255 / 1000 == 0x55);
static_assert(curses_component(0xAA) * 255 / 1000 == 0xAA);
static_assert(curses_component(0xFF) == 1000 && curses_component(0) == 0);

// The DECSCUSR shapes: steady underline for the normal cursor (the PC's is
// an underline), steady block for the block cursor.
constexpr int kUnderlineShape = 4;
constexpr int kBlockShape = 2;

// A terminfo string capability, or empty when the terminal has none.
std::string capability(const char* name) {
  const char* s = curses().tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

// Terminfo strings may carry delays "$<5>"; written without tputs they must go.
std::string without_padding(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const auto end = s.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

constexpr int kUnknown = -1;

}  // namespace

struct NcursesTerminal::State {
  std::function<void()> resize_hook;
  SCREEN* screen = nullptr;
  WINDOW* window = nullptr;
  int fd = -1;
  bool closed = false;
  bool suspended = false;

  TerminalColours colours = TerminalColours::kNone;
  int colour_count = 0;  // 16 or 8 with colours
  int pair_count = 0;
  // The colour pairs made so far: each is made when a cell first needs it,
  // since making all 256 at the start costs more than the first screen.
  std::bitset<1 + 16 * 16> pairs_made;
  bool palette_changed = false;
  std::string set_shape;    // DECSCUSR with a parameter, or empty
  std::string reset_shape;  // back to the terminal's own cursor shape

  int lines = 0;
  int columns = 0;

  Grid shown;  // what stdscr holds in its 80 x 25 corner
  bool shown_valid = false;
  Grid latest;
  CursorState latest_cursor;
  bool has_latest = false;

  int visibility_sent = kUnknown;
  int shape_sent = kUnknown;

  bool text_held = false;  // the plot's graphics screen is shown
  std::uint64_t redraws = 0;

  // Makes this screen the one the ncurses calls below work on.
  void select() const { curses().set_term(screen); }
};

std::unique_ptr<NcursesTerminal> NcursesTerminal::open(std::FILE* out, std::FILE* in, const char* type,
                                                       std::string& error) {
  // The terminal's own size wins over LINES and COLUMNS in the environment,
  // which go stale when the window is resized.
  const auto unknown = [&] {
    const char* name = type != nullptr ? type : std::getenv("TERM");
    error = std::string("unknown terminal type \"") + (name != nullptr ? name : "") + "\"";
    return nullptr;
  };
  if (load_curses(&error) == nullptr) return nullptr;
  if (!terminal_type_known(type, fileno(out))) return unknown();
  curses().use_env(TRUE);
  curses().use_tioctl(TRUE);
  SCREEN* screen = curses().newterm(type, out, in);
  if (screen == nullptr) return unknown();
  auto state = std::make_unique<State>();
  state->screen = screen;
  state->window = *curses().stdscr;
  state->fd = fileno(out);
  state->lines = *curses().LINES;
  state->columns = *curses().COLS;

  curses().raw();  // CTRL-C, CTRL-Z and the rest arrive as keys
  curses().noecho();
  curses().nonl();  // ENTER arrives as 0Dh
  curses().typeahead(-1);
  curses().keypad(*curses().stdscr, TRUE);  // its keypad transmit mode makes keypad "+" send ESC O k
  curses().scrollok(*curses().stdscr, FALSE);
  curses().idlok(*curses().stdscr, TRUE);  // scrolled windows may use the terminal's line scrolling
  curses().leaveok(*curses().stdscr, FALSE);

  if (curses().has_colors()) {
    curses().start_color();
    curses().use_default_colors();  // outside the 80 x 25 corner the terminal keeps its colours
    state->colour_count = *curses().COLORS >= 16 ? 16 : 8;
    state->colours = *curses().COLORS >= 16 ? TerminalColours::kSixteen : TerminalColours::kEight;
    state->pair_count = *curses().COLOR_PAIRS;
    const int n = state->colour_count;
    if (n == 16 && curses().can_change_color()) {
      for (int c = 0; c < 16; ++c) {
        const std::uint32_t rgb = kPcPalette[static_cast<std::size_t>(c)];
        curses().init_color(static_cast<short>(kCursesColour[static_cast<std::size_t>(c & 7)] + (c & 8)),
                            curses_component((rgb >> 16) & 0xFF), curses_component((rgb >> 8) & 0xFF),
                            curses_component(rgb & 0xFF));
      }
      state->palette_changed = true;
    }
  }
  state->set_shape = capability("Ss");
  state->reset_shape = without_padding(capability("Se"));
  if (state->reset_shape.empty() && !state->set_shape.empty()) state->reset_shape = "\x1b[0 q";

  auto terminal = std::unique_ptr<NcursesTerminal>(new NcursesTerminal(std::move(state)));
  curses().werase(*curses().stdscr);
  curses().wnoutrefresh(*curses().stdscr);
  curses().doupdate();
  if (terminal->too_small()) terminal->draw_size_request();
  return terminal;
}

NcursesTerminal::NcursesTerminal(std::unique_ptr<State> state) : m_state(std::move(state)) {}

NcursesTerminal::~NcursesTerminal() {
  close();
  if (m_state->screen != nullptr) {
    curses().delscreen(m_state->screen);
    m_state->screen = nullptr;
  }
}

int NcursesTerminal::lines() const { return m_state->lines; }
int NcursesTerminal::columns() const { return m_state->columns; }
bool NcursesTerminal::too_small() const {
  return m_state->lines < kScreenRows || m_state->columns < kScreenCols;
}
const Grid& NcursesTerminal::last_grid() const { return m_state->latest; }
bool NcursesTerminal::has_presented() const { return m_state->has_latest; }
TerminalColours NcursesTerminal::colours() const { return m_state->colours; }
int NcursesTerminal::output_fd() const { return m_state->fd; }

void NcursesTerminal::write_raw(std::string_view bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(m_state->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the terminal is gone; nothing to be done about it
    done += static_cast<std::size_t>(n);
  }
}

// Pair 1 + bg * n + fg shows PC colour fg on PC colour bg (n colours).
void NcursesTerminal::make_pair(int pair) {
  State& s = *m_state;
  if (pair <= 0 || pair >= s.pair_count || static_cast<std::size_t>(pair) >= s.pairs_made.size() ||
      s.pairs_made.test(static_cast<std::size_t>(pair)))
    return;
  const int fg = (pair - 1) % s.colour_count;
  const int bg = (pair - 1) / s.colour_count;
  const int fc = kCursesColour[static_cast<std::size_t>(fg & 7)] + (fg & 8);
  const int bc = kCursesColour[static_cast<std::size_t>(bg & 7)] + (bg & 8);
  curses().init_extended_pair(pair, fc, bc);
  s.pairs_made.set(static_cast<std::size_t>(pair));
}

void NcursesTerminal::put_cell(int column, int row, const Cell& cell) {
  const State& s = *m_state;
  int fg = attr_fg(cell.attr);
  int bg = attr_bg(cell.attr);
  char32_t ch = cell.ch == 0 ? U' ' : cell.ch;
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0) || ch > 0x10FFFF || ::wcwidth(static_cast<wchar_t>(ch)) != 1) {
    ch = U'?';  // nothing the screen memory should hold; keep the columns aligned
  }
  attr_t attrs = A_NORMAL;
  int pair = 0;
  if (s.colours == TerminalColours::kNone) {
    if (fg >= 8) attrs |= A_BOLD;
    if ((bg & 7) == 7) attrs |= A_REVERSE;
  } else {
    if (s.colour_count == 8) {
      if (fg >= 8) attrs |= A_BOLD;
      fg &= 7;
      bg &= 7;
    }
    pair = 1 + bg * s.colour_count + fg;
    if (pair >= s.pair_count) {
      // The terminal has one pair too few for the last combination, light on
      // light: shown dark on the same background, still readable.
      attrs = A_NORMAL;
      pair = 1 + bg * s.colour_count + (bg == 0 ? 7 : 0);
    }
  }
  make_pair(pair);
  wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
  cchar_t cc;
  curses().setcchar(&cc, text, attrs, static_cast<short>(pair), nullptr);
  // The bottom-right cell of an exactly 80 x 25 terminal reports an error
  // (the cursor cannot move on) but is written all the same.
  if (curses().wmove(s.window, row - 1, column - 1) != ERR) curses().wadd_wch(s.window, &cc);
}

void NcursesTerminal::show_cursor(const CursorState& cursor) {
  State& s = *m_state;
  const int column = cursor.column < 1 ? 1 : cursor.column > kScreenCols ? kScreenCols : cursor.column;
  const int row = cursor.row < 1 ? 1 : cursor.row > kScreenRows ? kScreenRows : cursor.row;
  curses().wmove(s.window, row - 1, column - 1);
  // Without a shape capability the "very visible" cursor stands in for the block.
  int visibility = cursor.visible ? 1 : 0;
  if (cursor.visible && cursor.shape == CursorShape::kBlock && s.set_shape.empty()) visibility = 2;
  if (visibility != s.visibility_sent) {
    curses().curs_set(visibility);
    s.visibility_sent = visibility;
  }
}

void NcursesTerminal::present(const Grid& grid, const CursorState& cursor) {
  State& s = *m_state;
  s.latest = grid;
  s.latest_cursor = cursor;
  s.has_latest = true;
  if (s.closed || s.suspended || s.text_held) return;
  s.select();
  if (too_small()) {
    draw_size_request();
    return;
  }
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = grid.at(c, r);
      if (!s.shown_valid || !(cell == s.shown.at(c, r))) put_cell(c, r, cell);
    }
  }
  s.shown = grid;
  s.shown_valid = true;
  show_cursor(cursor);
  curses().wnoutrefresh(s.window);
  curses().doupdate();  // writes and flushes
  if (!s.set_shape.empty() && cursor.visible) {
    const int shape = cursor.shape == CursorShape::kBlock ? kBlockShape : kUnderlineShape;
    if (shape != s.shape_sent) {
      write_raw(without_padding(curses().tiparm(s.set_shape.c_str(), shape)));
      s.shape_sent = shape;
    }
  }
}

void NcursesTerminal::draw_size_request() {
  State& s = *m_state;
  s.select();
  curses().werase(s.window);
  s.shown_valid = false;
  const std::string message = "Please enlarge the terminal to 80 × 25 (now " + std::to_string(s.columns) +
                              " × " + std::to_string(s.lines) + ").";
  std::wstring wide;
  for (std::size_t pos = 0; pos < message.size();)
    wide += static_cast<wchar_t>(text::decode_utf8(message, pos));
  // Leave the last column free so the line never wraps.
  const int room = s.columns > 1 ? s.columns - 1 : 1;
  if (static_cast<int>(wide.size()) > room) wide.resize(static_cast<std::size_t>(room));
  curses().wattr_set(s.window, A_NORMAL, 0, nullptr);
  if (curses().wmove(s.window, 0, 0) != ERR)
    curses().waddnwstr(s.window, wide.c_str(), static_cast<int>(wide.size()));
  if (s.visibility_sent != 1) {
    curses().curs_set(1);
    s.visibility_sent = 1;
  }
  curses().wnoutrefresh(s.window);
  curses().doupdate();
}

void NcursesTerminal::bell() {
  if (m_state->closed || m_state->suspended) return;
  m_state->select();
  curses().beep();
}

void NcursesTerminal::update_size() {
  winsize ws{};
  if (::ioctl(m_state->fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row != m_state->lines || ws.ws_col != m_state->columns) resize(ws.ws_row, ws.ws_col);
}

void NcursesTerminal::resize(int lines, int columns) {
  State& s = *m_state;
  if (s.closed || lines < 1 || columns < 1) return;
  s.select();
  curses().resizeterm(lines, columns);
  s.lines = lines;
  s.columns = columns;
  redraw();
  if (s.resize_hook) s.resize_hook();
}

void NcursesTerminal::set_resize_hook(std::function<void()> hook) { m_state->resize_hook = std::move(hook); }

void NcursesTerminal::redraw() {
  State& s = *m_state;
  if (s.closed || s.suspended) return;
  s.select();
  curses().werase(s.window);
  curses().clearok(*curses().curscr, TRUE);
  s.shown_valid = false;
  s.shape_sent = kUnknown;
  ++s.redraws;
  if (s.text_held) {
    // The graphics screen: cleared; the plot display draws its picture again.
    curses().wnoutrefresh(s.window);
    curses().doupdate();
  } else if (too_small()) {
    draw_size_request();
  } else if (s.has_latest) {
    present(s.latest, s.latest_cursor);
  } else {
    curses().wnoutrefresh(s.window);
    curses().doupdate();
  }
}

void NcursesTerminal::suspend() {
  State& s = *m_state;
  if (s.closed || s.suspended) return;
  s.select();
  curses().endwin();
  if (s.shape_sent != kUnknown) write_raw(s.reset_shape);
  s.suspended = true;
}

void NcursesTerminal::resume() {
  State& s = *m_state;
  if (s.closed || !s.suspended) return;
  s.suspended = false;
  s.select();
  // The first update after endwin() puts the terminal back in program mode,
  // but does not send the keypad transmit string again.
  write_raw(without_padding(capability("smkx")));
  redraw();
}

void NcursesTerminal::close() {
  State& s = *m_state;
  if (s.closed) return;
  s.select();
  if (!s.suspended) {
    curses().endwin();
    if (s.shape_sent != kUnknown) write_raw(s.reset_shape);
  }
  s.closed = true;
}

void NcursesTerminal::hold_text_screen() { m_state->text_held = true; }

void NcursesTerminal::release_text_screen() {
  State& s = *m_state;
  if (!s.text_held) return;
  s.text_held = false;
  redraw();
}

bool NcursesTerminal::text_screen_held() const { return m_state->text_held; }

void NcursesTerminal::clear_for_graphics() {
  State& s = *m_state;
  if (s.closed || s.suspended) return;
  s.select();
  curses().werase(s.window);
  curses().clearok(*curses().curscr, TRUE);
  s.shown_valid = false;
  curses().curs_set(0);
  s.visibility_sent = 0;
  curses().wnoutrefresh(s.window);
  curses().doupdate();
}

void NcursesTerminal::show_cells(int columns, int rows, std::span<const Cell> cells) {
  State& s = *m_state;
  if (s.closed || s.suspended || columns <= 0 || rows <= 0) return;
  if (cells.size() < static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) return;
  s.select();
  // The text screen's cells are drawn over: the next present() draws them all.
  s.shown_valid = false;
  const int shown_columns = columns < s.columns ? columns : s.columns;
  const int shown_rows = rows < s.lines ? rows : s.lines;
  for (int r = 0; r < shown_rows; ++r) {
    for (int c = 0; c < shown_columns; ++c) {
      put_cell(c + 1, r + 1, cells[static_cast<std::size_t>(r * columns + c)]);
    }
  }
  if (s.visibility_sent != 0) {
    curses().curs_set(0);
    s.visibility_sent = 0;
  }
  curses().wnoutrefresh(s.window);
  curses().doupdate();
}

void NcursesTerminal::write_bytes(std::string_view bytes) {
  if (m_state->closed || m_state->suspended) return;
  m_state->select();
  curses().doupdate();
  write_raw(bytes);
}

std::optional<NcursesTerminal::PixelSize> NcursesTerminal::window_pixels() const {
  winsize ws{};
  if (::ioctl(m_state->fd, TIOCGWINSZ, &ws) != 0 || ws.ws_xpixel == 0 || ws.ws_ypixel == 0)
    return std::nullopt;
  return PixelSize{ws.ws_xpixel, ws.ws_ypixel};
}

std::uint64_t NcursesTerminal::redraw_count() const { return m_state->redraws; }

std::string NcursesTerminal::restore_sequence() const {
  m_state->select();
  std::string out;
  for (const char* name : {"sgr0", "op"}) out += capability(name);
  if (m_state->palette_changed) out += capability("oc");
  out += capability("cnorm");
  out += m_state->reset_shape;
  for (const char* name : {"rmkx", "rmcup"}) out += capability(name);
  return without_padding(out);
}

}  // namespace jcalc::screen
