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
// Beside them: the curve store keys (ALT-F1..F10 store, Shift-F1..F10 show
// curves 1..n, Ctrl-F1..F10 show curve n alone, keypad "+" adds curves 1..g up
// into g + 1), the segment store keys ("1".."3" store, "4".."6" show), the
// value table ("w") and graph printing ("p"). They work with the stores and
// the printer the context names; a context without them ignores those keys.
// ALT-F keeps the points being drawn (XP, YP of the plot's N, which after
// "4".."6" are the segment's); "1".."3" keep the workspace's samples.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "expr/expression_workspace.h"
#include "platform/printer_channel.h"
#include "plot/curve_store.h"
#include "plot/display/plot_display.h"
#include "plot/draw_plot.h"
#include "plot/graph_printing.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "plot/segment_store.h"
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
  // The curve store (none: the ALT-F, Shift-F, Ctrl-F and keypad "+" keys are
  // ignored), the segment store (none: "1".."6" are ignored), and the printer
  // with the settings printing reads (none: "w" shows the table only and "p"
  // does nothing).
  CurveStore* curves = nullptr;
  SegmentStore* segments = nullptr;
  platform::PrinterChannel* printer = nullptr;
  PrintSettings print{};
};

// draw-plot over the workspace's N points (X as abscissa source, Y as ordinate
// source). Graphics are closed and the display has left before it returns.
PlotResult draw_plot(PlotScreenContext& context, const expr::ExpressionWorkspace& ws,
                     const DrawPlotRequest& request);

// Where a caller puts a plot screen up: its display (none: a headless one),
// its kit (none: the one the display keeps for the session, else one made for
// this plot), and the stores and printer as in PlotScreenContext.
struct PlotScreenPlace {
  PlotDisplay* display = nullptr;
  GraphicsKit* kit = nullptr;
  CurveStore* curves = nullptr;
  SegmentStore* segments = nullptr;
  platform::PrinterChannel* printer = nullptr;
  PrintSettings print{};
};

// draw-plot on that place.
PlotResult draw_plot_at(const PlotScreenPlace& place, screen::Keyboard& keyboard, PlotState& state,
                        const expr::ExpressionWorkspace& ws, const DrawPlotRequest& request);

// The plot-screen keys this unit handles.
enum class PlotKey : std::uint8_t {
  kNone,
  kLeft,
  kRight,
  kUp,
  kDown,
  kPageUp,
  kPageDown,
  kIns,
  kDel,
  kCtrlHome,
  kCtrlEnd,
  kCtrlA,
  kCtrlL,
  kOntoXAxis,  // "x"
  kOntoYAxis,  // "y"
  kZero,       // "0"
  kEnd,
  kHome,
  kAnchorZero,   // "7"
  kAnchorFirst,  // "8"
  kViewYReal,
  kViewYImaginary,
  kViewYModulus,
  kViewYAngle,  // "r" "i" "o" "a"
  kViewXReal,
  kViewXImaginary,
  kViewXModulus,
  kViewXAngle,  // "e" "m" "d" "g"
  kLinear,      // "l"
  kSmooth,      // "s"
  kMeanRms,     // "I"
  kEsc,
  // Curve n = key - first + 1 of each group of ten.
  kStoreCurve1,  // ALT-F1 .. ALT-F10
  kStoreCurve10 = kStoreCurve1 + 9,
  kShowCurves1,  // Shift-F1 .. Shift-F10: curves 1..n
  kShowCurves10 = kShowCurves1 + 9,
  kShowCurve1,  // Ctrl-F1 .. Ctrl-F10: curve n alone
  kShowCurve10 = kShowCurve1 + 9,
  kSumCurves,  // keypad "+"
  kStoreSegment1,
  kStoreSegment2,
  kStoreSegment3,  // "1" "2" "3"
  kShowSegment33,
  kShowSegment66,
  kShowSegment99,  // "4" "5" "6"
  kValueTable,     // "w"
  kPrint,          // "p"
};

// The key a keystroke is: extended keys by their whole word, the others by
// their character.
PlotKey plot_key_of(screen::key::Word word);

// One plot screen between its first drawing and ESC: the keys act on the
// state and redraw through the kit. Exposed for the tests; draw_plot runs it.
class PlotScreen {
 public:
  PlotScreen(PlotScreenContext& context, const expr::ExpressionWorkspace& ws, const DrawPlotRequest& request);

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
  bool convert_source();
  void cursor_moved(bool x_changed, bool y_changed);
  Next store_curve(int n);
  Next show_curves(int n);
  Next show_curve(int n);
  Next sum_curves();
  Next store_segment(int part);
  Next show_segment(int count);
  Next value_table();
  Next print_picture();
  Next set_y_anchor();
  Next show_mean_rms();
  // The store, segment, table and print keys; nullopt for another key.
  std::optional<Next> store_key(PlotKey key);
  // The anchor, view, curve-shape, mean and ESC keys; another key changes nothing.
  Next view_key(PlotKey key);

  // Where the points being drawn come from: the workspace's samples, or the
  // segment slot "4".."6" chose (its arguments and values, count points).
  struct Source {
    std::span<const expr::ComplexValue> x;
    std::span<const expr::ComplexValue> y;
    int count = 0;
  };

  PlotScreenContext& m_context;
  const expr::ExpressionWorkspace& m_ws;
  DrawPlotRequest m_request;
  DrawRequest m_draw;
  PlotColours m_colours;
  Source m_source;
  int m_group = 0;  // g: the curves 1..g shown since the last Shift-F key or "+"
  int m_alone = 0;  // the curve Ctrl-F shows alone
  std::array<PlotCurve, kStoredCurveCount> m_stored{};  // the curves of display modes 1 and 3
};

}  // namespace jcalc::plot
