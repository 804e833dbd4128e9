// The window layer keeps 256 window records, each with one virtual screen (a
// vsRows x vsCols buffer of code page bytes and attributes), and the stack of
// open windows from bottom to top. The screen memory (Screen::grid) is a
// composition of the open windows: an owner map records, for every screen cell,
// which window shows there (-1: none, the background captured at wn_init shows).
//
// Redraw rules: a write into a virtual screen redraws only the cells of the
// written rectangle that are in the window's view and owned by that window; a
// change of stacking or position recomputes the owners of the window's
// rectangle (old and new) and redraws just that area; an activation change
// redraws only the two frames involved. Nothing here ever rewrites the whole
// screen in normal use, and character writes allocate nothing.

#include "screen/window_layer.h"

#include <algorithm>
#include <array>

#include "text/code_page.h"

namespace jcalc::screen {
namespace {

constexpr std::array<std::string_view, 12> kMessages = {
    "Passed bad window handle to",
    "Passed bad tile handle to",
    "Passed bad parameters to",
    "Passed NULL pointer to",
    "Function available only if screen frozen and or screen update method is DMA",
    "No active window to operate on in",
    "No active tile to operate on in",
    "Out of memory in",
    "Can't close last tile in a window in",
    "Exceeded maximum number of allowable windows in",
    "Exceeded maximum number of allowable tiles in",
    "Not enough space in active tile to split in",
};
static_assert(kMessages.size() == 12);

constexpr std::string_view kContinuePrompt = "Press Ctrl-C to exit, Enter to continue?";

// Positions inside a 13-character frame set.
enum FramePart : std::size_t {
  kTopLeft = 0,
  kTopRight = 1,
  kBottomRight = 2,
  kBottomLeft = 3,
  kHorizontal = 4,
  kVertical = 5,
  kBeforeTitle = 6,
  kAfterTitle = 7,
  kBeforeLabel = 8,
  kAfterLabel = 9,
};

// The five sets as code page bytes. The fourth set's two upper corners sit at
// bytes D6h and B7h, which this code page gives to Latvian letters; the set is
// kept byte for byte (no window of the system uses it).
constexpr std::array<std::string_view, 5> kFrameSets = {
    "\xDA\xBF\xD9\xC0\xC4\xB3\xC4\xC4\xC4\xC4\xC4\xC3\xB4",  // single line
    "\xC9\xBB\xBC\xC8\xCD\xBA\xCD\xCD\xCD\xCD\xCD\xCC\xB9",  // double line
    "\xC9\xBB\xBC\xC8\xCD\xBA\xC4\xC4\xC4\xC4\xC4\xC7\xB6",  // double outside, single inside
    "\xD6\xB7\xBD\xD3\xC4\xBA\xC4\xC4\xC4\xC4\xC4\xC7\xB6",  // single top/bottom, double sides
    "\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1\xB1",  // shade
};
static_assert(std::all_of(kFrameSets.begin(), kFrameSets.end(),
                          [](std::string_view s) { return s.size() == 13; }));

// A virtual screen larger than this is refused as out of memory (the old
// layer's buffers lived in one 64 KB segment; this is a generous bound that
// still stops a wrong argument from asking for gigabytes).
constexpr long kMaxVsCells = 1L << 18;
constexpr int kMaxVirtualScreens = 1;  // the layer's tables hold ten; only index 0 exists here

constexpr std::uint8_t kPlainAttr = make_attr(7, 0);

// A text stops at its terminator byte 0, if it has one.
std::string_view terminated(std::string_view text) {
  const auto end = text.find('\0');
  return end == std::string_view::npos ? text : text.substr(0, end);
}

struct VsCell {
  unsigned char ch = 0;
  std::uint8_t attr = kPlainAttr;
};

struct Window {
  bool used = false;
  bool closed = true;
  int column = 1;  // frame's top-left corner
  int row = 1;
  int width = 1;  // text area
  int height = 1;
  int frame_type = kFrameFull;
  FrameSet frame = FrameSet::kDouble;
  std::uint8_t frame_attr = kPlainAttr;
  std::string title;
  // Virtual screen 0.
  int vs_rows = 1;
  int vs_cols = 1;
  std::vector<VsCell> cells;
  int cursor_column = 1;
  int cursor_row = 1;
  int first_column = 1;
  int first_row = 1;
  bool follow_cursor = false;
  std::string label;
  std::uint8_t label_attr = kPlainAttr;

