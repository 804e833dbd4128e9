#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "pictures/pictures.h"

namespace jcalc::pictures {
namespace {

using plot::Antialias;
using plot::clamp_coordinate;
using plot::colour_index;
using plot::Command;
using plot::FontMetrics;
using plot::glyph_scale;
using plot::IndexedRaster;
using plot::kColourCount;
using plot::kPcColours;
using plot::kPictureFontFamily;
using plot::PathPiece;
using plot::Point;
using plot::RenderTarget;
using plot::Rgb;
using plot::text_place;
using plot::TextCell;
using plot::TextCommand;

// One colour component as one of the four PC levels 00h, 55h, AAh, FFh.
constexpr int level_of(std::uint32_t component) { return static_cast<int>((component + 0x2A) / 0x55); }

// Index of the PC colour nearest to a 6-bit code of levels (r << 4 | g << 2 | b).
constexpr std::array<std::uint8_t, 64> make_level_table() {
  std::array<std::uint8_t, 64> table{};
  for (int code = 0; code < 64; ++code) {
    const int r = ((code >> 4) & 3) * 0x55;
    const int g = ((code >> 2) & 3) * 0x55;
    const int b = (code & 3) * 0x55;
    int best = 0;
    int best_distance = 1 << 30;
    for (int i = 0; i < kColourCount; ++i) {
      const Rgb c = kPcColours[static_cast<std::size_t>(i)];
      const int dr = c.r - r;
      const int dg = c.g - g;
      const int db = c.b - b;
      const int d = dr * dr + dg * dg + db * db;
      if (d < best_distance) {
        best_distance = d;
        best = i;
      }
    }
    table[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(best);
  }
  return table;
}
constexpr std::array<std::uint8_t, 64> kLevelTable = make_level_table();
// Every PC colour is found again from its own levels.
constexpr bool levels_round_trip() {
  for (int i = 0; i < kColourCount; ++i) {
    const Rgb c = kPcColours[static_cast<std::size_t>(i)];
    const int code = (level_of(c.r) << 4) | (level_of(c.g) << 2) | level_of(c.b);
    if (kLevelTable[static_cast<std::size_t>(code)] != i) return false;
  }
  return true;
}
static_assert(levels_round_trip());

// level_of for every component value.
constexpr std::array<std::uint8_t, 256> make_levels() {
  std::array<std::uint8_t, 256> t{};
  for (std::uint32_t v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>(level_of(v));
  return t;
}
constexpr std::array<std::uint8_t, 256> kLevel = make_levels();

void set_rgb(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void set_source(cairo_t* cr, int colour) {
  const Rgb c = kPcColours[static_cast<std::size_t>(colour_index(colour))];
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

FontMetrics measure_font() {
  FontMetrics m;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kPictureFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 100.0);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(cr, "M", &te);
  if (cairo_status(cr) == CAIRO_STATUS_SUCCESS && te.x_advance > 0 && fe.ascent > 0) {
    m.ascent = fe.ascent / 100.0;
    m.descent = fe.descent / 100.0;
    m.advance = te.x_advance / 100.0;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return m;
}

// Sets the font so that one character fills one cell of cell_w x cell_h target
// pixels: the advance is the cell width, ascent and descent share the height.
// Hinted glyphs (on the screen's frames) are fitted to the pixel grid
// vertically, which keeps small digits apart.
void prepare_font(cairo_t* cr, const FontMetrics& m, double cell_w, double cell_h, Antialias antialias,
                  bool hinted) {
  cairo_select_font_face(cr, kPictureFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, cell_w / m.advance, cell_h / (m.ascent + m.descent));
  cairo_set_font_matrix(cr, &matrix);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options,
                                   antialias == Antialias::kOn ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  if (hinted) cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// A stroke's path on the target, its bounding box into box.
void draw_stroke(cairo_t* cr, const Command& c, const RenderTarget& t, double width, double height,
                 double box[4]) {
  const double mode_w = width / t.sx;
  const double mode_h = height / t.sy;
  const double line = t.strokes == plot::GraphicsKit::Strokes::kOnePixel
                          ? 1.0
                          : std::max(1.0, std::round(c.width * std::min(t.sx, t.sy)));
  // Without antialiasing an odd width is centred on the pixel that holds the
  // point, so a point always lands on the pixel its coordinates name.
  const bool whole_pixels = t.antialias == Antialias::kOff || t.snap;
  const double off = (whole_pixels && static_cast<long>(line) % 2 == 1) ? 0.5 : 0.0;
  const auto dev = [&](Point p) {
    return Point{clamp_coordinate(p.x, mode_w) * t.sx + off, clamp_coordinate(p.y, mode_h) * t.sy + off};
  };
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  const auto grow = [&](Point p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  };
  cairo_new_path(cr);
  for (const PathPiece& piece : c.path) {
    switch (piece.kind) {
      case PathPiece::Kind::kMove: {
        const Point p = dev(piece.p[0]);
        cairo_move_to(cr, p.x, p.y);
        grow(p);
        break;
      }
      case PathPiece::Kind::kLine: {
        const Point p = dev(piece.p[0]);
        cairo_line_to(cr, p.x, p.y);
        grow(p);
        break;
      }
      case PathPiece::Kind::kCurve: {
        const Point a = dev(piece.p[0]);
        const Point b = dev(piece.p[1]);
        const Point e = dev(piece.p[2]);
        cairo_curve_to(cr, a.x, a.y, b.x, b.y, e.x, e.y);
        grow(a);
        grow(b);
        grow(e);
        break;
      }
    }
  }
  set_rgb(cr, t.stroke_colours[static_cast<std::size_t>(colour_index(c.colour))]);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_stroke(cr);
  box[0] = x0 - line;
  box[1] = y0 - line;
  box[2] = x1 + line + 1;
  box[3] = y1 + line + 1;
}

// A text's cells: the background, then each character; its box into box.
void draw_text_cells(cairo_t* cr, const Command& c, const RenderTarget& t, const FontMetrics& m,
                     const TextCell& cell, double box[4]) {
  const TextCommand& text = c.text;
  const auto [cw, ch, left, top, n] = text_place(text, cell, t);
  box[0] = left;
  box[1] = top;
  box[2] = left + n * cw + 1;
  box[3] = top + ch + 1;
  if (t.texts == plot::GraphicsKit::Texts::kLeftOut) return;
  set_source(cr, text.background);
  // Whole pixels without antialiasing, so neighbouring cells meet exactly.
  if (t.antialias == Antialias::kOff || t.snap) {
    cairo_rectangle(cr, std::round(left), std::round(top), std::round(left + n * cw) - std::round(left),
                    std::round(top + ch) - std::round(top));
  } else {
    cairo_rectangle(cr, left, top, n * cw, ch);
  }
  cairo_fill(cr);
  set_source(cr, t.text_ink.value_or(text.foreground));
  // Glyphs as tall as the cell when the picture is not stretched, centred
  // in it when it is.
  const double glyph_h = cell.height * glyph_scale(t);
  const double baseline = top + (ch - glyph_h) / 2 + glyph_h * m.ascent / (m.ascent + m.descent);
  for (std::size_t i = 0; i < text.characters.size(); ++i) {
    const std::string& s = text.characters[i];
    if (s.empty()) continue;
    cairo_move_to(cr, left + static_cast<double>(i) * cw, baseline);
    cairo_show_text(cr, s.c_str());
  }
}

// Draws one recorded command on a context whose user space is the target's
// device space (identity matrix). Returns its bounding box in target pixels.
void draw_command(cairo_t* cr, const Command& c, const RenderTarget& t, const FontMetrics& m, double width,
                  double height, const TextCell& cell, double box[4]) {
  switch (c.kind) {
    case Command::Kind::kClear:
      set_source(cr, c.colour);
      cairo_paint(cr);
      box[0] = 0;
      box[1] = 0;
      box[2] = width;
      box[3] = height;
      return;
    case Command::Kind::kStroke:
      draw_stroke(cr, c, t, width, height, box);
      return;
    case Command::Kind::kText:
      draw_text_cells(cr, c, t, m, cell, box);
      return;
  }
}

void draw_all(cairo_t* cr, const std::span<const Command> commands, const RenderTarget& t,
              const FontMetrics& m, double width, double height, const TextCell& cell) {
  cairo_set_antialias(
      cr, t.antialias == Antialias::kOn && !t.snap ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  prepare_font(cr, m, cell.width * glyph_scale(t), cell.height * glyph_scale(t), t.antialias, t.snap);
  double box[4];
  for (const Command& c : commands) draw_command(cr, c, t, m, width, height, cell, box);
}

// The frame colour nearest to each colour of 5 bits a component: the cube
// colour of the nearest level of each component, or a PC colour where one is
// nearer.
struct FrameColourTable {
  std::array<std::uint8_t, 1 << 15> index{};

  static int distance(const Rgb& a, int r, int g, int b) {
    const int dr = a.r - r;
    const int dg = a.g - g;
    const int db = a.b - b;
    return dr * dr + dg * dg + db * db;
  }

  FrameColourTable() {
    for (int code = 0; code < (1 << 15); ++code) {
      const int r = ((code >> 10) & 31) * 255 / 31;
      const int g = ((code >> 5) & 31) * 255 / 31;
      const int b = (code & 31) * 255 / 31;
      const auto level = [](int v) { return (v + 0x19) / 0x33; };
      int best = plot::kFirstCubeColour + 36 * level(r) + 6 * level(g) + level(b);
      int best_d = distance(plot::kFramePalette[static_cast<std::size_t>(best)], r, g, b);
      const auto consider = [&](int i) {
        const int d = distance(plot::kFramePalette[static_cast<std::size_t>(i)], r, g, b);
        if (d < best_d) {
          best_d = d;
          best = i;
        }
      };
      for (int i = 0; i < kColourCount; ++i) consider(i);
      index[static_cast<std::size_t>(code)] = static_cast<std::uint8_t>(best);
    }
  }
};

const FrameColourTable& frame_colour_table() {
  static const FrameColourTable table;
  return table;
}

// The index of an RGB value 0xRRGGBB: the nearest PC colour (exact for a
// drawing without antialiasing); among the frame colours, a PC colour only
// where it is the value itself or the nearest of all.
std::uint8_t pc_index(std::uint32_t v) {
  const auto code = static_cast<std::size_t>((kLevel[(v >> 16) & 0xFF] << 4) |
                                             (kLevel[(v >> 8) & 0xFF] << 2) | kLevel[v & 0xFF]);
  return kLevelTable[code];
}

std::uint8_t frame_index(std::uint32_t v) {
  const std::uint8_t pc = pc_index(v);
  const Rgb c = kPcColours[pc];
  if (((std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b) == v) return pc;
  const auto code =
      static_cast<std::size_t>((((v >> 19) & 31) << 10) | (((v >> 11) & 31) << 5) | ((v >> 3) & 31));
  return frame_colour_table().index[code];
}

// Takes colour indices out of an ARGB32 surface over [x0, x1) x [y0, y1), as
// PC colours or, antialiased, as frame colours.
void take_indices(cairo_surface_t* surface, IndexedRaster& raster, int x0, int y0, int x1, int y1,
                  Antialias antialias) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  x0 = std::clamp(x0, 0, raster.width);
  x1 = std::clamp(x1, 0, raster.width);
  y0 = std::clamp(y0, 0, raster.height);
  y1 = std::clamp(y1, 0, raster.height);
  // Runs of one colour are the rule in a plot: the last pixel's answer is
  // kept. Most of a row is also the row above it (flat areas, vertical
  // lines): a block of pixels equal to the block above takes its indices
  // from the row already done.
  constexpr int kBlock = 16;
  std::uint32_t last = 0xFF000000;  // no pixel of an RGB24 surface has these bits
  std::uint8_t last_index = 0;
  const auto index_of = [&](std::uint32_t v) {
    v &= 0xFFFFFF;
    if (v != last) {
      last = v;
      last_index = antialias == Antialias::kOn ? frame_index(v) : pc_index(v);
    }
    return last_index;
  };
  const auto width = static_cast<std::size_t>(raster.width);
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* out = raster.pixels.data() + static_cast<std::size_t>(y) * width;
    int x = x0;
    if (y > y0) {
      const auto* above =
          reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const unsigned char*>(row) - stride);
      for (; x + kBlock <= x1; x += kBlock) {
        if (std::memcmp(row + x, above + x, kBlock * sizeof(std::uint32_t)) == 0) {
          std::memcpy(out + x, out + x - width, kBlock);
        } else {
          for (int i = x; i < x + kBlock; ++i) out[i] = index_of(row[i]);
        }
      }
    }
    for (; x < x1; ++x) out[x] = index_of(row[x]);
  }
}

cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// PNG bytes of an image surface. The plots are large areas of one colour:
// the fastest compression level with the "up" filter (rows repeat the one
// above) keeps them small and costs a fraction of the default's time.
std::string encode_png(cairo_surface_t* surface) {
  std::string bytes;
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return bytes;
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 3;
    for (int x = 0; x < w; ++x) {
      out[3 * x] = static_cast<std::uint8_t>(row[x] >> 16);
      out[3 * x + 1] = static_cast<std::uint8_t>(row[x] >> 8);
      out[3 * x + 2] = static_cast<std::uint8_t>(row[x]);
    }
  }
  return rgb_png(rgb, w, h);
}

// An RGB image surface with its context, drawn on command by command.
class CairoCanvas final : public plot::PictureCanvas {
 public:
  CairoCanvas(int width, int height, Antialias antialias)
      : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)),
        m_cr(cairo_create(m_surface)),
        m_width(width),
        m_height(height),
        m_antialias(antialias) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
  }
  ~CairoCanvas() override {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
  }
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  bool usable() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }

