/*
 * Collects what a plot screen needs from the shell and starts the plot. run_plot_screen fills a
 * place with the display, the kit, the stores, the printer and its settings, and hands that over
 * with the keyboard, plot state, workspace and request.
 */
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

plot::PlotResult run_plot_screen(ShellContext& context, const plot::DrawPlotRequest& request) {
  Workbench& workbench = context.workbench;
  plot::PlotScreenPlace place;
  place.display = context.plot_display;
  place.kit = context.graphics_kit;
  // These are addresses of the Workbench's own members, so the plot screen works on the shell's
  // stores and printer, not on copies.
  place.curves = &workbench.curves;
  place.segments = &workbench.segments;
  place.printer = &workbench.printer;
  place.print = print_settings_of(workbench.settings);
  return plot::draw_plot_at(place, context.keyboard, workbench.plot, workbench.workspace, request);
}

}  // namespace jcalc::shell
