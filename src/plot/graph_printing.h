#pragma once
// Graph printing ("p" on the plot screen): the picture as it stands sent to
// the printer. The bottom menu is blanked first so that it is not printed; the
// printer parameter block is built from the printer type's start values and
// the parameter text kept with the settings; the kit is given the printer
// driver and the block; and the printer driver below lays the picture on a page
// and sends it as one PDF document made with cairo:
// - to a "|command" destination (lp by default) through the printer channel,
//   as one job;
// - beside a file destination, as the file named after it with "-N.pdf"
//   appended (N = 1, 2, ...: the first name not yet taken), since PDF pages
//   cannot be appended to a text file. Value tables still go into the file.
//
// What the words of the parameter block mean to this printer driver (words
// numbered from 1; the resolution is the driver's: 120 dots per inch for
// "/haloepsn.prn/", 300 for "/HALOLJTP.PRN/", 72 for any other name):
//   1, 2  the width and height, in dots, of the box the picture is fitted into
//         with its proportions kept; 0 or less: the whole printable width or
//         height. The box never reaches past the printable part of the page.
//   3     the box's distance from the left margin, in dots (negative: 0).
//   4     the colours: 0 prints black as white and white as black, so a
//         picture drawn on the black background comes out on white paper with
//         black texts; any other value prints the colours as drawn (the white
//         background's picture).
//   5..17 accepted and kept with the kit; they change nothing on this driver.
// The page is A4 portrait, the picture at its top-left corner inside a margin
// of half an inch, drawn as the printer's dots (the picture rendered at the
// box's size in dots, without smoothing).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_channel.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"

namespace jcalc::plot {

inline constexpr int kPrinterParameterWords = 17;
using PrinterParameterBlock = std::array<std::int16_t, kPrinterParameterWords>;

inline constexpr PrinterParameterBlock kEpsonStartValues = {890, 400, 0, 0,  1,  1,  0,  0, 0,
                                                            0,   0,   0, -1, -1, -1, -1, 0};
inline constexpr PrinterParameterBlock kLaserJetStartValues = {1200, 750, 0, 0,  0,  2,  0,  0, 0,
                                                               0,    0,   0, -1, -1, -1, -1, 0};
inline constexpr std::string_view kEpsonDriver = "/haloepsn.prn/";
inline constexpr std::string_view kLaserJetDriver = "/HALOLJTP.PRN/";
// Blanks drawn over the bottom menu before printing.
inline constexpr int kMenuBlankLength = 75;

// The integers of a text read as a list: blank-separated tokens from its start
// to its end, stopping at the first token that is not a 16-bit integer (an
// optional sign and digits), and after `limit` of them.
std::vector<std::int16_t> read_integer_list(std::string_view text, std::size_t limit);

// The block for printer type 1 (Epson) or 2 (LaserJet): its start values, the
// first of them replaced in order by the integers of its parameter text.
// nullopt for any other type.
std::optional<PrinterParameterBlock> printer_parameter_block(int printer_type,
                                                             std::string_view parameter_text);

// The printer driver's page: one A4 PDF page holding the kit's picture
// (without the cursor) as the kit's printer driver name and parameter words
// say (above). Empty when cairo could not make it.
std::string printed_page_pdf(const GraphicsKit& kit);

// Where a file destination's picture goes: the destination's path followed by
// "-N.pdf", N the smallest number from 1 whose file does not exist.
std::string picture_file_name(const std::string& destination);

// What graph printing reads of the settings: the printer type and the two
// parameter texts (code page bytes).
struct PrintSettings {
  int printer_type = 0;
  std::string_view epson_parameters;
  std::string_view laserjet_parameters;
  int digits = 4;  // the digits setting, for the value table's printed variables
};

enum class GraphPrintResult {
  kNotPrinted,  // printer type 0, a printer that is not ready, or another type
  kPrinted,
  kFailed,  // the page could not be made or written
};

// The "p" key on a drawn plot: PrinterEcho (a fresh job); when it is ready,
// the menu line blanked on the kit, the block built, the driver and the block
// handed to the kit, the page printed, the channel closed. The menu stays
// blank until the next redraw.
GraphPrintResult print_graph(GraphicsKit& kit, const PlotState& state, const PlotColours& colours,
                             platform::PrinterChannel& channel, const PrintSettings& settings);

}  // namespace jcalc::plot
