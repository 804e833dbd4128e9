#include <chafa.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "pictures/pictures.h"

namespace jcalc::pictures {
namespace {

using plot::IndexedRaster;
using plot::kBrailleDotsAcross;
using plot::kBrailleDotsDown;
using plot::kColourCount;
using plot::kPcColours;
using plot::Rgb;
using plot::SymbolScreen;

// libchafa matches symbols at 8 x 8 pixels per cell; each braille dot becomes
// a 4 x 2 block of them, so the symbols come out dot for dot.
constexpr int kChafaCell = 8;
constexpr int kBlockAcross = kChafaCell / kBrailleDotsAcross;
constexpr int kBlockDown = kChafaCell / kBrailleDotsDown;

constexpr char32_t kBrailleBlank = 0x2800;

// The PC colour nearest to an RGB value 0xRRGGBB.
int nearest_colour(std::uint32_t rgb) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < kColourCount; ++i) {
    const Rgb c = kPcColours[static_cast<std::size_t>(i)];
    const long dr = static_cast<long>((rgb >> 16) & 0xFF) - c.r;
    const long dg = static_cast<long>((rgb >> 8) & 0xFF) - c.g;
    const long db = static_cast<long>(rgb & 0xFF) - c.b;
    const long d = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = i;
    }
  }
  return best;
}

std::uint32_t packed(int colour) {
  const Rgb c = kPcColours[static_cast<std::size_t>(colour & 15)];
  return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

// The library's symbol map and the canvas of the last size and background.
struct Chafa {
  ChafaSymbolMap* map = nullptr;
  ChafaCanvasConfig* config = nullptr;
  ChafaCanvas* canvas = nullptr;
  int columns = 0;
  int rows = 0;
  int background = -1;

  Chafa() {
    // One thread: for a screen of a few thousand cells the library's thread
    // pool costs three times the processor time of doing the work at once.
    chafa_set_n_threads(1);
    map = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(map, CHAFA_SYMBOL_TAG_BRAILLE);
  }
  ~Chafa() {
    drop_canvas();
    if (map != nullptr) chafa_symbol_map_unref(map);
  }
  Chafa(const Chafa&) = delete;
  Chafa& operator=(const Chafa&) = delete;

  void drop_canvas() {
    if (canvas != nullptr) chafa_canvas_unref(canvas);
    if (config != nullptr) chafa_canvas_config_unref(config);
    canvas = nullptr;
    config = nullptr;
  }

  ChafaCanvas* canvas_for(int columns_, int rows_, int background_) {
    if (canvas != nullptr && columns == columns_ && rows == rows_ && background == background_) return canvas;
    drop_canvas();
    config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, columns_, rows_);
    chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_symbol_map(config, map);
    // Foreground only: the cell's background is the picture's own background,
    // which the display sets; without this the cells may come out inverted.
    chafa_canvas_config_set_fg_only_enabled(config, TRUE);
    chafa_canvas_config_set_bg_color(config, packed(background_));
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
    // The dots come in exactly on the symbols' own grid, so the quickest
    // search finds the exact symbol.
    chafa_canvas_config_set_work_factor(config, 0.0F);
    canvas = chafa_canvas_new(config);
    columns = columns_;
    rows = rows_;
    background = background_;
    return canvas;
  }
};

class BrailleCells final : public plot::BrailleCanvas {
 public:
  void render(const IndexedRaster& dots, int columns, int rows, int background, SymbolScreen& out) override {
    const int w = columns * kChafaCell;
    const int h = rows * kChafaCell;
    m_rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
      unsigned char* p = m_rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
      for (int x = 0; x < w; ++x, p += 4) {
        const Rgb c = kPcColours[dots.at(x / kBlockAcross, y / kBlockDown) & 15];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 0xFF;
      }
    }
    ChafaCanvas* canvas = m_chafa.canvas_for(columns, rows, background);
    if (canvas == nullptr) return;
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, m_rgba.data(), w, h, w * 4);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const char32_t ch = chafa_canvas_get_char_at(canvas, c, r);
        if (ch <= kBrailleBlank || ch > kBrailleBlank + 0xFF) continue;  // no dots: stays blank
        gint fg = 0;
        gint bg = 0;
        chafa_canvas_get_colors_at(canvas, c, r, &fg, &bg);
        const int colour = nearest_colour(static_cast<std::uint32_t>(fg) & 0xFFFFFF);
        if (colour == background) continue;  // nothing but background under the dots
        out.at(c, r) = screen::Cell{ch, screen::make_attr(colour, background)};
      }
    }
  }

 private:
  Chafa m_chafa;
  std::vector<unsigned char> m_rgba;
};

}  // namespace

std::unique_ptr<plot::BrailleCanvas> make_braille_canvas() { return std::make_unique<BrailleCells>(); }

}  // namespace jcalc::pictures
