#pragma once
// Overlapping framed text windows on the 80 x 25 screen. Each window owns a
// virtual screen (a cell buffer larger or equal to what it shows) with its own
// cursor; open windows form one stack from bottom to top, the top one normally
// active. All output of the system is written through these operations, which
// keep their historical names and return 0 or a negative error code. Texts are
// code page bytes (text/code_page.h). Rows and columns are 1-based; a window's
// position is that of its frame's top-left corner.
//
// The layer writes into Screen::grid (the screen memory) and Screen::cursor;
// only the cells whose window stacking or content changed are rewritten.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/terminal.h"

namespace jcalc::screen {

enum WindowError : int {
  kWnOk = 0,
  kWnBadHandle = -1,
  kWnBadTile = -2,
  kWnBadParams = -3,
  kWnNullPointer = -4,
  kWnNeedsDma = -5,
  kWnNoActiveWindow = -6,
  kWnNoActiveTile = -7,
  kWnOutOfMemory = -8,
  kWnLastTile = -9,
  kWnTooManyWindows = -10,
  kWnTooManyTiles = -11,
  kWnNoSpaceToSplit = -12,
};

// The message the error report shows for a code ("Passed bad window handle to").
std::string_view window_error_message(int code);

// The 13-character frame sets: corners TL TR BR BL, horizontal, vertical, before
// and after the title, before and after the label, divider, left and right tees.
enum class FrameSet { kSingle, kDouble, kDoubleSingleInner, kSingleDoubleSides, kShade };
// The set's 13 characters as code page bytes.
std::string_view frame_chars(FrameSet set);

inline constexpr int kMaxWindows = 256;
inline constexpr int kFrameNone = 0;
inline constexpr int kFrameFull = 5;

class WindowLayer {
 public:
  explicit WindowLayer(Screen& screen);
  ~WindowLayer();
  WindowLayer(const WindowLayer&) = delete;
  WindowLayer& operator=(const WindowLayer&) = delete;

  // Layer settings (set before wn_init by the shell).
  void set_active_frame_attr(std::uint8_t attr);
  void set_inactive_frame_attr(std::uint8_t attr);
  void set_active_label_attr(std::uint8_t attr);
  void set_inactive_label_attr(std::uint8_t attr);
  std::uint8_t active_frame_attr() const;
  std::uint8_t inactive_frame_attr() const;
  void set_error_report(bool on);
  // What the error report waits for after writing its message ("Press Ctrl-C to
  // exit, Enter to continue?"): the shell reads one key (CTRL-C ends the system).
  // Unset: no wait (tests).
  void set_error_wait(std::function<void()> wait);

  int wn_init();
  int v_smode(int mode);
  int video_mode() const;

  // Returns the handle (0..255) or a negative error code. title and label: empty = none.
  int wn_createw(int vs_rows, int vs_cols, int column, int row, int first_col, int first_row, int height,
                 int width, int suspended, int frame_type, std::string_view title, std::string_view label);
  int wn_openw(int h);
  int wn_closew(int h);
  int wn_delw(int h);
  int wn_locatew(int h, int column, int row);
  int wn_scrollvs(int h, int s, int dc, int dr);
  int wn_togscroll(int h, int s, bool on);

  int vs_format(int h, int s, int fg, int bg, std::string_view text);
  int vs_puts(int h, int s, int column, int row, int count, int fg, int bg, std::string_view text);
  int vs_putc(int h, int s, int column, int row, int fg, int bg, unsigned char ch);
  int vs_locatecur(int h, int s, int column, int row);
  int vs_fillattr(int h, int s, int column1, int row1, int column2, int row2, int fg, int bg);
  int vs_fillchar(int h, int s, int column1, int row1, int column2, int row2, unsigned char ch, int fg,
                  int bg);
  int vs_delrow(int h, int s, int column1, int row1, int column2, int row2, int count, int fg, int bg);
  int vs_clear(int h, int s, int fg, int bg);         // whole virtual screen, character 0
  int vs_clear_to_eol(int h, int s, int fg, int bg);  // cursor to last column of its row
  int vs_clear_to_bol(int h, int s, int fg, int bg);
  int vs_clear_to_eos(int h, int s, int fg, int bg);

  // Hardware cursor.
  void cursor_off();
  void cursor_on();
  void set_cursor_shape(int first_scan_line, int last_scan_line);  // 1..14: block
  void restore_cursor_shape();                                     // the shape found at wn_init

  // Accessors: no checks, no redraw (callers pass valid handles).
  int get_width(int h) const;
  int get_height(int h) const;
  int get_column(int h) const;
  int get_row(int h) const;
  bool get_closed(int h) const;
  int get_vs_cursor_column(int h, int s) const;
  int get_vs_cursor_row(int h, int s) const;
  void set_vs_cursor_column(int h, int s, int column);
  void set_vs_cursor_row(int h, int s, int row);
  int get_vs_rows(int h, int s) const;
  int get_vs_cols(int h, int s) const;
  void set_default_frame(FrameSet set);
  FrameSet default_frame() const;

  // Which window is active (-1: none), and whether a handle is in use.
  int active_window() const;
  bool exists(int h) const;
  // The character and attribute of a virtual-screen cell (tests and help texts).
  unsigned char vs_char(int h, int s, int column, int row) const;
  std::uint8_t vs_attr(int h, int s, int column, int row) const;

  Screen& screen() { return *m_screen; }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  Screen* m_screen;
};

}  // namespace jcalc::screen
