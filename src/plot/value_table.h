#pragma once
// The value table of the plot screen ("w"): the points being drawn listed as
// pairs of view values, three pairs to a row, under two title lines and a
// column header; drawn on the graphics screen in place of the plot and, when
// the printer is ready, printed with the values of the expression's other
// variables. The texts are built once as data (ValueTable) and then drawn, or
// turned into the printed copy's lines, so screen and paper never diverge.
// `jcalc plot --table` writes the same printed lines to standard output.
//
// Texts are code page bytes, in the interface's language.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expr/expression_workspace.h"
#include "platform/printer_channel.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "text/catalogue.h"

namespace jcalc::plot {

inline constexpr int kValueTableRowLength = 75;
inline constexpr int kValueTablePairsPerRow = 3;
inline constexpr int kValueTableColumnWidth = 25;  // a pair (24 characters) and a blank
inline constexpr int kValueTableFieldWidth = 12;   // G12.4
inline constexpr int kValueTableDigits = 4;
// The mode the printed variable lines are written in (rectangular, with the
// polar part for a complex value), as the shell's result lines.
inline constexpr int kValueTableResultMode = 7;
inline constexpr char kFormFeed = '\x0C';

struct ValueTable {
  // " f(x) = real (EXPR)": the argument letter, the plot name of the y view
  // and the expression up to its first "=".
  std::string function_line;
  // "  arguments  x = real (x)": the plot name of the x view.
  std::string argument_line;
  // Three times "     x          f(x)     " (75 characters).
  std::string header;
  // The rows of 75 characters: each pair XP(k), YP(k) in G12.4 at column 1,
  // 26 or 51; the last row holds what is left (one or two pairs) when the
  // count is not a multiple of three.
  std::vector<std::string> rows;
  // Whether the last row is full (the printed copy then adds a blank row).
  bool last_row_full = true;
};

// The table of the first min(xp, yp) points.
ValueTable value_table(std::string_view expression_text, char argument_letter, AxisView view_x,
                       AxisView view_y, std::span<const float> xp, std::span<const float> yp);

// The printed lines of the variables of the UsedVariableList other than the
// assignment target and the argument: " a=" and the value as a result line
// writes it with the digits setting. Empty when there is no such variable.
std::vector<std::string> variable_lines(const expr::ExpressionWorkspace& ws, int digits);

enum class FormFeed { kNo, kYes };

// The printed copy: the function line, an empty line, the argument line, an
// empty line, the variable lines, the header, the rows (the last one always,
// blank when the count is a multiple of three), two empty lines and, for a
// LaserJet, a line holding the form feed character.
std::vector<std::string> printed_value_table(const ValueTable& table, std::span<const std::string> variables,
                                             FormFeed form_feed);

// The table on the kit, over the picture of the state's last drawing: the
// crosshair taken off, the screen cleared in the background colour, every line at x = XMIN' - 2ux from
// y = YMAX' down (2uy after the first line, 4uy after the second and after
// the header, 2uy after each row), in the colours of the labels.
void draw_value_table(GraphicsKit& kit, const PlotState& state, const PlotColours& colours,
                      const ValueTable& table);

// The table as lines of text for a display that shows it row by row: the
// function line, the argument line, an empty line, the header, an empty line
// and the rows (the empty lines stand where the picture leaves 4uy).
std::vector<std::string> value_table_lines(const ValueTable& table);

// The lines split into pages for a screen of `rows` rows: all on one page when
// they fit, else rows - 1 lines a page with the continue prompt on the last
// row, and the rest on the last page.
std::vector<std::vector<std::string>> value_table_pages(std::span<const std::string> lines, int rows);

// The continue prompt on the last row of a full page (UTF-8, translated where
// it is shown).
inline constexpr std::string_view kValueTableContinue =
    text::tr_mark(" Lai turpinātu nospiežiet jebkuru taustiņu !");

// The lines to the channel (trailing blanks cut), each ended by a line feed;
// the form feed line goes out as the byte 12 alone. False on a write error.
bool write_lines(platform::PrinterChannel& channel, std::span<const std::string> lines);

}  // namespace jcalc::plot
