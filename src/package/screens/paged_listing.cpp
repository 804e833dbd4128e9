/*
 * Writes a report's text items in order at the result window's cursor, stopping for a key when a
 * paged item would start on the last row.
 */
#include "package/screens/paged_listing.h"

#include <string>

#include "expr/result_line.h"

#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

void write_piece(screen::WindowLayer& layer, int h, const ReportItem& item) {
  const TextColours c = kResultColours;
  if (item.column > 0) {
    // Blanks up to the column; a row that reaches it already is continued.
    const int column = layer.get_vs_cursor_column(h, 0);
    // With the cursor at column 5 and the piece at 12, seven blanks are written; a cursor past the
    // window's last column gets none.
    if (column < item.column && column <= layer.get_vs_cols(h, 0)) {
      layer.vs_format(h, 0, c.fg, c.bg, std::string(static_cast<std::size_t>(item.column - column), ' '));
    }
  }
  if (item.result_line) {
    // The cursor is read again here because the padding above may have moved it.
    layer.vs_format(
        h, 0, c.fg, c.bg,
        expr::fit_result_line(item.text, layer.get_vs_cursor_column(h, 0), layer.get_vs_cols(h, 0)));
  } else {
    layer.vs_format(h, 0, c.fg, c.bg, item.text);
  }
}

}  // namespace

int write_paged_listing(PackageContext& context, const circuits::SteadyListing& listing) {
  screen::WindowLayer& layer = context.layer;
  const int h = context.result_window();
  const TextColours c = kResultColours;
  layer.wn_openw(h);
  // A listing starts on a fresh line when earlier output left the cursor mid-row.
  if (layer.get_vs_cursor_column(h, 0) != 1) layer.vs_format(h, 0, c.fg, c.bg, "\n");
  const std::string prompt = text::cp(text::tr(circuits::kContinuePrompt));
  const int last_row = layer.get_vs_rows(h, 0);
  const std::vector<ReportItem>& items = listing.report.items();
  std::size_t next_paged = 0;
  int pauses = 0;
  for (std::size_t index = 0; index < items.size(); ++index) {
    // The paged indices must ascend without repeats: next_paged moves on only at a match, so an
    // index already passed would stop every later pause.
    const bool paged = next_paged < listing.paged.size() && listing.paged[next_paged] == index;
    if (paged) ++next_paged;
    if (paged && layer.get_vs_cursor_row(h, 0) == last_row) {
      layer.vs_format(h, 0, c.fg, c.bg, prompt);
      context.keyboard.kbchr();
      layer.vs_clear(h, 0, c.fg, c.bg);
      layer.vs_locatecur(h, 0, 1, 1);
      ++pauses;
    }
    // Items of other kinds are skipped but still counted, which keeps index in step with the paged
    // list.
    if (items[index].kind == ItemKind::kText) write_piece(layer, h, items[index]);
  }
  return pauses;
}

}  // namespace jcalc::package
