/*
 * Prints the plot picture held by the kit as one PDF page. print_graph blanks the bottom menu,
 * turns the parameter text into a block of 16-bit words and stores it in the kit with the driver
 * name; printed_page_pdf reads both back, so they have to be stored before it runs. The picture is
 * rendered as colour indices at the size of its box in printer dots, and the page palette then
 * decides which colours those indices take. The finished bytes go to a command or to a new
 * numbered file, according to the channel's destination.
 */
#include "plot/graph_printing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <span>

#include "expr/fields.h"
#include "platform/files.h"
#include "plot/picture_engine.h"
#include "plot/printer_echo.h"

namespace jcalc::plot {
namespace {

struct DriverResolution {
  std::string_view name;
  double dots_per_inch;
};
constexpr std::array<DriverResolution, 2> kDrivers = {{
    {kEpsonDriver, 120.0},
    {kLaserJetDriver, 300.0},
}};
constexpr double kUnknownDriverDpi = 72.0;

// A4 portrait in points, and the margin around the printable part.
constexpr double kPageWidth = 595.2756;
constexpr double kPageHeight = 841.8898;
constexpr double kMargin = 36.0;
constexpr double kPointsPerInch = 72.0;
// The largest picture side rendered, in dots (a LaserJet page is 2400 wide).
constexpr int kMaxDots = 4096;
constexpr int kMaxPictureFiles = 100000;

// The whole name has to match, letter case included.
double dots_per_inch(std::string_view driver) {
  for (const DriverResolution& d : kDrivers) {
    if (d.name == driver) return d.dots_per_inch;
  }
  return kUnknownDriverDpi;
}

// Words are numbered from 1, so n must not be 0. A missing word reads as 0, so a kit that was
// given no block prints on the whole printable area with black and white exchanged.
int word(const std::vector<std::int16_t>& words, std::size_t n) {
  return n <= words.size() ? words[n - 1] : 0;
}

// With the exchange on, black and white trade places on the page.
enum class BlackWhite { kAsDrawn, kExchanged };

std::array<Rgb, kColourCount> page_palette(BlackWhite black_white) {
  std::array<Rgb, kColourCount> palette = kPcColours;
  if (black_white == BlackWhite::kExchanged) std::swap(palette[0], palette[15]);
  return palette;
}

bool write_file(const std::string& path, const std::string& bytes) {
  return platform::save_file_atomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The page to where the channel's destination says.
bool send_page(platform::PrinterChannel& channel, const std::string& pdf) {
  switch (channel.destination().kind) {
    case platform::PrinterDestination::Kind::kCommand:
      return channel.write_raw(
          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pdf.data()), pdf.size()));
    case platform::PrinterDestination::Kind::kFile: {
      // An empty name means that no number was free, and then nothing is written.
      const std::string name = picture_file_name(channel.destination().target);
      return !name.empty() && write_file(name, pdf);
    }
    case platform::PrinterDestination::Kind::kNone:
      break;
  }
  return false;
}

}  // namespace

// Reading ends quietly at the first bad token and keeps what came before it: "600 +5 x 7" gives
// 600 and 5, while "40000" gives nothing because it does not fit 16 bits. Null characters separate
// tokens as blanks do.
std::vector<std::int16_t> read_integer_list(std::string_view text, std::size_t limit) {
  std::vector<std::int16_t> values;
  std::size_t i = 0;
  while (values.size() < limit) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\0')) ++i;
    if (i >= text.size()) break;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\0') ++end;
    std::string_view token = text.substr(i, end - i);
    i = end;
    // One plus sign is passed over, and a minus sign may follow it ("+-5").
    if (token.front() == '+') token.remove_prefix(1);
    // A lone "+" is empty by now and "++5" still begins with a plus; both end the list.
    if (token.empty() || token.front() == '+') break;
    const expr::IntegerRead read = expr::read_integer(
        token,
        {.low = std::numeric_limits<std::int16_t>::min(), .high = std::numeric_limits<std::int16_t>::max()});
    if (!read.ok()) break;
    values.push_back(static_cast<std::int16_t>(read.value));
  }
  return values;
}

std::optional<PrinterParameterBlock> printer_parameter_block(int printer_type,
                                                             std::string_view parameter_text) {
  PrinterParameterBlock block{};
  if (printer_type == 1) {
    block = kEpsonStartValues;
  } else if (printer_type == 2) {
    block = kLaserJetStartValues;
  } else {
    return std::nullopt;
  }
  // The limit is the block's size, so the copy below cannot run past its end. With "600 300" the
  // first two words change and the other fifteen keep their start values.
  const std::vector<std::int16_t> given = read_integer_list(parameter_text, block.size());
  std::copy(given.begin(), given.end(), block.begin());
  return block;
}

