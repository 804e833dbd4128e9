/*
 * Runs a keyboard loop that edits the caller's text lines in place and shows each change in a
 * window. run() opens the window, enters the remembered line and passes every key to apply(),
 * which ends the loop or hands the key to the character or extended handler. m_core works on the
 * current line only, so a change of row has to go through enter_line, which binds it to the new
 * line and repaints. The cursor position is written back to the caller when the loop ends.
 */
#include "package/line_editor.h"

#include <algorithm>

#include "screen/keys.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

namespace key = screen::key;

constexpr int kFirstTyped = 31;
constexpr int kLastTyped = 127;

// The current line: black on light grey.
constexpr TextColours kCurrentLine{0, 7};
// The insert state's cursor: a block.
constexpr int kBlockFirstScanLine = 1;
constexpr int kBlockLastScanLine = 14;

}  // namespace

LineEditor::LineEditor(screen::WindowLayer& layer, screen::Keyboard& keyboard, std::span<TextLine> lines,
                       EditorCursor& cursor, std::string_view title, int first_editable_column)
    : m_layer(layer),
      m_keyboard(keyboard),
      m_lines(lines),
      m_cursor(cursor),
      m_title(title),
      m_first(std::clamp(first_editable_column, 1, kLastEditableColumn)) {}

int LineEditor::width() const {
  // The lines are always shown whole (column 71 included), so the cursor's
  // place one past a full line is inside the window.
  std::size_t w = kShownColumns;
  for (const TextLine& line : m_lines) w = std::max(w, line_text(line).size());
  w = std::max(w, m_title.size());
  // Measured after conversion to the code page: in UTF-8 an arrow takes three bytes, which would
  // make the window too wide.
  w = std::max(w, text::cp(kEditorHint).size());
  return static_cast<int>(w);
}

// Rows count from 1, as in the window, while the span counts from 0.
std::span<char> LineEditor::line(int row) { return m_lines[static_cast<std::size_t>(row - 1)]; }

void LineEditor::draw_line(int row, LineLook look) {
  const TextColours colours = look == LineLook::kCurrent ? kCurrentLine : kEditorColours;
  const TextLine& line = m_lines[static_cast<std::size_t>(row - 1)];
  const std::string_view shown(line.data(), kShownColumns);
  m_layer.vs_puts(m_window->handle(), 0, 1, row, m_width, colours.fg, colours.bg, shown);
}

void LineEditor::place_cursor() { m_layer.vs_locatecur(m_window->handle(), 0, m_core.cursor(), m_row); }

// The cursor never stands before the first editable column or more than one
// column past the line's last non-blank character.
void LineEditor::enter_line(int row, int column) {
  // The row being left must be repainted before m_row changes, or its highlight would remain.
  // Re-entering the same row, as when wrapping in a one-line editor, skips this.
  if (row != m_row) draw_line(m_row, LineLook::kPlain);
  m_row = row;
  draw_line(m_row, LineLook::kCurrent);
  m_core = screen::EditCore::whole_range(line(m_row), m_first, kLastEditableColumn);
  m_core.set_cursor(std::clamp(column, m_first, m_core.end() + 1));
  // Each line starts in overwrite state.
  m_keyboard.clear_insert();
  m_layer.restore_cursor_shape();
  place_cursor();
}

void LineEditor::type_char(unsigned char ch, bool insert) {
  // m_core changes the text and reports what happened; the screen is repainted only if the key was
  // not ignored.
  const screen::Typed typed = m_core.type(static_cast<char>(ch), insert);
  if (typed == screen::Typed::kIgnored) return;
  // A line full to its last editable column is overwritten instead.
  if (typed == screen::Typed::kWrittenFull) m_layer.restore_cursor_shape();
  draw_line(m_row, LineLook::kCurrent);
}

