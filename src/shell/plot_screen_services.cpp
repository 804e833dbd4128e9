#include "shell/plot_screen_services.h"

#include <optional>

#include "plot/display/plot_display.h"
#include "plot/graphics_kit.h"

namespace jcalc::shell {

plot::PlotSettings plot_settings_of(const SettingsTable& settings) {
  plot::PlotSettings s;
  s.background = settings.background == '1' ? plot::Background::kWhite : plot::Background::kBlack;
  s.line_thickness = settings.line_thickness;
  s.graph_type = settings.graph_type;
  return s;
}

void attach_plot_services(plot::PlotScreenContext& screen, Workbench& workbench) {
  screen.curves = &workbench.curves;
  screen.segments = &workbench.segments;
  screen.printer = &workbench.printer;
  const SettingsTable& settings = workbench.settings;
  screen.print.printer_type = settings.printer_type;
  screen.print.epson_parameters = settings.printer_parameters.epson;
  screen.print.laserjet_parameters = settings.printer_parameters.laserjet;
  screen.print.digits = settings.digits;
}

plot::PlotResult run_plot_screen(ShellContext& context, const plot::DrawPlotRequest& request) {
  Workbench& workbench = context.workbench;
  std::optional<plot::GraphicsKit> own_kit;
  if (context.graphics_kit == nullptr) own_kit.emplace(request.graphics_code);
  plot::GraphicsKit& kit = context.graphics_kit != nullptr ? *context.graphics_kit : *own_kit;
  plot::HeadlessPlotDisplay headless;
  plot::PlotDisplay& display = context.plot_display != nullptr ? *context.plot_display : headless;
  plot::PlotScreenContext screen{kit, display, context.keyboard, workbench.plot};
  attach_plot_services(screen, workbench);
  return plot::draw_plot(screen, workbench.workspace, request);
}

}  // namespace jcalc::shell
