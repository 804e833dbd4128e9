#pragma once
// What every flow of the shell works with: the Workbench's tables, the window
// layer that draws the screen, and the keyboard. Bundled so that an action has
// one parameter; the context owns nothing.

#include "plot/display/plot_display.h"
#include "screen/keyboard.h"
#include "screen/window_layer.h"
#include "shell/workbench.h"

namespace jcalc::shell {

struct ShellContext {
  Workbench& workbench;
  screen::WindowLayer& layer;
  screen::Keyboard& keyboard;
  // The graphics screen the plots draw on and the kit they draw with; none: a
  // headless screen, a kit for each plot.
  plot::PlotDisplay* plot_display = nullptr;
  plot::GraphicsKit* graphics_kit = nullptr;

  ShellState& state() { return workbench.state; }
  int window(WindowSlot slot) const { return workbench.windows.handle(slot); }
};

}  // namespace jcalc::shell
