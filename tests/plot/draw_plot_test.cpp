// The common drawing sequence on the kit's off-screen raster: where the curve
// lands, how the ranges start, the texts of the picture and its failures.

#include "plot/draw_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawn_menu.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"

namespace jcalc::plot {
namespace {

// A plot of given view values drawn once.
struct Drawn {
  GraphicsKit kit{7};
  PlotState state;
  DrawRequest request;
  std::string expression = "sin(x)=y";

  explicit Drawn(const std::vector<float>& xs, const std::vector<float>& ys, int graph_type = 1) {
    for (std::size_t k = 0; k < xs.size(); ++k) {
      state.xp[k] = xs[k];
      state.yp[k] = ys[k];
    }
    state.point_count = static_cast<int>(xs.size());
    request.settings.graph_type = graph_type;
    request.argument_letter = 'x';
    request.expression_text = expression;
  }
  DrawStatus draw() { return draw_sequence(kit, state, request); }

  int colour_at(float x, float y) const { return kit.frame().at(kit.raster_x(x), kit.raster_y(y)); }
  // Whether a raster pixel of the colour lies within r pixels of the point.
  bool colour_near(float x, float y, int colour, int r) const {
    const IndexedRaster& f = kit.frame();
    const int cx = kit.raster_x(x);
    const int cy = kit.raster_y(y);
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const int px = cx + dx;
        const int py = cy + dy;
        if (px >= 0 && py >= 0 && px < f.width && py < f.height && f.at(px, py) == colour) return true;
      }
    }
    return false;
  }
  // The texts drawn at the world height y (within a tenth of a unit).
  std::vector<DrawnText> texts_at_height(float y) const {
    std::vector<DrawnText> out;
    for (const DrawnText& t : kit.texts()) {
      if (std::fabs(t.world_y - y) < 0.1 * state.uy) out.push_back(t);
    }
    return out;
  }
};

// Distance of raster point p from the segment a-b, in raster pixels.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

TEST(DrawPlot, CurvePixelsLieWhereTheWorldMapPutsTheSamples) {
  const std::vector<float> xs = range_of(0.0f, 10.0f, 101);
  std::vector<float> ys;
  for (float x : xs) ys.push_back(std::sin(x));
  for (bool smooth : {true, false}) {
    Drawn d(xs, ys);
    d.state.smooth = smooth;
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
    for (std::size_t k = 0; k < xs.size(); ++k) {
      EXPECT_TRUE(d.colour_near(xs[k], ys[k], kCurveColour, 1)) << "sample " << k << " smooth " << smooth;
    }
    if (smooth) continue;
    // Every pixel of the curve colour belongs to the polyline through them.
    const IndexedRaster& f = d.kit.frame();
    const double scale = d.kit.scale();
    int curve_pixels = 0;
    for (int py = 0; py < f.height; ++py) {
      for (int px = 0; px < f.width; ++px) {
        if (f.at(px, py) != kCurveColour) continue;
        ++curve_pixels;
        double nearest = 1e9;
        for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
          nearest = std::fmin(
              nearest,
              segment_distance(px + 0.5, py + 0.5, d.kit.pixel_x(xs[k]) * scale, d.kit.pixel_y(ys[k]) * scale,
                               d.kit.pixel_x(xs[k + 1]) * scale, d.kit.pixel_y(ys[k + 1]) * scale));
        }
        ASSERT_LE(nearest, 2.0 * scale) << "pixel " << px << "," << py;
      }
    }
    EXPECT_GT(curve_pixels, 500);
  }
}

