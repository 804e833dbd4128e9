#include "plot/plot_screen.h"

#include <algorithm>
#include <span>

namespace jcalc::plot {
namespace {

namespace key = screen::key;

struct ExtendedKey {
  key::Word word;
  PlotKey key;
};
constexpr std::array<ExtendedKey, 12> kExtendedKeys = {{
    {key::kLeft, PlotKey::kLeft},       {key::kRight, PlotKey::kRight},
    {key::kUp, PlotKey::kUp},           {key::kDown, PlotKey::kDown},
    {key::kPgUp, PlotKey::kPageUp},     {key::kPgDn, PlotKey::kPageDown},
    {key::kIns, PlotKey::kIns},         {key::kDel, PlotKey::kDel},
    {key::kCtrlHome, PlotKey::kCtrlHome}, {key::kCtrlEnd, PlotKey::kCtrlEnd},
    {key::kEnd, PlotKey::kEnd},         {key::kHome, PlotKey::kHome},
}};

struct CharacterKey {
  unsigned char ch;
  PlotKey key;
};
constexpr std::array<CharacterKey, 19> kCharacterKeys = {{
    {0x01, PlotKey::kCtrlA},        {0x0C, PlotKey::kCtrlL},        {0x1B, PlotKey::kEsc},
    {'x', PlotKey::kOntoXAxis},     {'y', PlotKey::kOntoYAxis},     {'0', PlotKey::kZero},
    {'7', PlotKey::kAnchorZero},    {'8', PlotKey::kAnchorFirst},
    {'r', PlotKey::kViewYReal},     {'i', PlotKey::kViewYImaginary},
    {'o', PlotKey::kViewYModulus},  {'a', PlotKey::kViewYAngle},
    {'e', PlotKey::kViewXReal},     {'m', PlotKey::kViewXImaginary},
    {'d', PlotKey::kViewXModulus},  {'g', PlotKey::kViewXAngle},
    {'l', PlotKey::kLinear},        {'s', PlotKey::kSmooth},        {'I', PlotKey::kMeanRms},
}};

std::string_view expression_of(const expr::ExpressionWorkspace& ws) { return expr::expression_text(ws); }

char argument_letter_of(const expr::ExpressionWorkspace& ws) {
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
    m_context.kit.close_graphics();
    m_context.display.leave();
  }
  GraphicsScreen(const GraphicsScreen&) = delete;
  GraphicsScreen& operator=(const GraphicsScreen&) = delete;

 private:
  PlotScreenContext& m_context;
};

}  // namespace