  int right() const { return column + width + 1; }
  int bottom() const { return row + height + 1; }
  bool covers(int c, int r) const { return c >= column && c <= right() && r >= row && r <= bottom(); }
  VsCell& at(int c, int r) { return cells[static_cast<std::size_t>((r - 1) * vs_cols + (c - 1))]; }
  const VsCell& at(int c, int r) const {
    return cells[static_cast<std::size_t>((r - 1) * vs_cols + (c - 1))];
  }
  bool in_vs(int c, int r) const { return c >= 1 && c <= vs_cols && r >= 1 && r <= vs_rows; }
  // Keeps the view inside the virtual screen where the virtual screen is larger
  // than the window; otherwise pins it to the first column/row.
  void clamp_view() {
    first_column = std::clamp(first_column, 1, std::max(1, vs_cols - width + 1));
    first_row = std::clamp(first_row, 1, std::max(1, vs_rows - height + 1));
  }
};

}  // namespace

std::string_view window_error_message(int code) {
  if (code <= -1 && code >= -12) return kMessages[static_cast<std::size_t>(-code - 1)];
  return "Unknown window error in";
}

std::string_view frame_chars(FrameSet set) { return kFrameSets[static_cast<std::size_t>(set)]; }

struct WindowLayer::Impl {
  explicit Impl(Screen& s) : screen(s) { owner.fill(-1); }

  Screen& screen;
  std::array<Window, kMaxWindows> windows{};
  std::vector<int> stack;  // open windows, bottom first
  std::array<std::int16_t, kScreenCols * kScreenRows> owner{};
  Grid background;
  int active = -1;
  int mode = 3;
  int cols = kScreenCols;
  int rows = kScreenRows;
  std::uint8_t active_frame_attr = make_attr(14, 1);
  std::uint8_t inactive_frame_attr = make_attr(7, 0);
  std::uint8_t active_label_attr = make_attr(14, 1);
  std::uint8_t inactive_label_attr = make_attr(7, 0);
  bool report = true;
  std::function<void()> wait;
  FrameSet default_frame = FrameSet::kDouble;
  bool cursor_enabled = true;
  CursorShape initial_shape = CursorShape::kNormal;

  // ---- checks and the error report

  // The record of a valid handle, or nullptr.
  Window* find(int h) {
    if (h < 0 || h >= kMaxWindows || !windows[static_cast<std::size_t>(h)].used) return nullptr;
    return &windows[static_cast<std::size_t>(h)];
  }
  const Window* find(int h) const {
    if (h < 0 || h >= kMaxWindows || !windows[static_cast<std::size_t>(h)].used) return nullptr;
    return &windows[static_cast<std::size_t>(h)];
  }

  int fail(int code, std::string_view operation) {
    if (report) show_report(code, operation);
    return code;
  }

  // Checks handle and virtual-screen index; 0 or the failure code (reported).
  int check(int h, int s, std::string_view operation) {
    if (find(h) == nullptr) return fail(kWnBadHandle, operation);
    if (s < 0 || s >= kMaxVirtualScreens) return fail(kWnBadTile, operation);
    return kWnOk;
  }

  // Writes the report like console output at the top-left corner, shows it,
  // waits, then puts the screen back as the windows have it: the failed
  // operation changes nothing, not even the screen.
  void show_report(int code, std::string_view operation) {
    const CursorState saved = screen.cursor;
    int c = 1;
    int r = 1;
    auto put = [&](char ch) {
      if (ch == '\n' || c > kScreenCols) {
        c = 1;
        r = std::min(r + 1, kScreenRows);
        if (ch == '\n') return;
      }
      screen.grid.at(c, r) = Cell{text::to_unicode(static_cast<unsigned char>(ch)), kPlainAttr};
      ++c;
    };
    for (char ch : window_error_message(code)) put(ch);
    put(' ');
    for (char ch : operation) put(ch);
    put('\n');
    for (char ch : kContinuePrompt) put(ch);
    screen.cursor.column = std::min(c, kScreenCols);
    screen.cursor.row = r;
    screen.cursor.visible = true;
    screen.flush();
    if (wait) wait();
    repaint(1, 1, kScreenCols, r);
    screen.cursor = saved;
  }

  // ---- composition

  // What window w shows at screen cell (c, r), which it covers.
  Cell window_cell(const Window& w, int c, int r) const {
    const int fc = c - w.column + 1;  // 1 .. width + 2
    const int fr = r - w.row + 1;     // 1 .. height + 2
    const bool top = fr == 1;
    const bool bottom = fr == w.height + 2;
    const bool left = fc == 1;
    const bool right = fc == w.width + 2;
    if (!top && !bottom && !left && !right) {
      const int vc = w.first_column + fc - 2;
      const int vr = w.first_row + fr - 2;
      if (!w.in_vs(vc, vr)) return Cell{0, kPlainAttr};
      const VsCell& v = w.at(vc, vr);
      return Cell{text::to_unicode(v.ch), v.attr};
    }
    return frame_cell(w, fc, top, bottom, left, right);
  }