  void prepare_font(const FontMetrics& metrics, double cell_w, double cell_h) override {
    pictures::prepare_font(m_cr, metrics, cell_w, cell_h, m_antialias, m_antialias == Antialias::kOn);
  }
  void draw(const Command& command, const RenderTarget& target, const FontMetrics& metrics,
            const TextCell& cell, double box[4]) override {
    draw_command(m_cr, command, target, metrics, m_width, m_height, cell, box);
  }
  void take_indices(IndexedRaster& raster, int x0, int y0, int x1, int y1) override {
    pictures::take_indices(m_surface, raster, x0, y0, x1, y1, m_antialias);
  }

 private:
  cairo_surface_t* m_surface;
  cairo_t* m_cr;
  int m_width;
  int m_height;
  Antialias m_antialias;
};

class CairoEngine final : public plot::PictureEngine {
 public:
  FontMetrics font_metrics() override { return measure_font(); }

  std::unique_ptr<plot::PictureCanvas> canvas(int width, int height, Antialias antialias) override {
    auto canvas = std::make_unique<CairoCanvas>(width, height, antialias);
    if (!canvas->usable()) return nullptr;
    return canvas;
  }

  void render(std::span<const Command> commands, const RenderTarget& target, const FontMetrics& metrics,
              const TextCell& cell, IndexedRaster& out) override {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, out.width, out.height);
    cairo_t* cr = cairo_create(surface);
    draw_all(cr, commands, target, metrics, out.width, out.height, cell);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      pictures::take_indices(surface, out, 0, 0, out.width, out.height, target.antialias);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  std::string png(std::span<const Command> commands, const RenderTarget& target, const FontMetrics& metrics,
                  const TextCell& cell, int width, int height) override {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    draw_all(cr, commands, target, metrics, width, height, cell);
    cairo_destroy(cr);
    std::string bytes = encode_png(surface);
    cairo_surface_destroy(surface);
    return bytes;
  }

