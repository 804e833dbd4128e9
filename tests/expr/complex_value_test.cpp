/*
 * Checks the conversions between rectangular and polar form, where a polar value keeps its modulus
 * in re and its angle in degrees in im. Tabulated values are compared within a tolerance. Separate
 * tests demand exact floats where the precision of the computation or of pi decides the last bit,
 * and cover zero and overflow.
 */
#include "expr/complex_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace jcalc::expr {
namespace {

// A negative modulus points the opposite way, so -100 at 30 degrees lands in the third quadrant.
// 413.13 degrees is 53.13 after a full turn, which gives 3+j4.
TEST(PolarToRectangular, DegreesGiveTheCartesianParts) {
  struct Case {
    ComplexValue polar;
    ComplexValue expected;
  } cases[] = {
      {{1.0f, 0.0f}, {1.0f, 0.0f}},
      {{2.0f, 90.0f}, {0.0f, 2.0f}},
      {{2.0f, 180.0f}, {-2.0f, 0.0f}},
      {{34.0f, -125.0f}, {-19.5016f, -27.8512f}},
      {{30.0f, -150.0f}, {-25.9808f, -15.0f}},
      {{-100.0f, 30.0f}, {-86.6025f, -50.0f}},
      {{5.0f, 413.13f}, {3.0f, 4.0f}},  // angles beyond a full turn
      {{0.0f, 45.0f}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    const ComplexValue z = polar_to_rectangular(c.polar);
    EXPECT_NEAR(z.re, c.expected.re, 1e-4) << c.polar.re << "<" << c.polar.im;
    EXPECT_NEAR(z.im, c.expected.im, 1e-4) << c.polar.re << "<" << c.polar.im;
  }
}

TEST(PolarToRectangular, ComputesInDoubleAndRoundsOnce) {
  // cos and sin of the double-precision angle, each product rounded once.
  const double theta = 33.0 / 180.0 * std::acos(-1.0);
  const ComplexValue z = polar_to_rectangular({7.0f, 33.0f});
  // Exact equality is intended: rounding the angle or the cosine to float before the product could
  // change the last bit.
  EXPECT_EQ(z.re, static_cast<float>(7.0 * std::cos(theta)));
  EXPECT_EQ(z.im, static_cast<float>(7.0 * std::sin(theta)));
}

// The negative real axis gets +180, not -180. The angle's tolerance is wider because the table
// rounds it, as in -126.87 for -126.8699.
TEST(RectangularToPolar, ModulusAndAngleInDegrees) {
  struct Case {
    ComplexValue z;
    ComplexValue expected;
  } cases[] = {
      {{1.0f, 0.0f}, {1.0f, 0.0f}},       {{0.0f, 2.0f}, {2.0f, 90.0f}},
      {{0.0f, -0.5f}, {0.5f, -90.0f}},    {{-1.0f, 1.0f}, {1.41421f, 135.0f}},
      {{-3.0f, -4.0f}, {5.0f, -126.87f}}, {{-2.0f, 0.0f}, {2.0f, 180.0f}},
  };
  for (const Case& c : cases) {
    const ComplexValue p = rectangular_to_polar(c.z);
    EXPECT_NEAR(p.re, c.expected.re, 1e-4) << c.z.re << "," << c.z.im;
    EXPECT_NEAR(p.im, c.expected.im, 1e-3) << c.z.re << "," << c.z.im;
  }
}

TEST(RectangularToPolar, AngleUsesPiRoundedToSinglePrecision) {
  // With pi in single precision the angle of 3 + j4 is 53.1301003; the double
  // pi would give the next float up, 53.1301041.
  const ComplexValue p = rectangular_to_polar({3.0f, 4.0f});
  EXPECT_EQ(p.re, 5.0f);
  EXPECT_EQ(p.im, 53.1301003f);
  // The two literals are neighbouring floats, so this also proves that they did not round to the
  // same value.
  EXPECT_NE(p.im, 53.1301041f);
}

TEST(RectangularToPolar, ZeroStaysZero) {
  const ComplexValue p = rectangular_to_polar({0.0f, 0.0f});
  EXPECT_EQ(p.re, 0.0f);
  EXPECT_EQ(p.im, 0.0f);
  EXPECT_FALSE(std::isnan(p.im));
}

TEST(RectangularToPolar, RoundTripThroughPolar) {
  const ComplexValue values[] = {{3.0f, 4.0f}, {-7.25f, 0.5f}, {0.001f, -2.0f}, {-1e6f, -1e6f}};
  for (const ComplexValue z : values) {
    const ComplexValue back = polar_to_rectangular(rectangular_to_polar(z));
    // The error allowed grows with the modulus: about 2e-6 for 0.001-j2, but about 1.4 for the
    // value with both parts at -1e6.
    const double scale = std::hypot(z.re, z.im);
    EXPECT_NEAR(back.re, z.re, 1e-6 * scale) << z.re << "," << z.im;
    EXPECT_NEAR(back.im, z.im, 1e-6 * scale) << z.re << "," << z.im;
  }
}

TEST(RectangularToPolar, ModulusBeyondFloatRangeIsInfinity) {
  const float big = std::numeric_limits<float>::max();
  // The modulus is the largest float times the square root of 2, about 4.8e38, which no finite
  // float holds; the angle is still 45.
  const ComplexValue p = rectangular_to_polar({big, big});
  EXPECT_TRUE(std::isinf(p.re));
  EXPECT_NEAR(p.im, 45.0f, 1e-4);
}

}  // namespace
}  // namespace jcalc::expr
