#include "plot/draw_plot.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "plot/nice_scale.h"
#include "plot/plot_number_text.h"

namespace jcalc::plot {
namespace {

constexpr std::size_t kTitleExpressionLength = 80;
constexpr float kSquarePixelAspect = 1.0f;
// The readout row, in world units from XMIN': the x readout ("x=" and a
// 12-character number, 28 units) starts at -2, the y readout one blank after
// its end, and the mean/RMS text (32 characters) one blank after the y
// readout's end, so every number shows whole and no text covers another.
constexpr float kReadoutXColumn = -2.0f;
constexpr float kReadoutYColumn = kReadoutXColumn + 2.0f * (2 + kReadoutLength) + 2.0f;
constexpr float kMeanRmsColumn = kReadoutYColumn + 2.0f * (2 + kReadoutLength) + 2.0f;
static_assert(kReadoutYColumn == 28.0f && kMeanRmsColumn == 58.0f);
// No scale gives more grid lines than this; more means the values broke down.
constexpr int kMaxGridLines = 1000;

bool finite(float v) { return std::isfinite(v); }

// The data range of the points shown, started as the graph type says.
struct Range {
  float x_min, x_max, y_min, y_max;
};

void extend(Range& r, std::span<const float> xs, std::span<const float> ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  for (std::size_t k = 0; k < n; ++k) {
    r.x_min = std::min(r.x_min, xs[k]);
    r.x_max = std::max(r.x_max, xs[k]);
    r.y_min = std::min(r.y_min, ys[k]);
    r.y_max = std::max(r.y_max, ys[k]);
  }
}

std::vector<PlotCurve> curves_shown(const PlotState& state, const DrawRequest& request) {
  if (!request.curves.empty()) return {request.curves.begin(), request.curves.end()};
  const auto n = static_cast<std::size_t>(std::clamp(state.point_count, 0, expr::kSampleCount));
  return {PlotCurve{std::span<const float>(state.xp.data(), n), std::span<const float>(state.yp.data(), n),
                    kCurveColour}};
}

std::optional<Range> data_range(const PlotState& state, const DrawRequest& request,
                                const std::vector<PlotCurve>& curves) {
  Range r{};
  if (request.settings.graph_type == 1) {
    r = Range{state.x_anchor, state.x_anchor, state.y_lower_anchor, state.y_upper_anchor};
  } else {
    // The first point shown; a plot without points starts at XP(1), YP(1).
    float x0 = state.xp[0];
    float y0 = state.yp[0];
    for (const PlotCurve& c : curves) {
      if (!c.x.empty() && !c.y.empty()) {
        x0 = c.x[0];
        y0 = c.y[0];
        break;
      }
    }
    r = Range{x0, x0, y0, y0};
  }
  for (const PlotCurve& c : curves) extend(r, c.x, c.y);
  if (!finite(r.x_min) || !finite(r.x_max) || !finite(r.y_min) || !finite(r.y_max)) {
    return std::nullopt;
  }
  return r;
}

// A range of zero width has no scale: it is widened to run from 0 to twice
// the value (from -1 to 1 around 0), so a constant draws as a flat line in the
// middle of the picture whatever the graph type.
void widen_if_flat(float& lower, float& upper) {
  if (lower != upper) return;
  const float v = lower;
  if (v == 0.0f) {
    lower = -1.0f;
    upper = 1.0f;
  } else {
    lower = v - std::fabs(v);
    upper = v + std::fabs(v);
  }
}

AxisScale axis_scale(const NiceScale& s) {
  return AxisScale{s.lower, s.upper, s.step, s.first_tick, s.step_mantissa, s.exponent};
}

void text_at(GraphicsKit& kit, float x, float y, std::string_view text) {
  kit.move_text_position(x, y);
  kit.draw_text(text);
}

// The number of grid lines from the lower end to the upper one. A tenth of a
// thousandth of the upper end's size is added so that rounding never loses the
// last line, whatever the sign of that end.
std::optional<int> grid_count(const AxisScale& s) {
  const double upper = static_cast<double>(s.upper) + 0.0001 * std::fabs(static_cast<double>(s.upper));
  const double count = std::trunc((upper + s.step - s.lower) / s.step);
  if (!std::isfinite(count) || count < 0 || count > kMaxGridLines) return std::nullopt;
  return static_cast<int>(count);
}

void draw_menu(GraphicsKit& kit, const PlotState& state, const DrawRequest& request,
               const PlotColours& colours) {
  const MenuTexts& menu = menu_texts(state);
  const float x0 = state.x_scale.lower - 2.0f * state.ux;
  const float y0 = state.y_scale.lower - 6.0f * state.uy;
  std::string base(text::tr(menu.base));
  base.resize(kMenuLength, ' ');
  kit.text_colours(colours.text_background, colours.labels);
  text_at(kit, x0, y0, base);
  // The key letters over it: each run of non-blank characters at its column.
  // The key text lies one character to the right of the base text: so laid,
  // the pair reads "y ass real imag mod arg  x ass real ...  ESC".
  const bool swapped = request.graphics_code == 1;
  if (swapped) {
    kit.text_colours(colours.title, colours.text_background);
    kit.drawing_mode(1);
  } else {
    kit.text_colours(colours.text_background, kMenuKeyColour);
  }
  const std::string_view keys = text::tr(menu.keys);
  std::size_t i = 0;
  while (i < keys.size()) {
    if (keys[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(keys.find(' ', i), keys.size());
    text_at(kit, x0 + static_cast<float>(i + 1) * 2.0f * state.ux, y0, keys.substr(i, end - i));
    i = end;
  }
  if (swapped) kit.drawing_mode(0);
  kit.end_text_group();
}

// Grid lines and tick labels of one axis. Vertical lines for the x axis run
// from YMIN' to YMAX', horizontal ones for the y axis from XMIN' to XMAX'.
enum class Axis { kX, kY };

bool draw_grid(GraphicsKit& kit, const PlotState& state, Axis axis, const PlotColours& colours) {
  const AxisScale& s = axis == Axis::kX ? state.x_scale : state.y_scale;
  const std::optional<int> count = grid_count(s);
  if (!count) return false;
  float v = s.lower;
  int k = s.first_tick;
  for (int i = 0; i < *count; ++i) {
    kit.set_colour(colours.axes);
    if (axis == Axis::kX) {
      kit.move_to(v, state.y_scale.lower);
      kit.line_to(v, state.y_scale.upper);
    } else {
      kit.move_to(state.x_scale.lower, v);
      kit.line_to(state.x_scale.upper, v);
    }
    if (k != 0) {
      const std::string label = tick_label(v, k, s.step_mantissa, s.exponent);
      kit.text_colours(colours.text_background, colours.labels);
      if (axis == Axis::kX) {
        text_at(kit, v - 2.0f * state.ux, state.y_scale.lower - 4.0f * state.uy, label);
      } else {
        text_at(kit, state.x_scale.lower - 10.0f * state.ux, v - state.uy, label);
      }
    }
    v += s.step;
    ++k;
  }
  kit.end_text_group();
  return true;
}

void draw_axis_names(GraphicsKit& kit, const PlotState& state, const DrawRequest& request,
                     const PlotColours& colours) {
  const AxisScale& x = state.x_scale;
  const AxisScale& y = state.y_scale;
  kit.text_colours(colours.text_background, colours.title);
  std::string name(plot_name(state.view_x));
  name += request.argument_letter;
  text_at(kit, x.upper - 18.0f * state.ux, y.lower + 2.0f * state.uy, name);
  if (has_scale_note(x.exponent)) {
    text_at(kit, x.upper - 6.0f * state.ux, y.lower + 2.0f * state.uy, ",10");
    text_at(kit, x.upper, y.lower + 3.0f * state.uy, scale_note_exponent(x.exponent));
  }
  kit.end_text_group();
}

void draw_y_note(GraphicsKit& kit, const PlotState& state, const PlotColours& colours) {
  const AxisScale& x = state.x_scale;
  const AxisScale& y = state.y_scale;
  if (!has_scale_note(y.exponent)) return;
  kit.text_colours(colours.text_background, colours.title);
  text_at(kit, x.lower + 2.0f * state.ux, y.upper - 3.0f * state.uy, "*10");
  text_at(kit, x.lower + 8.0f * state.ux, y.upper - 2.0f * state.uy, scale_note_exponent(y.exponent));
  kit.end_text_group();
}

void draw_curve(GraphicsKit& kit, const PlotState& state, const DrawRequest& request,
                const PlotCurve& curve) {
  const std::size_t n = std::min(curve.x.size(), curve.y.size());
  if (n == 0) return;
  // The complex-plane plot divides the x values by the drawing's aspect
  // factor (1 on the kit's square pixels); a copy is divided, so a redraw
  // starts from the same values.
  std::vector<float> xs(curve.x.begin(), curve.x.begin() + static_cast<std::ptrdiff_t>(n));
  if (state.complex_plane) {
    for (float& x : xs) x = x / state.aspect;
  }
  kit.set_colour(curve.colour);
  kit.set_line_width(std::max(1, request.settings.line_thickness));
  kit.move_to(xs[0], curve.y[0]);
  if (n > 1) {
    const std::span<const float> rest_x(xs.data() + 1, n - 1);
    const std::span<const float> rest_y(curve.y.data() + 1, n - 1);
    if (state.smooth && state.view_y != AxisView::kAngle) {
      kit.smooth_curve(rest_x, rest_y);
    } else {
      kit.polyline(rest_x, rest_y);
    }
  }
  kit.set_line_width(1);
}

void store_readout(ReadoutText& out, const std::string& text) {
  // text is "x=" and the 12 characters of the value.
  std::copy_n(text.begin() + 2, kReadoutLength, out.begin());
}

}  // namespace

PlotColours plot_colours(Background background) {
  if (background == Background::kWhite) return PlotColours{15, 0, 0, 0, 15};
  return PlotColours{0, 7, 15, 7, 0};
}

bool convert_views(PlotState& state, const expr::ExpressionWorkspace& ws) {
  for (std::size_t k = 0; k < expr::kSampleCount; ++k) {
    const std::optional<float> x = view_value(state.view_x, ws.sample_arguments[k]);
    const std::optional<float> y = view_value(state.view_y, ws.sample_values[k]);
    if (!x || !y) return false;
    state.xp[k] = *x;
    state.yp[k] = *y;
  }
  return true;
}

std::string plot_title(AxisView view_y, std::string_view expression_text) {
  std::string_view head = expression_text.substr(0, expression_text.find('='));
  head = head.substr(0, kTitleExpressionLength);
  std::string title(plot_name(view_y));
  title += head;
  return title;
}

const MenuTexts& menu_texts(const PlotState& state) {
  return state.smooth && state.view_y != AxisView::kAngle ? kMenuSmooth : kMenuLinear;
}

DrawStatus draw_sequence(GraphicsKit& kit, PlotState& state, const DrawRequest& request) {
  const std::vector<PlotCurve> curves = curves_shown(state, request);
  const std::optional<Range> range = data_range(state, request, curves);
  if (!range) return DrawStatus::kFailed;
  if (std::fabs(range->x_min) + std::fabs(range->x_max) == 0.0f) return DrawStatus::kNothingToDraw;
  Range r = *range;
  widen_if_flat(r.x_min, r.x_max);
  widen_if_flat(r.y_min, r.y_max);

  const std::optional<NiceScale> y = nice_scale(r.y_max, r.y_min);
  const std::optional<NiceScale> x = nice_scale(r.x_max, r.x_min);
  if (!x || !y) return DrawStatus::kFailed;
  state.x_scale = axis_scale(*x);
  state.y_scale = axis_scale(*y);

  const ModeGeometry geometry = mode_geometry(request.graphics_code);
  state.uy = (state.y_scale.upper - state.y_scale.lower) / static_cast<float>(geometry.height) * 4.0f;
  state.ux = (state.x_scale.upper - state.x_scale.lower) / static_cast<float>(geometry.width) * 4.0f;
  // The mode's factor corrected the non-square pixels of the old adapters;
  // the kit's rasters and files have square pixels, so the curve of the
  // complex plane is drawn unscaled and agrees with its grid.
  state.aspect = kSquarePixelAspect;
  if (!(state.ux > 0.0f) || !(state.uy > 0.0f) || !finite(state.ux) || !finite(state.uy)) {
    return DrawStatus::kFailed;
  }

  const float ux = state.ux;
  const float uy = state.uy;
  const AxisScale& xs = state.x_scale;
  const AxisScale& ys = state.y_scale;
  kit.initialise_graphics(request.graphics_code);
  kit.kit_setting(1);
  if (!kit.set_world_window(xs.lower - 12.0f * ux, ys.lower - 6.0f * uy, xs.upper + 4.0f * ux,
                            ys.upper + 4.0f * uy)) {
    return DrawStatus::kFailed;
  }

  const PlotColours colours = plot_colours(request.settings.background);
  kit.set_colour(colours.screen);
  kit.clear_screen();
  kit.set_colour(colours.axes);
  kit.line_setting(1);
  kit.set_line_width(1);
  kit.text_attributes(1, 0, 1, 1);
  kit.text_colours(colours.text_background, colours.title);

  text_at(kit, xs.lower + 4.0f * ux, ys.upper + 2.0f * uy, plot_title(state.view_y, request.expression_text));
  kit.end_text_group();

  if (!draw_grid(kit, state, Axis::kX, colours)) return DrawStatus::kFailed;
  draw_axis_names(kit, state, request, colours);
  if (!draw_grid(kit, state, Axis::kY, colours)) return DrawStatus::kFailed;
  draw_y_note(kit, state, colours);
  if (request.layout == Layout::kScreen) draw_menu(kit, state, request, colours);

  kit.set_colour(colours.axes);
  kit.move_to(state.x_anchor, ys.lower);
  kit.line_to(state.x_anchor, ys.upper);
  kit.move_to(xs.lower, 0.0);
  kit.line_to(xs.upper, 0.0);

  kit.set_colour(kCurveColour);
  if (state.x_marker != 0.0f) {
    kit.move_to(state.x_anchor, 0.0);
    kit.line_to(state.x_marker, 0.0);
  }
  for (const PlotCurve& curve : curves) draw_curve(kit, state, request, curve);

  if (request.layout == Layout::kFigure) return DrawStatus::kDrawn;
  // A cursor carried over from another plot, or left outside by a rescale,
  // starts at the nearest point of the grid box.
  keep_cursor_in_grid(state);
  draw_readout_x(kit, state, colours);
  draw_readout_y(kit, state, colours);
  kit.define_cursor(kCrosshairStyle, 4.0 * ux, 4.0 * uy);
  kit.move_cursor(state.cursor_x, state.cursor_y);
  return DrawStatus::kDrawn;
}

void keep_cursor_in_grid(PlotState& state) {
  const auto inside = [](float v, const AxisScale& s) {
    if (!finite(v)) return s.lower;
    return std::clamp(v, std::min(s.lower, s.upper), std::max(s.lower, s.upper));
  };
  state.cursor_x = inside(state.cursor_x, state.x_scale);
  state.cursor_y = inside(state.cursor_y, state.y_scale);
}

void draw_readout_x(GraphicsKit& kit, PlotState& state, const PlotColours& colours) {
  const std::string text = readout_text('x', state.cursor_x);
  store_readout(state.readout_x, text);
  kit.text_colours(colours.text_background, colours.labels);
  text_at(kit, state.x_scale.lower + kReadoutXColumn * state.ux, state.y_scale.lower - 2.0f * state.uy, text);
  kit.end_text_group();
}

void draw_readout_y(GraphicsKit& kit, PlotState& state, const PlotColours& colours) {
  const std::string text = readout_text('y', state.cursor_y);
  store_readout(state.readout_y, text);
  kit.text_colours(colours.text_background, colours.labels);
  text_at(kit, state.x_scale.lower + kReadoutYColumn * state.ux, state.y_scale.lower - 2.0f * state.uy, text);
  kit.end_text_group();
}

std::optional<MeanRms> mean_and_rms(std::span<const float> yp) {
  const std::size_t n = yp.size();
  if (n < 2) return std::nullopt;
  double s1 = (static_cast<double>(yp[0]) + yp[n - 1]) / 2.0;
  double s2 = (static_cast<double>(yp[0]) * yp[0] + static_cast<double>(yp[n - 1]) * yp[n - 1]) / 2.0;
  for (std::size_t k = 1; k + 1 < n; ++k) {
    s1 += yp[k];
    s2 += static_cast<double>(yp[k]) * yp[k];
  }
  const double intervals = static_cast<double>(n - 1);
  const double rms = std::sqrt(s2 / intervals);
  const double mean = s1 / intervals;
  constexpr double kFloatMax = 3.4028234663852886e38;
  if (!(std::fabs(rms) <= kFloatMax) || !(std::fabs(mean) <= kFloatMax)) return std::nullopt;
  return MeanRms{static_cast<float>(rms), static_cast<float>(mean)};
}

void draw_mean_rms(GraphicsKit& kit, const PlotState& state, const PlotColours& colours,
                   const MeanRms& values) {
  kit.text_colours(colours.text_background, colours.labels);
  text_at(kit, state.x_scale.lower + kMeanRmsColumn * state.ux, state.y_scale.lower - 2.0f * state.uy,
          mean_rms_text(values.rms, values.mean));
  kit.end_text_group();
}

}  // namespace jcalc::plot
