#include "plot/graphics_kit.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>
#include <utility>

#include "platform/files.h"
#include "platform/printer_channel.h"
#include "plot/display/palette_png.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";

// Coordinates handed to cairo stay within this many mode pixels of the picture:
// cairo's fixed-point coordinates overflow far beyond it, and a curve that
// leaves the window by that much is off the picture anyway.
constexpr double kSafeMargin = 4096;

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

int colour_index(int colour) { return ((colour % kColourCount) + kColourCount) % kColourCount; }

// The curve colours of a picture on white paper: the light colours that fade
// on white (light green, light cyan, light magenta, yellow, white) are taken
// a step darker; the others stay.
constexpr std::array<Rgb, kColourCount> kPaperStrokeColours = [] {
  std::array<Rgb, kColourCount> p = kPcColours;
  p[10] = Rgb{0x00, 0xAA, 0x00};
  p[11] = Rgb{0x00, 0xAA, 0xAA};
  p[13] = Rgb{0xAA, 0x00, 0xAA};
  p[14] = Rgb{0xAA, 0x55, 0x00};
  p[15] = Rgb{0x00, 0x00, 0x00};
  return p;
}();

void set_rgb(cairo_t* cr, const Rgb& c) { cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0); }

void set_source(cairo_t* cr, int colour) {
  const Rgb c = kPcColours[static_cast<std::size_t>(colour_index(colour))];
  cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

bool finite(double v) { return std::isfinite(v); }

struct Point {
  double x = 0;
  double y = 0;
};

// Part of a stroked path, in mode pixels.
struct PathPiece {
  enum class Kind { kMove, kLine, kCurve };
  Kind kind = Kind::kLine;
  Point p[3];  // kMove/kLine use p[0]; kCurve: two control points and the end
};

// A character cell's text, already in UTF-8 per character.
struct TextCommand {
  std::vector<std::string> characters;  // one UTF-8 string per cell ("" = blank)
  double left = 0;
  double bottom = 0;
  int foreground = 15;
  int background = 0;
};

// One recorded drawing operation, in mode pixels.
struct Command {
  enum class Kind { kClear, kStroke, kText };
  Kind kind = Kind::kClear;
  int colour = 0;
  int width = 1;  // stroke width at scale 1
  std::vector<PathPiece> path;
  TextCommand text;
};

// The extents of the mono font at an em of 1, measured once per kit.
struct FontMetrics {
  double ascent = 0.93;
  double descent = 0.24;
  double advance = 0.6;
};

FontMetrics measure_font() {
  FontMetrics m;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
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

// How one rendering maps the mode's pixels onto its target.
struct RenderTarget {
  double sx = 1;  // target pixels per mode pixel
  double sy = 1;
  Antialias antialias = Antialias::kOff;
  GraphicsKit::Texts texts = GraphicsKit::Texts::kDrawn;
  GraphicsKit::Strokes strokes = GraphicsKit::Strokes::kScaled;
  std::optional<int> text_ink;  // every text's foreground in this colour, when given
  const std::array<Rgb, kColourCount>* stroke_colours = &kPcColours;
};

// The glyphs' scale: the smaller of the two, so that a picture stretched more
// one way than the other keeps the characters' shape.
double glyph_scale(const RenderTarget& t) { return std::min(t.sx, t.sy); }

double clamp_coordinate(double v, double size) { return std::clamp(v, -kSafeMargin, size + kSafeMargin); }

// Where a text stands on the target: its cell's width and height, the top-left
// corner of its first cell, and its number of characters.
struct TextPlace {
  double cw = 0;
  double ch = 0;
  double left = 0;
  double top = 0;
  double n = 0;
};

TextPlace text_place(const TextCommand& text, const TextCell& cell, const RenderTarget& t) {
  const double ch = cell.height * t.sy;
  return {cell.width * t.sx, ch, text.left * t.sx, text.bottom * t.sy - ch,
          static_cast<double>(text.characters.size())};
}

}  // namespace

struct GraphicsKit::Impl {
  std::vector<Command> commands;  // since the last clear (which is commands[0] when present)
  std::optional<FontMetrics> font;

  // The frame at the kit's scale: ARGB surface drawn incrementally, and its indices.
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int surface_width = 0;
  int surface_height = 0;
  std::size_t drawn = 0;  // commands already on the surface
  bool dirty_all = true;  // the whole index raster must be taken again
  double dirty_x0 = 0, dirty_y0 = 0, dirty_x1 = 0, dirty_y1 = 0;  // device pixels
  bool dirty = false;
  IndexedRaster frame;
  IndexedRaster composed;
  std::uint64_t composed_for = ~std::uint64_t{0};  // picture version composed was made for

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { release(); }

  void release() {
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
    cr = nullptr;
    surface = nullptr;
  }

  const FontMetrics& metrics() {
    if (!font) font = measure_font();
    return *font;
  }
};

namespace {

// Sets the font so that one character fills one cell of cell_w x cell_h target
// pixels: the advance is the cell width, ascent and descent share the height.
void prepare_font(cairo_t* cr, const FontMetrics& m, double cell_w, double cell_h, Antialias antialias) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, cell_w / m.advance, cell_h / (m.ascent + m.descent));
  cairo_set_font_matrix(cr, &matrix);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options,
                                   antialias == Antialias::kOn ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Draws one recorded command on a context whose user space is the target's
// device space (identity matrix). Returns its bounding box in target pixels.
void draw_command(cairo_t* cr, const Command& c, const RenderTarget& t, const FontMetrics& m, double width,
                  double height, const TextCell& cell, double box[4]) {
  const double mode_w = width / t.sx;
  const double mode_h = height / t.sy;
  switch (c.kind) {
    case Command::Kind::kClear:
      set_source(cr, c.colour);
      cairo_paint(cr);
      box[0] = 0;
      box[1] = 0;
      box[2] = width;
      box[3] = height;
      return;
    case Command::Kind::kStroke: {
      const double line = t.strokes == GraphicsKit::Strokes::kOnePixel
                              ? 1.0
                              : std::max(1.0, std::round(c.width * std::min(t.sx, t.sy)));
      // Without antialiasing an odd width is centred on the pixel that holds the
      // point, so a point always lands on the pixel its coordinates name.
      const double off = (t.antialias == Antialias::kOff && static_cast<long>(line) % 2 == 1) ? 0.5 : 0.0;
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
      set_rgb(cr, (*t.stroke_colours)[static_cast<std::size_t>(colour_index(c.colour))]);
      cairo_set_line_width(cr, line);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
      cairo_stroke(cr);
      box[0] = x0 - line;
      box[1] = y0 - line;
      box[2] = x1 + line + 1;
      box[3] = y1 + line + 1;
      return;
    }
    case Command::Kind::kText: {
      const TextCommand& text = c.text;
      const auto [cw, ch, left, top, n] = text_place(text, cell, t);
      box[0] = left;
      box[1] = top;
      box[2] = left + n * cw + 1;
      box[3] = top + ch + 1;
      if (t.texts == GraphicsKit::Texts::kLeftOut) return;
      set_source(cr, text.background);
      // Whole pixels without antialiasing, so neighbouring cells meet exactly.
      if (t.antialias == Antialias::kOff) {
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
      return;
    }
  }
}

void draw_all(cairo_t* cr, const std::vector<Command>& commands, const RenderTarget& t, const FontMetrics& m,
              double width, double height, const TextCell& cell) {
  cairo_set_antialias(cr, t.antialias == Antialias::kOn ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  prepare_font(cr, m, cell.width * glyph_scale(t), cell.height * glyph_scale(t), t.antialias);
  double box[4];
  for (const Command& c : commands) draw_command(cr, c, t, m, width, height, cell, box);
}

// Takes colour indices out of an ARGB32 surface over [x0, x1) x [y0, y1).
void take_indices(cairo_surface_t* surface, IndexedRaster& raster, int x0, int y0, int x1, int y1) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  x0 = std::clamp(x0, 0, raster.width);
  x1 = std::clamp(x1, 0, raster.width);
  y0 = std::clamp(y0, 0, raster.height);
  y1 = std::clamp(y1, 0, raster.height);
  // Runs of one colour are the rule in a plot: the last pixel's answer is kept.
  std::uint32_t last = 0xFF000000;  // no pixel of an RGB24 surface has these bits
  std::uint8_t last_index = 0;
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* out = raster.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width);
    for (int x = x0; x < x1; ++x) {
      const std::uint32_t v = row[x] & 0xFFFFFF;
      if (v != last) {
        const auto code = static_cast<std::size_t>((kLevel[(v >> 16) & 0xFF] << 4) | (kLevel[(v >> 8) & 0xFF] << 2) |
                                                   kLevel[v & 0xFF]);
        last = v;
        last_index = kLevelTable[code];
      }
      out[x] = last_index;
    }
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

// Text for an XML attribute or element.
void append_xml(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

std::string hex_colour(const Rgb& c) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
  return buffer;
}

std::string number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// The picture as an SVG document of its own making: strokes as paths, and
// every text as a text element (searchable and editable), each character at
// its cell.
std::string svg_document(const std::vector<Command>& commands, const RenderTarget& t, const FontMetrics& m,
                         double width, double height, const TextCell& cell) {
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "pt\" height=\"" + number(height) +
         "pt\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n";
  const double mode_w = width / t.sx;
  const double mode_h = height / t.sy;
  const double glyph_h = cell.height * glyph_scale(t);
  const double font_size = glyph_h / (m.ascent + m.descent);
  for (const Command& c : commands) {
    switch (c.kind) {
      case Command::Kind::kClear:
        out += "<rect width=\"100%\" height=\"100%\" fill=\"" + hex_colour(kPcColours[colour_index(c.colour)]) +
               "\"/>\n";
        break;
      case Command::Kind::kStroke: {
        const double line = std::max(1.0, std::round(c.width * std::min(t.sx, t.sy)));
        out += "<path fill=\"none\" stroke-linecap=\"square\" stroke-width=\"" + number(line) + "\" stroke=\"" +
               hex_colour((*t.stroke_colours)[colour_index(c.colour)]) + "\" d=\"";
        const auto pt = [&](const Point& p) {
          return number(clamp_coordinate(p.x, mode_w) * t.sx) + " " + number(clamp_coordinate(p.y, mode_h) * t.sy);
        };
        for (const PathPiece& piece : c.path) {
          switch (piece.kind) {
            case PathPiece::Kind::kMove:
              out += "M" + pt(piece.p[0]);
              break;
            case PathPiece::Kind::kLine:
              out += "L" + pt(piece.p[0]);
              break;
            case PathPiece::Kind::kCurve:
              out += "C" + pt(piece.p[0]) + " " + pt(piece.p[1]) + " " + pt(piece.p[2]);
              break;
          }
        }
        out += "\"/>\n";
        break;
      }
      case Command::Kind::kText: {
        const TextCommand& text = c.text;
        const auto [cw, ch, left, top, n] = text_place(text, cell, t);
        out += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(n * cw) +
               "\" height=\"" + number(ch) + "\" fill=\"" + hex_colour(kPcColours[colour_index(text.background)]) +
               "\"/>\n";
        // The characters from the first to the last that is not blank, each
        // placed at its cell.
        std::size_t first = 0;
        while (first < text.characters.size() && text.characters[first].empty()) ++first;
        std::size_t last = text.characters.size();
        while (last > first && text.characters[last - 1].empty()) --last;
        if (first >= last) break;
        const double baseline = top + (ch - glyph_h) / 2 + glyph_h * m.ascent / (m.ascent + m.descent);
        std::string xs;
        std::string body;
        for (std::size_t i = first; i < last; ++i) {
          if (!xs.empty()) xs += ' ';
          xs += number(left + static_cast<double>(i) * cw);
          body += text.characters[i].empty() ? std::string(" ") : text.characters[i];
        }
        const int ink = t.text_ink.value_or(text.foreground);
        out += "<text xml:space=\"preserve\" font-family=\"DejaVu Sans Mono, monospace\" font-size=\"" +
               number(font_size) + "\" fill=\"" + hex_colour(kPcColours[colour_index(ink)]) + "\" x=\"" + xs +
               "\" y=\"" + number(baseline) + "\">";
        append_xml(out, body);
        out += "</text>\n";
        break;
      }
    }
  }
  out += "</svg>\n";
  return out;
}

// A picture is saved as the expression files are: a temporary file renamed
// into place, so a full disk leaves no truncated picture and an old one whole.
bool write_file(const std::string& path, const std::string& bytes, std::string* error) {
  platform::FileError failure;
  if (platform::save_file_atomically(
          path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &failure)) {
    return true;
  }
  if (error != nullptr) *error = "cannot write " + path + ": " + failure.reason;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------

// For the leak checker of sanitizer builds: fontconfig, which cairo asks for
// the font, keeps its configuration and font patterns for the life of the
// process in memory the checker cannot see as reachable. Never called otherwise.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
// Every session prepares the plots' font at its start, so the suppression is
// used in every run: its report would stand below the program's last output.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

ModeGeometry mode_geometry(int graphics_code) {
  switch (graphics_code) {
    case 7:
      return {7, 436, 576, 1.333333F};
    case 4:
      return {4, 306, 576, 1.5F};
    case 1:
      return {1, 156, 576, 1.425F};
    default:
      return {0, 304, 656, 1.3333334F};
  }
}

GraphicsKit::GraphicsKit(int graphics_code, int scale)
    : m_geometry(mode_geometry(graphics_code)), m_scale(std::clamp(scale, 1, 8)), m_impl(std::make_unique<Impl>()) {
  reset_drawing();
}

GraphicsKit::~GraphicsKit() = default;
GraphicsKit::GraphicsKit(GraphicsKit&&) noexcept = default;
GraphicsKit& GraphicsKit::operator=(GraphicsKit&&) noexcept = default;

void GraphicsKit::select_screen_driver(std::string_view driver_name) { m_screen_driver = std::string(driver_name); }

void GraphicsKit::initialise_graphics(int graphics_code) {
  m_geometry = mode_geometry(graphics_code);
  m_graphics_on = true;
  reset_drawing();
}

void GraphicsKit::kit_setting(int) {}
void GraphicsKit::line_setting(int) {}
void GraphicsKit::text_attributes(int, int, int, int) {}

void GraphicsKit::reset_drawing() {
  m_ax = 1;
  m_bx = 0;
  m_ay = 1;
  m_by = 0;
  m_colour = 15;
  m_line_width = 1;
  m_text_fg = 15;
  m_text_bg = 0;
  m_drawing_mode = false;
  m_point_x = m_point_y = 0;
  m_text_x = m_text_y = 0;
  m_cursor_defined = false;
  m_cursor.reset();
  m_texts.clear();
  Impl& impl = *m_impl;
  impl.commands.clear();
  Command clear;
  clear.kind = Command::Kind::kClear;
  clear.colour = 0;
  impl.commands.push_back(std::move(clear));
  impl.drawn = 0;
  impl.dirty_all = true;
  m_background = 0;
  ++m_drawing_version;
  changed_frame();
}

void GraphicsKit::changed_frame() {
  ++m_frame_version;
  ++m_picture_version;
}

bool GraphicsKit::set_world_window(double x1, double y1, double x2, double y2) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2) || x1 == x2 || y1 == y2) return false;
  const double ax = m_geometry.width / (x2 - x1);
  const double ay = -m_geometry.height / (y2 - y1);
  if (!finite(ax) || !finite(ay) || ax == 0 || ay == 0) return false;
  m_ax = ax;
  m_bx = -x1 * ax;
  m_ay = ay;
  m_by = -y2 * ay;
  return true;
}