PlotKey plot_key_of(key::Word word) {
  if (key::char_code(word) == 0) {
    for (const ExtendedKey& e : kExtendedKeys) {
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
    : m_context(context), m_ws(ws), m_request(request),
      m_colours(plot_colours(request.settings.background)) {
  m_draw.graphics_code = request.graphics_code;
  m_draw.settings = request.settings;
  m_draw.expression_text = expression_of(ws);
  m_draw.argument_letter = argument_letter_of(ws);
}

DrawStatus PlotScreen::start() {
  PlotState& s = m_context.state;
  s.smooth = true;
  s.display_mode = DisplayMode::kCurrentCurve;
  s.x_anchor = 0.0f;
  s.view_x = m_request.view_x;
  s.view_y = m_request.view_y;
  s.x_marker = m_request.x_marker;
  s.complex_plane = m_request.complex_plane;
  if (!convert_views(s, m_ws)) return DrawStatus::kFailed;
  return redraw();
}

DrawStatus PlotScreen::redraw() {
  PlotState& s = m_context.state;
  s.point_count = std::clamp<int>(m_ws.point_count, 0, expr::kSampleCount);
  return draw_sequence(m_context.kit, s, m_draw);
}

PlotScreen::Next PlotScreen::after_redraw() {
  // A redraw that finds nothing to draw ends the plot as the first one would.
  switch (redraw()) {
    case DrawStatus::kDrawn:
      return Next::kContinue;
    case DrawStatus::kNothingToDraw:
      return Next::kClose;
    case DrawStatus::kFailed:
      break;
  }
  return Next::kFailed;
}

PlotScreen::Next PlotScreen::convert_and_redraw() {
  m_context.state.x_anchor = 0.0f;
  if (!convert_views(m_context.state, m_ws)) return Next::kFailed;
  return after_redraw();
}

void PlotScreen::cursor_moved(bool x_changed, bool y_changed) {
  PlotState& s = m_context.state;
  GraphicsKit& kit = m_context.kit;
  kit.move_cursor(s.cursor_x, s.cursor_y);
  // The x readout's field reaches into the y readout's place: whenever x is
  // written, y is written again over it.
  if (x_changed) draw_readout_x(kit, s, m_colours);
  if (x_changed || y_changed) draw_readout_y(kit, s, m_colours);
}

PlotScreen::Next PlotScreen::handle(PlotKey key) {
  PlotState& s = m_context.state;
  const float ux = s.ux;
  const float uy = s.uy;
  switch (key) {
    case PlotKey::kNone:
      return Next::kContinue;
    case PlotKey::kLeft:
      s.cursor_x -= ux / 4.0f;
      cursor_moved(true, false);
      return Next::kContinue;
    case PlotKey::kRight:
      s.cursor_x += ux / 4.0f;
      cursor_moved(true, false);
      return Next::kContinue;
    case PlotKey::kUp:
      s.cursor_y += uy / 4.0f;
      cursor_moved(false, true);
      return Next::kContinue;
    case PlotKey::kDown:
      s.cursor_y -= uy / 4.0f;
      cursor_moved(false, true);
      return Next::kContinue;
    case PlotKey::kPageUp:
      s.cursor_y += 5.0f * uy;
      cursor_moved(false, true);
      return Next::kContinue;
    case PlotKey::kPageDown:
      s.cursor_y -= 5.0f * uy;
      cursor_moved(false, true);
      return Next::kContinue;
    case PlotKey::kIns:
      s.cursor_x -= 10.0f * ux;
      cursor_moved(true, false);
      return Next::kContinue;
    case PlotKey::kDel:
      s.cursor_x += 10.0f * ux;
      cursor_moved(true, false);
      return Next::kContinue;
    case PlotKey::kCtrlHome:
      s.cursor_x = s.x_scale.lower;
      cursor_moved(true, false);
      return Next::kContinue;
    case PlotKey::kCtrlEnd:
      s.cursor_x = s.x_scale.upper;
      cursor_moved(true, false);
      return Next::kContinue;
    case PlotKey::kCtrlA:
      s.cursor_y = s.y_scale.upper;
      cursor_moved(false, true);
      return Next::kContinue;
    case PlotKey::kCtrlL:
      s.cursor_y = s.y_scale.lower;
      cursor_moved(false, true);
      return Next::kContinue;
    case PlotKey::kOntoXAxis:
      s.cursor_y = 0.0f;
      cursor_moved(false, true);
      return Next::kContinue;
    case PlotKey::kOntoYAxis:
      s.cursor_x = 0.0f;
      cursor_moved(true, false);
      return Next::kContinue;
    case PlotKey::kZero:
      s.cursor_x = s.x_scale.lower;
      s.cursor_y = 0.0f;
      cursor_moved(true, true);
      return Next::kContinue;
    case PlotKey::kEnd:
      // Takes effect at the next redraw.
      if (s.cursor_x == 0.0f && s.cursor_y == 0.0f) {
        s.y_upper_anchor = 0.0f;
        s.y_lower_anchor = 0.0f;
      } else if (s.cursor_y > 0.0f) {
        s.y_upper_anchor = s.cursor_y;
      } else {
        s.y_lower_anchor = s.cursor_y;
      }
      return Next::kContinue;
    case PlotKey::kHome:
      return after_redraw();
    case PlotKey::kAnchorZero:
      return convert_and_redraw();
    case PlotKey::kAnchorFirst:
      s.x_anchor = s.xp[0];
      return after_redraw();
    case PlotKey::kViewYReal:
    case PlotKey::kViewYImaginary:
    case PlotKey::kViewYModulus:
    case PlotKey::kViewYAngle:
      s.view_y = static_cast<AxisView>(static_cast<int>(key) - static_cast<int>(PlotKey::kViewYReal) + 1);
      return convert_and_redraw();
    case PlotKey::kViewXReal:
    case PlotKey::kViewXImaginary:
    case PlotKey::kViewXModulus:
    case PlotKey::kViewXAngle:
      s.view_x = static_cast<AxisView>(static_cast<int>(key) - static_cast<int>(PlotKey::kViewXReal) + 1);
      return convert_and_redraw();
    case PlotKey::kLinear:
      if (!s.smooth) return Next::kContinue;
      s.smooth = false;
      return after_redraw();
    case PlotKey::kSmooth:
      if (s.smooth || s.view_y == AxisView::kAngle) return Next::kContinue;
      s.smooth = true;
      return after_redraw();
    case PlotKey::kMeanRms: {
      const auto n = static_cast<std::size_t>(std::clamp(s.point_count, 0, expr::kSampleCount));
      const std::optional<MeanRms> values = mean_and_rms(std::span<const float>(s.yp.data(), n));
      // One point has no interval to average over: nothing to show.
      if (values) draw_mean_rms(m_context.kit, s, m_colours, *values);
      return Next::kContinue;
    }
    case PlotKey::kEsc:
      return Next::kClose;
  }
  return Next::kContinue;
}

PlotResult draw_plot(PlotScreenContext& context, const expr::ExpressionWorkspace& ws,
                     const DrawPlotRequest& request) {
  PlotScreen screen(context, ws, request);
  const GraphicsScreen graphics(context);
  PlotResult result = PlotResult::kClosed;
  switch (screen.start()) {
    case DrawStatus::kDrawn:
      for (;;) {
        const screen::KeyEvent event = context.display.read_key(context.keyboard, context.kit);
        const PlotScreen::Next next = screen.handle(plot_key_of(event.key));
        if (next == PlotScreen::Next::kContinue) continue;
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

}  // namespace jcalc::plot
