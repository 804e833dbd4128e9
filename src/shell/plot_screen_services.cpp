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

plot::PrintSettings print_settings_of(const SettingsTable& settings) {
  plot::PrintSettings print;
  print.printer_type = settings.printer_type;
  print.epson_parameters = settings.printer_parameters.epson;
  print.laserjet_parameters = settings.printer_parameters.laserjet;
  print.digits = settings.digits;
  return print;
}

void attach_plot_services(plot::PlotScreenContext& screen, Workbench& workbench) {
  screen.curves = &workbench.curves;
  screen.segments = &workbench.segments;
  screen.printer = &workbench.printer;
  screen.print = print_settings_of(workbench.settings);
}

plot::PlotResult run_plot_screen(ShellContext& context, const plot::DrawPlotRequest& request) {
  Workbench& workbench = context.workbench;
  plot::HeadlessPlotDisplay headless;
  plot::PlotDisplay& display = context.plot_display != nullptr ? *context.plot_display : headless;
  plot::GraphicsKit* given = context.graphics_kit != nullptr ? context.graphics_kit : display.kept_kit();
  std::optional<plot::GraphicsKit> own_kit;
  if (given == nullptr) own_kit.emplace(request.graphics_code);
  plot::GraphicsKit& kit = given != nullptr ? *given : *own_kit;
  plot::PlotScreenContext screen{kit, display, context.keyboard, workbench.plot};
  attach_plot_services(screen, workbench);
  return plot::draw_plot(screen, workbench.workspace, request);
}

}  // namespace jcalc::shell
