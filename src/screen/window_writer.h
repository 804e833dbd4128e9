#pragma once
// A window as its users see it: the layer, the window's handle and the colours
// its text is written in. The writer passes the handle, the one virtual screen
// (0) and the colours to the layer's operations, so a screen says only what it
// writes and where. Every call returns what the layer returns (0 or a negative
// error code); with() gives the same window with other colours for one text.
//
// WindowShape is what a new window needs; create_window() makes it with the
// layer's default frame set.

#include <string_view>

#include "screen/colour_roles.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

class WindowWriter {
 public:
  WindowWriter(WindowLayer& layer, int handle, Colours colours = colour::kText)
      : m_layer(&layer), m_handle(handle), m_colours(colours) {}

  WindowLayer& layer() const { return *m_layer; }
  int handle() const { return m_handle; }
  Colours colours() const { return m_colours; }
  WindowWriter with(Colours colours) const { return {*m_layer, m_handle, colours}; }

  // Text at the cursor (new lines, scrolling and wrapping as the layer does).
  int write(std::string_view text) const;
  // count cells from column, row: the text, padded with character 0.
  int put(int column, int row, int count, std::string_view text) const;
  int put_char(int column, int row, unsigned char ch) const;
  int move_cursor(int column, int row) const;
  // Character ch over the rectangle, or only the colours.
  int fill(int column1, int row1, int column2, int row2, unsigned char ch) const;
  int paint(int column1, int row1, int column2, int row2) const;
  int clear() const;
  int clear_to_eol() const;

  int open() const;
  int close() const;
  // Closes and deletes the window.
  int remove() const;
  int scroll(int columns, int rows) const;
  int scroll_follows_cursor(bool on) const;

  int cursor_column() const;
  int cursor_row() const;
  int rows() const;     // of the virtual screen
  int columns() const;  // of the virtual screen

 private:
  WindowLayer* m_layer;
  int m_handle;
  Colours m_colours;
};

// A new window: rows x columns virtual screen; the frame's top-left corner at
// column, row; it shows height x width cells (0: all) from first_column,
// first_row of its virtual screen. title and label: code page texts, empty for none.
struct WindowShape {
  int rows = 1;
  int columns = 1;
  int column = 1;
  int row = 1;
  std::string_view title{};
  std::string_view label{};
  int frame = kFrameFull;
  bool suspended = false;
  int first_column = 1;
  int first_row = 1;
  int height = 0;
  int width = 0;
};

// Returns the handle or the layer's negative error code.
int create_window(WindowLayer& layer, const WindowShape& shape);

}  // namespace jcalc::screen
