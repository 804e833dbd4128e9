#pragma once
// What every dialog element shares: its colours, where its window goes, the
// size rule of a dialog window, and DialogFrame, the scope that creates a dialog
// window with the double-line frame and the dialog's active-frame attribute and
// puts the layer's previous default frame set and frame attributes back
// afterwards (also when a key source runs dry and the dialog unwinds).
//
// Item lists are caller-owned texts in the code page (text/code_page.h); an item
// ends at its first byte 0 or at the end of the string, whichever comes first.
// The elements never copy the lists; the editing elements write into them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/colour_roles.h"
#include "screen/grid.h"
#include "screen/keys.h"
#include "screen/window_layer.h"
#include "screen/window_writer.h"

namespace jcalc::screen {

// The results of the pickers and the codes of the key prompt for ENTER and ESC.
inline constexpr int kDialogEnter = 7181;  // the key word 1C0Dh
inline constexpr int kDialogEsc = -283;    // the key word 011Bh, negated

// The current item, entry or field is drawn in this attribute (0 on 7).
inline constexpr std::uint8_t kDialogHighlightAttr = make_attr(colour::kHighlight.fg, colour::kHighlight.bg);

// Text colours of a dialog and the frame highlight colour: while the dialog is
// open the layer's active-frame attribute is bg * 16 + highlight.
struct DialogColours {
  int fg = colour::kDialog.fg;
  int bg = colour::kDialog.bg;
  int highlight = colour::kDialogHighlight;
};

// The keys that move between items or end a dialog. ENTER, ESC and TAB are known
// by their character code (so keypad ENTER is ENTER), the others by their scan
// code with character code 0.
enum class DialogKey { kOther, kEnter, kEsc, kTab, kUp, kDown, kPgUp, kPgDn, kHome, kEnd, kF1, kF2 };
DialogKey dialog_key(key::Word word);

// Which keys take a list to its first and its last entry.
enum class EndKeys { kHomeEnd, kPages };

// The entry a key moves to among 1..count, wrapping round at both ends: Up
// and Down step, the end keys go to the first and the last entry; nullopt for
// any other key.
std::optional<int> moved_entry(DialogKey key, int entry, int count, EndKeys ends);

// Whether a dialog leaves its window open on the screen when it ends.
enum class KeepOpen { kNo, kYes };

// Where a dialog window goes and what its frame shows. column and row are those
// of the frame's top-left corner (the layer moves a window that would leave the
// screen); title and label are code page texts, empty for none.
struct DialogLayout {
  int column = 1;
  int row = 1;
  DialogColours colours{};
  std::string_view title{};
  std::string_view label{};
};

// The text of an item up to its terminator.
std::string_view item_text(std::string_view item);

// The width of a dialog window's text area: the largest of (item length + 3),
// the title's length and the label's length.
int dialog_width(std::span<const std::string> items, std::string_view title, std::string_view label);

// Writes items[0..] into rows 1.. of a (cleared) dialog window: each item from
// column 3, padded with character 0 to width - 3 cells, in fg on bg.
void write_dialog_items(WindowLayer& layer, int h, std::span<const std::string> items, int width, int fg,
                        int bg);
// One row of that: the item written at column 3 over width - 3 cells.
void write_dialog_item(WindowLayer& layer, int h, int row, std::string_view item, int width, int fg, int bg);

// The scope of one dialog run. Construction remembers the layer's default frame
// set and frame attributes and makes the active-frame attribute the dialog's;
// restore() (or destruction) puts the attributes back. create() makes a window
// with the double-line frame and puts the default frame set back at once.
// Unless release() was called, destruction also deletes the window the scope
// created (so an unwinding dialog leaves no window behind).
class DialogFrame {
 public:
  DialogFrame(WindowLayer& layer, const DialogColours& colours);
  ~DialogFrame();
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  // A closed window of rows x width text cells (virtual screen the same size)
  // with its frame's top-left corner at column, row; its whole virtual screen
  // cleared to the dialog's text colours. Returns the handle or the layer's
  // negative error code.
  int create(int rows, int width, int column, int row, std::string_view title, std::string_view label);

  // Puts the frame attributes back (idempotent).
  void restore();
  // The created window is the caller's from now on: not deleted by the scope.
  void release() { m_handle = -1; }

  WindowLayer& layer() { return *m_layer; }
  int handle() const { return m_handle; }

 private:
  WindowLayer* m_layer;
  DialogColours m_colours;
  std::uint8_t m_saved_active;
  std::uint8_t m_saved_inactive;
  bool m_restored = false;
  int m_handle = -1;
};

// Keeps one row of a dialog window in view. A list with more rows than the
// window shows gets scroll-follows-cursor and is scrolled just far enough that
// the wanted row is visible (the first view included). The view is tracked here:
// the dialog is the only one scrolling its own window.
class RowView {
 public:
  RowView(WindowLayer& layer, int h, int rows);
  // Scrolls the window so that row (1..rows) is visible.
  void show(int row);
  int first_row() const { return m_first; }
  int visible_rows() const { return m_visible; }

 private:
  WindowLayer* m_layer;
  int m_handle;
  int m_rows;
  int m_visible;
  int m_first = 1;
};

// Creates a dialog window outside any run (a menu created once and run many
// times): double-line frame, previous default frame set put back, frame
// attributes untouched. Returns the handle or the layer's error code.
int create_dialog_window(WindowLayer& layer, int rows, int width, int column, int row, std::string_view title,
                         std::string_view label, int fg, int bg);

}  // namespace jcalc::screen
