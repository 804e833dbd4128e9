// The programs' results on the screen: the listing in the ResultWindow (the
// same listing the batch form prints), the pages of the harmonic listing, the
// end-time prompts, and the plots with the function plot's data given back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "package/linear_systems.h"
#include "package/package_menu.h"
#include "package/program_help.h"
#include "package/result_writer.h"
#include "package/screens/package_rig.h"
#include "plot/plot_screen.h"
#include "screen/screen_fixture.h"

namespace jcalc::package {
namespace {

using testing::grid_region;
using testing::grid_text;
using testing::PackageRig;
namespace key = screen::key;

std::string trimmed(std::string s) {
  const auto end = s.find_last_not_of(' ');
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

// A report's rows as the ResultWindow shows them (UTF-8, trailing blanks off).
std::vector<std::string> shown_rows(const Report& report) {
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) rows.push_back(trimmed(text::utf8(row)));
  return rows;
}

// The rows of a picture's ResultWindow area (columns 2..79, rows 6..24).
std::vector<std::string> result_area(const screen::Grid& grid) {
  std::vector<std::string> rows;
  for (int r = 6; r <= 24; ++r) rows.push_back(grid_region(grid, 2, r, 78, 1));
  return rows;
}

// A workspace with an expression and samples of its own, to see that a
// program's plot gives it back.
void fill_function_plot(expr::ExpressionWorkspace& ws) {
  const std::string text = "x**2=y";
  std::copy(text.begin(), text.end(), ws.text.begin());
  ws.text_length = static_cast<std::int16_t>(text.size());
  ws.function_argument = 49;
  ws.point_count = 3;
  for (int i = 0; i < 3; ++i) {
    ws.sample_arguments[static_cast<std::size_t>(i)] = expr::ComplexValue{static_cast<float>(i), 0.0f};
    ws.sample_values[static_cast<std::size_t>(i)] = expr::ComplexValue{static_cast<float>(i * i), 0.0f};
  }
}

// A result line in a listing, on the 78-column ResultWindow: one that ends on
// the row's last cell leaves no empty row behind it, and a wider one breaks at
// the blank before the piece that does not fit (as a roots table's long
// coefficient does). Paper keeps the line whole.
TEST(ResultWriter, AResultLineFitsTheRowItLandsIn) {
  const std::string label47(47, '.');
  struct Case {
    std::string before;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {label47 + "x=", {label47 + "x=3.000 +j4.000 = 5.000 < 53.13", "next", ""}},
      {label47 + "xy=", {label47 + "xy=3.000 +j4.000 = 5.000 <", "53.13", "next", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.size());
    screen::testing::ScreenFixture s;
    const int h = s.layer.wn_createw(19, 78, 1, 6, 1, 1, 19, 78, 0, screen::kFrameFull, "", "");
    Report report;
    report.add_result(c.before, {3.0f, 4.0f}, "", 4, 7);
    report.end_row();
    report.add_line("next");
    ResultWriter writer(s.layer, s.keyboard, h);
    writer.write(report);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      EXPECT_EQ(s.region(2, 6 + static_cast<int>(r), 78, 1), c.rows[r]) << "row " << r + 1;
    }
    EXPECT_EQ(report.printed_rows().front(), c.before + "3.000 +j4.000 = 5.000 < 53.13");
  }
}

TEST(LinearSystemsScreen, TheHelpExampleIsSolvedAndListedAsTheBatchFormListsIt) {
  PackageRig rig;
  const std::vector<std::string> rows = {"2 3-j3 0 100-j50", "-j5 -20 3 0", "0 1 -5-j6 30<-150"};
  rig.keys.add({key::kEnter}).type("3").add({key::kEnter});
  rig.keys.type(rows[0]).add({key::kDown}).type(rows[1]).add({key::kDown}).type(rows[2]).add({key::kEnter});
  ASSERT_TRUE(rig.run());
  // The help text's matrix is what was typed.
  EXPECT_NE(std::string(kLinearSystemsHelp[9]).find("2   3-j3    0     100-j50"), std::string::npos);

  const std::vector<std::string> typed = line_texts(rig.state.text(ProgramItem::kLinearSystems).first(3));
  const Outcome<TypedSystem> system = parse_system(typed);
  ASSERT_TRUE(system.ok());
  const auto solution = solve_typed_system(system.value());
  ASSERT_TRUE(solution.ok());
  const Report report = linear_report(typed, solution.value(), 4);
  EXPECT_EQ(rig.result_rows(), shown_rows(report));
  ASSERT_GE(rig.result_rows().size(), 5u);
  EXPECT_EQ(rig.result_rows()[0], "   3 vienādojumu sistēmas matrica un tās atrisinājums");
  EXPECT_EQ(rig.result_rows()[3], "0 1 -5-j6 30<-150");
  EXPECT_EQ(rig.result_rows()[4].rfind(" x1=", 0), 0u);
  // The results stay in the ResultWindow, which is open; the editor is gone.
  EXPECT_FALSE(rig.layer.get_closed(rig.result_window()));
  EXPECT_EQ(grid_text(rig.screen.grid).find("paplašināto"), std::string::npos);
}

TEST(PolynomialRootsScreen, TwoMinusThreeOneGivesTheRootsOneAndTwoBelowEarlierResults) {
  PackageRig rig;
  // Earlier output left the cursor inside a row: the listing starts a row of its own.
  rig.layer.vs_format(rig.result_window(), 0, 7, 1, " y=5.000");
  rig.selection = 3;
  rig.keys.add({key::kEnter}).type("2 -3 1").add({key::kEnter});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.result_rows(), (std::vector<std::string>{
                                   " y=5.000",
                                   "   2-ās pakāpes polinoma koefficienti un tā saknes",
                                   "2 -3 1",
                                   " p1=1.000 p2=2.000",
                               }));
}

TEST(PolynomialRootsScreen, OneCoefficientCannotGiveRoots) {
  PackageRig rig;
  rig.selection = 3;
  rig.keys.add({key::kEnter}).type("5").add({key::kEnter, key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::size_t box = rig.key_showing("nevar dabūt saknes");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(grid_region(rig.at_key(box), 11, 5, 50, 1), "  nevar dabūt saknes !");
  EXPECT_TRUE(rig.result_rows().empty());
}

// Sixty samples, one spike: all 30 harmonics have the same amplitude, so every
// row is listed and the listing pauses after its 10th and its 27th row.
TEST(HarmonicAnalysisScreen, TheListingPausesAfterThe10thAnd27thRowsThenPlotsTheCurve) {
  PackageRig rig;
  fill_function_plot(rig.workspace);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  std::string line1 = "1";
  std::string line2 = "0";
  for (int i = 0; i < 29; ++i) {
    line1 += " 0";
    line2 += " 0";
  }
  rig.selection = 2;
  rig.keys.add({key::kEnter}).type(line1).add({key::kDown}).type(line2).add({key::kEnter});
  rig.keys.add({key::for_char(' '), key::for_char(' ')});  // the two pauses
  rig.keys.add({key::for_char(' ')});                      // the wait before the plot
  rig.keys.add({key::kEsc});                               // the plot screen
  ASSERT_TRUE(rig.run());

  const std::string pause = "Lai turpinātu nospiežiet jebkuru taustiņu !";
  const std::size_t first = rig.key_showing(pause);
  ASSERT_NE(first, 0u);
  const std::size_t second = first + 1;
  for (const auto& [frame, last_row] :
       {std::pair{first, std::string("   9")}, std::pair{second, std::string("  26")}}) {
    const std::vector<std::string> area = result_area(rig.at_key(frame));
    const auto at = std::find(area.begin(), area.end(), " " + pause);
    ASSERT_NE(at, area.end()) << "no pause at key " << frame;
    ASSERT_NE(at, area.begin());
    EXPECT_EQ((at - 1)->substr(0, 4), last_row) << *(at - 1);
  }
  // The whole listing: title, 4 lines, header, 30 rows and two pause rows.
  const std::vector<std::string> rows = rig.result_rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().substr(0, 4), "  29");

  // The rebuilt curve: m + 1 points from 0 to m, views 5; the function plot's
  // data given back afterwards.
  EXPECT_EQ(rig.display.enters(), 1);
  EXPECT_EQ(rig.plot.point_count, 61);
  EXPECT_FLOAT_EQ(rig.plot.xp[60], 60.0f);
  EXPECT_EQ(rig.plot.view_x, plot::AxisView::kRealUnnamed);
  EXPECT_EQ(rig.plot.view_y, plot::AxisView::kRealUnnamed);
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
}

TEST(ExpansionTheoremScreen, TheTmaxPromptOffersTheValueTypedBeforeAndEscReturnsToTheEditor) {
  PackageRig rig;
  rig.selection = 4;
  // 1/(1 + p): the default end time is 5; 8 is typed over it.
  rig.keys.add({key::kEnter}).type("1").add({key::kDown}).type("1 1").add({key::kEnter});
  rig.keys.add({key::kDel, key::kDel, key::kDel, key::kDel, key::kDel}).type("8").add({key::kEnter});
  rig.keys.add({key::kEsc});  // the plot screen
  ASSERT_TRUE(rig.run());
  const std::size_t first_prompt = rig.key_showing("Ievadiet tmax =");
  ASSERT_NE(first_prompt, 0u);
  EXPECT_EQ(grid_region(rig.at_key(first_prompt), 11, 3, 26, 1), "Ievadiet tmax = 5.000");
  EXPECT_FLOAT_EQ(rig.state.tmax, 8.0f);
  const std::vector<std::string> rows = rig.result_rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), "  tmax= 8.000 sec");
  // e^-t from 0 to 8 at 101 points.
  EXPECT_EQ(rig.plot.point_count, 101);
  EXPECT_NEAR(rig.plot.xp[100], 8.0f, 1e-4f);
  EXPECT_NEAR(rig.plot.yp[0], 1.0f, 1e-6f);
  EXPECT_NEAR(rig.plot.yp[100], std::exp(-8.0f), 1e-6f);

