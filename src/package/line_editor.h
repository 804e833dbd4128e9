#pragma once
// LineEditor: the multi-line text editor in which every package program's
// data is typed. It shows the program's lines in a framed window at row 5,
// column 3 (one row per line, as wide as the longest of the lines, the title
// and the bottom hint), the current line in black on light grey, and edits the
// lines in place between the program's first editable column and column 70:
// characters overwrite, or are inserted in insert state unless the line is
// full up to its last editable column; INS, Left, Right, HOME, END, BS, DEL,
// CTRL+K, Up and Down (wrapping), PgUp and PgDn; ENTER and ESC end the editing.
// The cursor never stands before the first editable column or more than one
// column past the line's last non-blank character, and the insert state is
// switched off whenever a line is entered.
// Each line is a whole-range text of the EditCore (screen/edit_core.h).
//
// The window stays on the screen after ENTER, so the program's message box
// can show above it; ESC closes it, and close() (or the editor's end) removes it.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "package/package_context.h"
#include "package/package_state.h"
#include "package/package_window.h"
#include "screen/edit_core.h"

namespace jcalc::package {

// The hint every program shows in the editor's bottom frame line (UTF-8).
inline constexpr std::string_view kEditorHint =
    "↑ ↓ <- -> END HOME BS INS DEL CTRL+K  ESC     ENTER - solve ";
inline constexpr int kEditorColumn = 3;
inline constexpr int kEditorRow = 5;

enum class EditorExit { kEnter, kEsc };

class LineEditor {
 public:
  // lines: the lines in use; cursor: EditorCursor, read when run() starts and
  // written when it ends. title: code page text.
  LineEditor(screen::WindowLayer& layer, screen::Keyboard& keyboard, std::span<TextLine> lines,
             EditorCursor& cursor, std::string_view title, int first_editable_column);

  // Creates and opens the window (unless it is open already) and edits until
  // ENTER or ESC. ESC removes the window.
  EditorExit run();
  // Removes the window.
  void close() { m_window.reset(); }
  // The window's handle, -1 when it is not on the screen.
  int handle() const { return m_window ? m_window->handle() : -1; }

 private:
  enum class Step { kGoOn, kEnter, kEsc };

  int width() const;
  void open_window();
  std::span<char> line(int row);
  enum class LineLook { kPlain, kCurrent };
  void draw_line(int row, LineLook look);
  void enter_line(int row, int column);
  void place_cursor();
  Step apply(const screen::KeyEvent& event);
  void character_key(int ch, bool insert);
  void extended_key(int scan, bool insert);
  void type_char(unsigned char ch, bool insert);

  screen::WindowLayer& m_layer;
  screen::Keyboard& m_keyboard;
  std::span<TextLine> m_lines;
  EditorCursor& m_cursor;
  std::string m_title;
  int m_first;
  std::unique_ptr<PackageWindow> m_window;
  int m_width = kShownColumns;
  int m_row = 1;
  // The current line's editable columns; its cursor is the editor's column.
  screen::EditCore m_core;
};

}  // namespace jcalc::package
