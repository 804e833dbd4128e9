#include "package/circuits/steady_state_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "expr/expression_workspace.h"
#include "package/circuits/count_form.h"
#include "package/circuits/parse_circuit_text.h"
#include "screen/terminal.h"
#include "screen/window_layer.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using expr::ComplexValue;

struct Listed {
  SteadyListing listing;
  std::vector<std::string> rows;  // UTF-8, as printed
};

Listed list(const std::vector<std::string>& data, int branches, int nodes, int sources = 0, int load = 0,
            ComplexValue zsl = {}) {
  SteadyCounts k;
  k.branches = branches;
  k.nodes = nodes;
  k.sources = sources;
  k.load = load;
  k.load_impedance = zsl;
  const std::vector<std::string> lines = prepare_circuit_lines(data, k);
  expr::ExpressionWorkspace ws;
  Outcome<SteadyCircuit> circuit = parse_circuit_text(lines, k, ws);
  EXPECT_TRUE(circuit.ok());
  Outcome<SteadyState> state = solve_steady_state(circuit.value());
  EXPECT_TRUE(state.ok());
  const std::vector<std::string> count_lines = {
      count_form_line(kSteadyFormLabels[0], integer_field(branches, 2)),
      count_form_line(kSteadyFormLabels[1], integer_field(nodes, 2)),
      count_form_line(kSteadyFormLabels[2], integer_field(sources, 2))};
  Listed listed{steady_state_listing(count_lines, lines, state.value(), branches, sources, 4), {}};
  for (const std::string& row : listed.listing.report.printed_rows()) listed.rows.push_back(text::utf8(row));
  return listed;
}

bool has_row_starting(const Listed& l, std::string_view start) {
  return std::any_of(l.rows.begin(), l.rows.end(),
                     [start](const std::string& r) { return r.rfind(start, 0) == 0; });
}

TEST(SteadyStateListing, TwoBranchDcCircuit) {
  const Listed l = list({"1 0 10 10", "1 0 10"}, 2, 2);
  EXPECT_EQ(l.rows, (std::vector<std::string>{
                        " Elektriskās ķēdes aprēķins ",
                        " Zaru skaits            2",
                        " Mezglu skaits          2",
                        " Strāvas avotu skaits   0",
                        " Zaru parametri: no mezgla ...  uz mezglu ... Pretestība & EDS   vai  J",
                        " 1. zars 1 0 10 10",
                        " 2. zars 1 0 10",
                        " Mezglu potenciālu metodes vienādojumu matrica",
                        " 0.2000 | -1.000",
                        "",
                        " F1=-5.000",
                        "",
                        " I1=0.5000 I2=-0.5000",
                        "",
                        " U1=5.000 U2=-5.000",
                        "",
                        " Sz1=2.500 Sz2=2.500",
                        "",
                        " Se1=5.000",
                        "",
                        " Jaudu bilance = 5.000",
                        "",
                    }));
  EXPECT_TRUE(l.listing.report.plots().empty());
}

TEST(SteadyStateListing, SectionsFollowTheCircuit) {
  // A reactance: no matrix. The source line gives an Sj section; the branch
  // without an EMF no Se line; the load branch the two-terminal lines.
  const Listed ac = list({"0 1 2 12", "1 0 j6", "1 0 3", "0 1 1"}, 3, 2, 1, 3, {3.0f, 0.0f});
  EXPECT_FALSE(has_row_starting(ac, " Mezglu potenciālu"));
  EXPECT_TRUE(has_row_starting(ac, " Se1="));
  EXPECT_FALSE(has_row_starting(ac, " Se2="));
  EXPECT_FALSE(has_row_starting(ac, " Se3="));
  EXPECT_TRUE(has_row_starting(ac, " Sj1="));
  EXPECT_TRUE(has_row_starting(ac, " Divpols:  Zsl3=3.000 Zin="));
  EXPECT_TRUE(has_row_starting(ac, " Jaudu bilance = "));
  // The complex values are long: each ends its row.
  EXPECT_TRUE(has_row_starting(ac, " F1="));
  EXPECT_TRUE(has_row_starting(ac, " I2="));
  // No sources, no Sj; a zero open-circuit voltage, no Divpols.
  const Listed plain = list({"1 0 6", "1 0 3"}, 2, 2, 0, 2, {3.0f, 0.0f});
  EXPECT_FALSE(has_row_starting(plain, " Sj"));
  EXPECT_FALSE(has_row_starting(plain, " Se"));
  EXPECT_FALSE(has_row_starting(plain, " Divpols"));
  EXPECT_TRUE(has_row_starting(plain, " Mezglu potenciālu"));
}

