/*
 * One mutex-guarded flag decides whether the worker thread draws at once, after the delay, or not
 * at all. While that thread is joinable the kit belongs to it, so kit() joins before it returns
 * the reference.
 */
#include "plot/kit_reserve.h"

#include <array>

namespace jcalc::plot {

void prepare_kit(GraphicsKit& kit, std::optional<FrameSize> sized) {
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
  (void)kit.frame(Antialias::kOn);
  if (sized) (void)kit.sized_frame(sized->width, sized->height);
  kit.close_graphics();
  kit.initialise_graphics(code);
}

KitReserve::KitReserve(int graphics_code, std::chrono::milliseconds delay, std::optional<FrameSize> sized)
    : m_kit(std::make_unique<GraphicsKit>(graphics_code)) {
  m_preparation = std::thread([this, delay, sized] {
    {
      std::unique_lock lock(m_mutex);
      // The predicate catches a decision made before the wait begins. A timeout leaves kWait,
      // which goes on to draw just as kNow does.
      m_wake.wait_for(lock, delay, [this] { return m_go != Go::kWait; });
      if (m_go == Go::kNever) return;
    }
    prepare_kit(*m_kit, sized);
  });
}

void KitReserve::start(Go go) {
  {
    std::lock_guard lock(m_mutex);
    // The first decision stands: kNever from the destructor does not replace an earlier kNow.
    if (m_go == Go::kWait) m_go = go;
  }
  m_wake.notify_one();
}

KitReserve::~KitReserve() {
  start(Go::kNever);
  if (m_preparation.joinable()) m_preparation.join();
}

GraphicsKit& KitReserve::kit() {
  if (m_preparation.joinable()) {
    start(Go::kNow);
    m_preparation.join();
  }
  return *m_kit;
}

}  // namespace jcalc::plot
