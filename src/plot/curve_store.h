#pragma once
// CurveStore: the ten curves the user keeps on the plot screen (ALT-F1 ..
// ALT-F10) to show them together (Shift-F), alone (Ctrl-F) or added up (keypad
// "+"). A curve is kept as the view values it had when stored (XP, YP of the
// plot state), so changing the views later does not convert it.
//
// Each curve has its own slot of 101 positions (1010 for the ten): storing one
// curve never moves or overwrites another, whatever the order and the lengths
// in which they are stored. The store lives for the whole run and is never
// written to a file.
//
// This unit holds the table and its rules; the keys and the drawing are the
// plot screen's (plot_screen.h).

#include <array>
#include <cstdint>
#include <span>

#include "expr/expression_workspace.h"

namespace jcalc::plot {

inline constexpr int kStoredCurveCount = 10;
inline constexpr int kStoredCurvePoints = expr::kSampleCount;  // 101 per curve

class CurveStore {
 public:
  // Curve n (1..10) becomes the first min(x, y) points given, at most 101.
  // False, and the store unchanged, for n outside 1..10, no point or more than
  // 101 points.
  bool store(int n, std::span<const float> x, std::span<const float> y);

  // The point count of curve n, 0 for an empty curve or n outside 1..10.
  int length(int n) const;
  // The stored values of curve n (length(n) of them; empty outside 1..10).
  std::span<const float> x(int n) const;
  std::span<const float> y(int n) const;

  // The sum of curves 1..g as curve g + 1: L = length(g) points, x of curve 1,
  // y the sum of the y values of curves 1..g at the same position. Done only
  // when g is 1..9 and curves 1..g all have the same L > 0 points; false (the
  // store unchanged) otherwise.
  bool sum_into_next(int g);

 private:
  static std::size_t first_position(int n) {
    return static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(kStoredCurvePoints);
  }

  std::array<std::int16_t, kStoredCurveCount> m_length{};
  std::array<float, kStoredCurveCount * kStoredCurvePoints> m_x{};
  std::array<float, kStoredCurveCount * kStoredCurvePoints> m_y{};
};
static_assert(kStoredCurveCount * kStoredCurvePoints == 1010);

}  // namespace jcalc::plot
