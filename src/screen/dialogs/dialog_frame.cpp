/*
 * Creates double-framed dialog windows and holds the rules for lists inside them: width, key
 * handling, selection and scrolling. dialog_key reduces a key word to a DialogKey, from which
 * moved_entry works out the next entry. DialogFrame changes the layer's active frame colour for as
 * long as it lives, then puts the colours back and deletes its window. RowView keeps a chosen row
 * in view. Rows and entries count from 1.
 */
#include "screen/dialogs/dialog_frame.h"

#include <algorithm>

namespace jcalc::screen {

// An item may carry bytes after a NUL that are not to be shown. Measuring and drawing both cut it
// here, so the width fits what is drawn.
std::string_view item_text(std::string_view item) {
  const auto end = item.find('\0');
  return end == std::string_view::npos ? item : item.substr(0, end);
}

int dialog_width(std::span<const std::string> items, std::string_view title, std::string_view label) {
  std::size_t width = std::max(title.size(), label.size());
  // The 3 extra columns match write_dialog_item: an item of 10 characters asks for width 13, and
  // drawing then has 13 - 3 = 10 columns from column 3.
  for (const std::string& item : items) width = std::max(width, item_text(item).size() + 3);
  return static_cast<int>(width);
}

std::optional<int> moved_entry(DialogKey key, int entry, int count, EndKeys ends) {
  // Only the pair of keys chosen by ends jumps to the first and last entry; the other pair gives
  // nullopt, like any key that does not move.
  const DialogKey first = ends == EndKeys::kHomeEnd ? DialogKey::kHome : DialogKey::kPgUp;
  const DialogKey last = ends == EndKeys::kHomeEnd ? DialogKey::kEnd : DialogKey::kPgDn;
  int next = 0;
  if (key == DialogKey::kUp) {
    next = entry - 1;
  } else if (key == DialogKey::kDown) {
    next = entry + 1;
  } else if (key == first) {
    next = 1;
  } else if (key == last) {
    next = count;
  } else {
    return std::nullopt;
  }
  // The selection wraps: with 5 entries, up from 1 gives 0 and so 5, and down from 5 gives 6 and
  // so 1. The result lies in 1..count only if count is at least 1.
  if (next < 1) next = count;
  if (next > count) next = 1;
  return next;
}

DialogKey dialog_key(key::Word word) {
  switch (key::char_code(word)) {
    case key::ch::kEnter:
      return DialogKey::kEnter;
    case key::ch::kEsc:
      return DialogKey::kEsc;
    case key::ch::kTab:
      return DialogKey::kTab;
    // A character code of 0 means the key is not a character, so the whole word is compared in the
    // second switch.
    case 0:
      break;
    default:
      return DialogKey::kOther;
  }
  switch (word) {
    case key::kUp:
      return DialogKey::kUp;
    case key::kDown:
      return DialogKey::kDown;
    case key::kPgUp:
      return DialogKey::kPgUp;
    case key::kPgDn:
      return DialogKey::kPgDn;
    case key::kHome:
      return DialogKey::kHome;
    case key::kEnd:
      return DialogKey::kEnd;
    case key::f(1):
      return DialogKey::kF1;
    case key::f(2):
      return DialogKey::kF2;
    default:
      return DialogKey::kOther;
  }
}

void write_dialog_item(WindowLayer& layer, int h, int row, std::string_view item, int width, int fg, int bg) {
  if (width > 3) WindowWriter(layer, h, {fg, bg}).put(3, row, width - 3, item_text(item));
}

void write_dialog_items(WindowLayer& layer, int h, std::span<const std::string> items, int width, int fg,
                        int bg) {
  int row = 1;
  for (const std::string& item : items) write_dialog_item(layer, h, row++, item, width, fg, bg);
}

namespace {

// The one place a dialog window comes into being: double-line frame for this
// window only, the caller's default frame set back right after.
int create_double_framed(WindowLayer& layer, int rows, int width, int column, int row, std::string_view title,
                         std::string_view label, int fg, int bg) {
  // The default frame belongs to the layer and would affect windows created later. It is set back
  // before the handle is looked at, so a failed creation restores it too.
  const FrameSet previous = layer.default_frame();
  layer.set_default_frame(FrameSet::kDouble);
  const int h = create_window(
      layer, {.rows = rows, .columns = width, .column = column, .row = row, .title = title, .label = label});
  layer.set_default_frame(previous);
  if (h >= 0) WindowWriter(layer, h, {fg, bg}).clear();
  return h;
}

}  // namespace

int create_dialog_window(WindowLayer& layer, int rows, int width, int column, int row, std::string_view title,
                         std::string_view label, int fg, int bg) {
  return create_double_framed(layer, rows, width, column, row, title, label, fg, bg);
}

// Both attributes are saved before the active one changes. A frame opened inside another saves the
// outer one's highlight, so the two must end in reverse order.
DialogFrame::DialogFrame(WindowLayer& layer, const DialogColours& colours)
    : m_layer(&layer),
      m_colours(colours),
      m_saved_active(layer.active_frame_attr()),
      m_saved_inactive(layer.inactive_frame_attr()) {
  layer.set_active_frame_attr(make_attr(colours.highlight, colours.bg));
}

DialogFrame::~DialogFrame() {
  restore();
  // The window may already have been deleted through the layer, so its handle is checked first.
  if (m_handle >= 0 && m_layer->exists(m_handle)) m_layer->wn_delw(m_handle);
}

int DialogFrame::create(int rows, int width, int column, int row, std::string_view title,
                        std::string_view label) {
  const int h =
      create_double_framed(*m_layer, rows, width, column, row, title, label, m_colours.fg, m_colours.bg);
  // A failure leaves the remembered handle as it was, and the caller gets the negative result.
  if (h >= 0) m_handle = h;
  return h;
}

void DialogFrame::restore() {
  // Only the first call acts. After an early restore the destructor leaves alone any frame colours
  // set since.
  if (m_restored) return;
  m_layer->set_active_frame_attr(m_saved_active);
  m_layer->set_inactive_frame_attr(m_saved_inactive);
  m_restored = true;
}

RowView::RowView(WindowLayer& layer, int h, int rows)
    : m_layer(&layer), m_handle(h), m_rows(std::max(rows, 1)), m_visible(layer.get_height(h)) {
  // A window taller than the list counts as showing just the list's rows, and a height below 1
  // counts as 1. m_rows is at least 1, so the bounds stay in order.
  m_visible = std::clamp(m_visible, 1, m_rows);
  if (m_rows > m_visible) WindowWriter(layer, h).scroll_follows_cursor(true);
}

// Scrolls by the least that brings the row into view. With 5 visible rows from row 1, show(8)
// makes 8 - 5 + 1 = 4 the first row and scrolls by 3; show(6) then moves nothing, and show(2)
// scrolls by -2.
void RowView::show(int row) {
  row = std::clamp(row, 1, m_rows);
  int first = m_first;
  if (row < first) first = row;
  if (row > first + m_visible - 1) first = row - m_visible + 1;
  if (first != m_first) {
    WindowWriter(*m_layer, m_handle).scroll(0, first - m_first);
    // m_first changes only together with a scroll, since the next distance is computed from it.
    m_first = first;
  }
}

}  // namespace jcalc::screen