TEST(DrawPlot, GraphTypeOneStartsTheRangesAtTheAnchors) {
  const std::vector<float> xs = range_of(1.0f, 5.0f, 5);
  const std::vector<float> ys = {2, 3, 4, 3, 2};
  struct Case {
    int graph_type;
    float x_lower;
    float y_lower;
  };
  for (const Case c : {Case{1, 0.0f, 0.0f}, Case{0, 1.0f, 1.5f}, Case{2, 1.0f, 1.5f}}) {
    Drawn d(xs, ys, c.graph_type);
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn) << c.graph_type;
    EXPECT_FLOAT_EQ(d.state.x_scale.lower, c.x_lower) << c.graph_type;
    EXPECT_FLOAT_EQ(d.state.x_scale.upper, 5.0f) << c.graph_type;
    // From the first point the y range starts near 2, from the anchors at 0.
    if (c.graph_type == 1) {
      EXPECT_FLOAT_EQ(d.state.y_scale.lower, 0.0f);
    } else {
      EXPECT_GE(d.state.y_scale.lower, c.y_lower) << c.graph_type;
    }
  }
  // The y anchors widen the range too.
  Drawn anchored(xs, ys, 1);
  anchored.state.y_lower_anchor = -7.0f;
  ASSERT_EQ(anchored.draw(), DrawStatus::kDrawn);
  EXPECT_LE(anchored.state.y_scale.lower, -7.0f);
}

TEST(DrawPlot, UnitsAndTheWorldWindow) {
  Drawn d(range_of(-10.0f, 20.0f, 31), range_of(-3.0f, 7.0f, 31), 0);
  ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
  const PlotState& s = d.state;
  EXPECT_FLOAT_EQ(s.ux, 30.0f / 576.0f * 4.0f);
  EXPECT_FLOAT_EQ(s.uy, 12.0f / 436.0f * 4.0f);
  // The window runs from 12 units left of and 6 below the scaled range to 4
  // units beyond it, over the whole picture; a character cell is 2ux by 2uy.
  EXPECT_NEAR(d.kit.pixel_x(s.x_scale.lower - 12.0f * s.ux), 0.0, 1e-3);
  EXPECT_NEAR(d.kit.pixel_x(s.x_scale.upper + 4.0f * s.ux), 576.0, 1e-3);
  EXPECT_NEAR(d.kit.pixel_y(s.y_scale.lower - 6.0f * s.uy), 436.0, 1e-3);
  EXPECT_NEAR(d.kit.pixel_y(s.y_scale.upper + 4.0f * s.uy), 0.0, 1e-3);
  EXPECT_NEAR(d.kit.text_cell_world_width(), 2.0 * s.ux, 1e-5);
  EXPECT_NEAR(d.kit.text_cell_world_height(), 2.0 * s.uy, 1e-5);
}

TEST(DrawPlot, AngleViewAlwaysDrawsAPolyline) {
  // A corner: the chord's middle lies on a polyline, well off a smooth curve.
  const std::vector<float> xs = {0, 1, 2};
  const std::vector<float> ys = {0, 10, 0};
  struct Case {
    AxisView view_y;
    bool smooth;
    bool on_chord;
  };
  const Case cases[] = {
      {AxisView::kAngle, true, true}, {AxisView::kReal, true, false}, {AxisView::kReal, false, true}};
  for (const Case& c : cases) {
    Drawn d(xs, ys);
    d.state.view_y = c.view_y;
    d.state.smooth = c.smooth;
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
    EXPECT_EQ(d.colour_near(0.25f, 2.5f, kCurveColour, 1), c.on_chord)
        << static_cast<int>(c.view_y) << " " << c.smooth;
    EXPECT_EQ(&menu_texts(d.state), c.on_chord ? &kMenuLinear : &kMenuSmooth);
  }
}

// The characters of the bottom row as they appear on the picture, with the
// colour each one is drawn in.
TEST(DrawPlot, BottomMenuReadsWithItsKeyLettersInColourFour) {
  struct Case {
    bool smooth;
    const char* text;
    const char* colours;
  };
  const Case cases[] = {
      {true, "y ass real imag mod arg  x ass real imag mod arg  write  print  linear  ESC",
       ". ... k... k... .k. k..  . ... .k.. .k.. ..k ..k  k....  k....  k.....  kkk"},
      {false, "y ass real imag mod arg  x ass real imag mod arg  write  print  spline  ESC",
       ". ... k... k... .k. k..  . ... .k.. .k.. ..k ..k  k....  k....  k.....  kkk"},
  };
  for (const Case& c : cases) {
    Drawn d(range_of(0, 10, 11), range_of(0, 5, 11));
    d.state.smooth = c.smooth;
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
    const MenuRow row = menu_row(d.kit, d.state);
    EXPECT_EQ(row.text, c.text);
    EXPECT_EQ(row.colours, c.colours);
  }
}

