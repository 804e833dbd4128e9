/*
 * Turns view codes into views, views into their texts, and a complex sample into the one float an
 * axis shows. The texts sit in a table indexed by view code minus one, so the enum's codes and the
 * table's order must agree.
 */
#include "plot/plot_state.h"

#include <cmath>

namespace jcalc::plot {
namespace {

struct ViewNames {
  std::string_view plot;
  std::string_view form;
};
constexpr std::array<ViewNames, 5> kViewNames = {{
    {"real ", "real("},
    {"imag ", "imag("},
    {" mod ", " mod("},
    {" arg ", " arg("},
    {"     ", "     "},
}};
static_assert(kViewNames[3].plot.size() == 5 && kViewNames[4].plot.size() == 5);

const ViewNames& names(AxisView view) {
  // No range check here: the view's code must be 1..5. kAngle, code 4, reads entry 3.
  return kViewNames[static_cast<std::size_t>(static_cast<int>(view) - 1)];
}

}  // namespace

std::string_view plot_name(AxisView view) { return names(view).plot; }
std::string_view form_label(AxisView view) { return names(view).form; }

std::optional<AxisView> axis_view(int code) {
  if (code < 1 || code > 5) return std::nullopt;
  return static_cast<AxisView>(code);
}

std::optional<float> view_value(AxisView view, expr::ComplexValue z) {
  float v = 0.0f;
  switch (view) {
    case AxisView::kReal:
    case AxisView::kRealUnnamed:
      v = z.re;
      break;
    case AxisView::kImaginary:
      v = z.im;
      break;
    case AxisView::kModulus:
      v = expr::rectangular_to_polar(z).re;
      break;
    case AxisView::kAngle:
      v = expr::rectangular_to_polar(z).im;
      break;
  }
  // Rejects NaN as well as infinity, so a returned value is finite.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace jcalc::plot
