#pragma once
// A plot screen with the curve store, the segment store and a printer channel
// attached, driven by keys given one at a time: the display is shown the
// picture before every key, and keeps each picture's texts, so a test can see
// what was on the screen while any key was awaited (the value table, say).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/printer_channel.h"
#include "plot/curve_store.h"
#include "plot/display/plot_display.h"
#include "plot/graphics_kit.h"
#include "plot/plot_screen.h"
#include "plot/plot_state.h"
#include "plot/segment_store.h"
#include "screen/keyboard.h"
#include "screen/terminal.h"

namespace jcalc::plot::testing {

// Keys one at a time: never pending, so the picture is shown before each.
class PacedKeys final : public screen::KeySource {
 public:
  void add(std::initializer_list<screen::key::Word> words) { m_keys.insert(m_keys.end(), words); }
  std::optional<screen::key::Word> read_key() override {
    if (m_next >= m_keys.size()) return std::nullopt;
    return m_keys[m_next++];
  }
  std::size_t remaining() const { return m_keys.size() - m_next; }

 private:
  std::vector<screen::key::Word> m_keys;
  std::size_t m_next = 0;
};

// Keeps the texts of every picture it is shown, and whether the crosshair was
// on it.
class RecordingDisplay final : public PlotDisplay {
 public:
  void enter() override { forget_shown(); }
  void present(GraphicsKit& kit) override {
    pictures.push_back(kit.texts());
    crosshairs.push_back(kit.crosshair().has_value());
  }
  void leave() override {}
  DisplayMeans means() const override { return DisplayMeans::kSymbols; }
  std::vector<std::vector<DrawnText>> pictures;
  std::vector<bool> crosshairs;
};

// A temporary directory removed at the end.
struct TempDir {
  std::filesystem::path path;
  explicit TempDir(const std::string& name) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr) << pattern;
    path = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

struct StoreRig {
  screen::Screen screen;
  PacedKeys keys;
  screen::Keyboard keyboard{keys, screen};
  GraphicsKit kit{7};
  RecordingDisplay display;
  PlotState state;
  CurveStore curves;
  SegmentStore segments;
  platform::PrinterChannel printer{platform::PrinterDestination{}};
  PlotScreenContext context{kit, display, keyboard, state, &curves, &segments, &printer};
  expr::ExpressionWorkspace ws;
  DrawPlotRequest request;

  // n samples of the argument x = from..to (real) with the values f(x).
  StoreRig(std::string_view text, float from, float to, int n,
           const std::function<expr::ComplexValue(float)>& f) {
    samples(text, from, to, n, f);
    request.settings.graph_type = 1;
  }
  void samples(std::string_view text, float from, float to, int n,
               const std::function<expr::ComplexValue(float)>& f) {
    expr::set_text(ws, text);
    ws.function_argument = static_cast<std::int16_t>(expr::variable_index('x'));
    ws.point_count = static_cast<std::int16_t>(n);
    for (int i = 0; i < n; ++i) {
      const float x = n > 1 ? from + (to - from) * static_cast<float>(i) / static_cast<float>(n - 1) : from;
      ws.sample_arguments[static_cast<std::size_t>(i)] = {x, 0};
      ws.sample_values[static_cast<std::size_t>(i)] = f(x);
    }
  }
  // draw-plot over the keys; every key must be used.
  PlotResult run(std::initializer_list<screen::key::Word> words) {
    keys.add(words);
    const PlotResult result = draw_plot(context, ws, request);
    EXPECT_EQ(keys.remaining(), 0u);
    return result;
  }

  // Whether a raster pixel of the colour lies within r pixels of the world point.
  bool colour_near(float x, float y, int colour, int r = 2) const {
    const IndexedRaster& f = kit.frame();
    const int cx = kit.raster_x(x);
    const int cy = kit.raster_y(y);
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const int px = cx + dx;
        const int py = cy + dy;
        if (px >= 0 && py >= 0 && px < f.width && py < f.height && f.at(px, py) == colour) return true;
      }
    }
    return false;
  }
  int pixels_of(int colour) const {
    int count = 0;
    for (const std::uint8_t p : kit.frame().pixels) count += p == colour ? 1 : 0;
    return count;
  }
};

inline bool has_text(const std::vector<DrawnText>& texts, const std::string& text) {
  for (const DrawnText& t : texts) {
    if (t.text == text) return true;
  }
  return false;
}

}  // namespace jcalc::plot::testing