TEST(DrawPlot, TitleAxisNameAndTickLabels) {
  Drawn d(range_of(-10.0f, 20.0f, 31), range_of(-3.0f, 7.0f, 31), 0);
  d.expression = "1/(x+1)/2=y";
  d.request.expression_text = d.expression;
  d.state.view_x = AxisView::kModulus;
  ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
  const PlotState& s = d.state;

  const auto title = d.texts_at_height(s.y_scale.upper + 2.0f * s.uy);
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].text, "real 1/(x+1)/2");  // as typed
  EXPECT_EQ(title[0].foreground, 15);

  // The x tick labels: every grid line but the one at index 0.
  std::vector<std::string> x_labels;
  for (const DrawnText& t : d.texts_at_height(s.y_scale.lower - 4.0f * s.uy)) x_labels.push_back(t.text);
  EXPECT_EQ(x_labels, (std::vector<std::string>{"-10.", "-5.0", "5.00", "10.0", "15.0", "20.0"}));
  // The y labels sit one unit below their lines, at XMIN' - 10ux.
  std::vector<std::string> y_labels;
  for (const DrawnText& t : d.kit.texts()) {
    if (std::fabs(t.world_x - (s.x_scale.lower - 10.0f * s.ux)) < 0.1 * s.ux) y_labels.push_back(t.text);
  }
  EXPECT_EQ(y_labels, (std::vector<std::string>{"-4.0", "-2.0", "2.00", "4.00", "6.00", "8.00"}));

  const auto names = d.texts_at_height(s.y_scale.lower + 2.0f * s.uy);
  ASSERT_EQ(names.size(), 1u);  // no ",10" note for e = 2
  EXPECT_EQ(names[0].text, " mod x");
  EXPECT_NEAR(names[0].world_x, s.x_scale.upper - 18.0f * s.ux, 1e-4);
}

TEST(DrawPlot, ScaleNotesForSmallAndLargeExponents) {
  Drawn d(range_of(0.0f, 0.0004f, 11), range_of(0.0f, 50000.0f, 11));
  ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
  const PlotState& s = d.state;
  EXPECT_EQ(s.x_scale.exponent, -3);
  std::vector<std::string> x_labels;
  for (const DrawnText& t : d.texts_at_height(s.y_scale.lower - 4.0f * s.uy)) x_labels.push_back(t.text);
  EXPECT_EQ(x_labels, (std::vector<std::string>{"0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0"}));

  std::vector<std::string> notes;
  const float heights[] = {s.y_scale.lower + 2.0f * s.uy, s.y_scale.lower + 3.0f * s.uy,
                           s.y_scale.upper - 3.0f * s.uy, s.y_scale.upper - 2.0f * s.uy};
  for (float h : heights) {
    for (const DrawnText& t : d.texts_at_height(h)) notes.push_back(t.text);
  }
  // ",10" with -4 beside the x axis name; "*10" with the y exponent - 1.
  EXPECT_EQ(notes, (std::vector<std::string>{"real x", ",10", "-4", "*10", "4"}));
}

TEST(DrawPlot, NegativeRangeKeepsItsLastGridLine) {
  Drawn d(range_of(-10.0f, -2.0f, 9), range_of(1.0f, 2.0f, 9), 0);
  ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
  std::vector<std::string> x_labels;
  for (const DrawnText& t : d.texts_at_height(d.state.y_scale.lower - 4.0f * d.state.uy)) {
    x_labels.push_back(t.text);
  }
  ASSERT_EQ(x_labels.size(), 9u);
  EXPECT_EQ(x_labels.front(), "-10.");
  EXPECT_EQ(x_labels.back(), "-2.0");
  // The last line is drawn at x = -2.
  EXPECT_EQ(d.colour_at(-2.0f, 1.5f), 7);
}

