#pragma once
// PlotState: what the plot screen keeps for the whole run - the views of the
// current plot, the view values of the points being drawn (XP, YP), the cursor
// and its readouts, the anchors that decide where the ranges start, the smooth
// flag, the display mode, and the scale results of the last drawing (the ends,
// steps and units every key works in). The cursor and the y anchors carry over
// from one plot to the next, also of another expression.
//
// AxisView is what an axis shows of a ComplexValue; its names are the texts the
// plot and the plot form show.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"

namespace jcalc::plot {

enum class AxisView : std::int16_t {
  kReal = 1,
  kImaginary = 2,
  kModulus = 3,
  kAngle = 4,        // degrees, by rectangular-to-polar
  kRealUnnamed = 5,  // real part without a name (the package's plots)
};

// The name drawn on the plot: "real ", "imag ", " mod ", " arg ", five blanks.
std::string_view plot_name(AxisView view);
// The label in the plot form: "real(", "imag(", " mod(", " arg("; five blanks
// for the package's view, which the form never shows.
std::string_view form_label(AxisView view);
// The view with code 1..5, nullopt for any other code.
std::optional<AxisView> axis_view(int code);

// What an axis view takes from a value; nullopt when it overflows a float (the
// modulus of a value near the float limit).
std::optional<float> view_value(AxisView view, expr::ComplexValue z);

enum class DisplayMode : std::int16_t {
  kCurrentCurve = 0,
  kStoredCurves = 1,  // stored curves 1..n together
  kStoredCurve = 3,   // stored curve n alone
};

// The scale of one axis as the last drawing computed it.
struct AxisScale {
  float lower = 0.0f;          // XMIN' / YMIN'
  float upper = 0.0f;          // XMAX' / YMAX'
  float step = 0.0f;           // D
  int first_tick = 0;          // NLO
  float step_mantissa = 0.0f;  // s
  int exponent = 0;            // e
};

inline constexpr int kReadoutLength = 12;
using ReadoutText = std::array<char, kReadoutLength>;

struct PlotState {
  AxisView view_x = AxisView::kReal;
  AxisView view_y = AxisView::kReal;
  std::array<float, expr::kSampleCount> xp{};
  std::array<float, expr::kSampleCount> yp{};
  int point_count = 0;  // N of the points being drawn

  float cursor_x = 0.0f;  // world units
  float cursor_y = 0.0f;
  ReadoutText readout_x{};  // the cursor's coordinates in G12.4
  ReadoutText readout_y{};

  float x_anchor = 0.0f;
  float y_upper_anchor = 0.0f;
  float y_lower_anchor = 0.0f;
  bool smooth = true;
  DisplayMode display_mode = DisplayMode::kCurrentCurve;

  // The arguments of the draw-plot being run.
  bool complex_plane = false;
  float x_marker = 0.0f;

  // The plot form's choices: the views F9 plots with (the plot-screen keys
  // change them for the next F9 as well) and the form line it starts on.
  AxisView chosen_view_x = AxisView::kReal;
  AxisView chosen_view_y = AxisView::kReal;
  int form_line = 1;

  AxisScale x_scale;
  AxisScale y_scale;
  float ux = 0.0f;  // world length of 4 pixels
  float uy = 0.0f;
  float aspect = 1.0f;  // the aspect factor the complex-plane curve is drawn with
};

}  // namespace jcalc::plot