void LineEditor::character_key(int ch, bool insert) {
  if (ch == key::ch::kBackspace) {
    if (m_core.backspace()) draw_line(m_row, LineLook::kCurrent);
  } else if (ch == key::ch::kCtrlK) {
    m_core.clear_to_end();
    draw_line(m_row, LineLook::kCurrent);
  } else if (ch >= kFirstTyped && ch <= kLastTyped) {
    type_char(static_cast<unsigned char>(ch), insert);
  }
}

void LineEditor::extended_key(int scan, bool insert) {
  const int n = static_cast<int>(m_lines.size());
  // Taken before any movement so that a change of row tries to keep the column; enter_line pulls
  // it back if the new line is shorter.
  const int column = m_core.cursor();
  // Keys that move within the line are finished here; the switch sees only those that
  // move_along_line declined.
  if (screen::move_along_line(m_core, scan)) return;
  switch (scan) {
    case key::scan::kIns:
      // Only the cursor's shape changes here. Whether typing inserts is read from the shift bits
      // of each key event, so the editor keeps no insert flag of its own.
      if (insert) {
        m_layer.set_cursor_shape(kBlockFirstScanLine, kBlockLastScanLine);
      } else {
        m_layer.restore_cursor_shape();
      }
      break;
    case key::scan::kDel:
      if (m_core.remove()) draw_line(m_row, LineLook::kCurrent);
      break;
    case key::scan::kUp:
      // Wraps around: with 4 lines, Up on row 1 goes to row 4, and Down on row 4 goes to row 1.
      enter_line(m_row == 1 ? n : m_row - 1, column);
      break;
    case key::scan::kDown:
      enter_line(m_row == n ? 1 : m_row + 1, column);
      break;
    case key::scan::kPgUp:
      enter_line(1, column);
      break;
    case key::scan::kPgDn:
      enter_line(n, column);
      break;
    default:
      break;  // other extended keys are ignored
  }
}

LineEditor::Step LineEditor::apply(const screen::KeyEvent& event) {
  const int ch = key::char_code(event.key);
  const bool insert = (event.shift & key::kInsertBit) != 0;
  if (ch == key::ch::kEnter) return Step::kEnter;
  if (ch == key::ch::kEsc) return Step::kEsc;
  // A zero character code marks an extended key, which is told apart by its scan code instead.
  if (ch != 0) {
    character_key(ch, insert);
  } else {
    extended_key(key::scan_code(event.key), insert);
  }
  place_cursor();
  return Step::kGoOn;
}

void LineEditor::open_window() {
  if (!m_window) {
    const int n = static_cast<int>(m_lines.size());
    // Must be set before the lines are drawn, since draw_line passes m_width on. A window kept
    // from an earlier run keeps its width too.
    m_width = width();
    m_window = std::make_unique<PackageWindow>(m_layer, n, m_width, kEditorColumn, kEditorRow, kEditorColours,
                                               m_title, text::cp(kEditorHint));
    for (int row = 1; row <= n; ++row) draw_line(row, LineLook::kPlain);
  }
  m_window->open();
}

EditorExit LineEditor::run() {
  open_window();
  // The remembered row may lie outside the present lines, so it is clamped. At least one line is
  // required, because clamp needs an upper bound not below 1.
  m_row = std::clamp<int>(m_cursor.row, 1, static_cast<int>(m_lines.size()));
  enter_line(m_row, m_cursor.column);

  Step step = Step::kGoOn;
  while (step == Step::kGoOn) step = apply(m_keyboard.kbchr());
  const EditorExit exit = step == Step::kEsc ? EditorExit::kEsc : EditorExit::kEnter;

  // Saved for both exits, so the next run() resumes at the same place even after ESC has removed
  // the window.
  m_cursor.row = static_cast<std::int16_t>(m_row);
  m_cursor.column = static_cast<std::int16_t>(m_core.cursor());
  m_layer.restore_cursor_shape();
  m_keyboard.clear_insert();
  if (exit == EditorExit::kEsc) close();
  return exit;
}

}  // namespace jcalc::package
