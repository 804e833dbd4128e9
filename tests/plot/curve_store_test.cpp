// The curve store: its table (each curve in a slot of its own, the refusals,
// the sum) and its keys on the plot screen (ALT-F store, Shift-F and Ctrl-F
// show, keypad "+" adds up), checked on the kit's raster.

#include "plot/curve_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plot/store_rig.h"

namespace jcalc::plot {
namespace {

namespace key = screen::key;
using testing::StoreRig;

// Each value is computed from k rather than by adding up, so rounding does not build up along the
// curve: filled(5, 1, 1) is 1, 2, 3, 4, 5.
std::vector<float> filled(std::size_t n, float first, float step) {
  std::vector<float> v;
  for (std::size_t k = 0; k < n; ++k) v.push_back(first + step * static_cast<float>(k));
  return v;
}

TEST(CurveStoreTable, EachCurveKeepsItsOwnPointsWhateverTheOrderOfStoring) {
  CurveStore store;
  const std::vector<float> a = filled(101, 0.0f, 1.0f);
  const std::vector<float> b = filled(40, 500.0f, 1.0f);
  const std::vector<float> c = filled(7, -3.0f, -1.0f);
  // Curve 3 before curve 2, then curve 1 again with another length: with the
  // curves packed one after another these moved or overwrote each other.
  ASSERT_TRUE(store.store(1, a, a));
  ASSERT_TRUE(store.store(3, c, c));
  ASSERT_TRUE(store.store(2, b, b));
  // The lists differ in length here, 7 abscissas against 40 ordinates. The curve gets 7 points and
  // keeps only the first 7 ordinates, and nothing of its former 101 points may remain in the
  // length.
  ASSERT_TRUE(store.store(1, c, b));
  EXPECT_EQ(store.length(1), 7);
  EXPECT_EQ(store.length(2), 40);
  EXPECT_EQ(store.length(3), 7);
  EXPECT_EQ(store.length(4), 0);
  EXPECT_EQ(std::vector<float>(store.x(1).begin(), store.x(1).end()), c);
  EXPECT_EQ(std::vector<float>(store.y(1).begin(), store.y(1).end()),
            std::vector<float>(b.begin(), b.begin() + 7));
  EXPECT_EQ(std::vector<float>(store.x(2).begin(), store.x(2).end()), b);
  EXPECT_EQ(std::vector<float>(store.y(3).begin(), store.y(3).end()), c);
  // All ten curves at 101 points fit.
  for (int n = 1; n <= kStoredCurveCount; ++n) ASSERT_TRUE(store.store(n, a, a)) << n;
  // The points of a run 0, 1, ... 100, so the last slot must hold its full 101 points up to the
  // very end.
  EXPECT_EQ(store.x(10).back(), 100.0f);
}

TEST(CurveStoreTable, RefusedStoresLeaveTheStoreUnchanged) {
  CurveStore store;
  const std::vector<float> a = filled(5, 1.0f, 1.0f);
  ASSERT_TRUE(store.store(1, a, a));
  const std::vector<float> too_many = filled(102, 0.0f, 1.0f);
  const std::vector<float> none;
  struct Case {
    int n;
    const std::vector<float>* points;
  };
  // The curve numbers lie just outside 1..10 or below zero, and 102 is one point more than fits.
  // The last two cases aim at curve 1, which already holds five points, so a store that wrote or
  // cleared anything before refusing would show below.
  for (const Case& c : {Case{0, &a}, Case{11, &a}, Case{-1, &a}, Case{1, &too_many}, Case{1, &none}}) {
    EXPECT_FALSE(store.store(c.n, *c.points, *c.points)) << c.n << " " << c.points->size();
  }
  EXPECT_EQ(store.length(1), 5);
  EXPECT_EQ(store.x(1)[4], 5.0f);
  // Reading a curve number outside 1..10 gives an empty range, so callers can ask without checking
  // the number first.
  EXPECT_TRUE(store.x(0).empty());
  EXPECT_TRUE(store.y(11).empty());
}

TEST(CurveStoreTable, SumOfCurvesOneToG) {
  CurveStore store;
  const std::vector<float> x1 = filled(101, 0.0f, 0.5f);
  const std::vector<float> x2 = filled(101, 100.0f, 1.0f);
  ASSERT_TRUE(store.store(1, x1, filled(101, 1.0f, 1.0f)));
  ASSERT_TRUE(store.store(2, x2, filled(101, 10.0f, 2.0f)));
  // The argument g is both the number of curves added and the place of the result: curves 1..g are
  // summed into curve g + 1, here 1 and 2 into 3.
  ASSERT_TRUE(store.sum_into_next(2));
  ASSERT_EQ(store.length(3), 101);
  // The values are small whole numbers and halves, which float holds exactly, so plain equality is
  // right. At k = 10 the sum is 11 + 30 = 41. Curve 2 has abscissas from 100 upwards, so taking
  // them from the wrong curve would be noticed.
  for (std::size_t k = 0; k < 101; ++k) {
    EXPECT_EQ(store.y(3)[k], (1.0f + k) + (10.0f + 2.0f * k)) << k;
    EXPECT_EQ(store.x(3)[k], x1[k]) << k;  // the abscissas of curve 1
  }
  // The sum of three, into curve 4.
  ASSERT_TRUE(store.sum_into_next(3));
  // Curve 3 already holds the sum of curves 1 and 2, so adding all three doubles it: 2 * (11 + 30)
  // = 82.
  EXPECT_EQ(store.y(4)[10], 2.0f * ((1.0f + 10) + (10.0f + 20)));
}

// A sum needs g of at least 1, a curve g + 1 to write to, and the same non-zero length in all of
// curves 1..g. Each case breaks one of these rules.
TEST(CurveStoreTable, SumIsRefusedWithoutACurveToWriteOrWithCurvesOfOtherLengths) {
  const std::vector<float> a = filled(20, 1.0f, 1.0f);
  const std::vector<float> b = filled(30, 1.0f, 1.0f);
  struct Case {
    const char* what;
    int curves_of_a;  // curves 1..this hold a
    int curve_of_b;   // this one (0: none) holds b
    int g;
  };
  const Case cases[] = {
      {"g = 10 has no curve 11", 10, 0, 10},
      {"g = 0", 2, 0, 0},
      {"curve 1 shorter than curve g", 2, 1, 2},
      {"curve g empty", 1, 0, 2},
      {"a curve in between of another length", 3, 2, 3},
  };
  for (const Case& c : cases) {
    CurveStore store;
    for (int n = 1; n <= c.curves_of_a; ++n) ASSERT_TRUE(store.store(n, a, a));
    // Curve b goes in after the others and replaces one of them. In the last case curves 1 to 3
    // get 20 points and then curve 2 gets 30, so the ends agree and only the middle one differs.
    // Comparing just curves 1 and g would let it through.
    if (c.curve_of_b != 0) {
      ASSERT_TRUE(store.store(c.curve_of_b, b, b));
    }
    // The lengths are noted before the call so that a refusal can be shown to leave every slot's
    // length alone, the target g + 1 included.
    std::vector<int> lengths;
    for (int n = 1; n <= kStoredCurveCount; ++n) lengths.push_back(store.length(n));
    EXPECT_FALSE(store.sum_into_next(c.g)) << c.what;
    for (int n = 1; n <= kStoredCurveCount; ++n) {
      EXPECT_EQ(store.length(n), lengths[static_cast<std::size_t>(n - 1)]) << c.what << " curve " << n;
    }
  }
}

// The key codes for storing must be consecutive, since code here computes them from the curve
// number: ALT-F3 is kStoreCurve1 + 2, and a later test loops over all ten in that way. The plus on
// the keypad and the plain "+" are different key words with one meaning.
TEST(CurveStoreKeys, KeyWords) {
  struct Case {
    key::Word word;
    PlotKey key;
  };
  const Case cases[] = {
      {key::alt_f(1), PlotKey::kStoreCurve1},
      {key::alt_f(10), PlotKey::kStoreCurve10},
      {key::shift_f(1), PlotKey::kShowCurves1},
      {key::shift_f(10), PlotKey::kShowCurves10},
      {key::ctrl_f(1), PlotKey::kShowCurve1},
      {key::ctrl_f(10), PlotKey::kShowCurve10},
      {key::alt_f(3), static_cast<PlotKey>(static_cast<int>(PlotKey::kStoreCurve1) + 2)},
      {key::kKeypadPlus, PlotKey::kSumCurves},
      {key::for_char('+'), PlotKey::kSumCurves},
      {key::for_char('1'), PlotKey::kStoreSegment1},
      {key::for_char('3'), PlotKey::kStoreSegment3},
      {key::for_char('4'), PlotKey::kShowSegment33},
      {key::for_char('6'), PlotKey::kShowSegment99},
      {key::for_char('w'), PlotKey::kValueTable},
      {key::for_char('p'), PlotKey::kPrint},
      // Plain F keys are not plot-screen keys.
      {key::f(1), PlotKey::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(plot_key_of(c.word), c.key) << std::hex << c.word;
}

// The two parts are different curves, so the colour checks can tell which part was stored: the
// real part is the sine, the imaginary part the cosine.
expr::ComplexValue sine_cosine(float x) { return {std::sin(x), std::cos(x)}; }

TEST(CurveStoreKeys, AltF1ThenShiftF1ShowsTheStoredCurveAloneInColour1) {
  StoreRig rig("sin(x)+j*cos(x)=y", 0.0f, 6.0f, 101, sine_cosine);
  rig.keys.add({key::alt_f(1)});
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  // Taken after start, which draws the plot, so that only a change made by the store key itself
  // would count.
  const std::uint64_t frame = rig.kit.frame_version();
  ASSERT_EQ(screen.handle(plot_key_of(key::alt_f(1))), PlotScreen::Next::kContinue);
  // Storing does not change the picture.
  EXPECT_EQ(rig.kit.frame_version(), frame);
  ASSERT_EQ(rig.curves.length(1), 101);
  // The store takes the ordinates as they are shown at the moment of the key, here the real part;
  // index 50 is the middle of the 101 points, x = 3.
  EXPECT_EQ(rig.curves.y(1)[50], rig.state.yp[50]);

  ASSERT_EQ(screen.handle(plot_key_of(key::shift_f(1))), PlotScreen::Next::kContinue);
  EXPECT_EQ(rig.state.display_mode, DisplayMode::kStoredCurves);
  // No pixel in the current curve's colour may be left: showing stored curves replaces the current
  // one instead of drawing over it.
  EXPECT_EQ(rig.pixels_of(kCurveColour), 0);
  for (float x : {0.5f, 2.0f, 4.0f, 5.5f}) EXPECT_TRUE(rig.colour_near(x, std::sin(x), 1)) << x;
}

TEST(CurveStoreKeys, ShiftF2WithOnlyCurve1ShowsCurve1AndTheEmptyCurve2DrawsNothing) {
  StoreRig rig("sin(x)+j*cos(x)=y", 0.0f, 6.0f, 101, sine_cosine);
  // run works through the whole list of keys, and the closing Esc is what gives kClosed; the
  // raster and the state can still be examined afterwards.
  ASSERT_EQ(rig.run({key::alt_f(1), key::shift_f(2), key::kEsc}), PlotResult::kClosed);
  EXPECT_EQ(rig.curves.length(2), 0);
  // The exact number of pixels depends on how the line is drawn, so 100 is only a loose lower
  // bound that a few stray pixels would not reach.
  EXPECT_GT(rig.pixels_of(1), 100);
  EXPECT_EQ(rig.pixels_of(2), 0);
  EXPECT_EQ(rig.pixels_of(kCurveColour), 0);
  for (float x : {1.0f, 3.0f, 5.0f}) EXPECT_TRUE(rig.colour_near(x, std::sin(x), 1)) << x;
}

TEST(CurveStoreKeys, CtrlF3WithNothingStoredIsIgnored) {
  StoreRig rig("sin(x)+j*cos(x)=y", 0.0f, 6.0f, 101, sine_cosine);
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  // An ignored key must still return kContinue, so the return value cannot tell it from one that
  // worked. The unchanged picture version and display mode do.
  const std::uint64_t version = rig.kit.picture_version();
  EXPECT_EQ(screen.handle(plot_key_of(key::ctrl_f(3))), PlotScreen::Next::kContinue);
  EXPECT_EQ(rig.kit.picture_version(), version);
  EXPECT_EQ(rig.state.display_mode, DisplayMode::kCurrentCurve);
  // Once curve 3 is stored, Ctrl-F3 shows it alone in colour 3.
  EXPECT_EQ(screen.handle(plot_key_of(key::alt_f(3))), PlotScreen::Next::kContinue);
  EXPECT_EQ(screen.handle(plot_key_of(key::ctrl_f(3))), PlotScreen::Next::kContinue);
  EXPECT_EQ(rig.state.display_mode, DisplayMode::kStoredCurve);
  EXPECT_GT(rig.pixels_of(3), 100);
  EXPECT_EQ(rig.pixels_of(kCurveColour), 0);
}

TEST(CurveStoreKeys, ShiftF2AndKeypadPlusAddCurves1And2IntoCurve3InColour3) {
  // Curve 1 is sin (the real part), curve 2 cos (the imaginary part, after "i").
  StoreRig rig("sin(x)+j*cos(x)=y", 0.0f, 6.0f, 101, sine_cosine);
  // The order matters. ALT-F1 stores while the real part is shown, "i" changes the view, and
  // ALT-F2 then stores the imaginary part. Shift-F2 comes before the plus because it sets the
  // group of curves to add, g = 2.
  ASSERT_EQ(rig.run({key::alt_f(1), key::for_char('i'), key::alt_f(2), key::shift_f(2), key::kKeypadPlus,
                     key::kEsc}),
            PlotResult::kClosed);
  ASSERT_EQ(rig.curves.length(3), 101);
  for (std::size_t k = 0; k < 101; ++k) {
    // The comparison allows a few units in the last place, as the sum may be rounded differently
    // here than in the store.
    ASSERT_FLOAT_EQ(rig.curves.y(3)[k], rig.curves.y(1)[k] + rig.curves.y(2)[k]) << k;
  }
  EXPECT_EQ(rig.state.display_mode, DisplayMode::kStoredCurves);
  // Points where the three curves lie apart.
  for (float x : {2.0f, 5.0f}) {
    // At x = 2 the curves are at about 0.91, -0.42 and 0.49, at x = 5 at about -0.96, 0.28 and
    // -0.68. They are far enough apart that one curve's colour is not found at another's place.
    EXPECT_TRUE(rig.colour_near(x, std::sin(x), 1)) << x;
    EXPECT_TRUE(rig.colour_near(x, std::cos(x), 2)) << x;
    EXPECT_TRUE(rig.colour_near(x, std::sin(x) + std::cos(x), 3)) << x;
  }
  EXPECT_EQ(rig.pixels_of(kCurveColour), 0);
  // The range covers the sum: its maximum, sqrt(2), lies inside the y scale.
  EXPECT_GE(rig.state.y_scale.upper, std::sqrt(2.0f));
}

TEST(CurveStoreKeys, KeypadPlusWithoutAGroupOrAtCurve10IsIgnored) {
  StoreRig rig("sin(x)+j*cos(x)=y", 0.0f, 6.0f, 11, sine_cosine);
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  // All ten curves are filled first, so neither refusal below can come from an empty curve: the
  // first is for want of a group, the second for want of a curve 11.
  for (int n = 1; n <= kStoredCurveCount; ++n) {
    ASSERT_EQ(screen.handle(static_cast<PlotKey>(static_cast<int>(PlotKey::kStoreCurve1) + n - 1)),
              PlotScreen::Next::kContinue);
  }
  std::uint64_t version = rig.kit.picture_version();
  EXPECT_EQ(screen.handle(PlotKey::kSumCurves), PlotScreen::Next::kContinue);  // g = 0
  EXPECT_EQ(rig.kit.picture_version(), version);
  EXPECT_EQ(screen.handle(plot_key_of(key::shift_f(10))), PlotScreen::Next::kContinue);
  // Shift-F10 has redrawn the picture, so the version has to be read again before the second
  // attempt.
  version = rig.kit.picture_version();
  // One value of curve 10 is kept to show that the refused sum does not land in the last slot.
  const float before = rig.curves.y(10)[3];
  EXPECT_EQ(screen.handle(PlotKey::kSumCurves), PlotScreen::Next::kContinue);  // g = 10
  EXPECT_EQ(rig.kit.picture_version(), version);
  EXPECT_EQ(rig.curves.y(10)[3], before);
}

TEST(CurveStoreKeys, StoredCurvesKeepTheirViewValuesAndSurviveTheNextPlot) {
  StoreRig rig("sin(x)+j*cos(x)=y", 0.0f, 6.0f, 101, sine_cosine);
  // Stored under the real view; shown after the views changed to the modulus.
  ASSERT_EQ(rig.run({key::alt_f(1), key::for_char('o'), key::shift_f(1), key::kEsc}), PlotResult::kClosed);
  EXPECT_EQ(rig.state.view_y, AxisView::kModulus);
  for (float x : {1.0f, 4.0f}) EXPECT_TRUE(rig.colour_near(x, std::sin(x), 1)) << x;
  // A new plot starts in display mode 0 with the store as it was; Shift-F1
  // there shows the same curve.
  rig.samples("x/2=y", 0.0f, 6.0f, 101, [](float x) { return expr::ComplexValue{x / 2, 0}; });
  // The same rig is run a second time with new samples. At x = 4 the new curve is at 2 and the
  // stored one near -0.76, so the colour check cannot be met by the new plot.
  ASSERT_EQ(rig.run({key::shift_f(1), key::kEsc}), PlotResult::kClosed);
  EXPECT_EQ(rig.curves.length(1), 101);
  for (float x : {1.0f, 4.0f}) EXPECT_TRUE(rig.colour_near(x, std::sin(x), 1)) << x;
}

}  // namespace
}  // namespace jcalc::plot