void GraphicsKit::set_colour(int colour) { m_colour = colour_index(colour); }

void GraphicsKit::clear_screen() {
  Impl& impl = *m_impl;
  impl.commands.clear();
  Command clear;
  clear.kind = Command::Kind::kClear;
  clear.colour = m_colour;
  impl.commands.push_back(std::move(clear));
  impl.drawn = 0;
  impl.dirty_all = true;
  m_texts.clear();
  m_background = m_colour;
  ++m_drawing_version;
  changed_frame();
}

void GraphicsKit::set_line_width(int width) { m_line_width = std::clamp(width, 1, 64); }

void GraphicsKit::text_colours(int background, int foreground) {
  m_text_bg = colour_index(background);
  m_text_fg = colour_index(foreground);
}

void GraphicsKit::move_text_position(double x, double y) {
  m_text_x = x;
  m_text_y = y;
}

TextCell GraphicsKit::text_cell() const {
  const double w = m_geometry.width;
  const double h = m_geometry.height;
  return {w / 80.0, 8.0 * h / (h + 40.0)};
}

double GraphicsKit::text_cell_world_width() const { return text_cell().width / std::abs(m_ax); }
double GraphicsKit::text_cell_world_height() const { return text_cell().height / std::abs(m_ay); }

double GraphicsKit::pixel_x(double world_x) const { return m_ax * world_x + m_bx; }
double GraphicsKit::pixel_y(double world_y) const { return m_ay * world_y + m_by; }

