#pragma once
// What the plot tests read off a drawing: evenly spaced values for its
// points, and its bottom key menu as it reads on the screen (one character
// per 2ux), with the colour of each character.

#include <cmath>
#include <string>
#include <vector>

#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"

namespace jcalc::plot {

// n values from `from` to `to`, both included.
inline std::vector<float> range_of(float from, float to, int n) {
  std::vector<float> v;
  for (int i = 0; i < n; ++i)
    v.push_back(from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1));
  return v;
}

struct MenuRow {
  std::string text;
  std::string colours;  // 'k' key colour, '.' base colour, ' ' nothing
  int overlaps = 0;     // columns on which two texts put a character
};

inline MenuRow menu_row(const GraphicsKit& kit, const PlotState& state) {
  MenuRow row{std::string(80, ' '), std::string(80, ' ')};
  const float y = state.y_scale.lower - 6.0f * state.uy;
  const double x0 = state.x_scale.lower - 2.0f * state.ux;
  for (const DrawnText& t : kit.texts()) {
    if (std::fabs(t.world_y - y) >= 0.1 * state.uy) continue;
    const long column = std::lround((t.world_x - x0) / (2.0 * state.ux));
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      const auto c = static_cast<std::size_t>(column) + i;
      if (c >= row.text.size() || t.text[i] == ' ') continue;
      if (row.text[c] != ' ') ++row.overlaps;
      row.text[c] = t.text[i];
      row.colours[c] = t.foreground == kMenuKeyColour ? 'k' : '.';
    }
  }
  const auto end = row.text.find_last_not_of(' ');
  row.text.erase(end + 1);
  row.colours.erase(end + 1);
  return row;
}

}  // namespace jcalc::plot
