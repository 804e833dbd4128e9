/*
 * Runs the interactive plot: a key word becomes a PlotKey, PlotScreen::handle acts on it, and the
 * answer tells the loop to go on, close or fail. The shared PlotState holds the converted points,
 * views, anchors, cursor and display mode, while PlotScreen remembers where the points come from
 * and which stored curves are shown. A new view or source converts the points again before the
 * redraw; other keys redraw, move the cursor or leave the picture alone. start() has to run before
 * handle(), because it sets up the points and the state that the keys work on.
 */
#include "plot/plot_screen.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "plot/printer_echo.h"
#include "plot/value_table.h"

namespace jcalc::plot {
namespace {

namespace key = screen::key;

// A key compared by its whole word, for the keys whose character code is 0.
struct ExtendedKey {
  key::Word word;
  PlotKey key;
};
constexpr std::array<ExtendedKey, 12> kExtendedKeys = {{
    {key::kLeft, PlotKey::kLeft},
    {key::kRight, PlotKey::kRight},
    {key::kUp, PlotKey::kUp},
    {key::kDown, PlotKey::kDown},
    {key::kPgUp, PlotKey::kPageUp},
    {key::kPgDn, PlotKey::kPageDown},
    {key::kIns, PlotKey::kIns},
    {key::kDel, PlotKey::kDel},
    {key::kCtrlHome, PlotKey::kCtrlHome},
    {key::kCtrlEnd, PlotKey::kCtrlEnd},
    {key::kEnd, PlotKey::kEnd},
    {key::kHome, PlotKey::kHome},
}};

// Counts on the enumerators of a group being consecutive; the assertions below compare the tenth
// of each group.
constexpr PlotKey nth_key(PlotKey first, int i) { return static_cast<PlotKey>(static_cast<int>(first) + i); }

// The curve store keys: ALT-, Shift- and Ctrl-F1 .. F10 for curves 1 .. 10.
constexpr int kFunctionKeyCount = 3 * kStoredCurveCount;
// Built at compile time in three runs of ten: entries 0 to 9 are ALT, 10 to 19 Shift and 20 to 29
// Ctrl. Shift-F3, for example, has i = 2 and lands in entry 12.
constexpr std::array<ExtendedKey, kFunctionKeyCount> kFunctionKeys = [] {
  std::array<ExtendedKey, kFunctionKeyCount> table{};
  for (int i = 0; i < kStoredCurveCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    table[at] = {key::alt_f(i + 1), nth_key(PlotKey::kStoreCurve1, i)};
    table[at + kStoredCurveCount] = {key::shift_f(i + 1), nth_key(PlotKey::kShowCurves1, i)};
    table[at + 2 * kStoredCurveCount] = {key::ctrl_f(i + 1), nth_key(PlotKey::kShowCurve1, i)};
  }
  return table;
}();
static_assert(nth_key(PlotKey::kStoreCurve1, 9) == PlotKey::kStoreCurve10);
static_assert(nth_key(PlotKey::kShowCurves1, 9) == PlotKey::kShowCurves10);
static_assert(nth_key(PlotKey::kShowCurve1, 9) == PlotKey::kShowCurve10);
static_assert(kFunctionKeys[9].word == key::alt_f(10) && kFunctionKeys[29].key == PlotKey::kShowCurve10);

// The number 1..10 of a curve store key in its group of ten, 0 for another key.
int curve_of(PlotKey key, PlotKey first) {
  // A key from before the group gives a negative index and one from after it an index of 10 or
  // more. Both end as 0, which handle() reads as false.
  const int i = static_cast<int>(key) - static_cast<int>(first);
  return i >= 0 && i < kStoredCurveCount ? i + 1 : 0;
}

// A key compared by its character alone, so upper and lower case differ: 'i' selects a view, while
// 'I' asks for the mean and RMS.
struct CharacterKey {
  unsigned char ch;
  PlotKey key;
};
// Keypad "+" is its own key word (scan code 4Eh); a terminal that sends no
// keypad codes gives the plain "+", which is taken as the same key.
constexpr std::array<CharacterKey, 28> kCharacterKeys = {{
    {0x01, PlotKey::kCtrlA},         {0x0C, PlotKey::kCtrlL},         {0x1B, PlotKey::kEsc},
    {'x', PlotKey::kOntoXAxis},      {'y', PlotKey::kOntoYAxis},      {'0', PlotKey::kZero},
    {'7', PlotKey::kAnchorZero},     {'8', PlotKey::kAnchorFirst},    {'r', PlotKey::kViewYReal},
    {'i', PlotKey::kViewYImaginary}, {'o', PlotKey::kViewYModulus},   {'a', PlotKey::kViewYAngle},
    {'e', PlotKey::kViewXReal},      {'m', PlotKey::kViewXImaginary}, {'d', PlotKey::kViewXModulus},
    {'g', PlotKey::kViewXAngle},     {'l', PlotKey::kLinear},         {'s', PlotKey::kSmooth},
    {'I', PlotKey::kMeanRms},        {'+', PlotKey::kSumCurves},      {'1', PlotKey::kStoreSegment1},
    {'2', PlotKey::kStoreSegment2},  {'3', PlotKey::kStoreSegment3},  {'4', PlotKey::kShowSegment33},
    {'5', PlotKey::kShowSegment66},  {'6', PlotKey::kShowSegment99},  {'w', PlotKey::kValueTable},
    {'p', PlotKey::kPrint},
}};

// The cursor keys: how each moves the cursor along x and along y. A step is
// a number of the axis's units (ux, uy); the others put the cursor on the
// axis's lower or upper scale end or on 0.
enum class AxisMove : std::uint8_t { kStay, kStep, kToLower, kToUpper, kToZero };
// units has a meaning for kStep only; the other moves ignore it.
struct AxisStep {
  AxisMove move = AxisMove::kStay;
  float units = 0.0f;
};
// Each row gives a move for both axes, because one key can act on both: kZero sends x to the lower
// end and y to 0.
struct CursorKey {
  PlotKey key;
  AxisStep x;
  AxisStep y;
};
constexpr AxisStep step(float units) { return {AxisMove::kStep, units}; }
constexpr AxisStep kStay{};
constexpr AxisStep kToLower{AxisMove::kToLower};
constexpr AxisStep kToUpper{AxisMove::kToUpper};
constexpr AxisStep kToZero{AxisMove::kToZero};
constexpr std::array<CursorKey, 15> kCursorKeys = {{
    {PlotKey::kLeft, step(-0.25f), kStay},
    {PlotKey::kRight, step(0.25f), kStay},
    {PlotKey::kUp, kStay, step(0.25f)},
    {PlotKey::kDown, kStay, step(-0.25f)},
    {PlotKey::kPageUp, kStay, step(5.0f)},
    {PlotKey::kPageDown, kStay, step(-5.0f)},
    {PlotKey::kIns, step(-10.0f), kStay},
    {PlotKey::kDel, step(10.0f), kStay},
    {PlotKey::kCtrlHome, kToLower, kStay},
    {PlotKey::kCtrlEnd, kToUpper, kStay},
    {PlotKey::kCtrlA, kStay, kToUpper},
    {PlotKey::kCtrlL, kStay, kToLower},
    {PlotKey::kOntoXAxis, kStay, kToZero},
    {PlotKey::kOntoYAxis, kToZero, kStay},
    {PlotKey::kZero, kToLower, kToZero},
}};

// The pointer leads into the constant table, so it stays valid. nullptr tells handle() to try the
// next group of keys.
const CursorKey* cursor_key_of(PlotKey key) {
  for (const CursorKey& c : kCursorKeys) {
    if (c.key == key) return &c;
  }
  return nullptr;
}

// The cursor's new place on one axis. A step down adds the negated units:
// value + (-u * unit) is the same float as value - u * unit.
float moved(float value, AxisStep how, float unit, const AxisScale& scale) {
  // With a unit of 2, a step of 0.25 adds 0.5 and a step of 10 adds 20. The result may lie outside
  // the grid here; cursor_moved() brings it back.
  switch (how.move) {
    case AxisMove::kStay:
      return value;
    case AxisMove::kStep:
      return value + how.units * unit;
    case AxisMove::kToLower:
      return scale.lower;
    case AxisMove::kToUpper:
      return scale.upper;
    case AxisMove::kToZero:
      return 0.0f;
  }
  return value;
}

std::string_view expression_of(const expr::ExpressionWorkspace& ws) { return expr::expression_text(ws); }

char argument_letter_of(const expr::ExpressionWorkspace& ws) {
  // The argument's number counts from 1, so 1 reads entry 0 of the letter table. A number outside
  // the table gives a blank instead of an index out of range.
  const int k = ws.function_argument;
  if (k < 1 || k > expr::kVariableCount) return ' ';
  return expr::kLetterTable[static_cast<std::size_t>(k - 1)];
}

// Graphics closed and the text screen back on every way out of the plot
// screen, also when the key source ends while it waits.
class GraphicsScreen {
 public:
  explicit GraphicsScreen(PlotScreenContext& context) : m_context(context) { m_context.display.enter(); }
  ~GraphicsScreen() {
    // The kit is closed before the display leaves, so the return to the text screen is the last
    // step.
    m_context.kit.close_graphics();
    m_context.display.leave();
  }
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

