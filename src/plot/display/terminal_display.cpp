/*
 * Shows the plot in an ncurses terminal as sixel or kitty images, or as characters where the
 * image's text would be too small to read. Each picture is planned afresh from the terminal's
 * present size, and for sixel only the parts that differ from the last image are sent when that is
 * cheaper. Calls are linked by the record of that image, its size and the terminal's redraw count,
 * which must match what is on the screen. The text screen is held from enter to leave, and the
 * last kit shown must live that long, as a resize draws it again.
 */
#include "plot/display/terminal_display.h"

#include <algorithm>
#include <cmath>

#include "plot/display/kitty_graphics.h"
#include "plot/display/palette_png.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

constexpr std::uint32_t kKittyImageId = 1;

// Save the cursor, home it; after the image, restore it.
constexpr std::string_view kImageStart =
    "\x1b"
    "7"
    "\x1b[H";
constexpr std::string_view kImageEnd =
    "\x1b"
    "8";

}  // namespace

// The largest image of the geometry's proportions that fits the room; default_scale counts only
// when no room is known. 640 x 350 in a room of 1000 x 700 gives f = min(1.5625, 2) = 1.5625 and
// an image of 1000 x 546.
ImagePlan plan_image(const ModeGeometry& geometry, const std::optional<PixelSize>& room, int default_scale) {
  const double cell_height = 8.0 * geometry.height / (geometry.height + 40.0);
  double f = std::max(1, default_scale);
  if (room) {
    f = std::min(static_cast<double>(room->width) / geometry.width,
                 static_cast<double>(room->height) / geometry.height);
  }
  // The 1e-9 keeps a product that rounding left just under a whole number from losing a pixel to
  // floor.
  const int w = std::max(1, static_cast<int>(std::floor(geometry.width * f + 1e-9)));
  const int h = std::max(1, static_cast<int>(std::floor(geometry.height * f + 1e-9)));
  return {w, h, f, cell_height * f};
}

bool legible(const ImagePlan& plan) { return plan.text_height >= kLegibleTextHeight; }

// Takes an even border off the reported size, so that cells come out in whole pixels. 1288 x 808
// with 80 columns and 25 lines leaves 8 over both ways and becomes 1280 x 800; unequal or odd
// remainders leave the report as it is.
std::optional<PixelSize> text_area(const std::optional<PixelSize>& reported, int columns, int lines) {
  if (!reported || columns <= 0 || lines <= 0) return reported;
  const int extra_x = reported->width % columns;
  const int extra_y = reported->height % lines;
  if (extra_x == 0 && extra_y == 0) return reported;
  if (extra_x == extra_y && extra_x % 2 == 0 && reported->width > extra_x && reported->height > extra_y) {
    return PixelSize{reported->width - extra_x, reported->height - extra_y};
  }
  return reported;
}

// One text row is kept free below the image: a window 800 high with 25 lines leaves 768. The limit
// is applied after that, stands alone when the window is unknown, and with neither the result is
// nullopt.
std::optional<PixelSize> image_room(const std::optional<PixelSize>& window, int lines,
                                    const std::optional<PixelSize>& limit) {
  std::optional<PixelSize> room;
  if (window && window->width > 0 && window->height > 0) {
    const int row = lines > 0 ? window->height / lines : 0;
    room = PixelSize{window->width, std::max(1, window->height - row)};
  }
  if (limit) {
    room =
        room ? PixelSize{std::min(room->width, limit->width), std::min(room->height, limit->height)} : *limit;
  }
  return room;
}