int GraphicsKit::raster_x(double world_x) const {
  const double d = std::floor(pixel_x(world_x) * m_scale);
  return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(m_geometry.width * m_scale - 1)));
}
int GraphicsKit::raster_y(double world_y) const {
  const double d = std::floor(pixel_y(world_y) * m_scale);
  return static_cast<int>(std::clamp(d, 0.0, static_cast<double>(m_geometry.height * m_scale - 1)));
}

void GraphicsKit::draw_text(std::string_view cp_text) {
  // A text that would reach past an edge of the picture is moved in, whole,
  // rather than cut: right and bottom edges first, then left and top.
  const double cell_w = text_cell().width;
  const double cell_h = text_cell().height;
  const double span = cell_w * static_cast<double>(cp_text.size());
  double left = pixel_x(m_text_x);
  double bottom = pixel_y(m_text_y);
  if (finite(left) && finite(bottom)) {
    left = std::max(0.0, std::min(left, m_geometry.width - span));
    bottom = std::min(std::max(bottom, cell_h), static_cast<double>(m_geometry.height));
  }
  const double advance = text_cell_world_width() * (m_ax < 0 ? -1 : 1);
  const double start_x = m_text_x;
  m_text_x += advance * static_cast<double>(cp_text.size());
  if (cp_text.empty() || !finite(left) || !finite(bottom)) return;

  Command c;
  c.kind = Command::Kind::kText;
  c.text.left = left;
  c.text.bottom = bottom;
  c.text.foreground = m_text_fg;
  c.text.background = m_text_bg;
  c.text.characters.reserve(cp_text.size());
  for (const char byte : cp_text) {
    const char32_t u = text::to_unicode(static_cast<unsigned char>(byte));
    std::string s;
    if (u > U' ') text::append_utf8(s, u);
    c.text.characters.push_back(std::move(s));
  }
  m_impl->commands.push_back(std::move(c));

  // An older text on the same line whose cells this one covers entirely is
  // gone from the picture (a readout written again, a menu blanked out).
  const double width = cell_w;
  const double right = left + span;
  const double eps = 1e-6 * std::max(1.0, width);
  std::erase_if(m_texts, [&](const DrawnText& t) {
    return std::abs(t.bottom - bottom) < eps && t.left > left - eps &&
           t.left + width * static_cast<double>(t.text.size()) < right + eps;
  });
  m_texts.push_back(DrawnText{std::string(cp_text), start_x, m_text_y, left, bottom, m_text_fg, m_text_bg});
  changed_frame();
}

