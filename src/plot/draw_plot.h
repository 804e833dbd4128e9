#pragma once
// The common drawing sequence of a plot: from the points of the display mode to
// a finished picture on the graphics kit. It starts the ranges (at the anchors
// under graph type 1, so the origin is shown, else at the first point), scales
// both axes with nice-scale, sets the units and the world window, and draws the
// title, the grid with its tick labels, the axis names and scale notes, the
// bottom menu, the axes, the x marker, the curves and the cursor readouts, and
// shows the crosshair. Every redraw of the plot screen runs it again.
//
// It also holds the view conversion (XP and YP from the workspace's samples)
// and the pieces the plot-screen keys redraw on their own: the readouts and the
// mean/RMS line. Package programs fill XP, YP themselves (views 5) or convert
// their own samples; the keys and their loop are plot_screen's.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "expr/expression_workspace.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "text/catalogue.h"

namespace jcalc::plot {

enum class Background { kBlack, kWhite };

// The colours of the roles by the background setting.
struct PlotColours {
  int screen;           // the picture's background
  int axes;             // grid lines and axes
  int title;            // title, axis names, the ",10" and "*10" notes
  int labels;           // tick labels, bottom menu, readouts, the value table
  int text_background;  // behind every text
};
PlotColours plot_colours(Background background);

inline constexpr int kCurveColour = 12;
inline constexpr int kMenuKeyColour = 4;
inline constexpr int kCrosshairStyle = 13;
inline constexpr int kMenuLength = 74;

// The two texts of the bottom menu, laid over each other: the base text in the
// menu colour and the key letters (its non-blank characters) in colour 4. The
// first pair is shown while the smooth curve is on (and the y view is not the
// angle), the second otherwise.
struct MenuTexts {
  std::string_view base;
  std::string_view keys;
};
// Both texts are source texts of the catalogue (drawn through text::tr), and a
// translation moves the key letters with the words they belong to.
inline constexpr MenuTexts kMenuSmooth{
    // TRANSLATORS: the menu without its key letters; the key text below is
    // laid over it one column to the right and fills the gaps.
    text::tr_mark("y ass  eal  mag m d  rg  x ass r al i ag mo  ar    rite   rint   inear"),
    // TRANSLATORS: the key letters of the menu above (the keys themselves:
    // r i o a e m d g w p l ESC), each over the gap its word leaves.
    text::tr_mark("     r    i     o  a           e    m     d   g  w      p      l       ESC")};
inline constexpr MenuTexts kMenuLinear{
    // TRANSLATORS: the menu without its key letters, as above, with spline.
    text::tr_mark("y ass  eal  mag m d  rg  x ass r al i ag mo  ar    rite   rint   pline"),
    // TRANSLATORS: the key letters of the menu above (s for spline).
    text::tr_mark("     r    i     o  a           e    m     d   g  w      p      s       ESC")};
static_assert(kMenuSmooth.base.size() <= kMenuLength && kMenuSmooth.keys.size() <= kMenuLength);
static_assert(kMenuLinear.base.size() <= kMenuLength && kMenuLinear.keys.size() <= kMenuLength);

// The settings the drawing reads.
struct PlotSettings {
  Background background = Background::kBlack;
  int line_thickness = 1;
  int graph_type = 1;  // 1: the ranges start at the anchors
};

// One curve: the view values of its points and its colour.
struct PlotCurve {
  std::span<const float> x;
  std::span<const float> y;
  int colour = kCurveColour;
};

// The screen layout has the bottom key menu, the readouts and the crosshair;
// a figure for a report leaves them out.
enum class Layout { kScreen, kFigure };

struct DrawRequest {
  int graphics_code = 7;
  Layout layout = Layout::kScreen;
  PlotSettings settings;
  // Code page bytes; the title and the axis name take it up to its first "=".
  std::string_view expression_text;
  char argument_letter = ' ';
  // The curves of display modes 1 and 3 (the stored curves); empty: the current
  // curve, XP and YP of the state's N points in colour 12.
  std::span<const PlotCurve> curves;
};

enum class DrawStatus {
  kDrawn,          // the picture stands, the crosshair shown
  kNothingToDraw,  // |x min| + |x max| = 0: the plot ends at once
  kFailed,         // an arithmetic failure while scaling or drawing
};

// The report of a failed drawing (UTF-8, blank-filled): the screen's message
// and, trimmed, the command line's.
inline constexpr std::string_view kDrawFailureMessage = text::tr_mark("  nevar uzzīmēt grafiku ! ");

// XP(k) and YP(k) of all 101 positions from the workspace's X and Y under the
// state's views. False (and the arrays partly converted) when a view value
// overflows: a failure while drawing.
bool convert_views(PlotState& state, const expr::ExpressionWorkspace& ws);

// The title: the plot name of the y view and the expression up to its first
// "=" (at most 80 characters), as typed ("/" included: the kit takes texts
// whole).
std::string plot_title(AxisView view_y, std::string_view expression_text);

// The bottom menu pair for the state (smooth flag and y view).
const MenuTexts& menu_texts(const PlotState& state);

// Steps 4 to 16 of draw-plot on the kit: ranges, scales, units, picture,
// readouts, crosshair. The state's scales and units are those of this drawing.
DrawStatus draw_sequence(GraphicsKit& kit, PlotState& state, const DrawRequest& request);

// Moves the cursor into the grid box (XMIN'..XMAX' by YMIN'..YMAX' of the
// state's scales): a coordinate beyond an edge stops at that edge.
void keep_cursor_in_grid(PlotState& state);

// Rewrites one readout ("x=" / "y=" and the cursor coordinate in G12.4) at its
// place, and stores its text in the state. The y readout starts one blank after
// the x readout's end, so neither covers a character of the other.
void draw_readout_x(GraphicsKit& kit, PlotState& state, const PlotColours& colours);
void draw_readout_y(GraphicsKit& kit, PlotState& state, const PlotColours& colours);

// The mean and RMS of YP(1..N) by the trapezoidal rule with equal spacing;
// nullopt for fewer than two points or an overflow.
struct MeanRms {
  float rms = 0.0f;
  float mean = 0.0f;
};
std::optional<MeanRms> mean_and_rms(std::span<const float> yp);

// Draws the "I=... Io=..." line on the readout row, one blank after the y
// readout's end (XMIN' + 58ux).
void draw_mean_rms(GraphicsKit& kit, const PlotState& state, const PlotColours& colours,
                   const MeanRms& values);

}  // namespace jcalc::plot
