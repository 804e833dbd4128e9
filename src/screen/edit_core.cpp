/*
 * Shifts, overwrites or blanks bytes between two fixed positions of a caller's buffer and keeps
 * the cursor and the end of the text in step with them. Each editing step changes the bytes first
 * and the end after. A counted text has its end adjusted by the step itself, while a whole range
 * has it searched again in text_changed(). Positions index the buffer directly, so the steps that
 * write need first >= 1 and last within its size.
 */
#include "screen/edit_core.h"

#include <algorithm>

#include "screen/keys.h"

namespace jcalc::screen {

EditCore::EditCore(std::span<char> buffer, int first, int last, Extent extent, int end)
    : m_buffer(buffer), m_first(first), m_last(last), m_extent(extent), m_cursor(first), m_end(end) {}

EditCore EditCore::counted(std::span<char> buffer, int first, int last, int end) {
  return EditCore(buffer, first, last, Extent::kCounted, end);
}

EditCore EditCore::whole_range(std::span<char> buffer, int first, int last) {
  return EditCore(buffer, first, last, Extent::kWholeRange, last_non_blank(buffer, first, last));
}

int EditCore::last_non_blank(std::span<const char> buffer, int first, int last) {
  const int size = static_cast<int>(buffer.size());
  for (int position = std::min(last, size); position >= first; --position) {
    const char ch = buffer[static_cast<std::size_t>(position - 1)];
    if (ch != ' ' && ch != '\0') return position;
  }
  return first - 1;
}

void EditCore::text_changed() {
  if (m_extent == Extent::kWholeRange) m_end = last_non_blank(m_buffer, m_first, m_last);
}

void EditCore::left() {
  if (m_cursor > m_first) --m_cursor;
}

void EditCore::right() {
  // As the end is at most last, the cursor stops at last + 1 at the furthest.
  if (m_cursor <= m_last && m_cursor <= m_end) ++m_cursor;
}

Typed EditCore::type(char ch, bool insert) {
  if (m_cursor > m_last) return Typed::kIgnored;
  Typed typed = insert ? Typed::kWrittenFull : Typed::kWritten;
  if (insert && m_end < m_last) {
    // The last position moved is the end of a counted text (it has room), and
    // for the whole range the one before last: the byte at last drops out.
    for (int position = std::min(moved_end(), m_last - 1); position >= m_cursor; --position) {
      // Runs from right to left so that no byte is overwritten before it is copied: typing X at 2
      // in "abc" with last 5 gives "aXbc", end 4.
      at(position + 1) = at(position);
    }
    if (m_extent == Extent::kCounted) ++m_end;
    typed = Typed::kInserted;
  } else if (m_extent == Extent::kCounted) {
    // Overwriting inside the text keeps its end; writing at end + 1 extends it by one.
    m_end = std::max(m_end, m_cursor);
  }
  at(m_cursor) = ch;
  ++m_cursor;
  text_changed();
  return typed;
}

bool EditCore::remove() {
  // Taken before the end changes, since the vacated position must be blanked.
  const int stop = moved_end();
  if (m_cursor > m_last || m_cursor > stop) return false;
  for (int position = m_cursor; position < stop; ++position) at(position) = at(position + 1);
  at(stop) = ' ';
  if (m_extent == Extent::kCounted) --m_end;
  text_changed();
  return true;
}

bool EditCore::backspace() {
  if (m_cursor <= m_first) return false;
  --m_cursor;
  return remove();
}

void EditCore::clear_to_end() {
  for (int position = m_cursor; position <= m_last; ++position) at(position) = ' ';
  if (m_extent == Extent::kCounted) m_end = m_cursor - 1;
  text_changed();
}

bool move_along_line(EditCore& core, int scan) {
  switch (scan) {
    case key::scan::kHome:
      core.home();
      return true;
    case key::scan::kEnd:
      core.to_end();
      return true;
    case key::scan::kLeft:
      core.left();
      return true;
    case key::scan::kRight:
      core.right();
      return true;
    default:
      return false;
  }
}

}  // namespace jcalc::screen