 private:
  PlotScreenContext& m_context;
};

}  // namespace

// A character code of 0 marks a key that only its whole word identifies. For the others the scan
// code is ignored, so one character sent by different keys gives one PlotKey. An unknown word
// becomes kNone, which handle() answers with kContinue.
PlotKey plot_key_of(key::Word word) {
  if (key::char_code(word) == 0) {
    for (const ExtendedKey& e : kExtendedKeys) {
      if (e.word == word) return e.key;
    }
    for (const ExtendedKey& e : kFunctionKeys) {
      if (e.word == word) return e.key;
    }
    return PlotKey::kNone;
  }
  const auto ch = static_cast<unsigned char>(key::char_code(word));
  for (const CharacterKey& c : kCharacterKeys) {
    if (c.ch == ch) return c.key;
  }
  return PlotKey::kNone;
}

PlotScreen::PlotScreen(PlotScreenContext& context, const expr::ExpressionWorkspace& ws,
                       const DrawPlotRequest& request)
    : m_context(context), m_ws(ws), m_request(request), m_colours(plot_colours(request.settings.background)) {
  // These parts of the draw request are the same for every redraw; only the list of stored curves
  // is filled in anew by redraw().
  m_draw.graphics_code = request.graphics_code;
  m_draw.settings = request.settings;
  m_draw.expression_text = expression_of(ws);
  m_draw.argument_letter = argument_letter_of(ws);
  m_source = Source{ws.sample_arguments, ws.sample_values, ws.point_count};
}

// The PlotState belongs to the caller and may carry values from an earlier plot, so the mode,
// views, marker and x anchor are set afresh. The y anchors are not set here.
DrawStatus PlotScreen::start() {
  PlotState& s = m_context.state;
  s.smooth = true;
  s.display_mode = DisplayMode::kCurrentCurve;
  s.x_anchor = 0.0f;
  s.view_x = m_request.view_x;
  s.view_y = m_request.view_y;
  s.x_marker = m_request.x_marker;
  s.complex_plane = m_request.complex_plane;
  // A segment shown before would still be the source, so the workspace's samples are put back
  // before the conversion.
  m_source = Source{m_ws.sample_arguments, m_ws.sample_values, m_ws.point_count};
  m_group = 0;
  m_alone = 0;
  if (!convert_views(s, m_ws)) return DrawStatus::kFailed;
  return redraw();
}

DrawStatus PlotScreen::redraw() {
  PlotState& s = m_context.state;
  // The clamp keeps the count within 0 to kSampleCount, whatever the source reports.
  s.point_count = std::clamp<int>(m_source.count, 0, expr::kSampleCount);
  // Display modes 1 and 3 draw stored curves, curve m in colour m.
  std::size_t shown = 0;
  if (m_context.curves != nullptr) {
    const CurveStore& store = *m_context.curves;
    // Entries are packed from the front of m_stored, and shown counts them. In mode kStoredCurve
    // the single curve therefore sits in entry 0, whatever its number.
    const auto put = [&](int m) { m_stored[shown++] = PlotCurve{store.x(m), store.y(m), m}; };
    if (s.display_mode == DisplayMode::kStoredCurves) {
      for (int m = 1; m <= m_group; ++m) put(m);
    } else if (s.display_mode == DisplayMode::kStoredCurve) {
      put(m_alone);
    }
  }
  // The span refers to a member array, so it stays valid after this call. It is empty when there
  // is no store or the current curve is displayed.
  m_draw.curves = std::span<const PlotCurve>(m_stored.data(), shown);
  return draw_sequence(m_context.kit, s, m_draw);
}

bool PlotScreen::convert_source() {
  PlotState& s = m_context.state;
  // The source is recognised by its address: if it starts at the workspace's own array, the
  // samples are converted as start() does it.
  if (m_source.x.data() == m_ws.sample_arguments.data()) return convert_views(s, m_ws);
  // A segment slot: its first count points.
  const auto n = static_cast<std::size_t>(std::clamp(m_source.count, 0, expr::kSampleCount));
  for (std::size_t k = 0; k < n; ++k) {
    const std::optional<float> x = view_value(s.view_x, m_source.x[k]);
    const std::optional<float> y = view_value(s.view_y, m_source.y[k]);
    // One value that the view cannot give ends the conversion. The points before it are already
    // overwritten, and the callers answer with kFailed, which ends the plot.
    if (!x || !y) return false;
    s.xp[k] = *x;
    s.yp[k] = *y;
  }
  return true;
}

PlotScreen::Next PlotScreen::after_redraw() {
  // A redraw that finds nothing to draw ends the plot as the first one would.
  switch (redraw()) {
    case DrawStatus::kDrawn:
      return Next::kContinue;
    case DrawStatus::kNothingToDraw:
      return Next::kClose;
    case DrawStatus::kFailed:
      // Leaves the switch for the shared return below.
      break;
  }
  return Next::kFailed;
}

PlotScreen::Next PlotScreen::convert_and_redraw() {
  // The anchor may hold a first x taken under the old view, which means nothing under a new one.
  // It is therefore dropped before the points are converted.
  m_context.state.x_anchor = 0.0f;
  if (!convert_source()) return Next::kFailed;
  return after_redraw();
}

PlotScreen::Next PlotScreen::store_curve(int n) {
  // The picture does not change.
  if (m_context.curves == nullptr) return Next::kContinue;
  const PlotState& s = m_context.state;
  const auto count = static_cast<std::size_t>(std::clamp(s.point_count, 0, expr::kSampleCount));
  // Hands over the converted points, as the present views give them, whereas store_segment() hands
  // over the complex samples. A curve stored under the modulus view is thus a curve of moduli.
  m_context.curves->store(n, std::span<const float>(s.xp.data(), count),
                          std::span<const float>(s.yp.data(), count));
  return Next::kContinue;
}

PlotScreen::Next PlotScreen::show_curves(int n) {
  if (m_context.curves == nullptr) return Next::kContinue;
  // show_curve() does not touch this number, so sum_curves() still knows the group after a single
  // curve has been displayed.
  m_group = n;
  m_context.state.display_mode = DisplayMode::kStoredCurves;
  return after_redraw();
}

PlotScreen::Next PlotScreen::show_curve(int n) {
  // An empty curve is refused before anything is changed, so the mode and the picture stay as they
  // were.
  if (m_context.curves == nullptr || m_context.curves->length(n) == 0) return Next::kContinue;
  m_alone = n;
  m_context.state.display_mode = DisplayMode::kStoredCurve;
  return after_redraw();
}

PlotScreen::Next PlotScreen::sum_curves() {
  // Only after a Shift-F key, with a curve g + 1 to write and curves 1..g of
  // one length.
  if (m_context.curves == nullptr || m_group == 0) return Next::kContinue;
  // With curves 1 to 3 as the group, the sum goes into curve 4, the group grows to 4 and the
  // redraw shows the sum beside its terms. A second press works on curves 1 to 4, the first sum
  // included. A refusal leaves the group as it was.
  if (!m_context.curves->sum_into_next(m_group)) return Next::kContinue;
  ++m_group;
  m_context.state.display_mode = DisplayMode::kStoredCurves;
  return after_redraw();
}

PlotScreen::Next PlotScreen::store_segment(int part) {
  // The picture does not change; a store that does not fit is refused.
  if (m_context.segments == nullptr) return Next::kContinue;
  // The samples come from the workspace even while a segment is on display. They are passed as
  // complex values, so a segment can be converted to any view when it is shown.
  const auto n = static_cast<std::size_t>(std::clamp<int>(m_ws.point_count, 0, expr::kSampleCount));
  m_context.segments->store(m_draw.expression_text, part,
                            std::span<const expr::ComplexValue>(m_ws.sample_arguments.data(), n),
                            std::span<const expr::ComplexValue>(m_ws.sample_values.data(), n));
  return Next::kContinue;
}

PlotScreen::Next PlotScreen::show_segment(int count) {
  if (m_context.segments == nullptr) return Next::kContinue;
  // The expression's text goes with the request here as it does in store_segment(). When there is
  // no slot to show, the present source and picture are kept.
  const SegmentSlot* slot = m_context.segments->show(m_draw.expression_text, count);
  if (slot == nullptr) return Next::kContinue;
  // Must be set before convert_source(), which reads it. From here on the view keys convert the
  // slot's points too, until start() puts the workspace back.
  m_source = Source{slot->x, slot->y, slot->count};
  PlotState& s = m_context.state;
  if (!convert_source()) return Next::kFailed;
  // A segment first appears without smoothing and with the marker at 0; the 's' key can turn
  // smoothing on again.
  s.smooth = false;
  s.x_marker = 0.0f;
  return after_redraw();
}

PlotScreen::Next PlotScreen::value_table() {
  PlotState& s = m_context.state;
  const auto n = static_cast<std::size_t>(std::clamp(s.point_count, 0, expr::kSampleCount));
  // The table is made from the converted points, so its columns follow the views in force.
  const ValueTable table =
      plot::value_table(m_draw.expression_text, m_draw.argument_letter, s.view_x, s.view_y,
                        std::span<const float>(s.xp.data(), n), std::span<const float>(s.yp.data(), n));
  if (const int rows = m_context.display.text_rows(); rows > 0) {
    // A display of characters shows the table as text, a line to a row, page
    // by page: drawn in the picture its rows would be packed closer than the
    // terminal's rows.
    const std::vector<std::string> lines = value_table_lines(table);
    for (const std::vector<std::string>& page : value_table_pages(lines, rows)) {
      m_context.display.show_text_lines(page, m_colours.labels, m_colours.text_background);
      // The key read here only turns the page and is not handled as a plot key; even Esc does not
      // close the plot.
      m_context.keyboard.kbchr();
    }
  } else {
    draw_value_table(m_context.kit, s, m_colours, table);
    // This key too is used up by the wait.
    m_context.display.read_key(m_context.keyboard, m_context.kit);
  }
  // The printing starts after the table has been looked at. Without a printer, or with one that is
  // not ready, this step is passed over and the plot goes on.
  if (m_context.printer != nullptr) {
    PrinterEcho echo(*m_context.printer, m_context.print.printer_type);
    if (echo.ready()) {
      const std::vector<std::string> variables = variable_lines(m_ws, m_context.print.digits);
      const FormFeed form_feed = m_context.print.printer_type == 2 ? FormFeed::kYes : FormFeed::kNo;
      // A printer that stops taking lines ends the print; the plot goes on.
      write_lines(echo.channel(), printed_value_table(table, variables, form_feed));
      echo.close();
    }
  }
  // The table has taken the picture's place, so the picture is drawn again from the state, whether
  // or not anything was printed.
  return after_redraw();
}

PlotScreen::Next PlotScreen::print_picture() {
  if (m_context.printer == nullptr) return Next::kContinue;
  // A print that fails leaves the picture as it is; there is no message.
  print_graph(m_context.kit, m_context.state, m_colours, *m_context.printer, m_context.print);
  return Next::kContinue;
}

// The cursor is limited first, because the kit's cursor and the readouts both take their values
// from the state. The flags name the axes the key acts on, not those whose value differs: a step
// against an edge writes the same readout again.
void PlotScreen::cursor_moved(bool x_changed, bool y_changed) {
  PlotState& s = m_context.state;
  GraphicsKit& kit = m_context.kit;
  // The keys move the cursor within the grid box only: at an edge it stops.
  keep_cursor_in_grid(s);
  kit.move_cursor(s.cursor_x, s.cursor_y);
  if (x_changed) draw_readout_x(kit, s, m_colours);
  if (y_changed) draw_readout_y(kit, s, m_colours);
}

PlotScreen::Next PlotScreen::set_y_anchor() {
  // Takes effect at the next redraw.
  PlotState& s = m_context.state;
  // At the origin both anchors become 0. Otherwise the sign chooses one and the other is kept: a
  // cursor at y = 3 sets the upper anchor to 3, one at y = -2 the lower to -2. With y = 0 and x
  // elsewhere, the lower anchor becomes 0. The comparison is exact; the 'x' and 'y' keys set a
  // coordinate to 0 outright rather than by steps.
  if (s.cursor_x == 0.0f && s.cursor_y == 0.0f) {
    s.y_upper_anchor = 0.0f;
    s.y_lower_anchor = 0.0f;
  } else if (s.cursor_y > 0.0f) {
    s.y_upper_anchor = s.cursor_y;
  } else {
    s.y_lower_anchor = s.cursor_y;
  }
  return Next::kContinue;
}

PlotScreen::Next PlotScreen::show_mean_rms() {
  const PlotState& s = m_context.state;
  const auto n = static_cast<std::size_t>(std::clamp(s.point_count, 0, expr::kSampleCount));
  // Uses the y values of the state's own points, also while stored curves are on display.
  const std::optional<MeanRms> values = mean_and_rms(std::span<const float>(s.yp.data(), n));
  // One point has no interval to average over: nothing to show.
  if (values) draw_mean_rms(m_context.kit, s, m_colours, *values);
  return Next::kContinue;
}

// nullopt means that the key is not one of this group, and handle() then asks view_key(). It
// differs from kContinue, which says that the key was dealt with and the plot goes on.
std::optional<PlotScreen::Next> PlotScreen::store_key(PlotKey key) {
  switch (key) {
    case PlotKey::kSumCurves:
      return sum_curves();
    case PlotKey::kStoreSegment1:
      return store_segment(1);
    case PlotKey::kStoreSegment2:
      return store_segment(2);
    case PlotKey::kStoreSegment3:
      return store_segment(3);
    case PlotKey::kShowSegment33:
      // The argument is a number of points, not of parts: one, two or three part lengths.
      return show_segment(kSegmentPartPoints);
    case PlotKey::kShowSegment66:
      return show_segment(2 * kSegmentPartPoints);
    case PlotKey::kShowSegment99:
      return show_segment(3 * kSegmentPartPoints);
    case PlotKey::kValueTable:
      return value_table();
    case PlotKey::kPrint:
      return print_picture();
    default:
      return std::nullopt;
  }
}

PlotScreen::Next PlotScreen::view_key(PlotKey key) {
  PlotState& s = m_context.state;
  switch (key) {
    case PlotKey::kEnd:
      return set_y_anchor();
    case PlotKey::kHome:
      return after_redraw();
    case PlotKey::kAnchorZero:
      // The views stay the same; the call is made because it sets the x anchor to 0 before it
      // redraws.
      return convert_and_redraw();
    case PlotKey::kAnchorFirst:
      // Redraws without converting, since convert_and_redraw() would set the anchor back to 0 at
      // once.
      s.x_anchor = s.xp[0];
      return after_redraw();
    case PlotKey::kViewYReal:
    case PlotKey::kViewYImaginary:
    case PlotKey::kViewYModulus:
    case PlotKey::kViewYAngle:
      // The views are numbered from 1 in the order of their keys: the third key, modulus, gives 2
      // + 1 = 3. The order of PlotKey and that of AxisView must therefore be changed together.
      s.view_y = static_cast<AxisView>(static_cast<int>(key) - static_cast<int>(PlotKey::kViewYReal) + 1);
      return convert_and_redraw();
    case PlotKey::kViewXReal:
    case PlotKey::kViewXImaginary:
    case PlotKey::kViewXModulus:
    case PlotKey::kViewXAngle:
      // The same arithmetic as for y, counted from the first x key.
      s.view_x = static_cast<AxisView>(static_cast<int>(key) - static_cast<int>(PlotKey::kViewXReal) + 1);
      return convert_and_redraw();
    case PlotKey::kLinear:
      // With smoothing already off the picture would come out the same, so no redraw is made.
      if (!s.smooth) return Next::kContinue;
      s.smooth = false;
      return after_redraw();
    case PlotKey::kSmooth:
      // Smoothing cannot be turned on while y shows an angle; the key is then ignored.
      if (s.smooth || s.view_y == AxisView::kAngle) return Next::kContinue;
      s.smooth = true;
      return after_redraw();
    case PlotKey::kMeanRms:
      return show_mean_rms();
    case PlotKey::kEsc:
      return Next::kClose;
    default:
      return Next::kContinue;  // kNone and the keys handled before
  }
}

// The groups are tried in turn, and the first that knows the key answers. view_key() has to come
// last, because it gives an answer for any key, kNone included.
PlotScreen::Next PlotScreen::handle(PlotKey key) {
  if (const int n = curve_of(key, PlotKey::kStoreCurve1)) return store_curve(n);
  if (const int n = curve_of(key, PlotKey::kShowCurves1)) return show_curves(n);
  if (const int n = curve_of(key, PlotKey::kShowCurve1)) return show_curve(n);
  if (const CursorKey* move = cursor_key_of(key)) {
    PlotState& s = m_context.state;
    // Both coordinates are updated before cursor_moved() is called, so a key that acts on both
    // axes moves the kit's cursor once.
    s.cursor_x = moved(s.cursor_x, move->x, s.ux, s.x_scale);
    s.cursor_y = moved(s.cursor_y, move->y, s.uy, s.y_scale);
    cursor_moved(move->x.move != AxisMove::kStay, move->y.move != AxisMove::kStay);
    return Next::kContinue;
  }
  if (const std::optional<Next> next = store_key(key)) return *next;
  return view_key(key);
}

PlotResult draw_plot(PlotScreenContext& context, const expr::ExpressionWorkspace& ws,
                     const DrawPlotRequest& request) {
  PlotScreen screen(context, ws, request);
  // Has to exist before start(), which draws. Being declared after the screen, it is destroyed
  // first, and its destructor closes the graphics on every return.
  const GraphicsScreen graphics(context);
  PlotResult result = PlotResult::kClosed;
  switch (screen.start()) {
    case DrawStatus::kDrawn:
      for (;;) {
        const screen::KeyEvent event = context.display.read_key(context.keyboard, context.kit);
        const PlotScreen::Next next = screen.handle(plot_key_of(event.key));
        if (next == PlotScreen::Next::kContinue) continue;
        // kClose keeps the kClosed set above, also when a later redraw found nothing to draw.
        // kNothingToDraw is reported for the first drawing only.
        if (next == PlotScreen::Next::kFailed) result = PlotResult::kFailed;
        break;
      }
      break;
    case DrawStatus::kNothingToDraw:
      result = PlotResult::kNothingToDraw;
      break;
    case DrawStatus::kFailed:
      result = PlotResult::kFailed;
      break;
  }
  return result;
}

// Fills in what the place leaves out and runs the plot. A missing display is replaced by the
// headless one, and the kit is the place's own if given, else the one the display keeps, else one
// made for this call.
PlotResult draw_plot_at(const PlotScreenPlace& place, screen::Keyboard& keyboard, PlotState& state,
                        const expr::ExpressionWorkspace& ws, const DrawPlotRequest& request) {
  HeadlessPlotDisplay headless;
  PlotDisplay& display = place.display != nullptr ? *place.display : headless;
  GraphicsKit* given = place.kit != nullptr ? place.kit : display.kept_kit();
  // Declared before the context, which refers to it, so that it outlives the plot. The optional
  // avoids making a kit when one was given.
  std::optional<GraphicsKit> own_kit;
  if (given == nullptr) own_kit.emplace(request.graphics_code);
  PlotScreenContext screen{given != nullptr ? *given : *own_kit, display, keyboard, state};
  screen.curves = place.curves;
  screen.segments = place.segments;
  screen.printer = place.printer;
  screen.print = place.print;
  return draw_plot(screen, ws, request);
}

}  // namespace jcalc::plot