// Writes the listing into a window of the ResultWindow's size with the
// window layer, pausing as the screen does (clear, cursor home) before each
// paged item written with the cursor on the last row; returns the items it
// paused before.
std::vector<std::size_t> pauses_on_the_window_layer(const SteadyListing& listing) {
  screen::Screen screen;
  screen::WindowLayer layer(screen);
  layer.wn_init();
  const int h = layer.wn_createw(kResultWindowRows, kResultWindowColumns, 1, 2, 1, 1, kResultWindowRows,
                                 kResultWindowColumns, 0, screen::kFrameNone, "", "");
  layer.wn_openw(h);
  std::vector<std::size_t> pauses;
  std::size_t next = 0;
  const std::vector<ReportItem>& items = listing.report.items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const bool paged = next < listing.paged.size() && listing.paged[next] == i;
    if (paged) ++next;
    if (paged && layer.get_vs_cursor_row(h, 0) == kResultWindowRows) {
      layer.vs_format(h, 0, 7, 1, text::cp(kContinuePrompt));
      layer.vs_clear(h, 0, 7, 1);
      layer.vs_locatecur(h, 0, 1, 1);
      pauses.push_back(i);
    }
    const ReportItem& item = items[i];
    if (item.column > layer.get_vs_cursor_column(h, 0)) {
      layer.vs_locatecur(h, 0, item.column, layer.get_vs_cursor_row(h, 0));
    }
    layer.vs_format(h, 0, 7, 1, item.text);
  }
  return pauses;
}

TEST(SteadyStateListing, PagingFallsWhereTheWindowIsFull) {
  // Twelve complex branches and eight nodes: far more rows than the window.
  std::vector<std::string> data;
  for (int node = 1; node <= 7; ++node)
    data.push_back(std::to_string(node - 1) + " " + std::to_string(node) + " 10+j5 3");
  for (int b = 0; b < 5; ++b) data.push_back(std::to_string(b + 1) + " 0 7-j2");
  const Listed l = list(data, 12, 8);
  const std::vector<std::size_t> pauses = l.listing.pause_points();
  ASSERT_GE(pauses.size(), 2u);
  EXPECT_EQ(pauses, pauses_on_the_window_layer(l.listing));
  // Title, counts, header and the twelve lines fill rows 1 to 17; F1 (a
  // long complex value) takes row 18, and F2 would start on the last row.
  const std::string first = text::utf8(l.listing.report.items()[pauses[0]].text);
  EXPECT_EQ(first.rfind(" F2=", 0), 0u) << first;
  for (const std::size_t p : pauses) {
    EXPECT_TRUE(std::binary_search(l.listing.paged.begin(), l.listing.paged.end(), p));
  }
  // The two-branch DC listing has 22 rows: it pauses once, when its Se line
  // would start on row 19.
  const Listed dc = list({"1 0 10 10", "1 0 10"}, 2, 2);
  const std::vector<std::size_t> dc_pauses = dc.listing.pause_points();
  ASSERT_EQ(dc_pauses.size(), 1u);
  EXPECT_EQ(text::utf8(dc.listing.report.items()[dc_pauses[0]].text).rfind(" Se1=", 0), 0u);
  EXPECT_EQ(dc_pauses, pauses_on_the_window_layer(dc.listing));
  // A window that starts with its cursor on the last row pauses at once.
  const Listed small = list({"1 0 10 10", "1 0 10"}, 2, 2);
  const std::vector<std::size_t> at_once =
      small.listing.pause_points(kResultWindowRows, kResultWindowColumns, kResultWindowRows);
  ASSERT_FALSE(at_once.empty());
  EXPECT_EQ(at_once.front(), small.listing.paged.front());
}

}  // namespace
}  // namespace jcalc::package::circuits
