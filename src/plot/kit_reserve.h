#pragma once
// A graphics kit made ready for the first plot of a session while the user is
// still at the text screen. The first drawing of a process pays for the font
// machinery (the font configuration is read and the face loaded) and for the
// frame's surface; done when F9 is pressed, that lay on the way from ENTER to
// the picture. The reserve does this work on a thread of its own, started
// when the reserve is made, and hands the kit over once it is done: the only
// work the program does beside its one flow of control, and nothing of the
// session's state is touched by it.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "plot/graphics_kit.h"

namespace jcalc::plot {

// A frame's size in pixels.
struct FrameSize {
  int width = 0;
  int height = 0;
};

class KitReserve {
 public:
  // Starts preparing a kit for the mode of the graphics code, after `delay`;
  // with a size, also its frame at that size (the display's, between two
  // whole scales), so that the first plot finds that surface made too.
  explicit KitReserve(int graphics_code = 7, std::chrono::milliseconds delay = kDelay,
                      std::optional<FrameSize> sized = std::nullopt);
  // Drops a preparation that has not started; waits for one that runs.
  ~KitReserve();

  // Long enough for the first screen of a session, short beside a user's
  // first keystrokes.
  static constexpr std::chrono::milliseconds kDelay{50};
  KitReserve(const KitReserve&) = delete;
  KitReserve& operator=(const KitReserve&) = delete;

  // The kit, kept for the whole session; the first call waits for the
  // preparation to end.
  GraphicsKit& kit();

 private:
  enum class Go { kWait, kNow, kNever };
  void start(Go go);

  std::unique_ptr<GraphicsKit> m_kit;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  Go m_go = Go::kWait;
  std::thread m_preparation;
};

// What the reserve does to a kit: draws a picture with every kind of element
// once (a text among them, which loads the font) and renders its frames (the
// sized one too, when given), then empties the drawing again.
void prepare_kit(GraphicsKit& kit, std::optional<FrameSize> sized = std::nullopt);

}  // namespace jcalc::plot
