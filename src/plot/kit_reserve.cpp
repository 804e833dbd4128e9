#include "plot/kit_reserve.h"

#include <array>

namespace jcalc::plot {

void prepare_kit(GraphicsKit& kit) {
  const int code = kit.geometry().graphics_code;
  kit.initialise_graphics(code);
  kit.set_world_window(0, 0, 10, 10);
  kit.set_colour(0);
  kit.clear_screen();
  kit.set_colour(7);
  kit.move_to(1, 1);
  kit.line_to(9, 9);
  const std::array<float, 3> xs{2, 4, 6};
  const std::array<float, 3> ys{3, 5, 4};
  kit.smooth_curve(xs, ys);
  kit.text_colours(0, 15);
  kit.move_text_position(1, 5);
  kit.draw_text("0123456789 x= y= -.E+");
  (void)kit.frame();
  kit.close_graphics();
  kit.initialise_graphics(code);
}

KitReserve::KitReserve(int graphics_code) : m_kit(std::make_unique<GraphicsKit>(graphics_code)) {
  GraphicsKit* kit = m_kit.get();
  m_preparation = std::thread([kit] { prepare_kit(*kit); });
}

KitReserve::~KitReserve() {
  if (m_preparation.joinable()) m_preparation.join();
}

GraphicsKit& KitReserve::kit() {
  if (m_preparation.joinable()) m_preparation.join();
  return *m_kit;
}

}  // namespace jcalc::plot
