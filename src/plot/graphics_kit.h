#pragma once
// The graphics kit the plot screens draw through: a world window mapped linearly
// onto the whole picture, the 16 PC colours, lines, polylines, smooth curves,
// texts in character cells, a crosshair cursor laid over the picture without
// damaging it, and printing. It keeps what was drawn as a list of operations in
// the mode's pixel coordinates, so one drawing can be rendered several ways:
// - an off-screen raster of colour indices at an integer scale (2 by default),
//   drawn without antialiasing so it holds exactly the 16 PC colours (the
//   terminal displays and the tests read it);
// - antialiased PNG, PDF and SVG files, and a PDF document on a stream for the
//   printer channel;
// - a raster at any other size (the braille display draws at 2 x 4 dots per
//   cell with 1-pixel strokes and without the texts).
// Every text the kit draws is also collected with its position and colours, for
// tests and for the displays that show texts as terminal characters.
// Showing the picture in the terminal is left to plot/display/.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jcalc::platform {
class PrinterChannel;
}

namespace jcalc::plot {

// ---------------------------------------------------------------------------
// Colours

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int kColourCount = 16;

// The 16 PC colours by index: components 00h, 55h, AAh and FFh; brown is AA5500h.
inline constexpr std::array<Rgb, kColourCount> kPcColours{{
    {0x00, 0x00, 0x00},  //  0 black
    {0x00, 0x00, 0xAA},  //  1 blue
    {0x00, 0xAA, 0x00},  //  2 green
    {0x00, 0xAA, 0xAA},  //  3 cyan
    {0xAA, 0x00, 0x00},  //  4 red
    {0xAA, 0x00, 0xAA},  //  5 magenta
    {0xAA, 0x55, 0x00},  //  6 brown
    {0xAA, 0xAA, 0xAA},  //  7 light grey
    {0x55, 0x55, 0x55},  //  8 dark grey
    {0x55, 0x55, 0xFF},  //  9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};
static_assert(kPcColours.size() == 16);
static_assert(kPcColours[6] == Rgb{0xAA, 0x55, 0x00});

// The colours of an antialiased frame: the 16 PC colours first, exactly, then
// the shades between them that antialiased edges need, a cube of six levels
// a component (indices 16 + 36 r + 6 g + b). A frame drawn without
// antialiasing uses only the first 16.
inline constexpr int kCubeLevels = 6;
inline constexpr int kFirstCubeColour = kColourCount;
inline constexpr int kFrameColourCount = kFirstCubeColour + kCubeLevels * kCubeLevels * kCubeLevels;

constexpr std::uint8_t cube_level(int level) { return static_cast<std::uint8_t>(level * 0x33); }

inline constexpr std::array<Rgb, kFrameColourCount> kFramePalette = [] {
  std::array<Rgb, kFrameColourCount> p{};
  for (int i = 0; i < kColourCount; ++i)
    p[static_cast<std::size_t>(i)] = kPcColours[static_cast<std::size_t>(i)];
  for (int r = 0; r < kCubeLevels; ++r) {
    for (int g = 0; g < kCubeLevels; ++g) {
      for (int b = 0; b < kCubeLevels; ++b) {
        p[static_cast<std::size_t>(kFirstCubeColour + 36 * r + 6 * g + b)] =
            Rgb{cube_level(r), cube_level(g), cube_level(b)};
      }
    }
  }
  return p;
}();

// The index of each frame colour's complement, the crosshair's colour over
// it: XOR 15 for the PC colours (black and white swap), the opposite corner
// of the cube for the shades. Every colour is its complement's complement.
inline constexpr std::array<std::uint8_t, kFrameColourCount> kFrameComplement = [] {
  std::array<std::uint8_t, kFrameColourCount> c{};
  for (int i = 0; i < kColourCount; ++i) c[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i ^ 15);
  for (int i = kFirstCubeColour; i < kFrameColourCount; ++i) {
    c[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(kFirstCubeColour + kFrameColourCount - 1 - i);
  }
  return c;
}();
static_assert(kFrameComplement[0] == 15 && kFrameComplement[kFirstCubeColour] == kFrameColourCount - 1);
static_assert(kFramePalette[kFirstCubeColour + 215] == Rgb{0xFF, 0xFF, 0xFF});

// ---------------------------------------------------------------------------
// Geometry of a graphics mode

struct ModeGeometry {
  int graphics_code = 7;     // the code whose geometry this is (0, 1, 4 or 7)
  int height = 436;          // H: drawing height in pixels
  int width = 576;           // W: drawing width in pixels
  float aspect = 1.333333F;  // the complex-plane plot's aspect factor
};

// H x W and the aspect factor by graphicsCode: 7 → 436 x 576, 4 → 306 x 576,
// 1 → 156 x 576, 0 → 304 x 656. Any other code (no driver named) draws at code
// 0's geometry.
ModeGeometry mode_geometry(int graphics_code);

inline constexpr int kDefaultScale = 2;

// ---------------------------------------------------------------------------
// What tests and displays read back

// A raster of colour indices 0..15, row-major, top row first.
struct IndexedRaster {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  friend bool operator==(const IndexedRaster&, const IndexedRaster&) = default;
};

// One text as the kit drew it. Every cell of a text, blanks included, is first
// filled with the text background, so a text written again at its place
// replaces the old one, as on a character screen.
struct DrawnText {
  std::string text;    // code page bytes, exactly as handed to draw_text
  double world_x = 0;  // the text position (world units) it was drawn at
  double world_y = 0;
  double left = 0;    // where it stands in mode pixels (scale 1, y downwards):
  double bottom = 0;  // left and bottom edges of the first character cell,
                      // after a shift that keeps it inside the picture
  int foreground = 15;
  int background = 0;
};

// The character cell, in mode pixels: 80 cells across the whole width; a row as
// tall as two 4-pixel units of a plot layout whose height holds H/4 + 10 units.
// With the plot's world window this is exactly 2ux by 2uy.
struct TextCell {
  double width = 0;
  double height = 0;
};

// The crosshair as the kit shows it: its centre and arm extents in mode pixels.
struct CrosshairPlacement {
  double x = 0;
  double y = 0;
  double half_width = 0;
  double half_height = 0;
};

enum class Antialias { kOff, kOn };

// How a picture is written to a file.
struct ExportOptions {
  // Pixels for PNG, points for PDF and SVG; 0 x 0: the default size.
  int width = 0;
  int height = 0;
  // Curves in colours that read on white paper (the light ones a step darker).
  bool paper_colours = false;
};

// Lays a crosshair over a raster drawn at sx x sy raster pixels per mode pixel:
// every pixel of its arms takes its colour's complement (kFrameComplement: for
// the PC colours the index XOR 15, black and white swap), arms one mode pixel
// thick.
// Composing twice at the same place gives the raster back.
void compose_crosshair(IndexedRaster& raster, const CrosshairPlacement& cursor, double sx, double sy);

// ---------------------------------------------------------------------------
// The kit

struct FrameState;
struct RenderTarget;

class GraphicsKit {
 public:
  explicit GraphicsKit(int graphics_code = 7, int scale = kDefaultScale);
  ~GraphicsKit();
  GraphicsKit(const GraphicsKit&) = delete;
  GraphicsKit& operator=(const GraphicsKit&) = delete;
  GraphicsKit(GraphicsKit&&) noexcept;
  GraphicsKit& operator=(GraphicsKit&&) noexcept;

  // --- operations, in the order of a typical plot -------------------------

  // Remembers the driver name (delimiters included or not). The geometry comes
  // from the mode given to initialise_graphics.
  void select_screen_driver(std::string_view driver_name);
  // Graphics on in the mode's geometry: the drawing is emptied (all black), the
  // world window becomes the pixel grid, colours 15, line width 1, no cursor.
  void initialise_graphics(int graphics_code);
  // The kit setting and the line setting are accepted; nothing in this kit
  // depends on them.
  void kit_setting(int value);
  // Later coordinates map linearly: (x1, y1) to the bottom-left corner of the
  // picture, (x2, y2) to the top-right corner. A window of zero width or height
  // is refused (false) and the previous window stays.
  bool set_world_window(double x1, double y1, double x2, double y2);
  void set_colour(int colour);  // 0..15; others are taken modulo 16
  void clear_screen();          // the whole picture in the current colour
  void line_setting(int value);
  void set_line_width(int width);  // pixels at scale 1 (scaled with the raster); at least 1
  // The text style; accepted, the kit has the one style the plots ask for.
  void text_attributes(int a, int b, int c, int d);
  void text_colours(int background, int foreground);
  void move_text_position(double x, double y);
  // Draws the whole text, one character per cell starting with the cell whose
  // bottom-left corner is the text position, and leaves the text position
  // behind its last character. A text that would reach past the right or
  // bottom edge of the picture is shifted inside (its cells keep their size). The text is code page bytes,
  // taken whole ("/" included); no delimiters are stripped.
  void draw_text(std::string_view cp_text);
  // Closes a group of texts (the kit draws each text at once, so this only
  // counts the groups).
  void end_text_group();
  void move_to(double x, double y);
  void line_to(double x, double y);  // segment from the current point; it becomes the new point
  // Joins the current point and the points; the last one becomes the current point.
  // Uses min(xs.size(), ys.size()) points.
  void polyline(std::span<const float> xs, std::span<const float> ys);
  // A smooth curve from the current point through the points (uniform Catmull-Rom
  // spans as cubic Béziers in device space, end points repeated).
  void smooth_curve(std::span<const float> xs, std::span<const float> ys);
  // The drawing-mode switch (1 on, 0 off). It served a four-colour adapter's
  // palette; this kit draws all 16 colours in every mode, so the switch is only
  // recorded (drawing_mode_on()).
  void drawing_mode(int value);
  // A crosshair of the given extent in world units (width x height); the kit
  // has the crosshair style only. The cursor appears at the next move_cursor.
  void define_cursor(int style, double width, double height);
  // Shows the crosshair centred there. The frame itself is not touched: the
  // crosshair is composed on a copy (composed_frame()).
  void move_cursor(double x, double y);
  // Takes the crosshair off the picture; the next move_cursor shows it again.
  void hide_cursor();
  void select_printer_driver(std::string_view driver_name);
  void set_printer_parameters(std::span<const std::int16_t> words);
  // The picture (without the cursor) as a PDF document to the printer channel,
  // which must be open. False when the channel refuses the bytes.
  bool print_screen(platform::PrinterChannel& printer);
  // Text screen back: the cursor is forgotten; the drawing stays readable.
  void close_graphics();

  // --- queries --------------------------------------------------------------

  const ModeGeometry& geometry() const { return m_geometry; }
  int scale() const { return m_scale; }
  // Changes the raster scale (1..8); the drawing is kept and rendered again.
  void set_scale(int scale);
  bool graphics_on() const { return m_graphics_on; }
  TextCell text_cell() const;
  // The character cell in current world units (2ux, 2uy for the plot's window).
  double text_cell_world_width() const;
  double text_cell_world_height() const;
  // World point to mode pixels (scale 1, origin at the top-left corner, y down).
  double pixel_x(double world_x) const;
  double pixel_y(double world_y) const;
  // World point to the raster pixel (at the current scale) that holds it.
  int raster_x(double world_x) const;
  int raster_y(double world_y) const;

  int colour() const { return m_colour; }
  int line_width() const { return m_line_width; }
  int text_foreground() const { return m_text_fg; }
  int text_background() const { return m_text_bg; }
  int text_groups() const { return m_text_groups; }
  bool drawing_mode_on() const { return m_drawing_mode; }
  const std::string& screen_driver() const { return m_screen_driver; }
  const std::string& printer_driver() const { return m_printer_driver; }
  const std::vector<std::int16_t>& printer_parameters() const { return m_printer_parameters; }

  // The texts drawn since the last clear_screen or initialise_graphics, in the
  // order drawn; an older text on the same line whose cells a new one covers
  // entirely is gone (a readout written again, the menu blanked out).
  const std::vector<DrawnText>& texts() const { return m_texts; }
  // The frame without the cursor, W*scale x H*scale: without antialiasing
  // in the 16 PC colours; antialiased in the frame colours, for the terminal
  // displays: its texts antialiased and hinted, its lines and curves as
  // crisp as without (antialiased curves would double the sixel encoding
  // of a frame for little gain at these sizes). Each is drawn
  // only when asked for, and then only what was drawn since.
  const IndexedRaster& frame(Antialias antialias = Antialias::kOff) const;
  // The frame with the crosshair (the complement colour along its arms), or
  // the frame itself when no cursor is shown.
  const IndexedRaster& composed_frame(Antialias antialias = Antialias::kOff) const;
  // The antialiased frame at width x height pixels (a display's size between
  // two whole scales), drawn as frame() is: only what was drawn since, so a
  // readout written again costs its own pixels, not the whole picture's.
  const IndexedRaster& sized_frame(int width, int height) const;
  std::optional<CrosshairPlacement> crosshair() const;
  // Bumped whenever the frame (not the cursor) changes.
  std::uint64_t frame_version() const { return m_frame_version; }
  // Bumped whenever the frame or the cursor changes.
  std::uint64_t picture_version() const { return m_picture_version; }
  // Bumped whenever something other than a text is drawn (the braille display
  // draws its picture without the texts and need not draw it again for them).
  std::uint64_t drawing_version() const { return m_drawing_version; }
  // The colour of the last clear_screen (black before the first).
  int background_colour() const { return m_background; }

  // The drawing rendered again at width x height pixels (stretched to fill),
  // without the cursor, without antialiasing unless asked for (as frame()). Strokes::kOnePixel draws every
  // line one pixel wide; Texts::kLeftOut leaves the texts out (the braille
  // display draws at 2 x 4 dots per cell and shows the texts as characters).
  // A text ink draws every text's characters in that one colour.
  enum class Texts { kDrawn, kLeftOut };
  enum class Strokes { kScaled, kOnePixel };
  IndexedRaster render(int width, int height, Texts texts, Strokes strokes,
                       std::optional<int> text_ink = std::nullopt,
                       Antialias antialias = Antialias::kOff) const;

  // --- files ----------------------------------------------------------------

  // Antialiased outputs of the picture without the cursor: by default at the
  // current scale (PNG) or at its mode size in points (PDF, SVG); at another
  // size the drawing is stretched to fill it, x and y independently, while
  // the characters keep their shape. SVG keeps every text as a text element.
  // False with a message in *error when the file cannot be written.
  bool write_png(const std::string& path, std::string* error = nullptr,
                 const ExportOptions& options = {}) const;
  bool write_pdf(const std::string& path, std::string* error = nullptr,
                 const ExportOptions& options = {}) const;
  bool write_svg(const std::string& path, std::string* error = nullptr,
                 const ExportOptions& options = {}) const;
  // The same as bytes, for streams and the printer channel.
  std::string png_data(Antialias antialias = Antialias::kOn, const ExportOptions& options = {}) const;
  std::string pdf_data(const ExportOptions& options = {}) const;
  std::string svg_data(const ExportOptions& options = {}) const;

  struct Impl;

 private:
  void reset_drawing();
  void changed_frame();
  const IndexedRaster& update_frame(FrameState& state, int width, int height,
                                    const RenderTarget& target) const;

  ModeGeometry m_geometry{};
  int m_scale = kDefaultScale;
  bool m_graphics_on = false;
  std::string m_screen_driver;
  std::string m_printer_driver;
  std::vector<std::int16_t> m_printer_parameters;

  // world window → mode pixels: px = m_ax * x + m_bx, py = m_ay * y + m_by
  double m_ax = 1, m_bx = 0, m_ay = -1, m_by = 0;
  int m_colour = 15;
  int m_line_width = 1;
  int m_text_fg = 15;
  int m_text_bg = 0;
  int m_text_groups = 0;
  bool m_drawing_mode = false;
  double m_point_x = 0, m_point_y = 0;    // current point, mode pixels
  double m_text_x = 0, m_text_y = 0;      // text position, world units
  double m_cursor_w = 0, m_cursor_h = 0;  // crosshair extent, world units
  bool m_cursor_defined = false;
  std::optional<CrosshairPlacement> m_cursor;  // mode pixels
  std::vector<DrawnText> m_texts;
  std::uint64_t m_frame_version = 0;
  std::uint64_t m_picture_version = 0;
  std::uint64_t m_drawing_version = 0;
  int m_background = 0;

  std::unique_ptr<Impl> m_impl;
};

}  // namespace jcalc::plot
