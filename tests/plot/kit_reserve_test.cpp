#include "plot/kit_reserve.h"

#include <gtest/gtest.h>

#include <chrono>

namespace jcalc::plot {
namespace {

// A reserve whose thread would wait an hour: asking for the kit starts the
// preparation at once.
TEST(KitReserve, AskingForTheKitStartsThePreparationAtOnce) {
  KitReserve reserve(7, std::chrono::hours(1));
  GraphicsKit& kit = reserve.kit();
  EXPECT_TRUE(kit.graphics_on());  // prepare_kit leaves the kit initialised
  EXPECT_EQ(kit.geometry().graphics_code, 7);
  EXPECT_EQ(&reserve.kit(), &kit);  // the same kit for the whole session
}

TEST(KitReserve, ThePreparationRunsOnItsOwnAfterTheDelay) {
  KitReserve reserve(7, std::chrono::milliseconds(0));
  EXPECT_TRUE(reserve.kit().graphics_on());
}

}  // namespace
}  // namespace jcalc::plot