TEST(DrawPlot, ColoursFollowTheBackground) {
  struct Case {
    Background background;
    int screen;
    int grid;
    int label;
  };
  for (const Case c : {Case{Background::kBlack, 0, 7, 7}, Case{Background::kWhite, 15, 0, 0}}) {
    Drawn d(range_of(0, 10, 11), range_of(0, 5, 11));
    d.request.settings.background = c.background;
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
    const IndexedRaster& f = d.kit.frame();
    EXPECT_EQ(f.at(f.width - 1, 0), c.screen);
    EXPECT_EQ(d.colour_at(5.0f, 4.0f), c.grid);  // on the grid line x = 5, between y lines
    const DrawnText& readout = d.kit.texts().back();
    EXPECT_EQ(readout.foreground, c.label);
    EXPECT_EQ(readout.background, c.screen);
  }
}

TEST(DrawPlot, MarkerSegmentAndReadouts) {
  Drawn d(range_of(0, 10, 11), range_of(1, 5, 11));
  d.state.x_marker = 6.0f;
  d.state.cursor_x = 2.5f;
  d.state.cursor_y = 1.25f;
  ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
  EXPECT_TRUE(d.colour_near(3.0f, 0.0f, kCurveColour, 1));
  EXPECT_FALSE(d.colour_near(8.0f, 0.0f, kCurveColour, 1));
  const auto readouts = d.texts_at_height(d.state.y_scale.lower - 2.0f * d.state.uy);
  ASSERT_EQ(readouts.size(), 2u);
  EXPECT_EQ(readouts[0].text, "x=   2.500    ");
  EXPECT_EQ(readouts[1].text, "y=   1.250    ");
  EXPECT_EQ(std::string(d.state.readout_y.begin(), d.state.readout_y.end()), "   1.250    ");
  const auto cross = d.kit.crosshair();
  ASSERT_TRUE(cross.has_value());
  EXPECT_NEAR(cross->x, d.kit.pixel_x(2.5), 1e-6);
  EXPECT_NEAR(cross->half_width * 2.0, d.kit.pixel_x(4.0 * d.state.ux) - d.kit.pixel_x(0), 1e-3);
}

TEST(DrawPlot, ReadoutsShowWholeNumbersAndCoverNoOtherText) {
  // Fixed and exponent forms, a negative exponent and a negative value: each
  // readout and the mean/RMS text stand whole on the readout row, side by side
  // and within the picture.
  struct Case {
    float x, y;
    std::string x_text, y_text;
  };
  const Case cases[] = {
      {2.5f, -1.25f, "x=   2.500    ", "y=  -1.250    "},
      {1e-4f, 0.0f, "x=  0.1000E-03", "y=  0.0000E+00"},
      {-1.5e20f, -0.00012346f, "x= -0.1500E+21", "y= -0.1235E-03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x_text);
    Drawn d(range_of(0, 10, 11), range_of(1, 5, 11));
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
    // The readouts rewritten as the cursor keys do, at values the grid box
    // need not hold.
    d.state.cursor_x = c.x;
    d.state.cursor_y = c.y;
    draw_readout_x(d.kit, d.state, plot_colours(Background::kBlack));
    draw_readout_y(d.kit, d.state, plot_colours(Background::kBlack));
    draw_mean_rms(d.kit, d.state, plot_colours(Background::kBlack), MeanRms{-0.1234e-20f, 12345.0f});
    const auto row = d.texts_at_height(d.state.y_scale.lower - 2.0f * d.state.uy);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[0].text, c.x_text);
    EXPECT_EQ(row[1].text, c.y_text);
    EXPECT_EQ(row[2].text.substr(0, 2), "I=");
    const double cell = d.kit.text_cell().width;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const double right = row[i].left + cell * static_cast<double>(row[i].text.size());
      EXPECT_GE(row[i].left, 0.0);
      EXPECT_LE(right, d.kit.geometry().width + 1e-6);
      for (std::size_t j = i + 1; j < row.size(); ++j) {
        const double right_j = row[j].left + cell * static_cast<double>(row[j].text.size());
        EXPECT_TRUE(right <= row[j].left + 1e-6 || right_j <= row[i].left + 1e-6)
            << row[i].text << " overlaps " << row[j].text;
      }
    }
  }
}

