#include "package/program_plot.h"

#include <algorithm>

#include "package/error_exit.h"
#include "plot/draw_plot.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

// Holds a copy of the function plot's data (the whole workspace, which is what
// they are part of) and puts it back when it goes.
class BorrowedWorkspace {
 public:
  explicit BorrowedWorkspace(expr::ExpressionWorkspace& ws) : m_ws(ws), m_saved(ws) {}
  ~BorrowedWorkspace() { m_ws = m_saved; }
  BorrowedWorkspace(const BorrowedWorkspace&) = delete;
  BorrowedWorkspace& operator=(const BorrowedWorkspace&) = delete;

 private:
  expr::ExpressionWorkspace& m_ws;
  const expr::ExpressionWorkspace m_saved;
};

// The curve as the function plot's data.
void put_curve(expr::ExpressionWorkspace& ws, const PlotCurve& curve) {
  const std::size_t label = std::min<std::size_t>(curve.label.size(), expr::kTextCapacity);
  ws.text.fill('\0');
  std::copy_n(curve.label.begin(), label, ws.text.begin());
  ws.text_length = static_cast<std::int16_t>(label);
  ws.function_argument =
      static_cast<std::int16_t>(expr::variable_index(static_cast<unsigned char>(curve.argument)));
  // The curve is no expression: no target, and no variables of the user's
  // expression listed under its printed value table.
  ws.assignment_target = 0;
  ws.used_variables = expr::initial_used_variables(0);
  const std::size_t n =
      std::min({curve.abscissa.size(), curve.ordinate.size(), static_cast<std::size_t>(expr::kSampleCount)});
  ws.point_count = static_cast<std::int16_t>(n);
  ws.sample_arguments.fill(expr::ComplexValue{});
  ws.sample_values.fill(expr::ComplexValue{});
  std::copy_n(curve.abscissa.begin(), n, ws.sample_arguments.begin());
  std::copy_n(curve.ordinate.begin(), n, ws.sample_values.begin());
}

}  // namespace

plot::PlotResult plot_program_curve(PackageContext& context, const PlotCurve& curve) {
  plot::PlotResult result = plot::PlotResult::kClosed;
  {
    const BorrowedWorkspace borrowed(context.workspace);
    put_curve(context.workspace, curve);

    plot::DrawPlotRequest request;
    request.view_x = plot::AxisView::kRealUnnamed;
    request.view_y = plot::AxisView::kRealUnnamed;
    request.graphics_code = context.settings.graphics_code;
    request.complex_plane = false;
    request.x_marker = 0.0f;
    request.settings = context.settings.plot;

    plot::PlotScreenPlace place;
    place.display = context.plot_display;
    place.kit = context.graphics_kit;
    place.curves = context.curves;
    place.segments = context.segments;
    place.printer = &context.printer;
    place.print = context.print;
    result = plot::draw_plot_at(place, context.keyboard, context.plot, context.workspace, request);
  }
  if (result == plot::PlotResult::kFailed) {
    show_message(context.layer, context.keyboard, text::cp(text::tr(plot::kDrawFailureMessage)));
  }
  return result;
}

}  // namespace jcalc::package
