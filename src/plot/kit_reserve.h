#pragma once
// A graphics kit made ready for the first plot of a session while the user is
// still at the text screen. The first drawing of a process pays for the font
// machinery (the font configuration is read and the face loaded) and for the
// frame's surface; done when F9 is pressed, that lay on the way from ENTER to
// the picture. The reserve does this work on a thread of its own, started
// when the reserve is made, and hands the kit over once it is done: the only
// work the program does beside its one flow of control, and nothing of the
// session's state is touched by it.

#include <memory>
#include <thread>

#include "plot/graphics_kit.h"

namespace jcalc::plot {

class KitReserve {
 public:
  // Starts preparing a kit for the mode of the graphics code.
  explicit KitReserve(int graphics_code = 7);
  // Waits for the preparation when it still runs.
  ~KitReserve();
  KitReserve(const KitReserve&) = delete;
  KitReserve& operator=(const KitReserve&) = delete;

  // The kit, kept for the whole session; the first call waits for the
  // preparation to end.
  GraphicsKit& kit();

 private:
  std::unique_ptr<GraphicsKit> m_kit;
  std::thread m_preparation;
};

// What the reserve does to a kit: draws a picture with every kind of element
// once (a text among them, which loads the font) and renders its frame, then
// empties the drawing again.
void prepare_kit(GraphicsKit& kit);

}  // namespace jcalc::plot