  // Frame type 5 draws all four sides; 1 to 4 draw one side each (top, right,
  // bottom, left) and leave the rest of the border blank; 0 draws none. The
  // border always takes its row and column, so placement is the same for all.
  Cell frame_cell(const Window& w, int fc, bool top, bool bottom, bool left, bool right) const {
    const std::string_view set = frame_chars(w.frame);
    const Cell blank{0, w.frame_attr};
    auto ch = [&](std::size_t part) {
      return Cell{text::to_unicode(static_cast<unsigned char>(set[part])), w.frame_attr};
    };
    const int type = w.frame_type;
    const bool draw_top = type == kFrameFull || type == 1;
    const bool draw_right = type == kFrameFull || type == 2;
    const bool draw_bottom = type == kFrameFull || type == 3;
    const bool draw_left = type == kFrameFull || type == 4;
    if (type == kFrameFull) {
      if (top && left) return ch(kTopLeft);
      if (top && right) return ch(kTopRight);
      if (bottom && right) return ch(kBottomRight);
      if (bottom && left) return ch(kBottomLeft);
    }
    if (top) {
      if (!draw_top) return blank;
      if (!w.title.empty() && w.width > 3) {
        const int k = std::min(static_cast<int>(w.title.size()), w.width - 2);
        if (fc == 2) return ch(kBeforeTitle);
        if (fc >= 3 && fc < 3 + k) {
          const auto b = static_cast<unsigned char>(w.title[static_cast<std::size_t>(fc - 3)]);
          return Cell{text::to_unicode(b), w.frame_attr};
        }
        if (fc == 3 + k) return ch(kAfterTitle);
      }
      return ch(kHorizontal);
    }
    if (bottom) {
      if (!draw_bottom) return blank;
      if (!w.label.empty() && w.width > 2) {
        const int k = std::min(static_cast<int>(w.label.size()), w.width - 2);
        const int before = (w.width - k - 2) / 2 + 2;
        const auto label_ch = [&](std::size_t part) {
          return Cell{text::to_unicode(static_cast<unsigned char>(set[part])), w.label_attr};
        };
        if (fc == before) return label_ch(kBeforeLabel);
        if (fc > before && fc <= before + k) {
          const auto b = static_cast<unsigned char>(w.label[static_cast<std::size_t>(fc - before - 1)]);
          return Cell{text::to_unicode(b), w.label_attr};
        }
        if (fc == before + k + 1) return label_ch(kAfterLabel);
      }
      return ch(kHorizontal);
    }
    if ((left && draw_left) || (right && draw_right)) return ch(kVertical);
    return blank;
  }

  std::int16_t& owner_at(int c, int r) {
    return owner[static_cast<std::size_t>((r - 1) * kScreenCols + (c - 1))];
  }

  // The topmost open window covering (c, r), or -1.
  int topmost_at(int c, int r) const {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      if (windows[static_cast<std::size_t>(*it)].covers(c, r)) return *it;
    }
    return -1;
  }

  void draw_cell(int c, int r, int h) {
    screen.grid.at(c, r) =
        h < 0 ? background.at(c, r) : window_cell(windows[static_cast<std::size_t>(h)], c, r);
  }

  // Recomputes the owners of a screen rectangle and redraws it.
  void repaint(int c1, int r1, int c2, int r2) {
    c1 = std::max(c1, 1);
    r1 = std::max(r1, 1);
    c2 = std::min(c2, kScreenCols);
    r2 = std::min(r2, kScreenRows);
    for (int r = r1; r <= r2; ++r) {
      for (int c = c1; c <= c2; ++c) {
        const int h = topmost_at(c, r);
        owner_at(c, r) = static_cast<std::int16_t>(h);
        draw_cell(c, r, h);
      }
    }
  }

  void repaint_window_area(const Window& w) { repaint(w.column, w.row, w.right(), w.bottom()); }

  // Redraws the cells of w's frame that w shows (after its frame attribute changed).
  void redraw_frame(int h) {
    const Window& w = windows[static_cast<std::size_t>(h)];
    auto cell = [&](int c, int r) {
      if (c >= 1 && c <= kScreenCols && r >= 1 && r <= kScreenRows && owner_at(c, r) == h) {
        draw_cell(c, r, h);
      }
    };
    for (int c = w.column; c <= w.right(); ++c) {
      cell(c, w.row);
      cell(c, w.bottom());
    }
    for (int r = w.row + 1; r < w.bottom(); ++r) {
      cell(w.column, r);
      cell(w.right(), r);
    }
  }