void GraphicsKit::end_text_group() { ++m_text_groups; }

void GraphicsKit::move_to(double x, double y) {
  const double px = pixel_x(x);
  const double py = pixel_y(y);
  if (!finite(px) || !finite(py)) return;
  m_point_x = px;
  m_point_y = py;
}

void GraphicsKit::line_to(double x, double y) {
  const float xs[1] = {static_cast<float>(x)};
  const float ys[1] = {static_cast<float>(y)};
  polyline(xs, ys);
}

void GraphicsKit::polyline(std::span<const float> xs, std::span<const float> ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n == 0) return;
  Command c;
  c.kind = Command::Kind::kStroke;
  c.colour = m_colour;
  c.width = m_line_width;
  c.path.push_back({PathPiece::Kind::kMove, {{m_point_x, m_point_y}, {}, {}}});
  bool pen_down = true;
  for (std::size_t i = 0; i < n; ++i) {
    const double px = pixel_x(xs[i]);
    const double py = pixel_y(ys[i]);
    if (!finite(px) || !finite(py)) {
      pen_down = false;  // a point that has no place breaks the line
      continue;
    }
    c.path.push_back({pen_down ? PathPiece::Kind::kLine : PathPiece::Kind::kMove, {{px, py}, {}, {}}});
    pen_down = true;
    m_point_x = px;
    m_point_y = py;
  }
  m_impl->commands.push_back(std::move(c));
  ++m_drawing_version;
  changed_frame();
}

