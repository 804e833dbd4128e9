/*
 * Turns the plotted points into the text of a value table and passes it to the graphics screen, a
 * row display or a printer. value_table lays out titles, header and rows once, and the other
 * functions arrange those same lines: draw_value_table places them at plot coordinates,
 * value_table_lines feeds value_table_pages, and printed_value_table adds the result of
 * variable_lines for write_lines to send. No state is kept between calls.
 */
#include "plot/value_table.h"

#include <algorithm>

#include "expr/result_line.h"
#include "plot/plot_number_text.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

// Without an "=", find gives npos and substr returns the whole text; "x^2=" gives "x^2".
std::string_view head_of(std::string_view expression_text) {
  return expression_text.substr(0, expression_text.find('='));
}

}  // namespace

ValueTable value_table(std::string_view expression_text, char argument_letter, AxisView view_x,
                       AxisView view_y, std::span<const float> xp, std::span<const float> yp) {
  ValueTable t;
  t.function_line = " f(";
  t.function_line += argument_letter;
  t.function_line += ") = ";
  t.function_line += plot_name(view_y);
  t.function_line += '(';
  t.function_line += head_of(expression_text);
  t.function_line += ')';

  t.argument_line = text::cp(text::tr("  arguments  "));
  t.argument_line += argument_letter;
  t.argument_line += " = ";
  t.argument_line += plot_name(view_x);
  t.argument_line += '(';
  t.argument_line += argument_letter;
  t.argument_line += ')';

  // One column is 5 + 1 + 12 + 1 + 6 = 25 characters, the width of a pair with its blank, so three
  // of them line up with the 75 characters of a row.
  std::string column = "     ";
  column += argument_letter;
  column += "          f(";
  column += argument_letter;
  column += ")     ";
  for (int i = 0; i < kValueTablePairsPerRow; ++i) t.header += column;

  const std::size_t n = std::min(xp.size(), yp.size());
  std::string row(kValueTableRowLength, ' ');
  std::size_t in_row = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::string pair = general_format(xp[k], kValueTableFieldWidth, kValueTableDigits) +
                             general_format(yp[k], kValueTableFieldWidth, kValueTableDigits);
    // Pairs start at offsets 0, 25 and 50 and take 24 characters, which leaves the 25th blank. The
    // length limit on the pair keeps an overlong text from pushing the row past 75.
    row.replace(in_row * kValueTableColumnWidth, 2 * kValueTableFieldWidth, pair, 0,
                2 * kValueTableFieldWidth);
    if (++in_row == kValueTablePairsPerRow) {
      t.rows.push_back(row);
      // Blanking the row here keeps a part-filled last row from repeating pairs of the row before
      // it.
      row.assign(kValueTableRowLength, ' ');
      in_row = 0;
    }
  }
  // Seven points give two full rows and a third with one pair, so this is false. With no points it
  // is true and rows stays empty; the printed copy then still gets its blank row.
  t.last_row_full = in_row == 0;
  if (!t.last_row_full) t.rows.push_back(row);
  return t;
}

std::vector<std::string> variable_lines(const expr::ExpressionWorkspace& ws, int digits) {
  std::vector<std::string> lines;
  for (const std::int16_t k : expr::used_entries(ws)) {
    // Entries count from 1, and those outside the variables must be skipped before k - 1 is used
    // as an index below.
    if (k < 1 || k > expr::kVariableCount) continue;
    if (k == ws.assignment_target || k == ws.function_argument) continue;
    std::string label = " ";
    label += expr::kLetterTable[static_cast<std::size_t>(k - 1)];
    label += '=';
    std::string line = expr::result_line_text(label, ws.variables[static_cast<std::size_t>(k - 1)], "",
                                              digits, kValueTableResultMode);
    // The row a long result ends on the screen is the line itself on paper.
    while (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> printed_value_table(const ValueTable& table, std::span<const std::string> variables,
                                             FormFeed form_feed) {
  std::vector<std::string> lines{table.function_line, "", table.argument_line, ""};
  lines.insert(lines.end(), variables.begin(), variables.end());
  lines.push_back(table.header);
  lines.insert(lines.end(), table.rows.begin(), table.rows.end());
  if (table.last_row_full) lines.emplace_back(kValueTableRowLength, ' ');
  lines.emplace_back();
  lines.emplace_back();
  // The form feed must stand alone in its line, because write_lines recognises it by comparing the
  // whole line.
  if (form_feed == FormFeed::kYes) lines.emplace_back(1, kFormFeed);
  return lines;
}

void draw_value_table(GraphicsKit& kit, const PlotState& state, const PlotColours& colours,
                      const ValueTable& table) {
  // The crosshair belongs to the plot, not to the table; the redraw after the
  // table shows it again.
  kit.hide_cursor();
  kit.set_colour(colours.screen);
  kit.clear_screen();
  kit.text_colours(colours.text_background, colours.labels);
  const float x = state.x_scale.lower - 2.0f * state.ux;
  float y = state.y_scale.upper;
  // The step is the gap left after the line just drawn. The header therefore lands 2 + 4 = 6uy
  // below the top, the first row at 10uy and the second at 12uy.
  const auto line_at = [&](const std::string& text, float step) {
    kit.move_text_position(x, y);
    kit.draw_text(text);
    y -= step * state.uy;
  };
  line_at(table.function_line, 2.0f);
  line_at(table.argument_line, 4.0f);
  line_at(table.header, 4.0f);
  for (const std::string& row : table.rows) line_at(row, 2.0f);
  kit.end_text_group();
}

std::vector<std::string> value_table_lines(const ValueTable& table) {
  std::vector<std::string> lines{table.function_line, table.argument_line, "", table.header, ""};
  lines.insert(lines.end(), table.rows.begin(), table.rows.end());
  return lines;
}

std::vector<std::vector<std::string>> value_table_pages(std::span<const std::string> lines, int rows) {
  std::vector<std::vector<std::string>> pages;
  const auto all = lines.size();
  // A full page needs at least one line besides the prompt. With a fit of 1 the loop below would
  // advance by 0 and never end.
  const auto fit = static_cast<std::size_t>(std::max(rows, 2));
  if (all <= fit) {
    pages.emplace_back(lines.begin(), lines.end());
    return pages;
  }
  const std::string prompt = text::cp(text::tr(kValueTableContinue));
  std::size_t next = 0;
  // The last page carries no prompt and so may use every row. Ten lines on 4 rows make pages of 3
  // and 3 lines with the prompt, then one of 4 lines without it.
  while (all - next > fit) {
    std::vector<std::string> page(lines.begin() + static_cast<std::ptrdiff_t>(next),
                                  lines.begin() + static_cast<std::ptrdiff_t>(next + fit - 1));
    page.push_back(prompt);
    pages.push_back(std::move(page));
    next += fit - 1;
  }
  pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(next), lines.end());
  return pages;
}

// Stops at the first failed write; the lines before it have already gone to the channel. An
// all-blank row is trimmed and goes out as an empty line.
bool write_lines(platform::PrinterChannel& channel, std::span<const std::string> lines) {
  for (const std::string& line : lines) {
    // The form feed is a control byte for the printer, not a character to
    // show: it goes out as itself, ending the page.
    if (line == std::string(1, kFormFeed)) {
      const std::uint8_t form_feed = static_cast<std::uint8_t>(kFormFeed);
      if (!channel.write_raw(std::span<const std::uint8_t>(&form_feed, 1))) return false;
      continue;
    }
    if (!channel.write_line(text::trim_right(line))) return false;
  }
  return true;
}

}  // namespace jcalc::plot