  // Redraws the visible part of a virtual-screen rectangle of window h.
  void redraw_vs(int h, int vc1, int vr1, int vc2, int vr2) {
    const Window& w = windows[static_cast<std::size_t>(h)];
    if (w.closed) return;
    vc1 = std::max(vc1, w.first_column);
    vr1 = std::max(vr1, w.first_row);
    vc2 = std::min(vc2, w.first_column + w.width - 1);
    vr2 = std::min(vr2, w.first_row + w.height - 1);
    for (int vr = vr1; vr <= vr2; ++vr) {
      const int r = w.row + 1 + (vr - w.first_row);
      if (r < 1 || r > kScreenRows) continue;
      for (int vc = vc1; vc <= vc2; ++vc) {
        const int c = w.column + 1 + (vc - w.first_column);
        if (c < 1 || c > kScreenCols || owner_at(c, r) != h) continue;
        draw_cell(c, r, h);
      }
    }
  }

  void redraw_text_area(int h) {
    const Window& w = windows[static_cast<std::size_t>(h)];
    redraw_vs(h, w.first_column, w.first_row, w.first_column + w.width - 1, w.first_row + w.height - 1);
  }

  // The screen cursor follows the active window's virtual-screen cursor; it is
  // hidden while that cursor is outside the window's view or no window is active.
  void update_cursor() {
    if (active < 0) {
      screen.cursor.visible = false;
      return;
    }
    const Window& w = windows[static_cast<std::size_t>(active)];
    const int dc = w.cursor_column - w.first_column;
    const int dr = w.cursor_row - w.first_row;
    const bool in_view = dc >= 0 && dc < w.width && dr >= 0 && dr < w.height;
    if (in_view) {
      screen.cursor.column = w.column + 1 + dc;
      screen.cursor.row = w.row + 1 + dr;
    }
    screen.cursor.visible = cursor_enabled && in_view;
  }

  // Scroll-follows-cursor: the smallest change of view that shows the cursor.
  void follow(int h) {
    Window& w = windows[static_cast<std::size_t>(h)];
    if (!w.follow_cursor) return;
    const int old_column = w.first_column;
    const int old_row = w.first_row;
    if (w.cursor_column < w.first_column) w.first_column = w.cursor_column;
    if (w.cursor_column > w.first_column + w.width - 1) w.first_column = w.cursor_column - w.width + 1;
    if (w.cursor_row < w.first_row) w.first_row = w.cursor_row;
    if (w.cursor_row > w.first_row + w.height - 1) w.first_row = w.cursor_row - w.height + 1;
    w.clamp_view();
    if (w.first_column != old_column || w.first_row != old_row) redraw_text_area(h);
  }

  // The cursor move of vs_locatecur, after its checks.
  void locate(int h, int column, int row) {
    Window& w = windows[static_cast<std::size_t>(h)];
    w.cursor_column = column;
    w.cursor_row = row;
    follow(h);
    if (h == active) update_cursor();
  }

  // ---- virtual-screen edits (coordinates already checked)

  void fill(int h, int c1, int r1, int c2, int r2, const VsCell& value, bool keep_char) {
    Window& w = windows[static_cast<std::size_t>(h)];
    for (int r = r1; r <= r2; ++r) {
      for (int c = c1; c <= c2; ++c) {
        VsCell& cell = w.at(c, r);
        if (!keep_char) cell.ch = value.ch;
        cell.attr = value.attr;
      }
    }
    redraw_vs(h, c1, r1, c2, r2);
  }

  void delete_rows(int h, int c1, int r1, int c2, int r2, int count, std::uint8_t attr) {
    Window& w = windows[static_cast<std::size_t>(h)];
    const int n = std::min(count, r2 - r1 + 1);
    if (n <= 0) return;
    for (int r = r1; r <= r2 - n; ++r) {
      for (int c = c1; c <= c2; ++c) w.at(c, r) = w.at(c, r + n);
    }
    for (int r = r2 - n + 1; r <= r2; ++r) {
      for (int c = c1; c <= c2; ++c) w.at(c, r) = VsCell{0, attr};
    }
    redraw_vs(h, c1, r1, c2, r2);
  }

  bool valid_rect(const Window& w, int c1, int r1, int c2, int r2) const {
    return c1 >= 1 && r1 >= 1 && c2 <= w.vs_cols && r2 <= w.vs_rows && c2 >= c1 && r2 >= r1;
  }

