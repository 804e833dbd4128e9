/*
 * Edits a fixed range of positions inside a caller-owned string and mirrors it on a dialog row.
 * RangeField holds the cursor and the end of the used part between keys and lends them to a
 * temporary EditCore for each key. edit_range_field drives it: it reads a key, offers it to the
 * caller's leave test, applies it to the field, then updates the row, the cursor shape and the
 * cursor position.
 */
#include "screen/dialogs/range_field.h"

#include <algorithm>

#include "screen/edit_core.h"
#include "screen/keys.h"

namespace jcalc::screen {
namespace {

constexpr int kFirstTyped = 31;

// The keys a field answers: CTRL-K, BS, the characters and six extended keys.
bool is_field_key(int ch, int scan) {
  // A character code decides alone; the scan code counts only when the character is 0. TAB,
  // character 9, is therefore refused.
  if (ch == key::ch::kCtrlK || ch == key::ch::kBackspace || ch >= kFirstTyped) return true;
  if (ch != 0) return false;
  switch (scan) {
    case key::scan::kHome:
    case key::scan::kLeft:
    case key::scan::kRight:
    case key::scan::kEnd:
    case key::scan::kIns:
    case key::scan::kDel:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Keeps a pointer to text, so the string must outlive the field. A first position below 1 becomes
// 1, and a last below first leaves an empty range.
RangeField::RangeField(std::string& text, int first, int last, FieldAccess access)
    : m_text(&text), m_first(std::max(first, 1)), m_last(last), m_access(access) {
  // An editable range needs real characters up to last: "AB" with last 8 grows to 8 characters.
  // Read-only text keeps its length.
  if (m_access == FieldAccess::kEditable && static_cast<int>(text.size()) < m_last) {
    text.resize(static_cast<std::size_t>(m_last), ' ');
  }
  m_cursor = m_first;
  // Taken after the resize, which may move the string's storage.
  m_used = EditCore::last_non_blank(std::span<const char>(text.data(), text.size()), m_first, m_last);
}

FieldKeyResult RangeField::apply(const KeyEvent& event) {
  FieldKeyResult result;
  const int ch = key::char_code(event.key);
  const int scan = key::scan_code(event.key);
  const bool insert = (event.shift & key::kInsertBit) != 0;
  if (!is_field_key(ch, scan)) return result;
  result.handled = true;
  // A read-only field still claims its editing keys as handled but leaves text and cursor alone.
  if (read_only()) return result;

  EditCore core = EditCore::counted(std::span<char>(m_text->data(), m_text->size()), m_first, m_last, m_used);
  core.set_cursor(m_cursor);
  if (ch == key::ch::kCtrlK) {
    core.clear_to_end();
    result.changed = true;
  } else if (ch == key::ch::kBackspace) {
    result.changed = core.backspace();
  } else if (ch >= kFirstTyped) {
    const Typed typed = core.type(static_cast<char>(ch), insert);
    result.changed = typed != Typed::kIgnored;
    // A full range gives up the insert cursor.
    if (typed == Typed::kWrittenFull) result.cursor = CursorRequest::kNormal;
  } else if (scan == key::scan::kIns) {
    // Once the cursor stands past the last position, INS requests no shape.
    if (m_cursor <= m_last) result.cursor = insert ? CursorRequest::kBlock : CursorRequest::kNormal;
  } else if (scan == key::scan::kDel) {
    result.changed = core.remove();
  } else {
    // Only HOME, LEFT, RIGHT and END get this far, because is_field_key has refused everything
    // else.
    move_along_line(core, scan);
  }
  // Both values must be stored back, as the next key builds its EditCore from them.
  m_cursor = core.cursor();
  m_used = core.end();
  return result;
}

void show_range_field(WindowLayer& layer, int h, int row, const RangeField& field, std::uint8_t attr) {
  const int cols = layer.get_vs_cols(h, 0);
  const std::string& text = field.text();
  // Position 1 sits in column 3, so a virtual screen of 20 columns has room for positions up to
  // 18.
  const int last = std::min(field.last(), cols - 2);
  for (int pos = field.first(); pos <= last; ++pos) {
    // Positions beyond the end of the text, possible in a read-only field, are drawn as character
    // 0.
    const unsigned char ch = pos <= static_cast<int>(text.size())
                                 ? static_cast<unsigned char>(text[static_cast<std::size_t>(pos - 1)])
                                 : 0;
    layer.vs_putc(h, 0, pos + 2, row, attr_fg(attr), attr_bg(attr), ch);
  }
}

void locate_range_field(WindowLayer& layer, int h, int row, const RangeField& field) {
  // After a full range the cursor can stand one past last; clamping keeps its column on the
  // virtual screen.
  const int column = std::clamp(field.cursor() + 2, 1, layer.get_vs_cols(h, 0));
  layer.vs_locatecur(h, 0, column, row);
}

void apply_cursor_request(WindowLayer& layer, CursorRequest request) {
  if (request == CursorRequest::kBlock) layer.set_cursor_shape(1, 14);
  if (request == CursorRequest::kNormal) layer.restore_cursor_shape();
}

key::Word edit_range_field(WindowLayer& layer, Keyboard& keyboard, int h, int row, RangeField& field,
                           std::uint8_t highlight_attr, std::uint8_t leave_attr,
                           const std::function<bool(key::Word)>& leaves) {
  show_range_field(layer, h, row, field, highlight_attr);
  // Insert mode is cleared on entry and again on exit, so it does not carry over from one field to
  // the next.
  keyboard.clear_insert();
  locate_range_field(layer, h, row, field);
  key::Word leave = 0;
  for (;;) {
    const KeyEvent event = keyboard.kbchr();
    // The leave test comes before the field, so a caller can claim keys the field would otherwise
    // use.
    if (leaves(event.key)) {
      leave = event.key;
      break;
    }
    const FieldKeyResult result = field.apply(event);
    if (result.changed) show_range_field(layer, h, row, field, highlight_attr);
    apply_cursor_request(layer, result.cursor);
    // Done for each key, since LEFT or RIGHT moves the cursor without changing the text.
    locate_range_field(layer, h, row, field);
  }
  layer.restore_cursor_shape();
  keyboard.clear_insert();
  show_range_field(layer, h, row, field, leave_attr);
  return leave;
}

}  // namespace jcalc::screen