TEST(DrawPlot, TextsAtTheEdgesAreShiftedInsideNotCut) {
  // The rightmost tick label, the menu's ESC and a long x exponent reach past
  // the right edge where the layout puts them: each stands whole inside.
  struct Case {
    float x_to;
    std::string rightmost;  // a text that must appear whole
  };
  for (const Case& c : {Case{20.0f, "20.0"}, Case{4e-13f, "-13"}, Case{4e20f, "20"}}) {
    SCOPED_TRACE(c.rightmost);
    Drawn d(range_of(0.0f, c.x_to, 11), range_of(-3.0f, 7.0f, 11), 0);
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
    const double cell_w = d.kit.text_cell().width;
    const double cell_h = d.kit.text_cell().height;
    bool found = false;
    for (const DrawnText& t : d.kit.texts()) {
      const double right = t.left + cell_w * static_cast<double>(t.text.size());
      EXPECT_GE(t.left, -1e-6) << t.text;
      EXPECT_LE(right, d.kit.geometry().width + 1e-6) << t.text;
      EXPECT_GE(t.bottom - cell_h, -1e-6) << t.text;
      EXPECT_LE(t.bottom, d.kit.geometry().height + 1e-6) << t.text;
      found = found || t.text == c.rightmost;
    }
    EXPECT_TRUE(found);
    bool esc = false;
    for (const DrawnText& t : d.kit.texts()) esc = esc || t.text == "ESC";
    EXPECT_TRUE(esc);
  }
}

TEST(DrawPlot, ComplexPlaneCurveAgreesWithItsGrid) {
  // The kit's pixels are square: the curve of the complex plane is drawn at
  // its own values, where the grid has them, also after a redraw.
  Drawn d(range_of(0, 8, 9), range_of(1, 5, 9));
  d.state.complex_plane = true;
  ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
  EXPECT_TRUE(d.colour_near(8.0f, 5.0f, kCurveColour, 1));
  EXPECT_FALSE(d.colour_near(6.0f, 5.0f, kCurveColour, 3));
  EXPECT_FLOAT_EQ(d.state.xp[8], 8.0f);
  ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
  EXPECT_TRUE(d.colour_near(8.0f, 5.0f, kCurveColour, 1));
  // z**2 along 1 + jt, t = 0 .. 2: the point of v = 0.05 (t = 0.025) lies at
  // u = 1 - t*t, not at that divided by 4/3.
  std::vector<float> u;
  std::vector<float> v;
  for (int k = 0; k <= 100; ++k) {
    const double t = 0.02 * k;
    u.push_back(static_cast<float>(1.0 - t * t));
    v.push_back(static_cast<float>(2.0 * t));
  }
  Drawn parabola(u, v);
  parabola.state.complex_plane = true;
  ASSERT_EQ(parabola.draw(), DrawStatus::kDrawn);
  EXPECT_TRUE(parabola.colour_near(0.999375f, 0.05f, kCurveColour, 1));
  EXPECT_FALSE(parabola.colour_near(0.749531f, 0.05f, kCurveColour, 3));
  // The adapters' table keeps its factors.
  EXPECT_FLOAT_EQ(mode_geometry(7).aspect, 1.333333f);
  EXPECT_FLOAT_EQ(mode_geometry(4).aspect, 1.5f);
}

TEST(DrawPlot, RangesThatCannotBeDrawn) {
  // All x at 0: nothing to draw; a range wider than the largest float cannot
  // be scaled.
  Drawn zero_x(std::vector<float>(5, 0.0f), range_of(1, 5, 5), 0);
  EXPECT_EQ(zero_x.draw(), DrawStatus::kNothingToDraw);
  Drawn too_wide(range_of(1, 5, 5), range_of(-3e38f, 3e38f, 5), 0);
  EXPECT_EQ(too_wide.draw(), DrawStatus::kFailed);
}

