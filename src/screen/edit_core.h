#pragma once
// EditCore: the text steps every editor of the system shares (the one-line
// FieldEditor, the package programs' LineEditor and the dialogs' RangeField).
// It edits one fixed range first..last (1-based) of a caller's byte buffer in
// place and keeps the cursor (first .. last + 1) and the end of the text, the
// last position in use (first - 1 when none is). Nothing outside the range is
// touched. The core knows no keys and no screen: each editor maps its keys
// onto these steps, and redraws and sets the cursor shape from what they report.
//
// Two ways to count the text:
//   counted      the end moves with the edits (a typed blank counts, a deletion
//                gives one position back); deletions and insertions move only
//                the positions up to the end.
//   whole range  every position of the range belongs to the text: deletions
//                and insertions move everything up to last, blanks and bytes 0
//                included, and the end is the last position holding neither a
//                blank nor a byte 0, found again after every change.

#include <span>

namespace jcalc::screen {

// What typing a character did.
enum class Typed {
  kIgnored,      // the cursor stands past the range: nothing changed
  kWritten,      // written over the cursor's position (overwrite mode)
  kInserted,     // the positions from the cursor moved one right first
  kWrittenFull,  // insert mode on a full range: written over instead
};

class EditCore {
 public:
  // An empty core over no buffer, to be replaced before use.
  EditCore() = default;
  // end: the caller's end of the text, first - 1 .. last. The cursor starts at first.
  static EditCore counted(std::span<char> buffer, int first, int last, int end);
  static EditCore whole_range(std::span<char> buffer, int first, int last);

  int first() const { return m_first; }
  int last() const { return m_last; }
  int cursor() const { return m_cursor; }
  int end() const { return m_end; }
  // The caller keeps the cursor within first .. last + 1.
  void set_cursor(int position) { m_cursor = position; }

  void home() { m_cursor = m_first; }
  // Just past the end of the text.
  void to_end() { m_cursor = m_end + 1; }
  void left();
  // Stops just past the end of the text.
  void right();

  // Writes ch at the cursor, which advances; in insert mode the positions from
  // the cursor move one right first when the range has room.
  Typed type(char ch, bool insert);
  // Removes the character under the cursor (nothing at or past the end of a
  // counted text); false when nothing was removed.
  bool remove();
  // Moves the cursor one left and removes the character there; false when
  // nothing was removed (the cursor at first stays).
  bool backspace();
  // Blanks the cursor's position and everything after it up to last.
  void clear_to_end();

  // The last position of first..last in buffer holding neither a blank nor a
  // byte 0, first - 1 when there is none; positions past the buffer are blank.
  static int last_non_blank(std::span<const char> buffer, int first, int last);

 private:
  enum class Extent { kCounted, kWholeRange };
  EditCore(std::span<char> buffer, int first, int last, Extent extent, int end);

  char& at(int position) { return m_buffer[static_cast<std::size_t>(position - 1)]; }
  // The last position a deletion or an insertion moves.
  int moved_end() const { return m_extent == Extent::kWholeRange ? m_last : m_end; }
  void text_changed();

  std::span<char> m_buffer;
  int m_first = 1;
  int m_last = 0;
  Extent m_extent = Extent::kCounted;
  int m_cursor = 1;
  int m_end = 0;
};

// HOME, END, Left and Right, which move the cursor alike in every editor:
// true when scan is one of them (and the cursor has moved as it asks).
bool move_along_line(EditCore& core, int scan);

}  // namespace jcalc::screen
