// The FieldEditor keeps a text position pos (1 .. N + 1) and maps it to the
// virtual screen: the text starts at a remembered column and row and wraps at
// the virtual screen's width, so position p sits at offset (start column - 1) +
// (p - 1) from the start of the start row. A text that runs past the last row
// scrolls the virtual screen up (as vs_format would) and the remembered start
// row moves up with it; a text longer than the whole virtual screen is shown in
// part, the part around the cursor.

#include "screen/field_editor.h"

#include <algorithm>

#include "platform/system_exit.h"
#include "screen/edit_core.h"
#include "screen/keys.h"

namespace jcalc::screen {
namespace {

struct Spot {
  int column;
  int row;
};

// One run of the editor over one text.
class Session {
 public:
  Session(WindowLayer& layer, const FieldEditRequest& request, std::span<char> text, int& length)
      : m_layer(layer),
        m_h(request.window),
        m_s(request.vs),
        m_fg(request.fg),
        m_bg(request.bg),
        m_text(text),
        m_length(length),
        m_width(std::max(1, layer.get_vs_cols(request.window, request.vs))),
        m_rows(std::max(1, layer.get_vs_rows(request.window, request.vs))) {}

  // Step 1: the start position. Returns 0 or the layer's error code.
  int start(int column, int row) {
    if (column != 0) {
      if (row == 0) row = m_layer.get_vs_cursor_row(m_h, m_s);
    } else {
      column = m_layer.get_vs_cursor_column(m_h, m_s);
      row = m_layer.get_vs_cursor_row(m_h, m_s);
      if (column > m_width) {  // left just past a full row by earlier output
        column = 1;
        ++row;
      }
      if (row > m_rows) {
        m_layer.vs_delrow(m_h, m_s, 1, 1, m_width, m_rows, row - m_rows, m_fg, m_bg);
        row = m_rows;
      }
    }
    const int e = m_layer.vs_locatecur(m_h, m_s, column, row);
    if (e != kWnOk) return e;
    m_start_column = column;
    m_start_row = row;
    return kWnOk;
  }

  int start_column() const { return m_start_column; }
  int start_row() const { return m_start_row; }
  int capacity() const { return static_cast<int>(m_text.size()); }
  int width() const { return m_width; }

  char& at(int p) { return m_text[static_cast<std::size_t>(p - 1)]; }

  // Shows text positions from .. to (blank-padded text: positions past L show
  // what the buffer holds there, which after a deletion is the blank).
  void draw(int from, int to) {
    to = std::min(to, capacity());
    for (int p = std::max(from, 1); p <= to; ++p) {
      if (const int below = spot(p).row - m_rows; below > 0) {
        scroll_up(below);
        // The rows that came into view hold the text before p as well.
        for (int q = first_on_row(m_rows - below + 1); q < p; ++q) put(q);
      }
      put(p);
    }
  }

  // Puts the cursor at text position p, scrolling so that it can be shown.
  void place_cursor(int p) {
    m_parked = false;
    Spot at = spot(p);
    if (at.row == m_rows + 1 && at.column == 1 && p > m_length) {
      // Just past a text that ends on the last cell of the last row: show the
      // cursor on that cell and scroll nothing until something more is written.
      m_layer.vs_locatecur(m_h, m_s, m_width, m_rows);
      m_parked = true;
      return;
    }
    if (at.row > m_rows) {
      const int d = at.row - m_rows;
      scroll_up(d);
      draw(first_on_row(m_rows - d + 1), m_length);
      at = spot(p);
    } else if (at.row < 1) {
      m_start_row += 1 - at.row;
      redraw_all();
      at = spot(p);
    }
    m_layer.vs_locatecur(m_h, m_s, at.column, at.row);
  }

  // After the end: a cursor parked on the last cell stands for the position
  // past it, so that the next output wraps (and scrolls) first.
  void finish_cursor() {
    if (m_parked) m_layer.set_vs_cursor_column(m_h, m_s, m_width + 1);
  }

 private:
  char at_byte(int p) const { return m_text[static_cast<std::size_t>(p - 1)]; }

  // Writes text position p into its cell when that cell is on the virtual screen.
  void put(int p) {
    const Spot at = spot(p);
    if (at.row < 1 || at.row > m_rows) return;
    m_layer.vs_putc(m_h, m_s, at.column, at.row, m_fg, m_bg, static_cast<unsigned char>(at_byte(p)));
  }

  Spot spot(int p) const {
    const int offset = (m_start_column - 1) + (p - 1);
    return Spot{offset % m_width + 1, m_start_row + offset / m_width};
  }

  // The first text position shown on virtual-screen row r.
  int first_on_row(int r) const {
    return std::max(1, (r - m_start_row) * m_width - (m_start_column - 1) + 1);
  }

  void scroll_up(int rows) {
    m_layer.vs_delrow(m_h, m_s, 1, 1, m_width, m_rows, rows, m_fg, m_bg);
    m_start_row -= rows;
  }

  // The text no longer fits the virtual screen: it alone fills it, so the rows
  // are rebuilt from the text.
  void redraw_all() {
    m_layer.vs_fillchar(m_h, m_s, 1, 1, m_width, m_rows, 0, m_fg, m_bg);
    for (int p = first_on_row(1); p <= m_length; ++p) {
      const Spot at = spot(p);
      if (at.row > m_rows) break;
      if (at.row < 1) continue;
      m_layer.vs_putc(m_h, m_s, at.column, at.row, m_fg, m_bg, static_cast<unsigned char>(at_byte(p)));
    }
  }