void GraphicsKit::smooth_curve(std::span<const float> xs, std::span<const float> ys) {
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n == 0) return;
  // The points in device space: the current point first, then the given ones.
  std::vector<Point> q;
  q.reserve(n + 1);
  q.push_back({m_point_x, m_point_y});
  bool all_finite = true;
  for (std::size_t i = 0; i < n; ++i) {
    const Point p{pixel_x(xs[i]), pixel_y(ys[i])};
    if (!finite(p.x) || !finite(p.y)) {
      all_finite = false;
      break;
    }
    q.push_back(p);
  }
  if (!all_finite) {
    polyline(xs, ys);  // breaks the line at the points that have no place
    return;
  }
  Command c;
  c.kind = Command::Kind::kStroke;
  c.colour = m_colour;
  c.width = m_line_width;
  c.path.push_back({PathPiece::Kind::kMove, {q[0], {}, {}}});
  const std::size_t last = q.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    // Uniform Catmull-Rom span from q[i] to q[i+1] as a cubic Bézier; the end
    // points stand in for their missing neighbours.
    const Point& p0 = q[i == 0 ? 0 : i - 1];
    const Point& p1 = q[i];
    const Point& p2 = q[i + 1];
    const Point& p3 = q[i + 1 == last ? last : i + 2];
    const Point c1{p1.x + (p2.x - p0.x) / 6.0, p1.y + (p2.y - p0.y) / 6.0};
    const Point c2{p2.x - (p3.x - p1.x) / 6.0, p2.y - (p3.y - p1.y) / 6.0};
    c.path.push_back({PathPiece::Kind::kCurve, {c1, c2, p2}});
  }
  m_point_x = q[last].x;
  m_point_y = q[last].y;
  m_impl->commands.push_back(std::move(c));
  ++m_drawing_version;
  changed_frame();
}

