#pragma once
// What the engineering package is handed when the main loop enters it: the
// window layer and the keyboard, the WindowTable (the package writes its
// results into the ResultWindow), the package's own state, the function plot's
// data that a program's plot borrows and gives back, the plot screen's state
// and graphics screen, the printer channel, and the few settings values the
// programs read. The package knows nothing of the main loop: the caller fills
// this from its own tables.

#include <array>
#include <cstdint>

#include "expr/expression_workspace.h"
#include "package/package_state.h"
#include "platform/printer_channel.h"
#include "plot/curve_store.h"
#include "plot/display/plot_display.h"
#include "plot/draw_plot.h"
#include "plot/graph_printing.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "plot/segment_store.h"
#include "screen/colour_roles.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::package {

// The WindowTable: 20 handle slots, slot k at index k - 1.
using WindowHandles = std::array<std::int16_t, 20>;
inline constexpr int kResultWindowSlot = 2;

// The colours the package draws with (foreground, background).
using TextColours = screen::Colours;
inline constexpr TextColours kResultColours = screen::colour::kText;  // the ResultWindow's text
inline constexpr TextColours kEditorColours = screen::colour::kText;  // the editor's lines
// Prompts, messages and the menu.
inline constexpr TextColours kDialogColours = screen::colour::kDialog;
inline constexpr TextColours kHelpColours = screen::colour::kText;
inline constexpr int kDialogHighlight = screen::colour::kDialogHighlight;

// The settings values the programs read.
struct PackageSettings {
  int digits = 4;        // the number-of-digits setting d of the result lines
  int printer_type = 0;  // 0: results are not printed
  int graphics_code = 7;
  plot::PlotSettings plot;  // background, line thickness, graph type
};

struct PackageContext {
  screen::WindowLayer& layer;
  screen::Keyboard& keyboard;
  const WindowHandles& windows;
  PackageState& state;
  // The current expression's workspace: a program's plot puts its own points,
  // label and argument into it for the plot screen and restores them after.
  expr::ExpressionWorkspace& workspace;
  plot::PlotState& plot;
  platform::PrinterChannel& printer;
  PackageSettings settings;
  // The graphics screen and kit of the plots; none: a headless screen and a
  // kit of the plot's own.
  plot::PlotDisplay* plot_display = nullptr;
  plot::GraphicsKit* graphics_kit = nullptr;
  // The plot screen's stores and what printing reads, so a program's plot
  // screen has every key F9's has; no store: those keys are ignored.
  plot::CurveStore* curves = nullptr;
  plot::SegmentStore* segments = nullptr;
  plot::PrintSettings print{};

  int result_window() const { return windows[kResultWindowSlot - 1]; }
};

}  // namespace jcalc::package