  // ---- placement

  // Zero becomes 1; then the window is cut to the screen and moved up or left
  // until its frame is on the screen.
  void place(Window& w, int column, int row) const {
    w.column = column == 0 ? 1 : column;
    w.row = row == 0 ? 1 : row;
    if (w.column + w.width + 1 > cols) w.column = cols - w.width - 1;
    if (w.row + w.height + 1 > rows) w.row = rows - w.height - 1;
  }

  void set_mode(int m) {
    mode = m;
    cols = (m == 0 || m == 1) ? 40 : kScreenCols;
    rows = kScreenRows;
  }
};

WindowLayer::WindowLayer(Screen& screen) : m_impl(std::make_unique<Impl>(screen)), m_screen(&screen) {}
WindowLayer::~WindowLayer() = default;

void WindowLayer::set_active_frame_attr(std::uint8_t attr) { m_impl->active_frame_attr = attr; }
void WindowLayer::set_inactive_frame_attr(std::uint8_t attr) { m_impl->inactive_frame_attr = attr; }
void WindowLayer::set_active_label_attr(std::uint8_t attr) { m_impl->active_label_attr = attr; }
void WindowLayer::set_inactive_label_attr(std::uint8_t attr) { m_impl->inactive_label_attr = attr; }
std::uint8_t WindowLayer::active_frame_attr() const { return m_impl->active_frame_attr; }
std::uint8_t WindowLayer::inactive_frame_attr() const { return m_impl->inactive_frame_attr; }
void WindowLayer::set_error_report(bool on) { m_impl->report = on; }
void WindowLayer::set_error_wait(std::function<void()> wait) { m_impl->wait = std::move(wait); }

int WindowLayer::wn_init() {
  Impl& m = *m_impl;
  if (!(m.mode >= 0 && m.mode <= 3) && m.mode != 7) m.set_mode(3);
  m.set_mode(m.mode);
  for (Window& w : m.windows) w = Window{};
  m.stack.clear();
  m.stack.reserve(kMaxWindows);
  m.owner.fill(-1);
  m.active = -1;
  m.background = m.screen.grid;
  m.default_frame = FrameSet::kDouble;
  m.initial_shape = m.screen.cursor.shape;
  m.cursor_enabled = true;
  return kWnOk;
}

int WindowLayer::v_smode(int mode) {
  if (!(mode >= 0 && mode <= 3) && mode != 7) return m_impl->fail(kWnBadParams, "v_smode");
  m_impl->set_mode(mode);
  return kWnOk;
}

int WindowLayer::video_mode() const { return m_impl->mode; }

int WindowLayer::wn_createw(int vs_rows, int vs_cols, int column, int row, int first_col, int first_row,
                            int height, int width, int /*suspended*/, int frame_type, std::string_view title,
                            std::string_view label) {
  Impl& m = *m_impl;
  constexpr std::string_view kOp = "wn_createw";
  if (vs_rows < 0 || vs_cols < 0 || column < 0 || row < 0 || first_col < 0 || first_row < 0 || height < 0 ||
      width < 0 || frame_type < kFrameNone || frame_type > kFrameFull) {
    return m.fail(kWnBadParams, kOp);
  }
  auto one = [](int v) { return v == 0 ? 1 : v; };
  vs_rows = one(vs_rows);
  vs_cols = one(vs_cols);
  if (static_cast<long>(vs_rows) * vs_cols > kMaxVsCells) return m.fail(kWnOutOfMemory, kOp);
  int h = -1;
  for (int i = 0; i < kMaxWindows; ++i) {
    if (!m.windows[static_cast<std::size_t>(i)].used) {
      h = i;
      break;
    }
  }
  if (h < 0) return m.fail(kWnTooManyWindows, kOp);

  Window& w = m.windows[static_cast<std::size_t>(h)];
  w = Window{};
  w.used = true;
  w.closed = true;
  w.height = one(height);
  w.width = one(width);
  if (w.height + 2 >= m.rows) w.height = m.rows - 2;
  if (w.width + 2 >= m.cols) w.width = m.cols - 2;
  m.place(w, column, row);
  w.frame_type = frame_type;
  w.frame = m.default_frame;
  w.frame_attr = m.inactive_frame_attr;
  w.title = std::string(terminated(title));
  w.vs_rows = vs_rows;
  w.vs_cols = vs_cols;
  w.cells.assign(static_cast<std::size_t>(vs_rows) * static_cast<std::size_t>(vs_cols), VsCell{});
  w.first_column = one(first_col);
  w.first_row = one(first_row);
  w.clamp_view();
  w.label = std::string(terminated(label));
  w.label_attr = m.active_label_attr;
  return h;
}