void GraphicsKit::drawing_mode(int value) { m_drawing_mode = value != 0; }

void GraphicsKit::define_cursor(int, double width, double height) {
  m_cursor_w = std::abs(width);
  m_cursor_h = std::abs(height);
  m_cursor_defined = true;
}

void GraphicsKit::move_cursor(double x, double y) {
  if (!m_cursor_defined) return;
  const double px = pixel_x(x);
  const double py = pixel_y(y);
  if (!finite(px) || !finite(py)) return;
  m_cursor = CrosshairPlacement{px, py, m_cursor_w * std::abs(m_ax) / 2.0, m_cursor_h * std::abs(m_ay) / 2.0};
  ++m_picture_version;
}

void GraphicsKit::hide_cursor() {
  if (!m_cursor) return;
  m_cursor.reset();
  ++m_picture_version;
}

std::optional<CrosshairPlacement> GraphicsKit::crosshair() const { return m_cursor; }

void GraphicsKit::select_printer_driver(std::string_view driver_name) { m_printer_driver = std::string(driver_name); }

void GraphicsKit::set_printer_parameters(std::span<const std::int16_t> words) {
  m_printer_parameters.assign(words.begin(), words.end());
}

bool GraphicsKit::print_screen(platform::PrinterChannel& printer) {
  const std::string pdf = pdf_data();
  if (pdf.empty()) return false;
  return printer.write_raw(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()));
}

void GraphicsKit::close_graphics() {
  m_graphics_on = false;
  m_cursor.reset();
  ++m_picture_version;
}

void GraphicsKit::set_scale(int scale) {
  scale = std::clamp(scale, 1, 8);
  if (scale == m_scale) return;
  m_scale = scale;
  m_impl->release();
  m_impl->drawn = 0;
  m_impl->dirty_all = true;
  changed_frame();
}

