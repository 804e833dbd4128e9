// draw-plot with its plot-screen keys, driven by scripted keys on the kit's
// off-screen raster and the headless display.

#include "plot/plot_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "plot/display/plot_display.h"
#include "plot/plot_number_text.h"
#include "plot/value_table.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

namespace key = screen::key;
using expr::ComplexValue;

// Each test gets its own rig of kit, display, keyboard, state and workspace, all shared with the
// plot screen by the context. A test either calls run, which queues keys and lets draw_plot read
// them until the plot ends, or builds a PlotScreen, calls start and then handles one key at a
// time. The second way leaves graphics open, so the crosshair, the scales and the texts can be
// checked between keys. The state is set before start to play the part of an earlier plot, and the
// workspace samples may be changed between keys because view keys convert them again.
struct PlotRig {
  screen::Screen screen;
  screen::ScriptedKeySource keys;
  // Members are initialised in declaration order, so the key source and the screen must stand
  // above the keyboard that takes them.
  screen::Keyboard keyboard{keys, screen};
  GraphicsKit kit{7};
  HeadlessPlotDisplay display;
  PlotState state;
  // The same holds here: the kit, display, keyboard and state must be declared before the context
  // that joins them.
  PlotScreenContext context{kit, display, keyboard, state};
  expr::ExpressionWorkspace ws;
  DrawPlotRequest request;

  // n points x = from..to on the real axis with values f(x).
  PlotRig(float from, float to, int n, const std::function<ComplexValue(float)>& f) {
    // The text only names the curve, in the table title for instance. The samples come from f, so
    // the two need not agree.
    expr::set_text(ws, "sin(x)=y");
    ws.function_argument = expr::variable_index('x');
    ws.point_count = static_cast<std::int16_t>(n);
    for (int i = 0; i < n; ++i) {
      // n must be at least 2, as n = 1 would divide by zero. For 0..10 in 101 points, i = 50 gives
      // 10 * 50 / 100 = 5.
      const float x = from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1);
      ws.sample_arguments[static_cast<std::size_t>(i)] = {x, 0};
      ws.sample_values[static_cast<std::size_t>(i)] = f(x);
    }
    // With graph type 1 the x range is taken from the x anchor, which starts at 0. Tests that want
    // the range from the samples alone set type 0.
    request.settings.graph_type = 1;
  }
  // Keys the plot does not get to stay in the source, so a test can tell from keys.remaining() how
  // far the script was read.
  PlotResult run(std::initializer_list<key::Word> words) {
    keys.add(words);
    return draw_plot(context, ws, request);
  }
  // The whole text must match, including the blanks that pad a number field.
  bool text_drawn(const std::string& text) const {
    for (const DrawnText& t : kit.texts()) {
      if (t.text == text) return true;
    }
    return false;
  }
};

ComplexValue sine(float x) { return {std::sin(x), 0}; }

// One right key moves the cursor by a quarter of ux, so four of them, starting from the fresh
// state's cursor 0, end at exactly one ux.
TEST(PlotScreen, FourRightKeysMoveTheCursorByOneUnit) {
  PlotRig rig(0, 10, 101, sine);
  const PlotResult result = rig.run({key::kRight, key::kRight, key::kRight, key::kRight, key::kEsc});
  EXPECT_EQ(result, PlotResult::kClosed);
  EXPECT_FLOAT_EQ(rig.state.cursor_x, rig.state.ux);
  EXPECT_EQ(rig.state.cursor_y, 0.0f);
  // readout_x holds only the number field, so the prefix is put in front to get the text as drawn.
  EXPECT_TRUE(rig.text_drawn("x=" + std::string(rig.state.readout_x.begin(), rig.state.readout_x.end())));
  const auto cross = rig.kit.crosshair();
  // The crosshair has moved with it (the kit forgets it when graphics close).
  EXPECT_FALSE(cross.has_value());
  // Entering and leaving the display must balance: one of each for a plot that was opened and
  // closed.
  EXPECT_EQ(rig.display.enters(), 1);
  EXPECT_EQ(rig.display.leaves(), 1);
  EXPECT_FALSE(rig.display.active());
  EXPECT_FALSE(rig.kit.graphics_on());
}

