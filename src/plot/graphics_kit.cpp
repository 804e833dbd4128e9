/*
 * Records a plot as a list of drawing commands and replays that list into screen frames, rasters,
 * PNG, PDF and SVG. World coordinates are turned into pixels of the graphics mode when a command
 * is recorded, so a later world window does not move what is already drawn. Each screen frame
 * remembers how many commands it has drawn and catches up when asked for, which is why emptying
 * the list must also restart the frames. The crosshair is not a command: it is flipped into a copy
 * of the frame. Version counters tell callers whether the strokes, the frame or the frame with its
 * crosshair changed.
 */
#include "plot/graphics_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>
#include <utility>

#include "platform/files.h"
#include "platform/printer_channel.h"
#include "plot/picture_engine.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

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

bool finite(double v) { return std::isfinite(v); }

}  // namespace

// One frame at the kit's scale: a canvas drawn incrementally, and its indices.
struct FrameState {
  // Null until the first update, after a change of scale, and for as long as the picture engine
  // cannot supply a canvas.
  std::unique_ptr<PictureCanvas> canvas;
  int surface_width = 0;
  int surface_height = 0;
  // An index into the command list. It has to go back to 0 whenever that list is emptied, or the
  // first commands of the new picture would be skipped.
  std::size_t drawn = 0;  // commands already on the surface
  bool dirty_all = true;  // the whole index raster must be taken again
  double dirty_x0 = 0, dirty_y0 = 0, dirty_x1 = 0, dirty_y1 = 0;  // device pixels
  bool dirty = false;
  IndexedRaster frame;
  IndexedRaster composed;
  // Starts at a value that no real picture version reaches, so the first request with a crosshair
  // makes the copy.
  std::uint64_t composed_for = ~std::uint64_t{0};  // picture version composed was made for

  // Everything is to be drawn again (a clear, a new scale).
  void restart() {
    drawn = 0;
    dirty_all = true;
  }
};

struct GraphicsKit::Impl {
  // Only grows between clears: a text written over another adds a command and removes none, so the
  // order of the list is the order of painting.
  std::vector<Command> commands;  // since the last clear (which is commands[0] when present)
  std::optional<FontMetrics> font;
  // Without and with antialiasing, and the antialiased frame at a size of
  // the display's (a scale between whole ones).
  std::array<FrameState, 3> frames;
  FrameState& sized() { return frames[2]; }

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  FrameState& frame_state(Antialias antialias) { return frames[antialias == Antialias::kOn ? 1 : 0]; }

  void restart() {
    for (FrameState& f : frames) f.restart();
  }
  // A new scale: the frames at the old one go; the sized frame has its own size.
  void release() {
    // With the canvas gone, update_frame makes one of the new size. The composed copies need no
    // reset here, since set_scale also raises the picture version they are checked against.
    for (FrameState* f : {&frames[0], &frames[1]}) {
      f->canvas.reset();
      f->restart();
    }
  }

  // The engine is asked for the font once, at the first need, and the answer is kept for the life
  // of the kit.
  const FontMetrics& metrics() {
    if (!font) font = picture_engine().font_metrics();
    return *font;
  }
};

