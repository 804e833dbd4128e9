// The segment store: slots named by the expression's first 8 characters, the
// three parts at offsets 0, 33 and 66, the refusals that keep every write inside
// the table, and the keys "1".."6" on the plot screen.

#include "plot/segment_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/store_rig.h"

namespace jcalc::plot {
namespace {

namespace key = screen::key;
using expr::ComplexValue;
using testing::StoreRig;

// The first tests call the store directly, the later ones reach it through keys on the plot
// screen. A store call finds the slot by the expression's name, or takes a free one, and copies
// the points to the offset of their part. Showing sets how many of the slot's points count, and
// the plot then draws and converts those instead of the workspace samples. The rig keeps its store
// from one run to the next, so parts can be gathered over several plots.
std::vector<ComplexValue> points(std::size_t n, float first) {
  std::vector<ComplexValue> v;
  // The real part tells the position and the imaginary part the block, so a misplaced point can be
  // recognised.
  for (std::size_t k = 0; k < n; ++k) v.push_back({first + static_cast<float>(k), -first});
  return v;
}

// The name is a fixed field of characters, so its length comes from the array and blanks are kept.
std::string name_text(const SegmentName& name) { return std::string(name.begin(), name.end()); }

TEST(SegmentStoreTable, PartsGoToOffsets0_33And66OfTheExpressionsSlot) {
  SegmentStore store;
  const std::vector<ComplexValue> a = points(33, 100.0f);
  const std::vector<ComplexValue> b = points(33, 200.0f);
  const std::vector<ComplexValue> c = points(33, 300.0f);
  ASSERT_EQ(store.store("sin(x)+cos(2*x)=y", 1, a, a), SegmentStoreResult::kStored);
  // Part 3 goes in before part 2 to show that the place depends on the part number, not on the
  // order of the calls.
  ASSERT_EQ(store.store("sin(x)+cos(2*x)=y", 3, c, c), SegmentStoreResult::kStored);
  ASSERT_EQ(store.store("sin(x)+cos(2*x)=y", 2, b, b), SegmentStoreResult::kStored);
  ASSERT_EQ(store.find("sin(x)+cos(2*x)=y"), 1);
  const SegmentSlot& s = store.slot(1);
  EXPECT_EQ(name_text(s.name), "sin(x)+c");
  EXPECT_EQ(s.count, 0);  // only "4".."6" set the count
  EXPECT_EQ(s.x[0].re, 100.0f);
  EXPECT_EQ(s.x[32].re, 132.0f);
  EXPECT_EQ(s.x[33].re, 200.0f);
  EXPECT_EQ(s.y[66].re, 300.0f);
  // Part 3 fills positions 66 to 98, so this is its last point.
  EXPECT_EQ(s.y[98].im, -300.0f);
  EXPECT_EQ(s.x[99].re, 0.0f);  // never written
  // Another expression takes the next free slot; a short text is blank-filled.
  ASSERT_EQ(store.store("x**2", 1, a, a), SegmentStoreResult::kStored);
  EXPECT_EQ(store.find("x**2"), 2);
  EXPECT_EQ(name_text(store.slot(2).name), "x**2    ");
  EXPECT_EQ(name_text(store.slot(3).name), "&&&&&&&&");
  // Texts alike in their first 8 characters share a slot.
  EXPECT_EQ(store.find("sin(x)+cos(3*x)"), 1);
}

TEST(SegmentStoreTable, ShowSetsTheCountOfTheExpressionsSlotOnly) {
  SegmentStore store;
  const std::vector<ComplexValue> a = points(10, 1.0f);
  // Showing an expression that was never stored finds no slot and gives a null pointer.
  EXPECT_EQ(store.show("x**2", 33), nullptr);
  ASSERT_EQ(store.store("x**2", 1, a, a), SegmentStoreResult::kStored);
  const SegmentSlot* s = store.show("x**2", 66);
  ASSERT_NE(s, nullptr);
  // Only 10 points were stored, yet the count is 66: it is the number asked for, not the number
  // held.
  EXPECT_EQ(s->count, 66);
  EXPECT_EQ(s, &store.slot(1));
}

TEST(SegmentStoreTable, StoresThatDoNotFitAreRefusedWithTheStoreUnchanged) {
  SegmentStore store;
  const std::vector<ComplexValue> one = points(1, 7.0f);
  // Fills every slot. The names differ within their first 8 characters, so each one takes a slot
  // of its own.
  for (int k = 1; k <= kSegmentSlotCount; ++k) {
    ASSERT_EQ(store.store("a" + std::to_string(k) + "*x", 1, one, one), SegmentStoreResult::kStored) << k;
  }
  struct Case {
    const char* text;
    int part;
    std::size_t count;
    SegmentStoreResult result;
  };
  const Case cases[] = {
      {"b*x", 1, 1, SegmentStoreResult::kNoFreeSlot},        // a 17th name
      {"a1*x", 1, 102, SegmentStoreResult::kTooManyPoints},  // past position 101
      {"a1*x", 2, 69, SegmentStoreResult::kTooManyPoints},   // 33 + 69 = 102
      {"a1*x", 3, 36, SegmentStoreResult::kTooManyPoints},   // 66 + 36 = 102
      {"a1*x", 4, 1, SegmentStoreResult::kBadPart},         {"a1*x", 0, 1, SegmentStoreResult::kBadPart},
      {"a1*x", 1, 0, SegmentStoreResult::kBadPart},
  };
  const std::vector<ComplexValue> many = points(102, 50.0f);
  for (const Case& c : cases) {
    // The span views the front of the long vector, which also allows the count 0.
    const std::span<const ComplexValue> p(many.data(), c.count);
    EXPECT_EQ(store.store(c.text, c.part, p, p), c.result) << c.text << " " << c.part << " " << c.count;
  }
  // A refused store must not leave its name behind.
  EXPECT_FALSE(store.find("b*x").has_value());
  for (int k = 1; k <= kSegmentSlotCount; ++k) {
    const SegmentSlot& s = store.slot(k);
    // Refused points would begin with 50. Positions 0, 33 and 66 are where the three parts start,
    // and position 1 would show a longer first part.
    EXPECT_EQ(s.x[0].re, 7.0f) << k;
    EXPECT_EQ(s.x[1].re, 0.0f) << k;
    EXPECT_EQ(s.x[33].re, 0.0f) << k;
    EXPECT_EQ(s.x[66].re, 0.0f) << k;
  }
  // The parts that just fit.
  const std::span<const ComplexValue> all(many.data(), 101);
  const std::span<const ComplexValue> last_part(many.data(), 35);
  EXPECT_EQ(store.store("a1*x", 1, all, all), SegmentStoreResult::kStored);
  EXPECT_EQ(store.store("a1*x", 3, last_part, last_part), SegmentStoreResult::kStored);
  // Point 34 of the last part lands at 66 + 34 = 100, the last position. The full store before it
  // had put 150 there.
  EXPECT_EQ(store.slot(1).x[100].re, 50.0f + 34.0f);
}

// A 33-point part of the curve y = x^2 over [from, from + 1].
void part(StoreRig& rig, float from) {
  rig.samples("x**2=y", from, from + 1.0f, 33, [](float x) { return ComplexValue{x * x, 0}; });
}

// Each run is a complete plot, and between them the samples are replaced by the next stretch of
// the curve. Three times 33 points give the 99 that "6" shows.
TEST(SegmentStoreKeys, ThreePartsStoredThenShownAsOneCurveOf99Points) {
  StoreRig rig("x**2=y", 0.0f, 1.0f, 33, [](float x) { return ComplexValue{x * x, 0}; });
  ASSERT_EQ(rig.run({key::for_char('1'), key::kEsc}), PlotResult::kClosed);
  part(rig, 1.0f);
  ASSERT_EQ(rig.run({key::for_char('2'), key::kEsc}), PlotResult::kClosed);
  part(rig, 2.0f);
  // A marker is set so that its return to 0 can be seen once the stored curve is shown.
  rig.request.x_marker = 0.5f;
  ASSERT_EQ(rig.run({key::for_char('3'), key::for_char('6'), key::kEsc}), PlotResult::kClosed);
  EXPECT_EQ(rig.state.point_count, 99);
  EXPECT_FALSE(rig.state.smooth);
  EXPECT_EQ(rig.state.x_marker, 0.0f);
  ASSERT_EQ(rig.segments.find("x**2=y"), 1);
  EXPECT_EQ(rig.segments.slot(1).count, 99);
  // The joined curve runs over 0..3, beyond the current samples' 2..3.
  EXPECT_FLOAT_EQ(rig.state.xp[0], 0.0f);
  // The parts share their end points, so x = 1 and x = 2 each occur twice, and the last point is x
  // = 3.
  EXPECT_FLOAT_EQ(rig.state.xp[98], 3.0f);
  EXPECT_LE(rig.state.x_scale.lower, 0.0f);
  // The places checked lie in all three parts: two in the first, one in the second and two in the
  // third.
  for (float x : {0.2f, 0.9f, 1.5f, 2.5f, 2.9f}) EXPECT_TRUE(rig.colour_near(x, x * x, kCurveColour)) << x;
}

TEST(SegmentStoreKeys, FourWithoutASlotDoesNothing) {
  StoreRig rig("x**2=y", 0.0f, 1.0f, 33, [](float x) { return ComplexValue{x * x, 0}; });
  PlotScreen screen(rig.context, rig.ws, rig.request);
  ASSERT_EQ(screen.start(), DrawStatus::kDrawn);
  const std::uint64_t version = rig.kit.picture_version();
  for (const char k : {'4', '5', '6'}) {
    EXPECT_EQ(screen.handle(plot_key_of(key::for_char(static_cast<unsigned char>(k)))),
              PlotScreen::Next::kContinue);
  }
  // The key must be dropped before anything changes: no redraw, and the curve setting and point
  // count stay as they were.
  EXPECT_EQ(rig.kit.picture_version(), version);
  EXPECT_TRUE(rig.state.smooth);
  EXPECT_EQ(rig.state.point_count, 33);
  EXPECT_FALSE(rig.segments.find("x**2=y").has_value());
}

TEST(SegmentStoreKeys, ViewKeysAfterFourConvertTheSlotsPoints) {
  // Part 1 holds x + j*x over 0..1; the workspace then holds other samples.
  StoreRig rig("x+j*x=y", 0.0f, 1.0f, 33, [](float x) { return ComplexValue{x, x}; });
  ASSERT_EQ(rig.run({key::for_char('1'), key::kEsc}), PlotResult::kClosed);
  // These samples differ from the slot in both x and y, so the source of the drawn points can be
  // told apart.
  rig.samples("x+j*x=y", 5.0f, 6.0f, 33, [](float x) { return ComplexValue{-x, 0}; });
  ASSERT_EQ(rig.run({key::for_char('4'), key::for_char('i'), key::kEsc}), PlotResult::kClosed);
  EXPECT_EQ(rig.state.point_count, 33);
  // The workspace would give 6 here and an imaginary part of 0 below. Both values of 1 can come
  // only from the slot.
  EXPECT_FLOAT_EQ(rig.state.xp[32], 1.0f);
  EXPECT_FLOAT_EQ(rig.state.yp[32], 1.0f);  // the imaginary part of the slot's value
}

TEST(SegmentStoreKeys, PartsThatDoNotFitAreNotStored) {
  // 101 points under "2" would reach position 134.
  StoreRig rig("x**2=y", 0.0f, 1.0f, 101, [](float x) { return ComplexValue{x * x, 0}; });
  ASSERT_EQ(rig.run({key::for_char('2'), key::for_char('3'), key::kEsc}), PlotResult::kClosed);
  // Neither refused key may create an empty slot for the expression. Under "3" the points would
  // reach 66 + 101 = 167.
  EXPECT_FALSE(rig.segments.find("x**2=y").has_value());
  ASSERT_EQ(rig.run({key::for_char('1'), key::kEsc}), PlotResult::kClosed);
  // From offset 0 the same 101 points just fit.
  EXPECT_EQ(rig.segments.find("x**2=y"), 1);
}

}  // namespace
}  // namespace jcalc::plot