  std::string pdf(std::span<const Command> commands, const RenderTarget& target, const FontMetrics& metrics,
                  const TextCell& cell, double width, double height) override {
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &bytes, width, height);
    cairo_t* cr = cairo_create(surface);
    draw_all(cr, commands, target, metrics, width, height, cell);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) bytes.clear();
    return bytes;
  }

  std::string page_pdf(const IndexedRaster& raster, const std::array<Rgb, kColourCount>& palette,
                       const plot::PagePlacement& placement) override {
    cairo_surface_t* image = image_of(raster, palette);
    std::string bytes;
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(append_to_string, &bytes, placement.page_width,
                                                               placement.page_height);
    cairo_t* cr = cairo_create(pdf);
    cairo_translate(cr, placement.left, placement.top);
    cairo_scale(cr, placement.pixel_width, placement.pixel_height);
    cairo_set_source_surface(cr, image, 0, 0);
    // Each dot a sharp square, as the printer puts it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_show_page(cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    const bool finished = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    const bool image_ok = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(image);
    if (!drawn || !finished || !image_ok) return {};
    return bytes;
  }

  std::string palette_png(const IndexedRaster& frame) override { return pictures::palette_png(frame); }
  std::string rgb_png(std::span<const std::uint8_t> rgb, int width, int height) override {
    return pictures::rgb_png(rgb, width, height);
  }
  std::unique_ptr<plot::BrailleCanvas> braille_canvas() override { return make_braille_canvas(); }

 private:
  // The raster as an image, each colour index by the palette.
  static cairo_surface_t* image_of(const IndexedRaster& raster,
                                   const std::array<Rgb, kColourCount>& palette) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, raster.width, raster.height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return image;
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < raster.height; ++y) {
      unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
      for (int x = 0; x < raster.width; ++x) {
        const Rgb c = palette[static_cast<std::size_t>(raster.at(x, y) % kColourCount)];
        const std::uint32_t pixel =
            (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
        std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &pixel, sizeof pixel);
      }
    }
    cairo_surface_mark_dirty(image);
    return image;
  }
};

}  // namespace

}  // namespace jcalc::pictures

extern "C" __attribute__((visibility("default"))) jcalc::plot::PictureEngine* jcalc_picture_engine_entry() {
  static jcalc::pictures::CairoEngine engine;
  return &engine;
}
