#pragma once
// draw-plot and the plot-screen keys: the one operation that shows a plot. It
// sets up the plot state for a new plot (colours, smooth flag, display mode, x
// anchor, views and marker from the call), converts the workspace's samples to
// view values, runs the common drawing sequence and then the keys of the plot
// screen until ESC: the cursor keys with their readouts, the views, the anchors
// and redraws, smooth or linear curves, and the mean and RMS line. F9, ALT-F9
// and the package programs all call it; a package fills the workspace's X, Y
// and N (and its text and argument) and calls it with both views 5.
//
// The keys of the curve stores, the segment stores, the value table and
// printing join the key table below (PlotKey) with their handlers; until then
// those keys are ignored like every key the table does not list.

#include <array>
#include <cstdint>

#include "expr/expression_workspace.h"
#include "plot/display/plot_display.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "screen/keyboard.h"
#include "screen/keys.h"

namespace jcalc::plot {

// The arguments of draw-plot (the views, graphicsCode, the complex-plane flag
// and the x marker) and the settings it reads.
struct DrawPlotRequest {
  AxisView view_x = AxisView::kReal;
  AxisView view_y = AxisView::kReal;
  int graphics_code = 7;
  bool complex_plane = false;
  float x_marker = 0.0f;  // not 0: a segment on the x axis from the x anchor to it
  PlotSettings settings;
};

enum class PlotResult {
  kClosed,         // ESC ended the plot screen
  kNothingToDraw,  // all x values 0: graphics closed at once
  kFailed,         // an arithmetic failure while converting, scaling or drawing
};

// What the plot screen works with; the context owns nothing.
struct PlotScreenContext {
  GraphicsKit& kit;
  PlotDisplay& display;
  screen::Keyboard& keyboard;
  PlotState& state;
};

// draw-plot over the workspace's N points (X as abscissa source, Y as ordinate
// source). Graphics are closed and the display has left before it returns.
PlotResult draw_plot(PlotScreenContext& context, const expr::ExpressionWorkspace& ws,
                     const DrawPlotRequest& request);

// The plot-screen keys this unit handles.
enum class PlotKey : std::uint8_t {
  kNone,
  kLeft, kRight, kUp, kDown, kPageUp, kPageDown, kIns, kDel,
  kCtrlHome, kCtrlEnd, kCtrlA, kCtrlL,
  kOntoXAxis,   // "x"
  kOntoYAxis,   // "y"
  kZero,        // "0"
  kEnd, kHome,
  kAnchorZero,  // "7"
  kAnchorFirst, // "8"
  kViewYReal, kViewYImaginary, kViewYModulus, kViewYAngle,  // "r" "i" "o" "a"
  kViewXReal, kViewXImaginary, kViewXModulus, kViewXAngle,  // "e" "m" "d" "g"
  kLinear,      // "l"
  kSmooth,      // "s"
  kMeanRms,     // "I"
  kEsc,
};

// The key a keystroke is: extended keys by their whole word, the others by
// their character.
PlotKey plot_key_of(screen::key::Word word);

// One plot screen between its first drawing and ESC: the keys act on the
// state and redraw through the kit. Exposed for the tests; draw_plot runs it.
class PlotScreen {
 public:
  PlotScreen(PlotScreenContext& context, const expr::ExpressionWorkspace& ws,
             const DrawPlotRequest& request);

  // Steps 1 to 3 and the first drawing.
  DrawStatus start();
  // The effect of one key: go on, close (ESC, or a redraw found nothing to
  // draw) or fail (an arithmetic failure while redrawing).
  enum class Next { kContinue, kClose, kFailed };
  Next handle(PlotKey key);

 private:
  DrawStatus redraw();
  Next after_redraw();
  Next convert_and_redraw();
  void cursor_moved(bool x_changed, bool y_changed);

  PlotScreenContext& m_context;
  const expr::ExpressionWorkspace& m_ws;
  DrawPlotRequest m_request;
  DrawRequest m_draw;
  PlotColours m_colours;
};

}  // namespace jcalc::plot