int WindowLayer::wn_openw(int h) {
  Impl& m = *m_impl;
  Window* w = m.find(h);
  if (w == nullptr) return m.fail(kWnBadHandle, "wn_openw");
  const int previous = m.active;
  std::erase(m.stack, h);
  m.stack.push_back(h);
  w->closed = false;
  w->frame_attr = m.active_frame_attr;
  m.active = h;
  if (previous >= 0 && previous != h) {
    m.windows[static_cast<std::size_t>(previous)].frame_attr = m.inactive_frame_attr;
  }
  m.repaint_window_area(*w);
  if (previous >= 0 && previous != h) m.redraw_frame(previous);
  m.update_cursor();
  return kWnOk;
}

int WindowLayer::wn_closew(int h) {
  Impl& m = *m_impl;
  Window* w = m.find(h);
  if (w == nullptr) return m.fail(kWnBadHandle, "wn_closew");
  const auto it = std::find(m.stack.begin(), m.stack.end(), h);
  if (it == m.stack.end()) return kWnOk;  // already closed
  const int below = it == m.stack.begin() ? -1 : *(it - 1);
  m.stack.erase(it);
  w->closed = true;
  w->frame_attr = m.inactive_frame_attr;
  m.repaint_window_area(*w);
  if (m.active == h) {
    m.active = below;
    if (below >= 0) {
      m.windows[static_cast<std::size_t>(below)].frame_attr = m.active_frame_attr;
      m.redraw_frame(below);
    }
    m.update_cursor();
  }
  return kWnOk;
}

int WindowLayer::wn_delw(int h) {
  Impl& m = *m_impl;
  if (m.find(h) == nullptr) return m.fail(kWnBadHandle, "wn_delw");
  wn_closew(h);
  m.windows[static_cast<std::size_t>(h)] = Window{};
  return kWnOk;
}

int WindowLayer::wn_locatew(int h, int column, int row) {
  Impl& m = *m_impl;
  Window* w = m.find(h);
  if (w == nullptr) return m.fail(kWnBadHandle, "wn_locatew");
  if (column < 0 || row < 0) return m.fail(kWnBadParams, "wn_locatew");
  const int old_column = w->column;
  const int old_row = w->row;
  m.place(*w, column, row);
  if (!w->closed) {
    m.repaint(old_column, old_row, old_column + w->width + 1, old_row + w->height + 1);
    m.repaint_window_area(*w);
    if (h == m.active) m.update_cursor();
  }
  return kWnOk;
}

int WindowLayer::wn_scrollvs(int h, int s, int dc, int dr) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "wn_scrollvs"); e != kWnOk) return e;
  Window& w = m.windows[static_cast<std::size_t>(h)];
  w.first_column += dc;
  w.first_row += dr;
  w.clamp_view();
  m.redraw_text_area(h);
  if (h == m.active) m.update_cursor();
  return kWnOk;
}

int WindowLayer::wn_togscroll(int h, int s, bool on) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "wn_togscroll"); e != kWnOk) return e;
  m.windows[static_cast<std::size_t>(h)].follow_cursor = on;
  return kWnOk;
}

int WindowLayer::vs_format(int h, int s, int fg, int bg, std::string_view text) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_format"); e != kWnOk) return e;
  Window& w = m.windows[static_cast<std::size_t>(h)];
  const std::uint8_t attr = make_attr(fg, bg);
  // The accessors may have left the cursor anywhere; start from the nearest cell.
  int column = std::clamp(w.cursor_column, 1, w.vs_cols + 1);
  int row = std::clamp(w.cursor_row, 1, w.vs_rows);
  auto put = [&](unsigned char ch) {
    w.at(column, row) = VsCell{ch, attr};
    m.redraw_vs(h, column, row, column, row);
  };
  for (const char byte : terminated(text)) {
    const auto ch = static_cast<unsigned char>(byte);
    if (column > w.vs_cols) {
      // The cursor came in just past the last column (an editor leaves it there
      // after a text that fills the row): the wrap is due now, and a line feed
      // is that wrap, not a second one.
      column = 1;
      ++row;
      if (row > w.vs_rows) {
        m.delete_rows(h, 1, 1, w.vs_cols, w.vs_rows, 1, attr);
        row = w.vs_rows;
      }
      if (ch == '\n') {
        m.locate(h, column, row);
        continue;
      }
    }
    if (ch == '\n') {
      ++row;
      column = 1;
    } else if (ch == '\r') {
      // ignored
    } else if (ch == '\t') {
      // Up to the next multiple of 10, but never past the last column: the
      // rest of the stop would lie outside the row.
      while (column % 10 != 0 && column <= w.vs_cols) {
        put(0);
        ++column;
      }
    } else {
      put(ch);
      ++column;
    }
    if (column > w.vs_cols) {
      column = 1;
      ++row;
    }
    if (row > w.vs_rows) {
      m.delete_rows(h, 1, 1, w.vs_cols, w.vs_rows, 1, attr);
      row = w.vs_rows;
    }
    m.locate(h, column, row);
  }
  return kWnOk;
}

