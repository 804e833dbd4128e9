#include "package/line_editor.h"

#include <algorithm>

#include "screen/keys.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

namespace key = screen::key;

constexpr int kCharBackspace = 8;
constexpr int kCharCtrlK = 11;
constexpr int kCharEnter = 13;
constexpr int kCharEsc = 27;
constexpr int kFirstTyped = 31;
constexpr int kLastTyped = 127;

constexpr int kScanHome = 0x47;
constexpr int kScanUp = 0x48;
constexpr int kScanPgUp = 0x49;
constexpr int kScanLeft = 0x4B;
constexpr int kScanRight = 0x4D;
constexpr int kScanEnd = 0x4F;
constexpr int kScanDown = 0x50;
constexpr int kScanPgDn = 0x51;
constexpr int kScanIns = 0x52;
constexpr int kScanDel = 0x53;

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
  w = std::max(w, text::cp(kEditorHint).size());
  return static_cast<int>(w);
}

char& LineEditor::at(int row, int column) {
  return m_lines[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
}

int LineEditor::last_non_blank(int row) const {
  const TextLine& line = m_lines[static_cast<std::size_t>(row - 1)];
  for (int c = kLastEditableColumn; c >= m_first; --c) {
    const char ch = line[static_cast<std::size_t>(c - 1)];
    if (ch != ' ' && ch != '\0') return c;
  }
  return m_first - 1;
}

int LineEditor::right_limit(int row) const { return std::max(m_first, last_non_blank(row) + 1); }

void LineEditor::draw_line(int row, LineLook look) {
  const TextColours colours = look == LineLook::kCurrent ? kCurrentLine : kEditorColours;
  const TextLine& line = m_lines[static_cast<std::size_t>(row - 1)];
  const std::string_view shown(line.data(), kShownColumns);
  m_layer.vs_puts(m_window->handle(), 0, 1, row, m_width, colours.fg, colours.bg, shown);
}

void LineEditor::place_cursor() { m_layer.vs_locatecur(m_window->handle(), 0, m_column, m_row); }

void LineEditor::enter_line(int row, int column) {
  if (row != m_row) draw_line(m_row, LineLook::kPlain);
  m_row = row;
  draw_line(m_row, LineLook::kCurrent);
  m_column = std::clamp(column, m_first, right_limit(m_row));
  // Each line starts in overwrite state.
  m_keyboard.clear_insert();
  m_layer.restore_cursor_shape();
  place_cursor();
}

void LineEditor::type_char(unsigned char ch, bool insert) {
  if (m_column > kLastEditableColumn) return;
  if (insert && last_non_blank(m_row) < kLastEditableColumn) {
    for (int c = kLastEditableColumn; c > m_column; --c) at(m_row, c) = at(m_row, c - 1);
  } else if (insert) {
    // The line is full to its last editable column: overwrite instead.
    m_layer.restore_cursor_shape();
  }
  at(m_row, m_column) = static_cast<char>(ch);
  ++m_column;
  draw_line(m_row, LineLook::kCurrent);
}

EditorExit LineEditor::run() {
  const int n = static_cast<int>(m_lines.size());
  if (!m_window) {
    m_width = width();
    m_window = std::make_unique<PackageWindow>(m_layer, n, m_width, kEditorColumn, kEditorRow, kEditorColours,
                                               m_title, text::cp(kEditorHint));
    for (int row = 1; row <= n; ++row) draw_line(row, LineLook::kPlain);
    m_window->open();
  } else {
    m_window->open();
  }
  m_row = std::clamp<int>(m_cursor.row, 1, n);
  enter_line(m_row, m_cursor.column);

  EditorExit exit = EditorExit::kEnter;
  for (;;) {
    const screen::KeyEvent event = m_keyboard.kbchr();
    const int ch = key::char_code(event.key);
    const int sc = key::scan_code(event.key);
    const bool insert = (event.shift & key::kInsertBit) != 0;
    if (ch == kCharEnter) break;
    if (ch == kCharEsc) {
      exit = EditorExit::kEsc;
      break;
    }
    if (ch == kCharBackspace) {
      if (m_column > m_first) {
        for (int c = m_column; c <= kLastEditableColumn; ++c) at(m_row, c - 1) = at(m_row, c);
        at(m_row, kLastEditableColumn) = ' ';
        --m_column;
        draw_line(m_row, LineLook::kCurrent);
      }
    } else if (ch == kCharCtrlK) {
      for (int c = m_column; c <= kLastEditableColumn; ++c) at(m_row, c) = ' ';
      draw_line(m_row, LineLook::kCurrent);
    } else if (ch != 0) {
      if (ch >= kFirstTyped && ch <= kLastTyped) type_char(static_cast<unsigned char>(ch), insert);
    } else {
      switch (sc) {
        case kScanIns:
          if (insert) {
            m_layer.set_cursor_shape(kBlockFirstScanLine, kBlockLastScanLine);
          } else {
            m_layer.restore_cursor_shape();
          }
          break;
        case kScanLeft:
          if (m_column > m_first) --m_column;
          break;
        case kScanRight:
          if (m_column < right_limit(m_row)) ++m_column;
          break;
        case kScanHome:
          m_column = m_first;
          break;
        case kScanEnd:
          m_column = right_limit(m_row);
          break;
        case kScanDel:
          if (m_column <= kLastEditableColumn) {
            for (int c = m_column; c < kLastEditableColumn; ++c) at(m_row, c) = at(m_row, c + 1);
            at(m_row, kLastEditableColumn) = ' ';
            draw_line(m_row, LineLook::kCurrent);
          }
          break;
        case kScanUp:
          enter_line(m_row == 1 ? n : m_row - 1, m_column);
          break;
        case kScanDown:
          enter_line(m_row == n ? 1 : m_row + 1, m_column);
          break;
        case kScanPgUp:
          enter_line(1, m_column);
          break;
        case kScanPgDn:
          enter_line(n, m_column);
          break;
        default:
          break;  // other extended keys are ignored
      }
    }
    place_cursor();
  }

  m_cursor.row = static_cast<std::int16_t>(m_row);
  m_cursor.column = static_cast<std::int16_t>(m_column);
  m_layer.restore_cursor_shape();
  m_keyboard.clear_insert();
  if (exit == EditorExit::kEsc) close();
  return exit;
}

}  // namespace jcalc::package
