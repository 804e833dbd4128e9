#pragma once
// A program's result listing as data. Every package program builds its listing
// once, as a sequence of pieces of text exactly as the result window receives
// them (title lines, the typed input lines, result lines with their line-feed
// rule, table rows), plus the marks where the screen pauses for a key and the
// curves the program plots. The screen, the printer echo and standard output all
// write these same pieces, so what the user sees and what is printed never
// diverge. This unit writes nothing itself.
//
// Texts are code page bytes (text/code_page.h). A piece may end with a line
// feed, which ends the row; a piece without one leaves the cursor behind it, so
// the next piece continues on the same row (as short result lines do).

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expr/complex_value.h"

namespace jcalc::package {

enum class ItemKind {
  kText,   // text written at the cursor
  kPause,  // the screen writes the text as a row of its own and waits for a key
};

struct ReportItem {
  ItemKind kind = ItemKind::kText;
  // 0: the text starts at the cursor. Otherwise the cursor first moves right to
  // this 1-based column of the current row, filling with blanks; a row that
  // already reaches that column is continued where it ends, never overwritten.
  int column = 0;
  std::string text;
  // A result line (add_result): the screen lays it out for the row it lands
  // in (expr::fit_result_line); paper and standard output take it as it is.
  bool result_line = false;
};

// One curve of the function plot, as the program fills the plot arrays.
struct PlotCurve {
  char argument = 'x';  // the argument letter shown on the axis
  std::string label;    // the curve label, code page bytes
  std::vector<expr::ComplexValue> abscissa;
  std::vector<expr::ComplexValue> ordinate;
};

class Report {
 public:
  // A whole row: the text and a line feed (after ending an open row first).
  void add_line(std::string_view text);

  // A piece as it is, at the cursor or from a column.
  void add_text(std::string_view text, int column = 0);

  // A labelled value exactly as ResultLine writes it (expr/result_line.h).
  void add_result(std::string_view before, expr::ComplexValue value, std::string_view after, int digits,
                  int mode, int column = 0);

  // Ends the current row unless it is already ended (or nothing was written).
  void end_row();

  // The screen pauses here showing the text; paper and standard output skip it.
  void add_pause(std::string_view text);

  void add_plot(PlotCurve curve) { m_plots.push_back(std::move(curve)); }

  const std::vector<ReportItem>& items() const { return m_items; }
  const std::vector<PlotCurve>& plots() const { return m_plots; }

  // The rows as the printer echo writes them: the text pieces composed into
  // rows by the column rule above, pauses left out, without line feeds. A last
  // row left open is included.
  std::vector<std::string> printed_rows() const;

 private:
  bool row_open() const;

  std::vector<ReportItem> m_items;
  std::vector<PlotCurve> m_plots;
};

// The field writers of the listings' formats (expr/fields.h, listing variant),
// right-aligned in width characters; a value that does not fit fills the field
// with asterisks.
// Gw.d: the general numeric format of the number writer (expr/number_text.h)
// with |digits| significant digits, its four trailing blanks included.
std::string general_field(float value, int width, int digits);
// Iw; width 0 writes the integer without leading blanks.
std::string integer_field(int value, int width);
// Fw.d: fixed point with the given decimals; a value that rounds to zero is
// written without a minus sign.
std::string fixed_field(double value, int width, int decimals);

}  // namespace jcalc::package