int WindowLayer::vs_puts(int h, int s, int column, int row, int count, int fg, int bg,
                         std::string_view text) {
  Impl& m = *m_impl;
  constexpr std::string_view kOp = "vs_puts";
  if (const int e = m.check(h, s, kOp); e != kWnOk) return e;
  Window& w = m.windows[static_cast<std::size_t>(h)];
  if (!w.in_vs(column, row) || count < 0) return m.fail(kWnBadParams, kOp);
  // The cells run to the end of the row at most.
  const int n = std::min(count, w.vs_cols - column + 1);
  if (n == 0) return kWnOk;
  const std::string_view t = terminated(text);
  const std::uint8_t attr = make_attr(fg, bg);
  for (int i = 0; i < n; ++i) {
    const auto ch = static_cast<std::size_t>(i) < t.size()
                        ? static_cast<unsigned char>(t[static_cast<std::size_t>(i)])
                        : 0;
    w.at(column + i, row) = VsCell{static_cast<unsigned char>(ch), attr};
  }
  m.redraw_vs(h, column, row, column + n - 1, row);
  return kWnOk;
}

int WindowLayer::vs_putc(int h, int s, int column, int row, int fg, int bg, unsigned char ch) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_putc"); e != kWnOk) return e;
  Window& w = m.windows[static_cast<std::size_t>(h)];
  if (!w.in_vs(column, row)) return m.fail(kWnBadParams, "vs_putc");
  w.at(column, row) = VsCell{ch, make_attr(fg, bg)};
  m.redraw_vs(h, column, row, column, row);
  return kWnOk;
}

int WindowLayer::vs_locatecur(int h, int s, int column, int row) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_locatecur"); e != kWnOk) return e;
  if (!m.windows[static_cast<std::size_t>(h)].in_vs(column, row)) {
    return m.fail(kWnBadParams, "vs_locatecur");
  }
  m.locate(h, column, row);
  return kWnOk;
}

int WindowLayer::vs_fillattr(int h, int s, int column1, int row1, int column2, int row2, int fg, int bg) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_fillattr"); e != kWnOk) return e;
  if (!m.valid_rect(m.windows[static_cast<std::size_t>(h)], column1, row1, column2, row2)) {
    return m.fail(kWnBadParams, "vs_fillattr");
  }
  m.fill(h, column1, row1, column2, row2, VsCell{0, make_attr(fg, bg)}, true);
  return kWnOk;
}

int WindowLayer::vs_fillchar(int h, int s, int column1, int row1, int column2, int row2, unsigned char ch,
                             int fg, int bg) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_fillchar"); e != kWnOk) return e;
  if (!m.valid_rect(m.windows[static_cast<std::size_t>(h)], column1, row1, column2, row2)) {
    return m.fail(kWnBadParams, "vs_fillchar");
  }
  m.fill(h, column1, row1, column2, row2, VsCell{ch, make_attr(fg, bg)}, false);
  return kWnOk;
}

int WindowLayer::vs_delrow(int h, int s, int column1, int row1, int column2, int row2, int count, int fg,
                           int bg) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_delrow"); e != kWnOk) return e;
  if (!m.valid_rect(m.windows[static_cast<std::size_t>(h)], column1, row1, column2, row2) || count < 0) {
    return m.fail(kWnBadParams, "vs_delrow");
  }
  m.delete_rows(h, column1, row1, column2, row2, count, make_attr(fg, bg));
  return kWnOk;
}

int WindowLayer::vs_clear(int h, int s, int fg, int bg) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_clear"); e != kWnOk) return e;
  const Window& w = m.windows[static_cast<std::size_t>(h)];
  m.fill(h, 1, 1, w.vs_cols, w.vs_rows, VsCell{0, make_attr(fg, bg)}, false);
  return kWnOk;
}

