#pragma once
// The trapezoid method: a time function from a real frequency characteristic
// approximated by a sum of trapezoids, each given by g0, w0 and dw0. This unit
// parses the typed lines, lists them, evaluates
//   f(t) = (2/pi) * sum of g0*w0 * (sin(w0*t)/(w0*t)) * (sin(dw0*t)/(dw0*t))
// at 51 times from 0 to tmax, and lists the table of the points. The count
// prompt, the tmax prompt, windows and printer are the package frame's.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "package/core/input_error.h"
#include "package/core/report.h"

namespace jcalc::package {

inline constexpr int kMaxTrapezoids = 20;  // the text buffer's lines
inline constexpr int kTrapezoidPoints = 51;

struct Trapezoid {
  float g0 = 0.0f;
  float w0 = 0.0f;
  float dw0 = 0.0f;
  friend bool operator==(const Trapezoid&, const Trapezoid&) = default;
};

struct TimePoint {
  float t = 0.0f;
  float f = 0.0f;
};

using TimeFunction = std::array<TimePoint, kTrapezoidPoints>;

// One triple per line. A blank line is an error at its column 1, a comma at its
// column, a missing number at the column where the scan ran out, a bad number
// where it starts, a character glued to a number (anything but a blank or a
// sign starting the next number) at its column, and text after the third
// number where it starts. 1 to 20 lines.
Outcome<std::vector<Trapezoid>> parse_trapezoids(std::span<const std::string> lines);

// The title and the numbered parameter lines, as listed before tmax is asked.
Report trapezoid_listing(std::span<const std::string> lines);

// The 51 points, t accumulated from 0 by 0.02 * tmax, in single precision. A
// zero argument of sin(x)/x (t = 0, or w0 or dw0 of 0) takes the limit 1.
Outcome<TimeFunction> trapezoid_points(std::span<const Trapezoid> trapezoids, float tmax);

// Appends the header and the 17 rows of three (t, f(t)) pairs "(2g12.4)" at
// columns 1, 26 and 51, and the plot of the points.
void add_trapezoid_table(Report& report, const TimeFunction& points);

// The constant 2/pi of the package (2 divided by the arc cosine of -1).
float two_over_pi();

}  // namespace jcalc::package