  // The second use offers 8; ESC there reopens the editor with the text as it was.
  const std::size_t before = rig.keys_read();
  rig.keys.add({key::kEnter, key::kEnter, key::kEsc, key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::size_t second_prompt = rig.key_showing("Ievadiet tmax =", before + 1);
  ASSERT_NE(second_prompt, 0u);
  EXPECT_EQ(grid_region(rig.at_key(second_prompt), 11, 3, 26, 1), "Ievadiet tmax = 8.000");
  const std::string editor = grid_text(rig.at_key(second_prompt + 1));
  EXPECT_NE(editor.find("│F1(p)=1 "), std::string::npos);
  EXPECT_NE(editor.find("│F2(p)=1 1 "), std::string::npos);
  EXPECT_EQ(editor.find("Ievadiet tmax"), std::string::npos);
  EXPECT_EQ(rig.typed_line(ProgramItem::kExpansionTheorem, 2), "F2(p)=1 1");
}

TEST(TrapezoidMethodScreen, TheTmaxPromptRefusesACommaAsksAgainWhenBlankThenTabulatesAndPlots) {
  PackageRig rig;
  rig.selection = 5;
  rig.keys.add({key::kEnter}).type("1").add({key::kEnter});
  rig.keys.type("1 1 1").add({key::kEnter});
  rig.keys.type("1,5").add({key::kEnter});  // refused: the field is blanked
  rig.keys.add({key::kEnter});              // blank: asked again
  rig.keys.type("10").add({key::kEnter});
  rig.keys.add({key::kEsc});  // the plot screen
  ASSERT_TRUE(rig.run());
  const std::size_t prompt = rig.key_showing("Ievadiet  tmax=");
  ASSERT_NE(prompt, 0u);
  // After "1,5" and ENTER the field is blank again (prompt + 4 awaits the ENTER on the blank field).
  EXPECT_EQ(grid_region(rig.at_key(prompt + 4), 11, 3, 27, 1), " Ievadiet  tmax=");
  EXPECT_EQ(grid_region(rig.at_key(prompt + 3), 11, 3, 27, 1), " Ievadiet  tmax= 1,5");
  EXPECT_FLOAT_EQ(rig.state.tmax, 10.0f);

  // Before tmax is asked for: the title and the numbered parameter line.
  const std::vector<std::string> asked = result_area(rig.at_key(prompt));
  EXPECT_EQ(asked[0], "   1  trapeču parametri  g0  w0  dw0");
  EXPECT_EQ(asked[1], "1  1 1 1");
  // Then the header and 17 rows of three pairs, which scroll the 19-row window.
  const std::vector<std::string> rows = rig.result_rows();
  const std::string header = "     t         f(t)           t         f(t)           t         f(t)";
  const auto at = std::find(rows.begin(), rows.end(), header);
  ASSERT_NE(at, rows.end());
  EXPECT_EQ(rows.end() - at - 1, 17);
  EXPECT_EQ(at[1].substr(0, 24), "  0.0000E+00  0.6366    ");
  EXPECT_EQ(rig.plot.point_count, 51);
  EXPECT_NEAR(rig.plot.yp[0], 2.0f / std::acos(-1.0f), 1e-6f);
  EXPECT_NEAR(rig.plot.xp[50], 10.0f, 1e-4f);
}

TEST(GrafiksScreen, PlotsTheTypedPairsAndGivesTheFunctionPlotItsDataBack) {
  PackageRig rig;
  fill_function_plot(rig.workspace);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  rig.selection = 8;
  rig.keys.add({key::kEnter}).type("0 0 1 1").add({key::kDown}).type("2 4  3 9 5").add({key::kEnter});
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  ASSERT_EQ(rig.plot.point_count, 4);  // the odd 5 at the end is ignored
  const std::vector<float> xs(rig.plot.xp.begin(), rig.plot.xp.begin() + 4);
  const std::vector<float> ys(rig.plot.yp.begin(), rig.plot.yp.begin() + 4);
  EXPECT_EQ(xs, (std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f}));
  EXPECT_EQ(ys, (std::vector<float>{0.0f, 1.0f, 4.0f, 9.0f}));
  EXPECT_EQ(rig.display.enters(), 1);
  EXPECT_EQ(rig.display.leaves(), 1);
  bool titled = false;
  for (const plot::DrawnText& t : rig.kit.texts()) {
    if (text::utf8(t.text).find("f(x)") != std::string::npos) titled = true;
  }
  EXPECT_TRUE(titled) << "the plot's title names the curve f(x)";
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
  EXPECT_TRUE(rig.result_rows().empty());
}

TEST(GrafiksScreen, ItsPlotScreenKeepsCurvesForF9AndPrintsTheValueTable) {
  std::string made = (std::filesystem::temp_directory_path() / "jcalc-grafiks-XXXXXX").string();
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  struct Remove {
    std::filesystem::path dir;
    ~Remove() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } remove{made};
  const std::filesystem::path dir = made;
  const std::filesystem::path paper = dir / "paper.txt";

  PackageRig rig;
  rig.printer.set_destination(platform::PrinterDestination::parse(paper.string()));
  rig.context.print.printer_type = 1;
  rig.selection = 8;
  rig.keys.add({key::kEnter}).type("0 0 1 1").add({key::kDown}).type("2 4  3 9").add({key::kEnter});
  // ALT-F1 keeps the curve, "w" shows and prints the table (a key ends it).
  rig.keys.add({key::alt_f(1), key::for_char('w'), key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  ASSERT_EQ(rig.curves.length(1), 4);
  EXPECT_EQ(std::vector<float>(rig.curves.y(1).begin(), rig.curves.y(1).end()),
            (std::vector<float>{0.0f, 1.0f, 4.0f, 9.0f}));
  std::ifstream in(paper);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(text::utf8(line));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0].substr(0, 4), " f(x");
  bool row = false;
  for (const std::string& l : lines) row = row || l.find("   3.000       9.000") != std::string::npos;
  EXPECT_TRUE(row) << "the last pair of the table is printed";

  // F9's plot screen of another expression: Shift-F1 shows the kept curve in
  // colour 1.
  expr::ExpressionWorkspace ws;
  expr::set_text(ws, "sin(x)");
  ws.function_argument = static_cast<std::int16_t>(expr::variable_index('x'));
  ws.point_count = 11;
  for (int i = 0; i < 11; ++i) {
    ws.sample_arguments[static_cast<std::size_t>(i)] = {static_cast<float>(i), 0};
    ws.sample_values[static_cast<std::size_t>(i)] = {std::sin(static_cast<float>(i)), 0};
  }
  rig.keys.add({key::shift_f(1), key::kEsc});
  plot::PlotScreenContext screen{rig.kit, rig.display, rig.keyboard, rig.plot};
  screen.curves = &rig.curves;
  plot::DrawPlotRequest request;
  ASSERT_EQ(plot::draw_plot(screen, ws, request), plot::PlotResult::kClosed);
  EXPECT_EQ(rig.plot.display_mode, plot::DisplayMode::kStoredCurves);
  const plot::IndexedRaster& frame = rig.kit.frame();
  bool curve_one = false;
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      curve_one = curve_one || frame.at(rig.kit.raster_x(2.0) + dx, rig.kit.raster_y(4.0) + dy) == 1;
    }
  }
  EXPECT_TRUE(curve_one);
}