// Every key starts from the same cursor on a fresh rig, so moves do not add up. The start lies far
// enough inside the grid box that even ten ux or five uy reach no edge; otherwise the stop at the
// edge would falsify the expected value.
TEST(PlotScreen, CursorKeys) {
  struct Case {
    // The expected values are functions because ux, uy and the scales are known only once start
    // has drawn the plot.
    PlotKey key;
    // The expected cursor from the state after the first drawing.
    std::function<float(const PlotState&)> x;
    std::function<float(const PlotState&)> y;
  };
  const float x0 = 1.5f;
  const float y0 = -0.25f;
  const Case cases[] = {
      {PlotKey::kLeft, [&](const PlotState& s) { return x0 - s.ux / 4; },
       [&](const PlotState&) { return y0; }},
      {PlotKey::kUp, [&](const PlotState&) { return x0; }, [&](const PlotState& s) { return y0 + s.uy / 4; }},
      {PlotKey::kDown, [&](const PlotState&) { return x0; },
       [&](const PlotState& s) { return y0 - s.uy / 4; }},
      {PlotKey::kPageUp, [&](const PlotState&) { return x0; },
       [&](const PlotState& s) { return y0 + 5 * s.uy; }},
      {PlotKey::kPageDown, [&](const PlotState&) { return x0; },
       [&](const PlotState& s) { return y0 - 5 * s.uy; }},
      {PlotKey::kIns, [&](const PlotState& s) { return x0 - 10 * s.ux; },
       [&](const PlotState&) { return y0; }},
      {PlotKey::kDel, [&](const PlotState& s) { return x0 + 10 * s.ux; },
       [&](const PlotState&) { return y0; }},
      {PlotKey::kCtrlHome, [](const PlotState& s) { return s.x_scale.lower; },
       [&](const PlotState&) { return y0; }},
      {PlotKey::kCtrlEnd, [](const PlotState& s) { return s.x_scale.upper; },
       [&](const PlotState&) { return y0; }},
      {PlotKey::kCtrlA, [&](const PlotState&) { return x0; },
       [](const PlotState& s) { return s.y_scale.upper; }},
      {PlotKey::kCtrlL, [&](const PlotState&) { return x0; },
       [](const PlotState& s) { return s.y_scale.lower; }},
      {PlotKey::kOntoXAxis, [&](const PlotState&) { return x0; }, [](const PlotState&) { return 0.0f; }},
      {PlotKey::kOntoYAxis, [](const PlotState&) { return 0.0f; }, [&](const PlotState&) { return y0; }},
      {PlotKey::kZero, [](const PlotState& s) { return s.x_scale.lower; },
       [](const PlotState&) { return 0.0f; }},
  };
  for (const Case& c : cases) {
    PlotRig rig(-2, 10, 101, sine);
    rig.state.cursor_x = x0;
    rig.state.cursor_y = y0;
    // The keys go through a PlotScreen and not through run, since the crosshair is forgotten when
    // graphics close.
    PlotScreen screen(rig.context, rig.ws, rig.request);
    ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
    EXPECT_EQ(screen.handle(c.key), PlotScreen::Next::kContinue);
    EXPECT_FLOAT_EQ(rig.state.cursor_x, c.x(rig.state)) << static_cast<int>(c.key);
    EXPECT_FLOAT_EQ(rig.state.cursor_y, c.y(rig.state)) << static_cast<int>(c.key);
    const auto cross = rig.kit.crosshair();
    ASSERT_TRUE(cross.has_value());
    // The cursor is kept in world units and the crosshair in pixels, so the kit's own conversion
    // joins the two.
    EXPECT_NEAR(cross->x, rig.kit.pixel_x(rig.state.cursor_x), 1e-6);
    EXPECT_NEAR(cross->y, rig.kit.pixel_y(rig.state.cursor_y), 1e-6);
    // Both readouts stand, each once.
    int x_readouts = 0;
    int y_readouts = 0;
    // rfind with position 0 can match only at the beginning, which makes it a prefix test. A count
    // of 2 would mean that the old readout was left standing when the new one was drawn.
    for (const DrawnText& t : rig.kit.texts()) {
      x_readouts += t.text.rfind("x=", 0) == 0 ? 1 : 0;
      y_readouts += t.text.rfind("y=", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(x_readouts, 1);
    EXPECT_EQ(y_readouts, 1);
  }
}

// Samples over -10..20 give an x scale with just these ends. Each case presses its key more often
// than the box is wide or high, then expects the cursor on the edge and the crosshair with it.
TEST(PlotScreen, CursorStopsAtTheEdgesOfTheGridBox) {
  struct Case {
    PlotKey key;
    // Enough presses to pass the edge: 22 Del keys are worth 220 ux, 2000 right keys 500 ux and 40
    // PageUp keys 200 uy.
    int presses;
    // The three member pointers choose the cursor coordinate, the end of the scale and the axis,
    // so one loop serves both axes and both directions.
    float PlotState::*coordinate;
    float AxisScale::*edge;
    AxisScale PlotState::*scale;
  };
  const Case cases[] = {
      {PlotKey::kDel, 22, &PlotState::cursor_x, &AxisScale::upper, &PlotState::x_scale},
      {PlotKey::kIns, 40, &PlotState::cursor_x, &AxisScale::lower, &PlotState::x_scale},
      {PlotKey::kRight, 2000, &PlotState::cursor_x, &AxisScale::upper, &PlotState::x_scale},
      {PlotKey::kPageUp, 40, &PlotState::cursor_y, &AxisScale::upper, &PlotState::y_scale},
      {PlotKey::kDown, 2000, &PlotState::cursor_y, &AxisScale::lower, &PlotState::y_scale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    PlotRig rig(-10, 20, 101, sine);
    PlotScreen screen(rig.context, rig.ws, rig.request);
    ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
    for (int i = 0; i < c.presses; ++i) ASSERT_EQ(screen.handle(c.key), PlotScreen::Next::kContinue);
    // This reads as (rig.state.*c.scale).*c.edge: first the axis scale, then its upper or lower
    // end.
    const float edge = rig.state.*c.scale.*c.edge;
    // The comparison is exact, because a stopped cursor takes the value of the edge itself and not
    // a sum of steps that comes close to it.
    EXPECT_EQ(rig.state.*c.coordinate, edge);
    const auto cross = rig.kit.crosshair();
    ASSERT_TRUE(cross.has_value());
    EXPECT_NEAR(cross->x, rig.kit.pixel_x(rig.state.cursor_x), 1e-6);
    EXPECT_NEAR(cross->y, rig.kit.pixel_y(rig.state.cursor_y), 1e-6);
    // The readout says where the crosshair is.
    EXPECT_TRUE(rig.text_drawn(readout_text('x', rig.state.cursor_x)));
  }
}

TEST(PlotScreen, CharacterDisplayShowsTheValueTableAsTextPageByPage) {
  // 101 points on a display of 25 text rows: 5 title and header lines and 34
  // rows make two pages, the first ended by the continue prompt; every row
  // appears, then the plot is shown again.
  PlotRig rig(0, 100, 101, [](float x) { return ComplexValue{x / 2, 0}; });
  // The rig's own display is replaced by one that shows symbols, so a second context is needed. It
  // still shares the rig's kit, keyboard and state.
  HeadlessPlotDisplay text_display(DisplayMeans::kSymbols, 25);
  PlotScreenContext context{rig.kit, text_display, rig.keyboard, rig.state};
  rig.keys.add({key::for_char('w'), key::kEnter, key::kEnter, key::kEsc});
  ASSERT_EQ(draw_plot(context, rig.ws, rig.request), PlotResult::kClosed);
  // The script must be used up: a key left over would mean that the pages or the plot ended too
  // early.
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const auto& pages = text_display.text_pages();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 25u);
  EXPECT_EQ(pages[0].back(), text::cp(" Lai turpinātu nospiežiet jebkuru taustiņu !"));
  // Five header lines and 34 rows make 39 lines. The first page takes 24 of them beside its
  // prompt, which leaves 15.
  EXPECT_EQ(pages[1].size(), 39u - 24u);
  // The prompt is the last line of page one. Without it the two pages join into the unbroken
  // table, so rows can be found by index.
  std::vector<std::string> shown(pages[0].begin(), pages[0].end() - 1);
  shown.insert(shown.end(), pages[1].begin(), pages[1].end());
  ASSERT_EQ(shown.size(), 39u);
  EXPECT_EQ(shown[0], " f(x) = real (sin(x))");
  EXPECT_EQ(shown[1], "  arguments  x = real (x)");
  EXPECT_EQ(shown[3].substr(0, 25), "     x          f(x)     ");
  // Row k holds the points 3k .. 3k + 2: x = 3k and f = 1.5k lead it.
  for (int k = 0; k < 34; ++k) {
    const std::string& row = shown[5 + static_cast<std::size_t>(k)];
    SCOPED_TRACE(row);
    // Each number fills 12 characters, so the first 24 hold x and f of the row's first point. Row
    // k = 2 begins with x = 6 and f = 3.
    EXPECT_EQ(row.substr(0, 24), general_format(3.0f * static_cast<float>(k), 12, 4) +
                                     general_format(1.5f * static_cast<float>(k), 12, 4));
  }
  // 33 full rows hold 99 points, so the last row has only two, x = 99 and x = 100, and must end
  // with 100.0 and 50.00.
  EXPECT_NE(shown.back().find("100.0"), std::string::npos);
  EXPECT_NE(shown.back().find("50.00"), std::string::npos);
}

// The cursor outlives a plot, and the next one may have a smaller range. Here x lies beyond the
// upper end and y below the lower end, and start must move each to the edge it passed before the
// readouts are drawn.
TEST(PlotScreen, CursorCarriedOverFromAnotherPlotStartsInside) {
  PlotRig rig(0, 10, 11, sine);
  rig.state.cursor_x = 45.83f;
  rig.state.cursor_y = -100.0f;
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  EXPECT_EQ(rig.state.cursor_x, rig.state.x_scale.upper);
  EXPECT_EQ(rig.state.cursor_y, rig.state.y_scale.lower);
  EXPECT_TRUE(rig.text_drawn(readout_text('x', rig.state.x_scale.upper)));
}

// Upper and lower case are different keys: "I" asks for mean and rms, "i" for the imaginary part
// of y.
TEST(PlotScreen, KeyWordsOfTheTable) {
  struct Case {
    key::Word word;
    PlotKey key;
  };
  const Case cases[] = {
      {key::kLeft, PlotKey::kLeft},
      {key::kCtrlHome, PlotKey::kCtrlHome},
      {key::kCtrlA, PlotKey::kCtrlA},
      {key::kCtrlL, PlotKey::kCtrlL},
      {key::kEsc, PlotKey::kEsc},
      {key::kHome, PlotKey::kHome},
      {key::kEnd, PlotKey::kEnd},
      {key::for_char('I'), PlotKey::kMeanRms},
      {key::for_char('i'), PlotKey::kViewYImaginary},
      {key::for_char('g'), PlotKey::kViewXAngle},
      {key::for_char('0'), PlotKey::kZero},
      {key::for_char('x'), PlotKey::kOntoXAxis},
      // Keys the table does not list are ignored.
      {key::f(1), PlotKey::kNone},
      {key::for_char('q'), PlotKey::kNone},
      {key::kTab, PlotKey::kNone},
      {key::f(10), PlotKey::kNone},
      {key::for_char('9'), PlotKey::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(plot_key_of(c.word), c.key) << std::hex << c.word;
}

// The same two keys are sent for both views, so only the view can account for a different curve
// setting at the end.
TEST(PlotScreen, AngleViewStaysAPolylineWhateverTheKeys) {
  struct Case {
    AxisView view_y;
    bool smooth_after;
  };
  for (const Case c : {Case{AxisView::kAngle, false}, Case{AxisView::kReal, true}}) {
    PlotRig rig(0, 10, 11, [](float x) { return ComplexValue{1.0f + x, x - 5.0f}; });
    rig.request.view_y = c.view_y;
    // "l" turns the smooth curve off; "s" turns it on again, except for the angle.
    EXPECT_EQ(rig.run({key::for_char('l'), key::for_char('s'), key::kEsc}), PlotResult::kClosed);
    EXPECT_EQ(rig.state.smooth, c.smooth_after) << static_cast<int>(c.view_y);
    // The addresses are compared, so the menu must be the very table that belongs to the curve
    // setting, not one with equal texts.
    EXPECT_EQ(&menu_texts(rig.state), c.smooth_after ? &kMenuSmooth : &kMenuLinear);
  }
}

// For a constant -2.5 the rms is the root of 6.25, which is 2.5, while the mean keeps its sign.
// The two fields therefore differ and cannot be swapped unnoticed.
TEST(PlotScreen, MeanAndRmsOfAConstantCurve) {
  PlotRig rig(0, 10, 101, [](float) { return ComplexValue{-2.5f, 0}; });
  EXPECT_EQ(rig.run({key::for_char('I'), key::kEsc}), PlotResult::kClosed);
  // The line is looked for at the back of the list, so it must be the last text drawn before Esc.
  const DrawnText& line = rig.kit.texts().back();
  EXPECT_EQ(line.text, "I=   2.500     Io=  -2.500      ");
  // One blank after the y readout's end.
  EXPECT_NEAR(line.world_x, rig.state.x_scale.lower + 58.0f * rig.state.ux, 1e-5);
  EXPECT_NEAR(line.world_y, rig.state.y_scale.lower - 2.0f * rig.state.uy, 1e-5);
}

// One screen goes through a chain of keys here, and each step builds on the state the last one
// left, so the order of the blocks matters.
TEST(PlotScreen, ViewKeysConvertAgainAndAnchorsMoveTheRange) {
  PlotRig rig(1, 5, 5, [](float x) { return ComplexValue{3.0f * x, 4.0f * x}; });
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  // The last of the five points is x = 5 with the value 15 + 20j: real part 15 here, modulus 25
  // after the next key.
  EXPECT_FLOAT_EQ(rig.state.yp[4], 15.0f);
  EXPECT_FLOAT_EQ(rig.state.x_scale.lower, 0.0f);  // graph type 1: from the x anchor 0

  ASSERT_EQ(screen.handle(PlotKey::kViewYModulus), PlotScreen::Next::kContinue);
  EXPECT_EQ(rig.state.view_y, AxisView::kModulus);
  EXPECT_FLOAT_EQ(rig.state.yp[4], 25.0f);
  // A changed sample shows that the view key reads the workspace again. The real part would be -3,
  // the modulus of -3 + 4j is 5.
  rig.ws.sample_arguments[4] = {-3.0f, 4.0f};
  ASSERT_EQ(screen.handle(PlotKey::kViewXModulus), PlotScreen::Next::kContinue);
  EXPECT_EQ(rig.state.view_x, AxisView::kModulus);
  EXPECT_FLOAT_EQ(rig.state.xp[4], 5.0f);
  // Every x view value 0 leaves nothing to draw: the plot closes.
  EXPECT_EQ(screen.handle(PlotKey::kViewXImaginary), PlotScreen::Next::kContinue);
  // The call before this still found the imaginary part 4 in this sample, hence a range to draw.
  // With it gone all five x values are 0, and the same key ends the plot.
  rig.ws.sample_arguments[4] = {5.0f, 0.0f};
  EXPECT_EQ(screen.handle(PlotKey::kViewXImaginary), PlotScreen::Next::kClose);
  // Closing is only the answer handed to the caller. The test keeps using the object, and the real
  // view gives it a range again.
  ASSERT_EQ(screen.handle(PlotKey::kViewXReal), PlotScreen::Next::kContinue);

  // "8": the x range starts at the first point; "7" back at 0.
  ASSERT_EQ(screen.handle(PlotKey::kAnchorFirst), PlotScreen::Next::kContinue);
  EXPECT_FLOAT_EQ(rig.state.x_anchor, 1.0f);
  // Points 1..5 scale to a lower end of exactly 1, so the anchor shows up in the scale unchanged.
  EXPECT_FLOAT_EQ(rig.state.x_scale.lower, 1.0f);
  ASSERT_EQ(screen.handle(PlotKey::kAnchorZero), PlotScreen::Next::kContinue);
  EXPECT_FLOAT_EQ(rig.state.x_scale.lower, 0.0f);

  // End with the cursor below the axis sets the lower y anchor; Home redraws.
  rig.state.cursor_x = 2.0f;
  rig.state.cursor_y = -7.0f;
  ASSERT_EQ(screen.handle(PlotKey::kEnd), PlotScreen::Next::kContinue);
  EXPECT_FLOAT_EQ(rig.state.y_lower_anchor, -7.0f);
  EXPECT_FLOAT_EQ(rig.state.y_scale.lower, 0.0f);  // not before the next redraw
  ASSERT_EQ(screen.handle(PlotKey::kHome), PlotScreen::Next::kContinue);
  // The scale may round its lower end outward, so the anchor need only lie inside the range, not
  // on its end.
  EXPECT_LE(rig.state.y_scale.lower, -7.0f);
  // Above the axis the same key sets the upper anchor instead.
  rig.state.cursor_y = 30.0f;
  ASSERT_EQ(screen.handle(PlotKey::kEnd), PlotScreen::Next::kContinue);
  EXPECT_FLOAT_EQ(rig.state.y_upper_anchor, 30.0f);
  // At the origin End puts both anchors back to 0.
  rig.state.cursor_x = 0.0f;
  rig.state.cursor_y = 0.0f;
  ASSERT_EQ(screen.handle(PlotKey::kEnd), PlotScreen::Next::kContinue);
  EXPECT_EQ(rig.state.y_upper_anchor, 0.0f);
  EXPECT_EQ(rig.state.y_lower_anchor, 0.0f);
}

// The state is filled with values that differ from what a new plot must have. The view and the
// marker then come from the request, the curve setting, x anchor and display mode go back to their
// starting values, and the cursor stays, since 3 lies inside 0..10.
TEST(PlotScreen, EntrySetsTheNewPlotUpAndKeepsTheCursor) {
  PlotRig rig(0, 10, 11, sine);
  rig.state.smooth = false;
  rig.state.x_anchor = 4.0f;
  rig.state.display_mode = DisplayMode::kStoredCurves;
  rig.state.cursor_x = 3.0f;
  rig.state.view_y = AxisView::kAngle;
  rig.request.view_y = AxisView::kModulus;
  rig.request.x_marker = 2.0f;
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  EXPECT_EQ(rig.state.view_y, AxisView::kModulus);
  EXPECT_TRUE(rig.state.smooth);
  EXPECT_EQ(rig.state.x_anchor, 0.0f);
  EXPECT_EQ(rig.state.display_mode, DisplayMode::kCurrentCurve);
  EXPECT_EQ(rig.state.x_marker, 2.0f);
  EXPECT_EQ(rig.state.cursor_x, 3.0f);
  EXPECT_EQ(rig.state.point_count, 11);
}

TEST(PlotScreen, EndingsOtherThanEsc) {
  // Every x view value 0 (and the x anchor 0): graphics close at once, no key
  // is read.
  PlotRig zero(0, 10, 11, sine);
  zero.request.view_x = AxisView::kImaginary;
  zero.request.settings.graph_type = 0;
  EXPECT_EQ(zero.run({key::kEsc}), PlotResult::kNothingToDraw);
  // Esc is still in the queue, which proves that draw_plot returned before it asked for a key.
  EXPECT_EQ(zero.keys.remaining(), 1u);
  EXPECT_FALSE(zero.display.active());

  // A range wider than the largest float cannot be scaled.
  PlotRig wide(-10, 10, 11, [](float x) { return ComplexValue{x * 3e37f, 0}; });
  wide.request.settings.graph_type = 0;
  EXPECT_EQ(wide.run({key::kEsc}), PlotResult::kFailed);
  EXPECT_FALSE(wide.kit.graphics_on());

  // Nor can the imaginary part a view key turns to.
  PlotRig later(-10, 10, 11, [](float x) { return ComplexValue{x, x * 3e37f}; });
  later.request.settings.graph_type = 0;
  EXPECT_EQ(later.run({key::kRight, key::for_char('i'), key::kEsc}), PlotResult::kFailed);
  // The right key and "i" were read, Esc was not: the failed redraw ended the plot by itself.
  EXPECT_EQ(later.keys.remaining(), 1u);
  // A failure in mid-plot must leave the display just as Esc does, and only once.
  EXPECT_EQ(later.display.leaves(), 1);
}

TEST(PlotScreen, IgnoredKeysChangeNothing) {
  PlotRig rig(0, 10, 11, sine);
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  // Taken after start, because the first drawing changes the version as well.
  const std::uint64_t version = rig.kit.picture_version();
  for (key::Word w : {key::f(1), key::for_char('q'), key::kKeypadPlus, key::kEnter}) {
    EXPECT_EQ(screen.handle(plot_key_of(w)), PlotScreen::Next::kContinue);
  }
  EXPECT_EQ(rig.kit.picture_version(), version);
  EXPECT_EQ(rig.state.cursor_x, 0.0f);
}

}  // namespace
}  // namespace jcalc::plot