// The rectangles to send again, each starting on a cell corner because the cursor can only be
// placed on cells, and made of whole six-row bands unless the image ends first. Empty means no
// difference, but also sizes that cannot be compared, so the caller checks those beforehand.
std::vector<ImageRect> changed_parts(const IndexedRaster& before, const IndexedRaster& after, int cell_width,
                                     int cell_height) {
  std::vector<ImageRect> parts;
  if (before.width != after.width || before.height != after.height || cell_width <= 0 || cell_height <= 0) {
    return parts;
  }
  const int w = after.width;
  const int h = after.height;
  const auto row_of = [w](const IndexedRaster& r, int y) {
    return r.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
  };
  // Rows that differ, with the columns their differences span.
  struct Run {
    int y0, y1, x0, x1;  // inclusive
  };
  std::vector<Run> runs;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* a = row_of(before, y);
    const std::uint8_t* b = row_of(after, y);
    if (std::equal(a, a + w, b)) continue;
    // Neither scan needs a bound: the row is known to differ somewhere.
    int x0 = 0;
    while (a[x0] == b[x0]) ++x0;
    int x1 = w - 1;
    while (a[x1] == b[x1]) --x1;
    // Differing rows at most a cell height apart share a run, which keeps the number of parts
    // small.
    if (!runs.empty() && y - runs.back().y1 <= cell_height) {
      Run& r = runs.back();
      r.y1 = y;
      r.x0 = std::min(r.x0, x0);
      r.x1 = std::max(r.x1, x1);
    } else {
      runs.push_back({y, y, x0, x1});
    }
  }
  for (const Run& r : runs) {
    ImageRect part;
    // With cells of 10 x 20, changes in columns 33 to 47 and rows 45 to 50 give x = 30, y = 40,
    // width 20 and two bands, so height 12.
    part.x = r.x0 / cell_width * cell_width;
    part.y = r.y0 / cell_height * cell_height;
    part.width = std::min(w, (r.x1 / cell_width + 1) * cell_width) - part.x;
    const int bands = (r.y1 + 1 - part.y + 5) / 6;
    part.height = std::min(h, part.y + 6 * bands) - part.y;
    // Cut short by the bottom of the image, a part still takes one whole band:
    // it starts a cell (or more) higher instead.
    while (part.height < 6 && part.y > 0) {
      // In an image 64 rows high with cells 20 high, a change down to row 63 first gives 4 rows
      // from row 60, then 24 rows from row 40.
      part.y = std::max(0, part.y - cell_height);
      part.height = std::min(h, part.y + 6 * ((r.y1 + 1 - part.y + 5) / 6)) - part.y;
    }
    // A part that starts inside the one before it is joined to it.
    if (!parts.empty() && part.y < parts.back().y + parts.back().height) {
      // The joined part keeps its top, so its height is rounded up to bands again: rows 40 to 63
      // joined with 60 to 71 need 32 rows and take 36.
      ImageRect& last = parts.back();
      const int x0 = std::min(last.x, part.x);
      const int x1 = std::max(last.x + last.width, part.x + part.width);
      const int y1 = std::max(last.y + last.height, part.y + part.height);
      last.x = x0;
      last.width = x1 - x0;
      last.height = std::min(h, last.y + (y1 - last.y + 5) / 6 * 6) - last.y;
    } else {
      parts.push_back(part);
    }
  }
  return parts;
}

// The part must lie within the image; nothing is checked here.
IndexedRaster image_part(const IndexedRaster& image, const ImageRect& part) {
  IndexedRaster out;
  out.width = part.width;
  out.height = part.height;
  out.pixels.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
  for (int y = 0; y < part.height; ++y) {
    const std::uint8_t* from = image.pixels.data() +
                               static_cast<std::size_t>(part.y + y) * static_cast<std::size_t>(image.width) +
                               static_cast<std::size_t>(part.x);
    std::copy(from, from + part.width,
              out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(part.width));
  }
  return out;
}

namespace {

// The size of the image the display will show between two whole scales, as
// the terminal is now: the reserve makes that frame ready before the first
// plot. nullopt where the picture is a whole scale or shown as symbols.
// The plan for a picture of the geometry in the terminal as it is now.
ImagePlan plan_for(const screen::NcursesTerminal& terminal, const DisplaySetup& setup,
                   const ModeGeometry& geometry) {
  std::optional<PixelSize> window;
  if (const auto px = terminal.window_pixels()) window = PixelSize{px->width, px->height};
  window = text_area(window, terminal.columns(), terminal.lines());
  std::optional<PixelSize> limit;
  // Only sixel images are held to a size limit; kitty images may fill the room.
  if (setup.means == DisplayMeans::kSixel) limit = setup.sixel_limit.value_or(kDefaultSixelLimit);
  return plan_image(geometry, image_room(window, terminal.lines(), limit));
}

std::optional<FrameSize> expected_sized_frame(const screen::NcursesTerminal& terminal,
                                              const DisplaySetup& setup) {
  if (setup.means == DisplayMeans::kSymbols) return std::nullopt;
  const ImagePlan plan = plan_for(terminal, setup, mode_geometry(7));
  // A whole scale uses the kit's own raster, so there is no sized frame to prepare.
  if (!legible(plan) || std::fabs(plan.scale - std::round(plan.scale)) < 1e-9) return std::nullopt;
  return FrameSize{plan.width, plan.height};
}

}  // namespace