  WindowLayer& m_layer;
  int m_h;
  int m_s;
  int m_fg;
  int m_bg;
  std::span<char> m_text;
  int& m_length;
  int m_width;
  int m_rows;
  int m_start_column = 1;
  int m_start_row = 1;
  bool m_parked = false;
};

// What one key asks of the editing loop.
enum class Step {
  kPlaceCursor,  // the cursor goes to the (new) position
  kIgnore,       // nothing happened: wait for the next key as things are
  kLeave,        // ENTER or ESC
};

// The keys of one run: they edit the text through the core and show what
// changed through the session. The caller's length follows every edit.
class FieldKeys {
 public:
  FieldKeys(WindowLayer& layer, const FieldEditRequest& request, Session& session, EditCore& core,
            int& length)
      : m_layer(layer), m_request(request), m_session(session), m_core(core), m_length(length) {}

  Step apply(const KeyEvent& event) {
    const int ch = key::char_code(event.key);
    const bool insert = (event.shift & key::kInsertBit) != 0;
    if (m_request.variant == FieldVariant::kExpression && event.key == key::f(1)) {
      if (m_request.help) m_request.help(m_request.help_selector);
      return Step::kPlaceCursor;
    }
    if (m_request.variant == FieldVariant::kField && ch == key::ch::kCtrlC) throw platform::stop_program();
    if (ch == key::ch::kEnter || ch == key::ch::kEsc) return Step::kLeave;
    if (ch == key::ch::kBackspace) return backspace();
    if (ch != 0) return type(static_cast<char>(ch), insert);
    return extended(key::scan_code(event.key), insert);
  }

 private:
  Step backspace() {
    const int old_end = m_core.end();
    return after_removal(m_core.backspace(), old_end);
  }

  Step remove() {
    const int old_end = m_core.end();
    return after_removal(m_core.remove(), old_end);
  }

  // The text from the cursor up to its old end is shown again.
  Step after_removal(bool removed, int old_end) {
    if (removed) {
      m_length = m_core.end();
      m_session.draw(m_core.cursor(), old_end);
    }
    return Step::kPlaceCursor;
  }

  Step type(char ch, bool insert) {
    const int pos = m_core.cursor();
    const Typed typed = m_core.type(ch, insert);
    if (typed == Typed::kIgnored) return Step::kIgnore;
    m_length = m_core.end();
    if (typed == Typed::kWrittenFull) m_layer.restore_cursor_shape();  // full: overwrite instead
    m_session.draw(pos, typed == Typed::kInserted ? m_length : pos);
    return Step::kPlaceCursor;
  }

  // Up and Down move a display row and stop at the text's ends.
  Step extended(int scan, bool insert) {
    const int pos = m_core.cursor();
    const int w = m_session.width();
    if (move_along_line(m_core, scan)) return Step::kPlaceCursor;
    switch (scan) {
      case key::scan::kUp:
        m_core.set_cursor(pos > w ? pos - w : 1);
        break;
      case key::scan::kDown:
        m_core.set_cursor(m_length - pos > w ? pos + w : m_length + 1);
        break;
      case key::scan::kIns:
        toggle_insert_cursor(insert);
        break;
      case key::scan::kDel:
        return remove();
      default:
        return Step::kIgnore;  // other extended keys are ignored
    }
    return Step::kPlaceCursor;
  }

  void toggle_insert_cursor(bool insert) {
    const int n = m_session.capacity();
    if (m_core.cursor() > n || m_length >= n) return;
    if (insert) {
      m_layer.set_cursor_shape(1, 14);
    } else {
      m_layer.restore_cursor_shape();
    }
  }

  WindowLayer& m_layer;
  const FieldEditRequest& m_request;
  Session& m_session;
  EditCore& m_core;
  int& m_length;
};

}  // namespace

int FieldEditor::run(const FieldEditRequest& request, std::span<char> text, int& length) {
  WindowLayer& layer = *m_layer;
  const int n = static_cast<int>(text.size());
  length = std::clamp(length, 0, n);
  Session session(layer, request, text, length);
  if (const int e = session.start(request.start_column, request.start_row); e != kWnOk) return e;
  m_start_column = session.start_column();
  m_start_row = session.start_row();

  session.draw(1, length);
  EditCore core = EditCore::counted(text, 1, n, length);
  if (request.variant == FieldVariant::kExpression && request.start_position > 0) {
    core.set_cursor(std::min(request.start_position, length + 1));
  }
  session.place_cursor(core.cursor());
  m_keyboard->clear_insert();

  FieldKeys keys(layer, request, session, core, length);
  key::Word last = 0;
  for (;;) {
    const KeyEvent event = m_keyboard->kbchr();
    last = event.key;
    const Step step = keys.apply(event);
    if (step == Step::kLeave) break;
    if (step == Step::kPlaceCursor) session.place_cursor(core.cursor());
  }

  layer.restore_cursor_shape();
  m_keyboard->clear_insert();
  session.draw(core.cursor(), length);
  session.place_cursor(length + 1);
  session.finish_cursor();
  m_start_row = std::max(1, session.start_row());  // the line may have scrolled up
  return key::char_code(last) == key::ch::kEsc ? -1 : length;
}

}  // namespace jcalc::screen
