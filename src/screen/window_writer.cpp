/*
 * Forwards text, cursor, fill and scroll calls to a WindowLayer, adding the stored handle, virtual
 * screen index 0 and, where the operation draws, the stored colour pair. Window state stays in the
 * layer, so the methods can be const and still change the screen. Operation results come back
 * unchanged, except in remove(), which merges two.
 */
#include "screen/window_writer.h"

namespace jcalc::screen {

int WindowWriter::write(std::string_view text) const {
  return m_layer->vs_format(m_handle, 0, m_colours.fg, m_colours.bg, text);
}

int WindowWriter::put(int column, int row, int count, std::string_view text) const {
  return m_layer->vs_puts(m_handle, 0, column, row, count, m_colours.fg, m_colours.bg, text);
}

int WindowWriter::put_char(int column, int row, unsigned char ch) const {
  return m_layer->vs_putc(m_handle, 0, column, row, m_colours.fg, m_colours.bg, ch);
}

int WindowWriter::move_cursor(int column, int row) const {
  return m_layer->vs_locatecur(m_handle, 0, column, row);
}

int WindowWriter::fill(int column1, int row1, int column2, int row2, unsigned char ch) const {
  return m_layer->vs_fillchar(m_handle, 0, column1, row1, column2, row2, ch, m_colours.fg, m_colours.bg);
}

int WindowWriter::paint(int column1, int row1, int column2, int row2) const {
  return m_layer->vs_fillattr(m_handle, 0, column1, row1, column2, row2, m_colours.fg, m_colours.bg);
}

int WindowWriter::clear() const { return m_layer->vs_clear(m_handle, 0, m_colours.fg, m_colours.bg); }

int WindowWriter::clear_to_eol() const {
  return m_layer->vs_clear_to_eol(m_handle, 0, m_colours.fg, m_colours.bg);
}

int WindowWriter::open() const { return m_layer->wn_openw(m_handle); }

int WindowWriter::close() const { return m_layer->wn_closew(m_handle); }

int WindowWriter::remove() const {
  // Both calls run even if closing fails, so deletion is still attempted. The close error wins: -1
  // from closing and 0 from deleting returns -1.
  const int closed = m_layer->wn_closew(m_handle);
  const int deleted = m_layer->wn_delw(m_handle);
  return closed != kWnOk ? closed : deleted;
}

int WindowWriter::scroll(int columns, int rows) const {
  return m_layer->wn_scrollvs(m_handle, 0, columns, rows);
}

int WindowWriter::scroll_follows_cursor(bool on) const { return m_layer->wn_togscroll(m_handle, 0, on); }

// This and the three getters below reach unchecked layer accessors, so the handle must be valid;
// no error code comes back.
int WindowWriter::cursor_column() const { return m_layer->get_vs_cursor_column(m_handle, 0); }

int WindowWriter::cursor_row() const { return m_layer->get_vs_cursor_row(m_handle, 0); }

int WindowWriter::rows() const { return m_layer->get_vs_rows(m_handle, 0); }

int WindowWriter::columns() const { return m_layer->get_vs_cols(m_handle, 0); }

int create_window(WindowLayer& layer, const WindowShape& shape) {
  // Returns the new handle or a negative code, so test for < 0: handle 0 is valid. A height or
  // width of zero or less falls back to the virtual screen's size: rows 40 with height 0 gives
  // height 40.
  return layer.wn_createw(shape.rows, shape.columns, shape.column, shape.row, shape.first_column,
                          shape.first_row, shape.height > 0 ? shape.height : shape.rows,
                          shape.width > 0 ? shape.width : shape.columns, shape.suspended ? 1 : 0, shape.frame,
                          shape.title, shape.label);
}

}  // namespace jcalc::screen