TEST(GrafiksScreen, ACommaIsAnErrorAtItsColumn) {
  PackageRig rig;
  rig.selection = 8;
  rig.keys.add({key::kEnter}).type("0 0 1,5 2").add({key::kEnter, key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::size_t box = rig.key_showing("kļūda");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(grid_region(rig.at_key(box), 11, 5, 50, 1), text::utf8(bad_number_text(1, 6)));
  EXPECT_EQ(rig.cursor_at_key(box + 1).column, 3 + 6);
  EXPECT_EQ(rig.display.enters(), 0);
}

// The function plot's data come back on the ways out of a plot other than ESC.
TEST(ProgramPlot, TheWorkspaceIsGivenBackWhenTheKeysEndOnThePlotScreen) {
  PackageRig rig;
  fill_function_plot(rig.workspace);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  rig.selection = 8;
  rig.keys.add({key::kEnter}).type("0 0 1 1 2 4").add({key::kEnter});  // no key for the plot screen
  EXPECT_FALSE(rig.run());
  EXPECT_EQ(rig.display.enters(), 1);
  EXPECT_EQ(rig.display.leaves(), 1);
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
}

TEST(ProgramPlot, AFailureWhileDrawingIsShownAndTheWorkspaceIsGivenBack) {
  PackageRig rig;
  fill_function_plot(rig.workspace);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  rig.selection = 8;
  // x from -3E+38 to 3E+38: the range itself overflows.
  rig.keys.add({key::kEnter}).type("-3e38 0 3e38 1").add({key::kEnter, key::for_char(' ')});
  ASSERT_TRUE(rig.run());
  const std::size_t box = rig.key_showing("nevar uzzīmēt grafiku");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(grid_region(rig.at_key(box), 11, 5, 50, 1), "  nevar uzzīmēt grafiku !");
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
}

}  // namespace
}  // namespace jcalc::package