const IndexedRaster& GraphicsKit::frame() const {
  Impl& impl = *m_impl;
  const int w = m_geometry.width * m_scale;
  const int h = m_geometry.height * m_scale;
  if (impl.surface == nullptr || impl.surface_width != w || impl.surface_height != h) {
    impl.release();
    impl.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    impl.cr = cairo_create(impl.surface);
    impl.surface_width = w;
    impl.surface_height = h;
    impl.drawn = 0;
    impl.dirty_all = true;
  }
  if (impl.frame.width != w || impl.frame.height != h) {
    impl.frame.width = w;
    impl.frame.height = h;
    impl.frame.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    impl.dirty_all = true;
  }
  if (impl.drawn < impl.commands.size()) {
    RenderTarget t;
    t.sx = t.sy = m_scale;
    const FontMetrics& m = impl.metrics();
    const TextCell cell = text_cell();
    cairo_set_antialias(impl.cr, CAIRO_ANTIALIAS_NONE);
    prepare_font(impl.cr, m, cell.width * t.sx, cell.height * t.sy, Antialias::kOff);
    for (; impl.drawn < impl.commands.size(); ++impl.drawn) {
      double box[4];
      draw_command(impl.cr, impl.commands[impl.drawn], t, m, w, h, cell, box);
      if (!impl.dirty) {
        impl.dirty_x0 = box[0];
        impl.dirty_y0 = box[1];
        impl.dirty_x1 = box[2];
        impl.dirty_y1 = box[3];
        impl.dirty = true;
      } else {
        impl.dirty_x0 = std::min(impl.dirty_x0, box[0]);
        impl.dirty_y0 = std::min(impl.dirty_y0, box[1]);
        impl.dirty_x1 = std::max(impl.dirty_x1, box[2]);
        impl.dirty_y1 = std::max(impl.dirty_y1, box[3]);
      }
    }
  }
  if (impl.dirty_all) {
    take_indices(impl.surface, impl.frame, 0, 0, w, h);
  } else if (impl.dirty) {
    const auto lo = [](double v) { return static_cast<int>(std::max(-1.0, std::floor(v) - 1)); };
    const auto hi = [](double v) { return static_cast<int>(std::min(1e9, std::ceil(v) + 1)); };
    take_indices(impl.surface, impl.frame, lo(impl.dirty_x0), lo(impl.dirty_y0), hi(impl.dirty_x1),
                 hi(impl.dirty_y1));
  }
  impl.dirty_all = false;
  impl.dirty = false;
  return impl.frame;
}

void compose_crosshair(IndexedRaster& raster, const CrosshairPlacement& cursor, double sx, double sy) {
  if (raster.width <= 0 || raster.height <= 0) return;
  const int thick_x = std::max(1, static_cast<int>(std::lround(sx)));  // width of the vertical arm
  const int thick_y = std::max(1, static_cast<int>(std::lround(sy)));  // height of the horizontal arm
  const auto to_int = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
  // The centre is the pixel that holds the point, the edges of the picture included.
  const int cx = std::clamp(to_int(cursor.x * sx), 0, raster.width - 1);
  const int cy = std::clamp(to_int(cursor.y * sy), 0, raster.height - 1);
  const int x0 = std::max(0, to_int((cursor.x - cursor.half_width) * sx));
  const int x1 = std::min(raster.width - 1, to_int((cursor.x + cursor.half_width) * sx) + thick_x - 1);
  const int y0 = std::max(0, to_int((cursor.y - cursor.half_height) * sy));
  const int y1 = std::min(raster.height - 1, to_int((cursor.y + cursor.half_height) * sy) + thick_y - 1);
  const int row0 = std::max(0, cy);
  const int row1 = std::min(raster.height - 1, cy + thick_y - 1);
  const int col0 = std::max(0, cx);
  const int col1 = std::min(raster.width - 1, cx + thick_x - 1);
  const auto flip = [&](int x, int y) {
    auto& p = raster.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(raster.width) +
                            static_cast<std::size_t>(x)];
    p = static_cast<std::uint8_t>(p ^ 15);
  };
  for (int y = row0; y <= row1; ++y)
    for (int x = x0; x <= x1; ++x) flip(x, y);
  for (int y = y0; y <= y1; ++y) {
    if (y >= row0 && y <= row1) continue;  // the centre belongs to the horizontal arm already
    for (int x = col0; x <= col1; ++x) flip(x, y);
  }
}