TerminalPlotDisplay::TerminalPlotDisplay(screen::NcursesTerminal& terminal, DisplaySetup setup)
    : m_terminal(terminal),
      m_setup(setup),
      m_reserve(7, KitReserve::kDelay, expected_sized_frame(terminal, setup)) {}

void TerminalPlotDisplay::enter() {
  m_terminal.hold_text_screen();
  m_active = true;
  m_cleared = false;
  forget_shown();
  // A resize clears the terminal: the picture is drawn again for the new
  // size at once, not at the next key.
  m_terminal.set_resize_hook([this] {
    // Noting the picture as shown keeps the next present_if_changed from sending it a second time.
    if (m_active && m_last_kit != nullptr) {
      present(*m_last_kit);
      note_shown(*m_last_kit);
    }
  });
}

// Compares with the count taken at the last present; any redraw since then has wiped the picture.
bool TerminalPlotDisplay::picture_lost() const { return m_active && m_terminal.redraw_count() != m_redraws; }

// At a whole scale the kit draws at that scale itself, which changes the kit; at 1.5625, say, it
// supplies a sized frame. The result refers to the kit's frame or to m_small, so use it before
// either is drawn again.
const IndexedRaster& TerminalPlotDisplay::image_of(GraphicsKit& kit, const ImagePlan& plan) {
  const double whole = std::round(plan.scale);
  if (whole >= 1 && std::fabs(plan.scale - whole) < 1e-9) {
    kit.set_scale(static_cast<int>(whole));
    return kit.composed_frame(Antialias::kOn);
  }
  const IndexedRaster& sized = kit.sized_frame(plan.width, plan.height);
  const auto cursor = kit.crosshair();
  if (!cursor) return sized;
  // The crosshair goes on a copy, so the kit's sized frame stays without it.
  m_small = sized;
  compose_crosshair(m_small, *cursor, static_cast<double>(plan.width) / kit.geometry().width,
                    static_cast<double>(plan.height) / kit.geometry().height);
  return m_small;
}

ImagePlan TerminalPlotDisplay::current_plan(const GraphicsKit& kit) const {
  return plan_for(m_terminal, m_setup, kit.geometry());
}

// A sixel or kitty setup also falls back to symbols while the terminal is too small for a legible
// image.
bool TerminalPlotDisplay::showing_symbols(const GraphicsKit& kit) const {
  return m_setup.means == DisplayMeans::kSymbols || !legible(current_plan(kit));
}

void TerminalPlotDisplay::present_symbols(GraphicsKit& kit) {
  if (!m_cleared || m_image_width > 0) {
    // An image shown before (the terminal grew smaller) goes with the clear.
    if (m_setup.means == DisplayMeans::kKitty && m_image_width > 0)
      m_terminal.write_bytes(kitty_delete_all());
    m_terminal.clear_for_graphics();
  }
  m_cleared = true;
  m_image_width = m_image_height = 0;
  // With nothing recorded as sent, the next sixel image goes out whole.
  m_sent = IndexedRaster{};
  m_redraws = m_terminal.redraw_count();
  const SymbolScreen& cells = m_symbols.compose(kit, m_terminal.columns(), m_terminal.lines());
  m_terminal.show_cells(cells.columns, cells.rows, cells.cells);
}

