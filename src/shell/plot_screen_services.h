#pragma once
// How the shell puts a plot screen up: the plot-screen context made of the
// context's graphics screen and kit (or a headless screen and a kit of the
// plot's own when there are none), the Workbench's plot state, its curve and
// segment stores, and its printer with the settings the value table and graph
// printing read. F9 and ALT-F9 both draw through it, so the stores and the
// printer work on every plot screen of the shell.

#include "plot/draw_plot.h"
#include "plot/plot_screen.h"
#include "shell/settings_table.h"
#include "shell/shell_context.h"
#include "shell/workbench.h"

namespace jcalc::shell {

// The drawing settings (background, line thickness, graph type).
plot::PlotSettings plot_settings_of(const SettingsTable& settings);

// What printing on a plot screen reads from the settings.
plot::PrintSettings print_settings_of(const SettingsTable& settings);

// draw-plot over the workspace with the request on the context's graphics
// screen, the Workbench's services attached.
plot::PlotResult run_plot_screen(ShellContext& context, const plot::DrawPlotRequest& request);

}  // namespace jcalc::shell
