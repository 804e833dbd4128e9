#include "screen/dialogs/range_field.h"

#include <algorithm>

#include "screen/keys.h"

namespace jcalc::screen {
namespace {

constexpr int kScanHome = 71;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanEnd = 79;
constexpr int kScanIns = 82;
constexpr int kScanDel = 83;
constexpr int kCharBackspace = 8;
constexpr int kCharCtrlK = 11;
constexpr int kFirstTyped = 31;

static_assert(key::scan_code(key::kHome) == kScanHome && key::scan_code(key::kLeft) == kScanLeft);
static_assert(key::scan_code(key::kRight) == kScanRight && key::scan_code(key::kEnd) == kScanEnd);
static_assert(key::scan_code(key::kIns) == kScanIns && key::scan_code(key::kDel) == kScanDel);
static_assert(key::char_code(key::kBackspace) == kCharBackspace);
static_assert(key::char_code(key::kCtrlK) == kCharCtrlK);

}  // namespace

RangeField::RangeField(std::string& text, int first, int last, FieldAccess access)
    : m_text(&text), m_first(std::max(first, 1)), m_last(last), m_access(access) {
  if (m_access == FieldAccess::kEditable && static_cast<int>(text.size()) < m_last) {
    text.resize(static_cast<std::size_t>(m_last), ' ');
  }
  m_cursor = m_first;
  m_used = m_first - 1;
  for (int pos = std::min(m_last, static_cast<int>(text.size())); pos >= m_first; --pos) {
    if (!blank_at(pos)) {
      m_used = pos;
      break;
    }
  }
}

bool RangeField::blank_at(int pos) const {
  if (pos < 1 || pos > static_cast<int>(m_text->size())) return true;
  const char ch = (*m_text)[static_cast<std::size_t>(pos - 1)];
  return ch == ' ' || ch == '\0';
}

void RangeField::delete_at_cursor(FieldKeyResult& result) {
  if (m_cursor > m_last || m_cursor > m_used) return;
  for (int pos = m_cursor; pos < m_used; ++pos) at(pos) = at(pos + 1);
  at(m_used) = ' ';
  --m_used;
  result.changed = true;
}

void RangeField::type(unsigned char ch, bool insert, FieldKeyResult& result) {
  if (m_cursor > m_last) return;
  if (insert && m_used < m_last) {
    for (int pos = m_used; pos >= m_cursor; --pos) at(pos + 1) = at(pos);
    at(m_cursor) = static_cast<char>(ch);
    ++m_used;
  } else {
    // Overwrite mode, or insert mode on a full range: the character replaces the
    // one under the cursor, and a full range gives up the insert cursor.
    if (insert) result.cursor = CursorRequest::kNormal;
    at(m_cursor) = static_cast<char>(ch);
    m_used = std::max(m_used, m_cursor);
  }
  ++m_cursor;
  result.changed = true;
}

FieldKeyResult RangeField::apply(const KeyEvent& event) {
  FieldKeyResult result;
  const int ch = key::char_code(event.key);
  const int scan = key::scan_code(event.key);
  const bool insert = (event.shift & key::kInsertBit) != 0;

  const bool is_key = ch == kCharCtrlK || ch == kCharBackspace || ch >= kFirstTyped ||
                      (ch == 0 && (scan == kScanHome || scan == kScanLeft || scan == kScanRight ||
                                   scan == kScanEnd || scan == kScanIns || scan == kScanDel));
  if (!is_key) return result;
  result.handled = true;
  if (read_only()) return result;

  if (ch == kCharCtrlK) {
    for (int pos = m_cursor; pos <= m_last; ++pos) at(pos) = ' ';
    m_used = m_cursor - 1;
    result.changed = true;
  } else if (ch == kCharBackspace) {
    if (m_cursor > m_first) {
      --m_cursor;
      delete_at_cursor(result);
    }
  } else if (ch >= kFirstTyped) {
    type(static_cast<unsigned char>(ch), insert, result);
  } else if (scan == kScanHome) {
    m_cursor = m_first;
  } else if (scan == kScanLeft) {
    if (m_cursor > m_first) --m_cursor;
  } else if (scan == kScanRight) {
    if (m_cursor <= m_last && m_cursor <= m_used) ++m_cursor;
  } else if (scan == kScanEnd) {
    m_cursor = m_used + 1;
  } else if (scan == kScanIns) {
    if (m_cursor <= m_last) result.cursor = insert ? CursorRequest::kBlock : CursorRequest::kNormal;
  } else if (scan == kScanDel) {
    delete_at_cursor(result);
  }
  return result;
}

void show_range_field(WindowLayer& layer, int h, int row, const RangeField& field,
                      std::uint8_t attr) {
  const int cols = layer.get_vs_cols(h, 0);
  const std::string& text = field.text();
  const int last = std::min(field.last(), cols - 2);
  for (int pos = field.first(); pos <= last; ++pos) {
    const unsigned char ch = pos <= static_cast<int>(text.size())
                                 ? static_cast<unsigned char>(text[static_cast<std::size_t>(pos - 1)])
                                 : 0;
    layer.vs_putc(h, 0, pos + 2, row, attr_fg(attr), attr_bg(attr), ch);
  }
}

void locate_range_field(WindowLayer& layer, int h, int row, const RangeField& field) {
  const int column = std::clamp(field.cursor() + 2, 1, layer.get_vs_cols(h, 0));
  layer.vs_locatecur(h, 0, column, row);
}

void apply_cursor_request(WindowLayer& layer, CursorRequest request) {
  if (request == CursorRequest::kBlock) layer.set_cursor_shape(1, 14);
  if (request == CursorRequest::kNormal) layer.restore_cursor_shape();
}

key::Word edit_range_field(WindowLayer& layer, Keyboard& keyboard, int h, int row,
                           RangeField& field, std::uint8_t highlight_attr,
                           std::uint8_t leave_attr,
                           const std::function<bool(key::Word)>& leaves) {
  show_range_field(layer, h, row, field, highlight_attr);
  keyboard.clear_insert();
  locate_range_field(layer, h, row, field);
  key::Word leave = 0;
  for (;;) {
    const KeyEvent event = keyboard.kbchr();
    if (leaves(event.key)) {
      leave = event.key;
      break;
    }
    const FieldKeyResult result = field.apply(event);
    if (result.changed) show_range_field(layer, h, row, field, highlight_attr);
    apply_cursor_request(layer, result.cursor);
    locate_range_field(layer, h, row, field);
  }
  layer.restore_cursor_shape();
  keyboard.clear_insert();
  show_range_field(layer, h, row, field, leave_attr);
  return leave;
}

}  // namespace jcalc::screen