TEST(DrawPlot, ConstantCurveDrawsFlatUnderEveryGraphType) {
  // A range of zero height (and of zero width) is widened around its value:
  // the line lies strictly inside the scaled range, where it is drawn.
  struct Case {
    int graph_type;
    float value;
  };
  for (const Case c :
       {Case{0, 3.0f}, Case{1, 3.0f}, Case{2, 3.0f}, Case{0, -2.0f}, Case{2, 0.0f}, Case{1, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << "graph type " << c.graph_type << ", value " << c.value);
    Drawn d(range_of(1, 5, 5), std::vector<float>(5, c.value), c.graph_type);
    ASSERT_EQ(d.draw(), DrawStatus::kDrawn);
    if (c.graph_type == 1 && c.value != 0.0f) {
      // The range runs from the origin to the value: the line is its edge.
      EXPECT_LE(d.state.y_scale.lower, c.value);
      EXPECT_GE(d.state.y_scale.upper, c.value);
    } else {
      EXPECT_LT(d.state.y_scale.lower, c.value);
      EXPECT_GT(d.state.y_scale.upper, c.value);
    }
    EXPECT_TRUE(d.colour_near(3.0f, c.value, kCurveColour, 1));
  }
  // All points at one x (not 0): a vertical line, also strictly inside.
  Drawn upright(std::vector<float>(5, 2.0f), range_of(1, 5, 5), 2);
  ASSERT_EQ(upright.draw(), DrawStatus::kDrawn);
  EXPECT_LT(upright.state.x_scale.lower, 2.0f);
  EXPECT_GT(upright.state.x_scale.upper, 2.0f);
  EXPECT_TRUE(upright.colour_near(2.0f, 3.0f, kCurveColour, 1));
}

TEST(DrawPlot, ViewConversionOfTheSamples) {
  expr::ExpressionWorkspace ws;
  ws.sample_arguments[0] = {3, 4};
  ws.sample_values[0] = {0, 2};
  struct Case {
    AxisView x;
    AxisView y;
    float xp;
    float yp;
  };
  const Case cases[] = {{AxisView::kReal, AxisView::kImaginary, 3, 2},
                        {AxisView::kModulus, AxisView::kAngle, 5, 90},
                        {AxisView::kImaginary, AxisView::kRealUnnamed, 4, 0}};
  for (const Case& c : cases) {
    PlotState state;
    state.view_x = c.x;
    state.view_y = c.y;
    ASSERT_TRUE(convert_views(state, ws));
    EXPECT_FLOAT_EQ(state.xp[0], c.xp);
    EXPECT_FLOAT_EQ(state.yp[0], c.yp);
  }
  ws.sample_values[7] = {3e38f, 3e38f};  // its modulus overflows a float
  PlotState state;
  state.view_y = AxisView::kModulus;
  EXPECT_FALSE(convert_views(state, ws));
}

TEST(DrawPlot, MeanAndRmsByTrapezoids) {
  const std::vector<float> constant(11, -2.5f);
  const auto c = mean_and_rms(constant);
  ASSERT_TRUE(c.has_value());
  EXPECT_FLOAT_EQ(c->rms, 2.5f);
  EXPECT_FLOAT_EQ(c->mean, -2.5f);
  // A ramp 0..1 in two intervals: S1 = 0.5 + 0.5, S2 = 0.5 + 0.25.
  const std::vector<float> ramp = {0.0f, 0.5f, 1.0f};
  const auto r = mean_and_rms(ramp);
  ASSERT_TRUE(r.has_value());
  EXPECT_FLOAT_EQ(r->mean, 0.5f);
  EXPECT_FLOAT_EQ(r->rms, std::sqrt(0.375f));
  EXPECT_FALSE(mean_and_rms(std::vector<float>{1.0f}).has_value());
}

}  // namespace
}  // namespace jcalc::plot