void TerminalPlotDisplay::present(GraphicsKit& kit) {
  if (!m_active) enter();
  m_last_kit = &kit;
  // This comes before the choice of symbols or image, as both paths rely on m_cleared.
  if (m_terminal.redraw_count() != m_redraws) m_cleared = false;
  if (showing_symbols(kit)) {
    present_symbols(kit);
    return;
  }

  std::optional<PixelSize> window;
  if (const auto px = m_terminal.window_pixels()) window = PixelSize{px->width, px->height};
  window = text_area(window, m_terminal.columns(), m_terminal.lines());
  const ImagePlan plan = current_plan(kit);
  // A smaller image than the one shown would leave a rim of the old one.
  if (plan.width < m_image_width || plan.height < m_image_height) m_cleared = false;
  if (!m_cleared) {
    m_terminal.clear_for_graphics();
    m_sent = IndexedRaster{};
  }
  m_cleared = true;
  // Read after the clear, so that a redraw counted by the clear itself is not taken for a lost
  // picture.
  m_redraws = m_terminal.redraw_count();
  m_image_width = plan.width;
  m_image_height = plan.height;

  const IndexedRaster& image = image_of(kit, plan);
  if (m_setup.means == DisplayMeans::kKitty) {
    std::string out(kImageStart);
    out += kitty_show_png(palette_png(image), kKittyImageId);
    out += kImageEnd;
    m_terminal.write_bytes(out);
    return;
  }

  // Sixel: only what changed, when the cells' size in pixels is known exactly.
  int cell_width = 0;
  int cell_height = 0;
  if (window && m_terminal.columns() > 0 && m_terminal.lines() > 0 &&
      window->width % m_terminal.columns() == 0 && window->height % m_terminal.lines() == 0) {
    cell_width = window->width / m_terminal.columns();
    cell_height = window->height / m_terminal.lines();
  }
  std::string out;
  bool whole = true;
  if (cell_width > 0 && m_sent.width == image.width && m_sent.height == image.height) {
    // The sizes were compared just above, so no parts here means the same picture: the area is 0
    // and only the cursor save and restore are sent.
    const std::vector<ImageRect> parts = changed_parts(m_sent, image, cell_width, cell_height);
    long area = 0;
    for (const ImageRect& p : parts) area += static_cast<long>(p.width) * p.height;
    // Beyond half the picture one whole image costs less than its parts.
    if (area * 2 < static_cast<long>(image.width) * image.height) {
      whole = false;
      // Just the two bytes of ESC 7; homing is left out because each part sets its own position.
      out += kImageStart.substr(0, 2);  // save the cursor
      for (const ImageRect& p : parts) {
        // Terminal positions count from 1: a part at x = 30, y = 40 with cells of 10 x 20 goes to
        // row 3, column 4. The divisions are exact because parts start on cell corners.
        out += "\x1b[" + std::to_string(p.y / cell_height + 1) + ";" + std::to_string(p.x / cell_width + 1) +
               "H";
        out += m_sixel.encode(image_part(image, p));
      }
      out += kImageEnd;
    }
  }
  if (whole) {
    out = std::string(kImageStart) + m_sixel.encode(image) + std::string(kImageEnd);
  }
  // A copy, since image may refer to a frame the kit will draw over.
  m_sent = image;
  m_terminal.write_bytes(out);
}

// For an image setup the answer depends on the last kit shown, so it is 0 before the first present
// and after leave.
int TerminalPlotDisplay::text_rows() const {
  if (m_setup.means == DisplayMeans::kSymbols) return m_terminal.lines();
  if (m_last_kit != nullptr && showing_symbols(*m_last_kit)) return m_terminal.lines();
  return 0;
}

void TerminalPlotDisplay::show_text_lines(std::span<const std::string> lines, int foreground,
                                          int background) {
  if (!m_active) enter();
  const std::uint8_t attr = screen::make_attr(foreground & 15, background & 15);
  // The page starts as blanks over the whole terminal, so short or absent lines still cover the
  // picture; text beyond the edges is cut.
  SymbolScreen page(m_terminal.columns(), m_terminal.lines(), screen::Cell{U' ', attr});
  for (int r = 0; r < page.rows && r < static_cast<int>(lines.size()); ++r) {
    const std::string& line = lines[static_cast<std::size_t>(r)];
    for (int c = 0; c < page.columns && c < static_cast<int>(line.size()); ++c) {
      const char32_t u = text::to_unicode(static_cast<unsigned char>(line[static_cast<std::size_t>(c)]));
      page.at(c, r) = screen::Cell{u == 0 ? U' ' : u, attr};
    }
  }
  m_terminal.show_cells(page.columns, page.rows, page.cells);
  forget_shown();
}

void TerminalPlotDisplay::leave() {
  if (!m_active) return;
  // The hook goes first, so a resize from here on cannot draw the plot over the text screen.
  // Images are deleted before that screen is released, and a second call does nothing.
  m_terminal.set_resize_hook(nullptr);
  m_last_kit = nullptr;
  if (m_setup.means == DisplayMeans::kKitty) m_terminal.write_bytes(kitty_delete_all());
  m_active = false;
  m_image_width = m_image_height = 0;
  m_terminal.release_text_screen();
}

}  // namespace jcalc::plot