namespace {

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
  // Room for "#", six hexadecimal digits and the closing null, so each colour part must fit two
  // digits.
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
std::string svg_document(std::span<const Command> commands, const RenderTarget& t, const FontMetrics& m,
                         double width, double height, const TextCell& cell) {
  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "pt\" height=\"" +
         number(height) + "pt\" viewBox=\"0 0 " + number(width) + " " + number(height) + "\">\n";
  // Dividing by the scale gives back the mode's own size, the unit in which the stored coordinates
  // are clamped.
  const double mode_w = width / t.sx;
  const double mode_h = height / t.sy;
  const double glyph_h = cell.height * glyph_scale(t);
  // Ascent and descent are taken as parts of the font size. A glyph height of 12 with an ascent of
  // 0.9 and a descent of 0.3 gives a size of 10.
  const double font_size = glyph_h / (m.ascent + m.descent);
  for (const Command& c : commands) {
    switch (c.kind) {
      case Command::Kind::kClear:
        // Clears and texts take the plain colours; only strokes go through the target's stroke
        // colours, so paper colours leave the background alone.
        out += "<rect width=\"100%\" height=\"100%\" fill=\"" +
               hex_colour(kPcColours[colour_index(c.colour)]) + "\"/>\n";
        break;
      case Command::Kind::kStroke: {
        // Lines have a whole width of at least 1, scaled by the smaller factor: width 1 at a scale
        // of 1.5 is drawn 2 wide.
        const double line = std::max(1.0, std::round(c.width * std::min(t.sx, t.sy)));
        out += "<path fill=\"none\" stroke-linecap=\"square\" stroke-width=\"" + number(line) +
               "\" stroke=\"" + hex_colour(t.stroke_colours[colour_index(c.colour)]) + "\" d=\"";
        // Coordinates are clamped in mode pixels before they are scaled, so a point far outside
        // the picture does not put a huge number in the path.
        const auto pt = [&](const Point& p) {
          return number(clamp_coordinate(p.x, mode_w) * t.sx) + " " +
                 number(clamp_coordinate(p.y, mode_h) * t.sy);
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
              // A curve piece uses all three points, two control points and then the end; moves
              // and lines use the first one only.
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
        // The background covers all n cells, blanks included, so a text of blanks erases what lies
        // below it.
        out += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(n * cw) +
               "\" height=\"" + number(ch) + "\" fill=\"" +
               hex_colour(kPcColours[colour_index(text.background)]) + "\"/>\n";
        // The characters from the first to the last that is not blank, each
        // placed at its cell.
        std::size_t first = 0;
        while (first < text.characters.size() && text.characters[first].empty()) ++first;
        std::size_t last = text.characters.size();
        while (last > first && text.characters[last - 1].empty()) --last;
        // A text of blanks is finished with its rectangle; this leaves the switch and goes on with
        // the next command.
        if (first >= last) break;
        // The glyph is centred in the cell and the baseline lies one ascent below its top: top
        // 100, cell height 16, glyph height 12, ascent 0.9 and descent 0.3 give 100 + 2 + 9 = 111.
        const double baseline = top + (ch - glyph_h) / 2 + glyph_h * m.ascent / (m.ascent + m.descent);
        std::string xs;
        std::string body;
        for (std::size_t i = first; i < last; ++i) {
          if (!xs.empty()) xs += ' ';
          // The list holds one x for each character, so an inner blank has to be written as a real
          // space below; leaving it out would shift the later characters to the wrong cells.
          xs += number(left + static_cast<double>(i) * cw);
          body += text.characters[i].empty() ? std::string(" ") : text.characters[i];
        }
        // A text ink given with the target replaces the colour of every text.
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

// The message of a picture the engine did not make, with the reason when the
// engine itself is missing.
std::string unmade(std::string message) {
  const std::string problem = picture_engine_problem();
  if (!problem.empty()) message += ": " + problem;
  return message;
}

// A picture is saved as the expression files are: a temporary file renamed
// into place, so a full disk leaves no truncated picture and an old one whole.
bool write_file(const std::string& path, const std::string& bytes, std::string* error) {
  // The reason for a failed save is passed on only when the caller gave a place for it; the return
  // value reports the failure either way.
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

// Any code other than 7, 4 and 1 gets the last geometry, whose own code is 0.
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

// A scale outside 1 to 8 is moved to the nearer end. reset_drawing writes to the Impl, so it can
// run only once the members are set.
GraphicsKit::GraphicsKit(int graphics_code, int scale)
    : m_geometry(mode_geometry(graphics_code)),
      m_scale(std::clamp(scale, 1, 8)),
      m_impl(std::make_unique<Impl>()) {
  reset_drawing();
}

// Defaulted here because the unique pointer needs the complete Impl to destroy it. A kit that was
// moved from has no Impl and may only be destroyed or assigned to.
GraphicsKit::~GraphicsKit() = default;
GraphicsKit::GraphicsKit(GraphicsKit&&) noexcept = default;
GraphicsKit& GraphicsKit::operator=(GraphicsKit&&) noexcept = default;

void GraphicsKit::select_screen_driver(std::string_view driver_name) {
  m_screen_driver = std::string(driver_name);
}

// Starts an empty picture in the new geometry and keeps the scale. Frames of another size are
// replaced later, when update_frame compares sizes.
void GraphicsKit::initialise_graphics(int graphics_code) {
  m_geometry = mode_geometry(graphics_code);
  m_graphics_on = true;
  reset_drawing();
}

// This call and the next two are accepted and change nothing.
void GraphicsKit::kit_setting(int) {}
void GraphicsKit::line_setting(int) {}
void GraphicsKit::text_attributes(int, int, int, int) {}

// Puts the drawing state back to its start: world coordinates equal mode pixels with y growing
// downwards, white on black, and no cursor until one is defined. The scale, the driver names and
// the printer words survive.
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
  // The list is emptied, given its clear and the frames restarted as one step; clear_screen
  // follows the same order with its own colour.
  impl.commands.clear();
  Command clear;
  clear.kind = Command::Kind::kClear;
  clear.colour = 0;
  impl.commands.push_back(std::move(clear));
  impl.restart();
  m_background = 0;
  ++m_drawing_version;
  changed_frame();
}

// The frame version covers the picture without its crosshair and the picture version covers both.
// A cursor move raises the second alone, so the frame need not be drawn again for it.
void GraphicsKit::changed_frame() {
  ++m_frame_version;
  ++m_picture_version;
}

// Maps x1 to the left edge, x2 to the right, y1 to the bottom and y2 to the top. For y from -1 to
// 1 on a height of 400 the factor is -200 and the offset 200, so 1 lands on 0 and -1 on 400. A
// refused window leaves the old one in force.
bool GraphicsKit::set_world_window(double x1, double y1, double x2, double y2) {
  if (!finite(x1) || !finite(y1) || !finite(x2) || !finite(y2) || x1 == x2 || y1 == y2) return false;
  const double ax = m_geometry.width / (x2 - x1);
  const double ay = -m_geometry.height / (y2 - y1);
  // Finite ends are not enough: their difference can overflow and give a factor of 0, or be so
  // small that the factor is infinite. Other methods divide by these factors.
  if (!finite(ax) || !finite(ay) || ax == 0 || ay == 0) return false;
  m_ax = ax;
  m_bx = -x1 * ax;
  m_ay = ay;
  m_by = -y2 * ay;
  return true;
}

void GraphicsKit::set_colour(int colour) { m_colour = colour_index(colour); }

// Fills the picture with the current drawing colour and forgets all earlier commands. The world
// window, the text position and the crosshair stay as they are.
void GraphicsKit::clear_screen() {
  Impl& impl = *m_impl;
  impl.commands.clear();
  Command clear;
  clear.kind = Command::Kind::kClear;
  clear.colour = m_colour;
  impl.commands.push_back(std::move(clear));
  impl.restart();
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

// Kept in world coordinates and converted when a text is drawn, so a world window set in between
// moves the text. move_to, in contrast, converts at once.
void GraphicsKit::move_text_position(double x, double y) {
  m_text_x = x;
  m_text_y = y;
}

TextCell GraphicsKit::text_cell() const {
  const double w = m_geometry.width;
  const double h = m_geometry.height;
  // The width holds 80 columns and the height (h + 40) / 8 lines: a height of 400 gives 55 lines,
  // each about 7.27 pixels high.
  return {w / 80.0, 8.0 * h / (h + 40.0)};
}

double GraphicsKit::text_cell_world_width() const { return text_cell().width / std::abs(m_ax); }
double GraphicsKit::text_cell_world_height() const { return text_cell().height / std::abs(m_ay); }

double GraphicsKit::pixel_x(double world_x) const { return m_ax * world_x + m_bx; }
double GraphicsKit::pixel_y(double world_y) const { return m_ay * world_y + m_by; }

// Rounds down to the pixel that holds the point: 10.7 at scale 2 is 21. A point on the right edge
// would fall one column outside and is clamped to the last one.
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
    // At a width of 640 with cells of 8, ten characters starting at 600 are moved to 560. A text
    // longer than the whole width starts at 0.
    left = std::max(0.0, std::min(left, m_geometry.width - span));
    bottom = std::min(std::max(bottom, cell_h), static_cast<double>(m_geometry.height));
  }
  // The position advances in world units from where the text was asked for, not from where it was
  // moved to. The sign keeps it going right on the picture when world x grows to the left.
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
    // Blanks and control characters become empty strings but keep their entry, since the number of
    // entries is the number of cells.
    if (u > U' ') text::append_utf8(s, u);
    c.text.characters.push_back(std::move(s));
  }
  m_impl->commands.push_back(std::move(c));

  // An older text on the same line whose cells this one covers entirely is
  // gone from the picture (a readout written again, a menu blanked out).
  const double width = cell_w;
  const double right = left + span;
  // Cell edges come from floating-point sums, so equal positions are compared with a small
  // tolerance relative to the cell width.
  const double eps = 1e-6 * std::max(1.0, width);
  // Only the record of visible texts is trimmed; the command of the older text stays in the list
  // and is painted over. A text covered in part keeps its record.
  std::erase_if(m_texts, [&](const DrawnText& t) {
    return std::abs(t.bottom - bottom) < eps && t.left > left - eps &&
           t.left + width * static_cast<double>(t.text.size()) < right + eps;
  });
  m_texts.push_back(DrawnText{std::string(cp_text), start_x, m_text_y, left, bottom, m_text_fg, m_text_bg});
  // Texts do not raise the drawing version; strokes and clears do.
  changed_frame();
}

void GraphicsKit::end_text_group() { ++m_text_groups; }

void GraphicsKit::move_to(double x, double y) {
  const double px = pixel_x(x);
  const double py = pixel_y(y);
  // A point that has no place is ignored, and the current point stays where it was.
  if (!finite(px) || !finite(py)) return;
  m_point_x = px;
  m_point_y = py;
}

// A polyline of one point, starting at the current point and ending with it moved to the new one.
// The coordinates are narrowed to float on the way.
void GraphicsKit::line_to(double x, double y) {
  const float xs[1] = {static_cast<float>(x)};
  const float ys[1] = {static_cast<float>(y)};
  polyline(xs, ys);
}

// Joins the current point to the first given point and goes on from there; when one list is
// longer, its extra values are ignored.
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
    // For the points A, an infinite one, B and C the path is: move to the current point, line to
    // A, move to B, line to C.
    if (!finite(px) || !finite(py)) {
      pen_down = false;  // a point that has no place breaks the line
      continue;
    }
    c.path.push_back({pen_down ? PathPiece::Kind::kLine : PathPiece::Kind::kMove, {{px, py}, {}, {}}});
    pen_down = true;
    // The current point follows the last point that had a place, so the next line continues from
    // there.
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
  // The current point has not been changed yet, so polyline starts from the same place as the
  // curve would have.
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
    // A sixth of the distance between the neighbours sets each control point. For x values 0, 6
    // and 12 the first span has its controls at 0 + 6/6 = 1 and 6 - 12/6 = 4. With one given point
    // the span is a straight line.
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

// The size is kept in world units and turned into pixels at each move; the first argument is
// ignored.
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
  // The defined size is the full one, so half of it goes to each side: a width of 4 units at 20
  // pixels a unit gives 40.
  m_cursor = CrosshairPlacement{px, py, m_cursor_w * std::abs(m_ax) / 2.0, m_cursor_h * std::abs(m_ay) / 2.0};
  ++m_picture_version;
}

void GraphicsKit::hide_cursor() {
  // Hiding a cursor that is not shown leaves the version alone, so nothing is composed again for
  // it.
  if (!m_cursor) return;
  m_cursor.reset();
  ++m_picture_version;
}

std::optional<CrosshairPlacement> GraphicsKit::crosshair() const { return m_cursor; }

void GraphicsKit::select_printer_driver(std::string_view driver_name) {
  m_printer_driver = std::string(driver_name);
}

void GraphicsKit::set_printer_parameters(std::span<const std::int16_t> words) {
  m_printer_parameters.assign(words.begin(), words.end());
}

// Sends the picture as a PDF at the mode's own size. The printer driver name and parameter words
// play no part here, unlike in printed_page_pdf.
bool GraphicsKit::print_screen(platform::PrinterChannel& printer) {
  const std::string pdf = pdf_data();
  if (pdf.empty()) return false;
  return printer.write_raw(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()));
}

// The command list is kept, so the picture can still be exported afterwards.
void GraphicsKit::close_graphics() {
  m_graphics_on = false;
  m_cursor.reset();
  ++m_picture_version;
}

void GraphicsKit::set_scale(int scale) {
  scale = std::clamp(scale, 1, 8);
  // An unchanged scale returns early and so keeps the frames already drawn.
  if (scale == m_scale) return;
  m_scale = scale;
  m_impl->release();
  changed_frame();
}

// Const for the caller, but it updates the cached frame. The reference points into that cache, so
// its pixels change with a later call that draws more.
const IndexedRaster& GraphicsKit::frame(Antialias antialias) const {
  RenderTarget t;
  t.sx = t.sy = m_scale;
  t.antialias = antialias;
  t.snap = true;
  return update_frame(m_impl->frame_state(antialias), m_geometry.width * m_scale, m_geometry.height * m_scale,
                      t);
}

// The two axes may have different factors here. There is one frame for all sizes: asking for
// another size replaces the canvas and draws the whole list again. Both sides must be positive.
const IndexedRaster& GraphicsKit::sized_frame(int width, int height) const {
  RenderTarget t;
  t.sx = static_cast<double>(width) / m_geometry.width;
  t.sy = static_cast<double>(height) / m_geometry.height;
  t.antialias = Antialias::kOn;
  t.snap = true;
  return update_frame(m_impl->sized(), width, height, t);
}

// Brings a frame of w x h pixels up to date: a new canvas when the size
// changed, then the commands drawn since, and the indices taken again over
// what they covered.
const IndexedRaster& GraphicsKit::update_frame(FrameState& impl, int w, int h, const RenderTarget& t) const {
  if (impl.canvas == nullptr || impl.surface_width != w || impl.surface_height != h) {
    impl.canvas = picture_engine().canvas(w, h, t.antialias);
    impl.surface_width = w;
    impl.surface_height = h;
    impl.drawn = 0;
    impl.dirty_all = true;
  }
  // Checked apart from the canvas, because a change of scale drops the canvas and leaves the old
  // index raster in place.
  if (impl.frame.width != w || impl.frame.height != h) {
    impl.frame.width = w;
    impl.frame.height = h;
    impl.frame.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    impl.dirty_all = true;
  }
  if (impl.canvas == nullptr) {
    // No picture engine: the frame stays in the background colour.
    impl.drawn = m_impl->commands.size();
    impl.dirty_all = false;
    impl.dirty = false;
    return impl.frame;
  }
  const std::vector<Command>& commands = m_impl->commands;
  if (impl.drawn < commands.size()) {
    const FontMetrics& m = m_impl->metrics();
    const TextCell cell = text_cell();
    // The font is prepared only when there is something to draw, at the glyph size of this target.
    impl.canvas->prepare_font(m, cell.width * glyph_scale(t), cell.height * glyph_scale(t));
    for (; impl.drawn < commands.size(); ++impl.drawn) {
      double box[4];
      impl.canvas->draw(commands[impl.drawn], t, m, cell, box);
      // The boxes of the new commands are joined into one rectangle, so a few additions cost a
      // small area and not the whole raster.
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
  // After a clear or a change of size the old indices are worthless everywhere, so the joined box
  // is not enough.
  if (impl.dirty_all) {
    impl.canvas->take_indices(impl.frame, 0, 0, w, h);
  } else if (impl.dirty) {
    // The box is rounded outwards and widened by one pixel, for edges that reach into a neighbour:
    // 10.3 to 20.2 becomes 9 to 22. The limits keep the conversion to int in range, but the box
    // may still pass the picture's edges.
    const auto lo = [](double v) { return static_cast<int>(std::max(-1.0, std::floor(v) - 1)); };
    const auto hi = [](double v) { return static_cast<int>(std::min(1e9, std::ceil(v) + 1)); };
    impl.canvas->take_indices(impl.frame, lo(impl.dirty_x0), lo(impl.dirty_y0), hi(impl.dirty_x1),
                              hi(impl.dirty_y1));
  }
  impl.dirty_all = false;
  impl.dirty = false;
  return impl.frame;
}

// Flips the colours of the pixels under a cross, in place; the placement is in mode pixels, and sx
// and sy scale it to the raster.
void compose_crosshair(IndexedRaster& raster, const CrosshairPlacement& cursor, double sx, double sy) {
  if (raster.width <= 0 || raster.height <= 0) return;
  const int thick_x = std::max(1, static_cast<int>(std::lround(sx)));  // width of the vertical arm
  const int thick_y = std::max(1, static_cast<int>(std::lround(sy)));  // height of the horizontal arm
  // Clamped before the conversion, because a cursor far outside the picture could exceed the range
  // of int.
  const auto to_int = [](double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); };
  // The centre is the pixel that holds the point, the edges of the picture included.
  const int cx = std::clamp(to_int(cursor.x * sx), 0, raster.width - 1);
  const int cy = std::clamp(to_int(cursor.y * sy), 0, raster.height - 1);
  const int x0 = std::max(0, to_int((cursor.x - cursor.half_width) * sx));
  // The thickness less one is added so that the last mode pixel is covered whole: centre 10, half
  // width 3 and factor 2 give columns 14 to 27, which are seven mode pixels of two columns each.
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
    p = kFrameComplement[p];
  };
  for (int y = row0; y <= row1; ++y)
    for (int x = x0; x <= x1; ++x) flip(x, y);
  for (int y = y0; y <= y1; ++y) {
    // Flipping a pixel twice would not leave it in its complement colour.
    if (y >= row0 && y <= row1) continue;  // the centre belongs to the horizontal arm already
    for (int x = col0; x <= col1; ++x) flip(x, y);
  }
}

const IndexedRaster& GraphicsKit::composed_frame(Antialias antialias) const {
  const IndexedRaster& base = frame(antialias);
  // Without a crosshair the frame itself is returned and nothing is copied.
  if (!m_cursor) return base;
  FrameState& impl = m_impl->frame_state(antialias);
  if (impl.composed_for != m_picture_version) {
    // The cross goes into a copy, so the frame stays free of it and the next cursor move needs no
    // redrawing of commands.
    impl.composed = base;
    compose_crosshair(impl.composed, *m_cursor, m_scale, m_scale);
    impl.composed_for = m_picture_version;
  }
  return impl.composed;
}

// Draws the whole list into a raster of its own, without the crosshair and without touching the
// cached frames. A width or height of 0 or less gives an empty raster.
IndexedRaster GraphicsKit::render(int width, int height, Texts texts, Strokes strokes,
                                  std::optional<int> text_ink, Antialias antialias) const {
  IndexedRaster out;
  if (width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  RenderTarget t;
  t.sx = static_cast<double>(width) / m_geometry.width;
  t.sy = static_cast<double>(height) / m_geometry.height;
  t.texts = texts;
  t.strokes = strokes;
  t.antialias = antialias;
  // The target's snapping is on only together with antialiasing.
  t.snap = antialias == Antialias::kOn;
  if (text_ink) t.text_ink = colour_index(*text_ink);
  picture_engine().render(m_impl->commands, t, m_impl->metrics(), text_cell(), out);
  return out;
}

namespace {

// The size of an exported picture: the one asked for, else the default.
struct ExportExtent {
  double width;
  double height;
};
ExportExtent export_extent(const ExportOptions& options, double default_width, double default_height) {
  // Both sides have to be given; a single positive one is ignored and the default is used.
  if (options.width > 0 && options.height > 0)
    return {static_cast<double>(options.width), static_cast<double>(options.height)};
  return {default_width, default_height};
}

RenderTarget export_target(const ModeGeometry& mode, const ExportExtent& e, const ExportOptions& options) {
  RenderTarget t;
  t.sx = e.width / mode.width;
  t.sy = e.height / mode.height;
  t.antialias = Antialias::kOn;
  // Paper colours replace the stroke colours only; without the option the target keeps its own.
  if (options.paper_colours) t.stroke_colours = kPaperStrokeColours;
  return t;
}

}  // namespace

std::string GraphicsKit::png_data(Antialias antialias, const ExportOptions& options) const {
  // The default PNG size follows the kit's scale, while PDF and SVG default to the mode's own
  // size.
  const ExportExtent e = export_extent(options, m_geometry.width * m_scale, m_geometry.height * m_scale);
  RenderTarget t = export_target(m_geometry, e, options);
  // export_target switches antialiasing on, so the caller's choice has to be set after it.
  t.antialias = antialias;
  return picture_engine().png(m_impl->commands, t, m_impl->metrics(), text_cell(), static_cast<int>(e.width),
                              static_cast<int>(e.height));
}

std::string GraphicsKit::pdf_data(const ExportOptions& options) const {
  const ExportExtent e = export_extent(options, m_geometry.width, m_geometry.height);
  return picture_engine().pdf(m_impl->commands, export_target(m_geometry, e, options), m_impl->metrics(),
                              text_cell(), e.width, e.height);
}

// Built by svg_document and not by the engine, which supplies only the font metrics.
std::string GraphicsKit::svg_data(const ExportOptions& options) const {
  const ExportExtent e = export_extent(options, m_geometry.width, m_geometry.height);
  return svg_document(m_impl->commands, export_target(m_geometry, e, options), m_impl->metrics(), e.width,
                      e.height, text_cell());
}

// Makes the whole picture in memory first, so a picture that cannot be made leaves an existing
// file untouched. The error text is optional.
bool GraphicsKit::write_png(const std::string& path, std::string* error, const ExportOptions& options) const {
  const std::string bytes = png_data(Antialias::kOn, options);
  if (bytes.empty()) {
    if (error != nullptr) *error = unmade("cannot make the PNG picture");
    return false;
  }
  return write_file(path, bytes, error);
}

bool GraphicsKit::write_pdf(const std::string& path, std::string* error, const ExportOptions& options) const {
  const std::string bytes = pdf_data(options);
  if (bytes.empty()) {
    if (error != nullptr) *error = unmade("cannot make the PDF document");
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
