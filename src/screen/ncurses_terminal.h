#pragma once
// The real display: the 80 x 25 screen memory shown on a terminal through
// ncursesw, for output only (keys are read from the file descriptor by
// TerminalKeySource, never with getch()).
//
// What it does with the terminal:
// - raw mode without echo or newline translation, keypad transmit mode (so
//   the keypad sends its application sequences, keypad "+" among them);
// - the 16 text colours as 16 x 16 colour pairs, and, where the terminal can
//   redefine its palette, the PC's own colour values;
// - each cell as a UTF-8 character; present() hands ncurses only the cells
//   that changed since the last present (ncurses then sends only what the
//   terminal does not already show), then the cursor: position, visibility
//   and shape (underline or block where the terminal can set it);
// - the screen at the top-left of a larger terminal; a smaller terminal shows
//   a one-line request to enlarge it instead, until it is large enough.
// The process-wide side (locale, signals, xterm modes, leaving the last screen
// visible) is TerminalSession's.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/screen_snapshot.h"
#include "screen/terminal.h"

namespace jcalc::screen {

class NcursesTerminal final : public Terminal {
 public:
  // Starts ncurses writing to out (its file descriptor is the terminal whose
  // modes are set) with the terminal type, nullptr for $TERM. The locale must
  // already be a UTF-8 one. Returns nullptr and sets error when ncurses cannot
  // start (unknown terminal type).
  static std::unique_ptr<NcursesTerminal> open(std::FILE* out, std::FILE* in, const char* type,
                                               std::string& error);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const Grid& grid, const CursorState& cursor) override;
  void bell() override;

  // Reads the window size of the output terminal and, when it differs from
  // the size in use, takes it over and draws everything again.
  void update_size();
  // Takes over a new size (lines x columns) and draws everything again.
  void resize(int lines, int columns);
  // Called after each resize has drawn the screen again (the plot display
  // draws its picture again for the new size); nullptr: none.
  void set_resize_hook(std::function<void()> hook);
  int lines() const;
  int columns() const;
  // True while the terminal is smaller than 80 x 25 and shows the request to
  // enlarge it instead of the screen.
  bool too_small() const;

  // Forgets what the terminal shows and draws everything again.
  void redraw();
  // Leaves the full-screen mode for a while (the process is being stopped),
  // and comes back to it, with everything drawn again.
  void suspend();
  void resume();
  // Ends the full-screen mode for good: terminal modes, cursor, colours and
  // the normal screen as they were. Called again, it does nothing.
  void close();

  // The terminal's own strings that undo what the display changed (attributes,
  // colours, palette, cursor, keypad mode, alternate screen), for a signal
  // handler that cannot call ncurses.
  std::string restore_sequence() const;

  // The graphics screen of the plots. While the text screen is held, present()
  // only keeps the grid it is given and the terminal shows what the plot
  // display draws; releasing it clears the terminal (which also removes any
  // image) and draws the text screen again in full, as it was.
  void hold_text_screen();
  void release_text_screen();
  bool text_screen_held() const;
  // Clears the whole terminal, the cursor hidden.
  void clear_for_graphics();
  // Draws a rectangle of cells (columns x rows, row-major) at the top-left
  // corner, clipped to the terminal; curses sends only the cells that changed.
  void show_cells(int columns, int rows, std::span<const Cell> cells);
  // Writes bytes (an image) straight to the terminal, after curses' own output.
  void write_bytes(std::string_view bytes);
  // The window's size in pixels, when the terminal reports one.
  struct PixelSize {
    int width = 0;
    int height = 0;
  };
  std::optional<PixelSize> window_pixels() const;
  // Counts the times the terminal was cleared and drawn again on its own (a
  // resize, a continue after a stop); a display compares it to know that its
  // picture is gone.
  std::uint64_t redraw_count() const;

  // The grid last given to present(), and whether there was one.
  const Grid& last_grid() const;
  bool has_presented() const;
  TerminalColours colours() const;
  int output_fd() const;

 private:
  struct State;
  explicit NcursesTerminal(std::unique_ptr<State> state);
  void draw_size_request();
  void put_cell(int column, int row, const Cell& cell);
  void make_pair(int pair);
  void show_cursor(const CursorState& cursor);
  void write_raw(std::string_view bytes) const;

  std::unique_ptr<State> m_state;
};

}  // namespace jcalc::screen