int WindowLayer::vs_clear_to_eol(int h, int s, int fg, int bg) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_clear_to_eol"); e != kWnOk) return e;
  const Window& w = m.windows[static_cast<std::size_t>(h)];
  if (!w.in_vs(w.cursor_column, w.cursor_row)) return m.fail(kWnBadParams, "vs_clear_to_eol");
  m.fill(h, w.cursor_column, w.cursor_row, w.vs_cols, w.cursor_row, VsCell{0, make_attr(fg, bg)}, false);
  return kWnOk;
}

int WindowLayer::vs_clear_to_bol(int h, int s, int fg, int bg) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_clear_to_bol"); e != kWnOk) return e;
  const Window& w = m.windows[static_cast<std::size_t>(h)];
  if (!w.in_vs(w.cursor_column, w.cursor_row)) return m.fail(kWnBadParams, "vs_clear_to_bol");
  m.fill(h, 1, w.cursor_row, w.cursor_column, w.cursor_row, VsCell{0, make_attr(fg, bg)}, false);
  return kWnOk;
}

int WindowLayer::vs_clear_to_eos(int h, int s, int fg, int bg) {
  Impl& m = *m_impl;
  if (const int e = m.check(h, s, "vs_clear_to_eos"); e != kWnOk) return e;
  const Window& w = m.windows[static_cast<std::size_t>(h)];
  if (!w.in_vs(w.cursor_column, w.cursor_row)) return m.fail(kWnBadParams, "vs_clear_to_eos");
  const VsCell blank{0, make_attr(fg, bg)};
  m.fill(h, w.cursor_column, w.cursor_row, w.vs_cols, w.cursor_row, blank, false);
  if (w.cursor_row < w.vs_rows) m.fill(h, 1, w.cursor_row + 1, w.vs_cols, w.vs_rows, blank, false);
  return kWnOk;
}

void WindowLayer::cursor_off() {
  m_impl->cursor_enabled = false;
  m_screen->cursor.visible = false;
}

void WindowLayer::cursor_on() {
  m_impl->cursor_enabled = true;
  m_screen->cursor.shape = m_impl->initial_shape;
  m_impl->update_cursor();
}

void WindowLayer::set_cursor_shape(int first_scan_line, int last_scan_line) {
  // The system asks for scan lines 1 to 14 for its block cursor; any span that
  // reaches from the top line to the bottom of the cell is shown as a block.
  const bool block = first_scan_line <= 1 && last_scan_line >= 14 && first_scan_line >= 0;
  m_screen->cursor.shape = block ? CursorShape::kBlock : CursorShape::kNormal;
}

void WindowLayer::restore_cursor_shape() { m_screen->cursor.shape = m_impl->initial_shape; }

int WindowLayer::get_width(int h) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->width;
}
int WindowLayer::get_height(int h) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->height;
}
int WindowLayer::get_column(int h) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->column;
}
int WindowLayer::get_row(int h) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->row;
}
bool WindowLayer::get_closed(int h) const {
  const Window* w = m_impl->find(h);
  return w == nullptr || w->closed;
}
int WindowLayer::get_vs_cursor_column(int h, int /*s*/) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->cursor_column;
}
int WindowLayer::get_vs_cursor_row(int h, int /*s*/) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->cursor_row;
}
void WindowLayer::set_vs_cursor_column(int h, int /*s*/, int column) {
  if (Window* w = m_impl->find(h)) w->cursor_column = column;
}
void WindowLayer::set_vs_cursor_row(int h, int /*s*/, int row) {
  if (Window* w = m_impl->find(h)) w->cursor_row = row;
}
int WindowLayer::get_vs_rows(int h, int /*s*/) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->vs_rows;
}
int WindowLayer::get_vs_cols(int h, int /*s*/) const {
  const Window* w = m_impl->find(h);
  return w == nullptr ? 0 : w->vs_cols;
}
void WindowLayer::set_default_frame(FrameSet set) { m_impl->default_frame = set; }
FrameSet WindowLayer::default_frame() const { return m_impl->default_frame; }

int WindowLayer::active_window() const { return m_impl->active; }
bool WindowLayer::exists(int h) const { return m_impl->find(h) != nullptr; }

unsigned char WindowLayer::vs_char(int h, int /*s*/, int column, int row) const {
  const Window* w = m_impl->find(h);
  return (w == nullptr || !w->in_vs(column, row)) ? 0 : w->at(column, row).ch;
}
std::uint8_t WindowLayer::vs_attr(int h, int /*s*/, int column, int row) const {
  const Window* w = m_impl->find(h);
  return (w == nullptr || !w->in_vs(column, row)) ? 0 : w->at(column, row).attr;
}

}  // namespace jcalc::screen