const IndexedRaster& GraphicsKit::composed_frame() const {
  const IndexedRaster& base = frame();
  if (!m_cursor) return base;
  Impl& impl = *m_impl;
  if (impl.composed_for != m_picture_version) {
    impl.composed = base;
    compose_crosshair(impl.composed, *m_cursor, m_scale, m_scale);
    impl.composed_for = m_picture_version;
  }
  return impl.composed;
}

IndexedRaster GraphicsKit::render(int width, int height, Texts texts, Strokes strokes,
                                  std::optional<int> text_ink) const {
  IndexedRaster out;
  if (width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  RenderTarget t;
  t.sx = static_cast<double>(width) / m_geometry.width;
  t.sy = static_cast<double>(height) / m_geometry.height;
  t.texts = texts;
  t.strokes = strokes;
  if (text_ink) t.text_ink = colour_index(*text_ink);
  draw_all(cr, m_impl->commands, t, m_impl->metrics(), width, height, text_cell());
  take_indices(surface, out, 0, 0, width, height);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return out;
}

namespace {

// The size of an exported picture: the one asked for, else the default.
struct ExportExtent {
  double width;
  double height;
};
ExportExtent export_extent(const ExportOptions& options, double default_width, double default_height) {
  if (options.width > 0 && options.height > 0) return {static_cast<double>(options.width), static_cast<double>(options.height)};
  return {default_width, default_height};
}

RenderTarget export_target(const ModeGeometry& mode, const ExportExtent& e, const ExportOptions& options) {
  RenderTarget t;
  t.sx = e.width / mode.width;
  t.sy = e.height / mode.height;
  t.antialias = Antialias::kOn;
  if (options.paper_colours) t.stroke_colours = &kPaperStrokeColours;
  return t;
}

}  // namespace

std::string GraphicsKit::png_data(Antialias antialias, const ExportOptions& options) const {
  const ExportExtent e = export_extent(options, m_geometry.width * m_scale, m_geometry.height * m_scale);
  const int w = static_cast<int>(e.width);
  const int h = static_cast<int>(e.height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(surface);
  RenderTarget t = export_target(m_geometry, e, options);
  t.antialias = antialias;
  draw_all(cr, m_impl->commands, t, m_impl->metrics(), w, h, text_cell());
  cairo_destroy(cr);
  std::string bytes = encode_png(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

std::string GraphicsKit::pdf_data(const ExportOptions& options) const {
  const ExportExtent e = export_extent(options, m_geometry.width, m_geometry.height);
  std::string bytes;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &bytes, e.width, e.height);
  cairo_t* cr = cairo_create(surface);
  draw_all(cr, m_impl->commands, export_target(m_geometry, e, options), m_impl->metrics(), e.width, e.height,
           text_cell());
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) bytes.clear();
  return bytes;
}

std::string GraphicsKit::svg_data(const ExportOptions& options) const {
  const ExportExtent e = export_extent(options, m_geometry.width, m_geometry.height);
  return svg_document(m_impl->commands, export_target(m_geometry, e, options), m_impl->metrics(), e.width,
                      e.height, text_cell());
}

bool GraphicsKit::write_png(const std::string& path, std::string* error, const ExportOptions& options) const {
  const std::string bytes = png_data(Antialias::kOn, options);
  if (bytes.empty()) {
    if (error != nullptr) *error = "cannot make the PNG picture";
    return false;
  }
  return write_file(path, bytes, error);
}

bool GraphicsKit::write_pdf(const std::string& path, std::string* error, const ExportOptions& options) const {
  const std::string bytes = pdf_data(options);
  if (bytes.empty()) {
    if (error != nullptr) *error = "cannot make the PDF document";
    return false;
  }
  return write_file(path, bytes, error);
}

bool GraphicsKit::write_svg(const std::string& path, std::string* error, const ExportOptions& options) const {
  const std::string bytes = svg_data(options);
  if (bytes.empty()) {
    if (error != nullptr) *error = "cannot make the SVG picture";
    return false;
  }
  return write_file(path, bytes, error);
}

}  // namespace jcalc::plot