std::string printed_page_pdf(const GraphicsKit& kit) {
  const double dpi = dots_per_inch(kit.printer_driver());
  const std::vector<std::int16_t>& words = kit.printer_parameters();
  const double points_per_dot = kPointsPerInch / dpi;

  const double offset = std::max(0, word(words, 3)) * points_per_dot;
  // A large offset could use up the whole width; the floor of one point keeps the box, and with it
  // the scale, positive.
  const double printable_width = std::max(1.0, kPageWidth - 2.0 * kMargin - offset);
  const double printable_height = kPageHeight - 2.0 * kMargin;
  const int box_w = word(words, 1);
  const int box_h = word(words, 2);
  // The Epson start box of 890 by 400 dots, at 0.6 points a dot, is 534 by 240 points; its width
  // is then cut to the printable 523.28 points.
  const double box_width = std::min(printable_width, box_w > 0 ? box_w * points_per_dot : printable_width);
  const double box_height = std::min(printable_height, box_h > 0 ? box_h * points_per_dot : printable_height);

  const ModeGeometry& mode = kit.geometry();
  const double fit = std::min(box_width / mode.width, box_height / mode.height);
  const double width_pt = mode.width * fit;
  const double height_pt = mode.height * fit;
  // A clamped side changes the fineness of the picture and not its size on paper, because the
  // placement below divides the size in points by the clamped number of dots.
  const int width_dots = std::clamp(static_cast<int>(std::lround(width_pt / points_per_dot)), 1, kMaxDots);
  const int height_dots = std::clamp(static_cast<int>(std::lround(height_pt / points_per_dot)), 1, kMaxDots);

  // A black background prints as white paper: black and white trade places,
  // and every text (grey tick labels and menu included) is drawn white, so
  // that it prints black.
  const BlackWhite black_white = word(words, 4) == 0 ? BlackWhite::kExchanged : BlackWhite::kAsDrawn;
  const std::optional<int> text_ink =
      black_white == BlackWhite::kExchanged ? std::optional<int>(15) : std::nullopt;
  const IndexedRaster raster = kit.render(width_dots, height_dots, GraphicsKit::Texts::kDrawn,
                                          GraphicsKit::Strokes::kScaled, text_ink);
  if (raster.pixels.empty()) return {};
  const PagePlacement placement{kPageWidth, kPageHeight,           kMargin + offset,
                                kMargin,    width_pt / width_dots, height_pt / height_dots};
  // The raster keeps its indices as drawn; black and white are exchanged in the palette alone.
  return picture_engine().page_pdf(raster, page_palette(black_white), placement);
}

// With "out-1.pdf" present, "out" gives "out-2.pdf". A name whose existence cannot be determined
// counts as taken, and the result is empty once all numbers have been tried.
std::string picture_file_name(const std::string& destination) {
  for (int n = 1; n <= kMaxPictureFiles; ++n) {
    std::string name = destination + "-" + std::to_string(n) + ".pdf";
    std::error_code ec;
    if (!std::filesystem::exists(name, ec) && !ec) return name;
  }
  return {};
}

GraphPrintResult print_graph(GraphicsKit& kit, const PlotState& state, const PlotColours& colours,
                             platform::PrinterChannel& channel, const PrintSettings& settings) {
  PrinterEcho echo(channel, settings.printer_type, EchoJob::kFresh);
  // Checked before the kit is touched, so a printer that is not ready leaves the menu on the
  // picture.
  if (!echo.ready()) return GraphPrintResult::kNotPrinted;

  kit.text_colours(colours.text_background, colours.labels);
  kit.move_text_position(state.x_scale.lower - 2.0f * state.ux, state.y_scale.lower - 6.0f * state.uy);
  // Blanks still paint their cells in the text background colour, and that is what covers the
  // menu.
  kit.draw_text(std::string(kMenuBlankLength, ' '));
  kit.end_text_group();

  const std::string_view text =
      settings.printer_type == 1 ? settings.epson_parameters : settings.laserjet_parameters;
  const std::optional<PrinterParameterBlock> block = printer_parameter_block(settings.printer_type, text);
  if (!block) return GraphPrintResult::kNotPrinted;
  kit.end_text_group();
  kit.select_printer_driver(settings.printer_type == 1 ? kEpsonDriver : kLaserJetDriver);
  kit.set_printer_parameters(*block);
  // The page is laid out from the driver name and words just stored in the kit, so this call has
  // to follow both.
  const std::string pdf = printed_page_pdf(kit);
  const bool sent = !pdf.empty() && send_page(channel, pdf);
  // The channel is closed even when nothing was sent, and a failed close also makes the result a
  // failure.
  const bool closed = echo.close();
  return sent && closed ? GraphPrintResult::kPrinted : GraphPrintResult::kFailed;
}

}  // namespace jcalc::plot
