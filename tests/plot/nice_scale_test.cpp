// nice-scale, decimal-split and the label texts the scale's exponent selects.

#include "plot/nice_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plot/decimal_split.h"
#include "plot/plot_number_text.h"

namespace jcalc::plot {
namespace {

struct SplitCase {
  float value;
  float mantissa;
  int exponent;
};

TEST(DecimalSplit, ThreeDecimalMantissaAndExponent) {
  const SplitCase cases[] = {
      {30.0f, 0.3f, 2},
      {-10.0f, -0.1f, 2},
      {0.0f, 0.0f, 0},
      {3.04f, 0.304f, 1},
      {0.0004f, 0.4f, -3},
      {0.5f, 0.5f, 0},
      {1.0f, 0.1f, 1},
      {-0.0625f, -0.625f, -1},
      // Rounding to three digits carries into the exponent.
      {999.6f, 0.1f, 4},
      {0.09996f, 0.1f, 0},
      {1234.0f, 0.123f, 4},
  };
  for (const SplitCase& c : cases) {
    const DecimalSplit s = decimal_split(c.value);
    EXPECT_EQ(s.mantissa, c.mantissa) << c.value;
    EXPECT_EQ(s.exponent, c.exponent) << c.value;
  }
}

TEST(DecimalSplit, ValueWithoutSplitKeepsItself) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(decimal_split(inf).mantissa, inf);
  EXPECT_TRUE(std::isnan(decimal_split(std::nanf("")).mantissa));
}

struct ScaleCase {
  float max;
  float min;
  float upper;
  float lower;
  float step;
  float s;
  int e;
  int first_tick;
};

TEST(NiceScale, RangesStepsAndExponents) {
  const ScaleCase cases[] = {
      {20.0f, -10.0f, 20.0f, -10.0f, 5.0f, 0.5f, 2, -2},
      {7.0f, -3.0f, 8.0f, -4.0f, 2.0f, 0.2f, 2, -2},
      {0.0004f, 0.0f, 0.0004f, 0.0f, 0.00005f, 0.5f, -3, 0},
      {0.5f, 0.0f, 0.5f, 0.0f, 0.05f, 0.5f, 0, 0},
      // 3.04 lies within a tenth of a step beyond 3.0; 3.1 does not.
      {3.04f, 0.0f, 3.0f, 0.0f, 0.5f, 0.5f, 1, 0},
      {3.1f, 0.0f, 3.5f, 0.0f, 0.5f, 0.5f, 1, 0},
      {5.0f, 1.0f, 5.0f, 1.0f, 0.5f, 0.5f, 1, 2},
      {-2.0f, -10.0f, -2.0f, -10.0f, 1.0f, 1.0f, 1, -10},
      // Ends of one exponent whose mantissas lie more than 1 apart set the step.
      {9.0f, -8.0f, 10.0f, -8.0f, 2.0f, 2.0f, 1, -4},
      // ... and when the new range then splits with exponent 4, a second pass
      // over the new ends gives the step mantissa and exponent.
      {900.0f, -800.0f, 1000.0f, -800.0f, 200.0f, 0.2f, 4, -4},
  };
  for (const ScaleCase& c : cases) {
    const auto scale = nice_scale(c.max, c.min);
    ASSERT_TRUE(scale.has_value()) << c.min << ".." << c.max;
    EXPECT_FLOAT_EQ(scale->upper, c.upper) << c.min << ".." << c.max;
    EXPECT_FLOAT_EQ(scale->lower, c.lower) << c.min << ".." << c.max;
    EXPECT_FLOAT_EQ(scale->step, c.step) << c.min << ".." << c.max;
    EXPECT_FLOAT_EQ(scale->step_mantissa, c.s) << c.min << ".." << c.max;
    EXPECT_EQ(scale->exponent, c.e) << c.min << ".." << c.max;
    EXPECT_EQ(scale->first_tick, c.first_tick) << c.min << ".." << c.max;
  }
}

TEST(NiceScale, RangesThatCannotBeScaledFail) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(nice_scale(5.0f, 5.0f).has_value());  // zero width
  EXPECT_FALSE(nice_scale(0.0f, 0.0f).has_value());
  EXPECT_FALSE(nice_scale(3e38f, -3e38f).has_value());  // the width overflows
  EXPECT_FALSE(nice_scale(inf, 0.0f).has_value());
  EXPECT_FALSE(nice_scale(std::nanf(""), 0.0f).has_value());
}

struct LabelCase {
  float x;
  int k;
  float s;
  int e;
  const char* label;
};

TEST(TickLabel, TextByTheAxisExponent) {
  const LabelCase cases[] = {
      // 1 <= e <= 3: the value, G9.4 above 0 and G9.3 otherwise, 4 characters.
      {5.0f, 1, 0.5f, 2, "5.00"},
      {20.0f, 4, 0.5f, 2, "20.0"},
      {-10.0f, -2, 0.5f, 2, "-10."},
      {-5.0f, -1, 0.5f, 2, "-5.0"},
      {0.5f, 1, 0.5f, 1, "0.50"},
      {100.0f, 1, 1.0f, 3, "100."},
      {-2.0f, -2, 1.0f, 1, "-2.0"},
      // e = 0: k * s / 10 in F5.2.
      {0.05f, 1, 0.5f, 0, "0.05"},
      {0.10f, 2, 0.5f, 0, "0.10"},
      {-0.15f, -3, 0.5f, 0, "-0.1"},
      // e > 3 or e < 0: k * s in F5.1.
      {0.00005f, 1, 0.5f, -3, "0.5"},
      {0.0004f, 8, 0.5f, -3, "4.0"},
      {60000.0f, 3, 2.0f, 5, "6.0"},
      {-0.0001f, -1, 1.0f, -3, "-1.0"},
      // Too wide for F5.2: the field's asterisks.
      {10000.0f, 200000, 0.5f, 0, "****"},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(tick_label(c.x, c.k, c.s, c.e), c.label) << c.x << " e=" << c.e;
  }
}

TEST(TickLabel, ScaleNoteOnlyOutsideExponentsZeroToThree) {
  struct NoteCase {
    int e;
    bool note;
    const char* exponent;
  };
  const NoteCase cases[] = {{-3, true, "-4"}, {-1, true, "-2"}, {0, false, "-1"}, {1, false, "0"},
                            {3, false, "2"},  {4, true, "3"},   {12, true, "11"}};
  for (const NoteCase& c : cases) {
    EXPECT_EQ(has_scale_note(c.e), c.note) << c.e;
    EXPECT_EQ(scale_note_exponent(c.e), c.exponent) << c.e;
  }
}

TEST(PlotNumberText, GeneralAndFixedFields) {
  EXPECT_EQ(general_format(3.14159f, 12, 4), "   3.142    ");
  EXPECT_EQ(general_format(-12345.0f, 12, 4), " -0.1235E+05");
  EXPECT_EQ(general_format(-1500.0f, 9, 3), "-.150E+04");
  EXPECT_EQ(general_format(0.0f, 9, 3), "0.000E+00");
  EXPECT_EQ(fixed_format(0.15, 5, 2), " 0.15");
  EXPECT_EQ(fixed_format(123456.0, 5, 1), "*****");
  EXPECT_EQ(readout_text('x', 3.14159f), "x=   3.142    ");
  EXPECT_EQ(readout_text('y', -2.0f), "y=  -2.000    ");
  const std::string line = mean_rms_text(2.0f, -2.0f);
  EXPECT_EQ(line, "I=   2.000     Io=  -2.000      ");
  EXPECT_EQ(line.size(), 32u);
}

}  // namespace
}  // namespace jcalc::plot
