// The transient program on the screen: the count form, the branch editor,
// the sources form "AVOTI" with its keys and the lines it reopens on, the
// report with its roots table and end-time prompt (what `jcalc run transient`
// prints for the same input: the core's printed copy), the plots one after another, carrying the
// state over and F2, the failures, and the help text.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "package/screens/circuit_count_forms.h"
#include "package/screens/circuit_rig.h"
#include "package/screens/circuit_screens.h"
#include "package/screens/printed_copy.h"

namespace jcalc::package {
namespace {

using testing::CircuitRig;
using testing::golden;
using testing::grid_region;
using testing::grid_text;
using testing::type_branch_lines;
namespace key = screen::key;

constexpr int kItem = 7;

// The RC example: R = 1, C = 1 from node 0 to node 1, a short back, 1 V DC
// in branch 1, t_max 5.
const std::vector<std::string> kRcBranches = {"0 1 1 0 1", "1 0"};
const std::map<int, std::string> kRcSources = {{1, "1"}, {2, "1"}, {3, "1"}, {6, "5"}};

void type_counts(CircuitRig& rig, const std::string& branches, const std::string& nodes) {
  testing::type_count_form(rig.keys, {branches, nodes});
}

// From line 1 of the sources form: the values typed line by line, then the
// cursor moved to a line (PgUp, Down ...).
void type_sources(CircuitRig& rig, const std::map<int, std::string>& values) {
  int line = 1;
  for (const auto& [number, text] : values) {
    for (; line < number; ++line) rig.keys.add({key::kDown});
    rig.keys.type(text);
  }
  rig.keys.add({key::kPgUp});
}
void go_to_line(CircuitRig& rig, int line) {
  rig.keys.add({key::kPgUp});
  for (int k = 1; k < line; ++k) rig.keys.add({key::kDown});
}

// The screen row of the sources form's line (its frame at row 2).
int sources_row(int line) { return kSourcesFormRow + line; }

// The RC example up to the sources form with its values typed, the cursor on line 1.
void rc_example(CircuitRig& rig) {
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, kRcBranches);
  type_sources(rig, kRcSources);
}

const circuits::SourcesForm& sources_form(const CircuitRig& rig) {
  return *rig.state.circuit_forms.transient.sources;
}

std::string form_line(const CircuitRig& rig, int line) {
  return testing::trimmed_right(text::utf8(sources_form(rig).line(line)));
}

TEST(TransientScreen, TheRcExampleReportsTheImageAndPlotsTheCurrentAndTheVoltages) {
  CircuitRig rig(kItem);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  rc_example(rig);
  // ENTER on line 1: the transient; ENTER takes the offered end time; ESC
  // ends each of the three plots, then ESC leaves the sources form.
  rig.keys.add({key::kEnter, key::kEnter, key::kEsc, key::kEsc, key::kEsc, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(rig.result_rows(), (std::vector<std::string>{
                                   " Pārejas process",
                                   " Zaru skaits           2",
                                   " Mezglu skaits         2",
                                   " Zaru parametri: no mezgla ...  uz mezglu ... R   L  C",
                                   " 1. zars 0 1 1 0 1",
                                   " 2. zars 1 0",
                                   " Skaitītāja un saucēja polinoma koeficienti sākot ar brīvo locekli",
                                   "F1(p)=1.000",
                                   "F2(p)=1.000 1.000",
                                   "   i1(0)=1.000   i1'(0)=-1.000",
                                   "           p(k)                    F1(pk)/F2'(pk)",
                                   " p1 = -1.000                     1.000",
                                   "  tmax= 5.000 sec",
                               }));
  // The end-time prompt offered t_max of line 6.
  EXPECT_NE(rig.key_showing("Ievadiet tmax = 5.000"), 0u);
  // i1, uR1 = R i1 and uC1, one after another, over 0..5.
  ASSERT_EQ(rig.plots.plots.size(), 3u);
  const std::vector<std::string> labels = {" i1(t)", " uR1(t)", " uC1(t)"};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const testing::DrawnPlot& p = rig.plots.plots[i];
    EXPECT_NE(p.texts.find(labels[i]), std::string::npos) << p.texts;
    ASSERT_EQ(p.x.size(), 101u);
    EXPECT_FLOAT_EQ(p.x.front(), 0.0f);
    EXPECT_NEAR(p.x.back(), 5.0f, 1e-5f);
  }
  for (std::size_t k = 0; k < 101; k += 20) {
    const double t = rig.plots.plots[0].x[k];
    EXPECT_NEAR(rig.plots.plots[0].y[k], std::exp(-t), 1e-5) << t;
    EXPECT_NEAR(rig.plots.plots[1].y[k], std::exp(-t), 1e-5) << t;
    EXPECT_NEAR(rig.plots.plots[2].y[k], 1.0 - std::exp(-t), 1e-5) << t;
  }
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
  // The end time typed as it was: line 6 keeps "5".
  EXPECT_EQ(form_line(rig, 6), "t_max         5");
}

TEST(TransientScreen, TheDefaultEndTimeIsOfferedAndWrittenBackIntoLine6) {
  CircuitRig rig(kItem);
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, kRcBranches);
  type_sources(rig, {{1, "1"}, {2, "1"}, {3, "1"}});
  // The prompt offers 5/|p1| = 5; the field is changed to 4 (DEL clears it).
  rig.keys.add({key::kEnter, key::kDel, key::kDel, key::kDel, key::kDel, key::kDel});
  rig.keys.type("4").add({key::kEnter, key::kEsc, key::kEsc, key::kEsc, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_NE(rig.key_showing("Ievadiet tmax = 5.000"), 0u);
  EXPECT_EQ(rig.result_rows().back(), "  tmax= 4.000 sec");
  EXPECT_EQ(form_line(rig, 6), "t_max         4.");
  ASSERT_EQ(rig.plots.plots.size(), 3u);
  EXPECT_NEAR(rig.plots.plots[0].x.back(), 4.0f, 1e-5f);
}

TEST(TransientScreen, EscAtTheEndTimePromptReturnsToTheSourcesForm) {
  CircuitRig rig(kItem);
  rc_example(rig);
  rig.keys.add({key::kEnter, key::kEsc, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_TRUE(rig.plots.plots.empty());
  // The report without its end-time line; the form again on line 1.
  EXPECT_EQ(rig.result_rows().back(), " p1 = -1.000                     1.000");
  EXPECT_NE(grid_text(rig.at_key(rig.keys_read())).find("AVOTI"), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).row, sources_row(1));
}

TEST(TransientScreen, EnterOnLine6WritesTheEndValuesAndF2MovesThem) {
  CircuitRig rig(kItem);
  rc_example(rig);
  go_to_line(rig, 6);
  rig.keys.add({key::kEnter, key::f(2), key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  // After ENTER: the form again on line 6, the capacitor voltage at t_max from column 32.
  const std::size_t carried = rig.keys_read() - 1;
  EXPECT_EQ(rig.cursor_at_key(carried).row, sources_row(6));
  EXPECT_NE(grid_text(rig.at_key(carried)).find("uC1(-0)=                       0.9933"), std::string::npos)
      << grid_text(rig.at_key(carried));
  // After F2: t_max in t_nob, the end value in the initial-value field.
  EXPECT_EQ(form_line(rig, 7), "t_nob t_sak   5");
  EXPECT_EQ(form_line(rig, 9), "uC1(-0)=      0.9933           0.9933");
  EXPECT_NE(grid_text(rig.at_key(rig.keys_read())).find("uC1(-0)=      0.9933           0.9933"),
            std::string::npos);
  EXPECT_TRUE(rig.result_rows().empty());  // no report for the carry-over
}

TEST(TransientScreen, F2WithAnEmptyEndValueCopiesBlanks) {
  CircuitRig rig(kItem);
  std::map<int, std::string> values = kRcSources;
  values[7] = "2 1";
  values[9] = "0.5";
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, kRcBranches);
  type_sources(rig, values);
  rig.keys.add({key::f(2), key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(form_line(rig, 9), "uC1(-0)=");
  EXPECT_EQ(form_line(rig, 7), "t_nob t_sak   5");  // the old value gone
  // F2 shows the form again on the line it was pressed on.
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).row, sources_row(1));
}

TEST(TransientScreen, TabGoesBackToTheBranchEditorWithTheLinesKept) {
  CircuitRig rig(kItem);
  rc_example(rig);
  rig.keys.add({key::kTab, key::kEnter, key::kEsc});  // TAB, ENTER in the editor, ESC in the form
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::size_t editor = rig.keys_read() - 1;
  EXPECT_NE(grid_text(rig.at_key(editor)).find("R   L   C"), std::string::npos)
      << grid_text(rig.at_key(editor));
  EXPECT_EQ(grid_text(rig.at_key(editor)).find("Mezglu skaits"), std::string::npos);  // no count form
  EXPECT_EQ(rig.typed_line(ProgramItem::kTransient, 2), " 2. zars 1 0");
  // Back from the editor the form opens on line 1 with the values kept.
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).row, sources_row(1));
  EXPECT_EQ(form_line(rig, 3), " Eo           1");
}

// A value that does not read shows the form again on its line; after an
// action the form opens on the line ENTER was pressed on.
struct ReopenCase {
  std::string name;
  std::map<int, std::string> values;
  int enter_line;
  int reopens_on;
};

void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.name; }

class SourcesFormReopens : public ::testing::TestWithParam<ReopenCase> {};

TEST_P(SourcesFormReopens, OnTheLineOfTheErrorOrOfTheEnter) {
  const ReopenCase& c = GetParam();
  CircuitRig rig(kItem);
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, kRcBranches);
  type_sources(rig, c.values);
  go_to_line(rig, c.enter_line);
  rig.keys.add({key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_NE(grid_text(rig.at_key(rig.keys_read())).find("AVOTI"), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).row, sources_row(c.reopens_on));
  EXPECT_TRUE(rig.result_rows().empty());
  EXPECT_TRUE(rig.plots.plots.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourcesFormReopens,
    ::testing::Values(ReopenCase{"ComputedBranchOutOfRange", {{1, "3"}, {2, "1"}, {3, "1"}, {6, "5"}}, 2, 1},
                      ReopenCase{"ComputedBranchBlank", {{2, "1"}, {3, "1"}, {6, "5"}}, 7, 1},
                      ReopenCase{"SourceBranchOutOfRange", {{1, "1"}, {2, "3"}, {3, "1"}, {6, "5"}}, 1, 2},
                      ReopenCase{"CommaInTheDcLine", {{1, "1"}, {2, "1"}, {3, "1,5"}, {6, "5"}}, 1, 3},
                      ReopenCase{"BadEndTime", {{1, "1"}, {2, "1"}, {3, "1"}, {6, "5x"}}, 1, 6},
                      ReopenCase{"BadInitialValue", {{1, "1"}, {2, "1"}, {3, "1"}, {6, "5"}, {9, "a"}}, 1, 9},
                      // A DC source has no forced component left: nothing is plotted.
                      ReopenCase{"ForcedModeWithNothingToPlot", kRcSources, 8, 8}),
    [](const ::testing::TestParamInfo<ReopenCase>& info) { return info.param.name; });

// ENTER on lines 3 to 5 plots the sources, on line 8 the forced component;
// neither writes a report.
struct PlotCase {
  std::string name;
  int enter_line;
  std::vector<std::string> labels;
};

void PrintTo(const PlotCase& c, std::ostream* os) { *os << c.name; }

class SourcesFormPlots : public ::testing::TestWithParam<PlotCase> {};

TEST_P(SourcesFormPlots, DrawTheirCurvesOneAfterAnother) {
  const PlotCase& c = GetParam();
  CircuitRig rig(kItem);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, kRcBranches);
  // A sine of period 2π and amplitude 1 in branch 1, over 0..10.
  type_sources(rig, {{1, "1"}, {2, "1"}, {4, "1 6.283185 0"}, {6, "10"}});
  go_to_line(rig, c.enter_line);
  rig.keys.add({key::kEnter});
  for (std::size_t i = 0; i < c.labels.size(); ++i) rig.keys.add({key::kEsc});
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  ASSERT_EQ(rig.plots.plots.size(), c.labels.size());
  for (std::size_t i = 0; i < c.labels.size(); ++i) {
    EXPECT_NE(rig.plots.plots[i].texts.find(c.labels[i]), std::string::npos) << rig.plots.plots[i].texts;
    ASSERT_EQ(rig.plots.plots[i].x.size(), 101u);
    EXPECT_NEAR(rig.plots.plots[i].x.back(), 10.0f, 1e-4f);
  }
  EXPECT_TRUE(rig.result_rows().empty());
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).row, sources_row(c.enter_line));
}

INSTANTIATE_TEST_SUITE_P(Cases, SourcesFormPlots,
                         ::testing::Values(PlotCase{"Sources", 4, {" e1(t)"}},
                                           PlotCase{"ForcedMode", 8, {" i1uz(t)", " uR1uz(t)", " uC1uz(t)"}}),
                         [](const ::testing::TestParamInfo<PlotCase>& info) { return info.param.name; });

TEST(TransientScreen, TheSourcePlotIsTheSine) {
  CircuitRig rig(kItem);
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, kRcBranches);
  type_sources(rig, {{1, "1"}, {2, "1"}, {4, "2 6.283185 0"}, {6, "10"}});
  go_to_line(rig, 4);
  rig.keys.add({key::kEnter, key::kEsc, key::kEsc});
  ASSERT_TRUE(rig.run());
  ASSERT_EQ(rig.plots.plots.size(), 1u);
  const testing::DrawnPlot& p = rig.plots.plots.front();
  ASSERT_EQ(p.x.size(), 101u);
  for (std::size_t k = 0; k < 101; k += 10) EXPECT_NEAR(p.y[k], 2.0 * std::sin(p.x[k]), 1e-4) << p.x[k];
}

TEST(TransientScreen, AFloatingPointFailureIsShownAndTheSourcesFormComesBack) {
  // R = -1 makes the current grow as e^t, beyond single precision by t = 1000.
  CircuitRig rig(kItem);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, {"0 1 -1 0 1", "1 0"});
  type_sources(rig, {{1, "1"}, {2, "1"}, {3, "1"}, {6, "1000"}});
  rig.keys.add({key::kEnter, key::kEnter, key::kEnter, key::kEsc});  // transient, end time, message, ESC
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::size_t message = rig.keys_read() - 1;
  EXPECT_NE(grid_region(rig.at_key(message), 11, 5, 50, 1).find("nekorekta operācija"), std::string::npos)
      << grid_text(rig.at_key(message));
  EXPECT_NE(grid_text(rig.at_key(rig.keys_read())).find("AVOTI"), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).row, sources_row(1));
  EXPECT_TRUE(rig.plots.plots.empty());
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
  EXPECT_EQ(rig.result_rows().back(), "  tmax= 1000. sec");
}

TEST(TransientScreen, ARepeatedRootTakesTheErrorExitBackToTheBranchEditor) {
  // R = 2, L = 1, C = 1: p² + 2p + 1 has the double root -1.
  CircuitRig rig(kItem);
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, {"0 1 2 1 1", "1 0"});
  type_sources(rig, kRcSources);
  rig.keys.add({key::kEnter, key::kEnter, key::kEsc});  // transient, the message box, ESC in the editor
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::size_t message = rig.keys_read() - 1;
  EXPECT_NE(grid_region(rig.at_key(message), 11, 5, 50, 1).find("saucējam ir vairākkārtēja sakne !"),
            std::string::npos);
  const std::string editor = grid_text(rig.at_key(rig.keys_read()));
  EXPECT_NE(editor.find("R   L   C"), std::string::npos);
  EXPECT_EQ(editor.find("AVOTI"), std::string::npos);
  EXPECT_EQ(editor.find("Mezglu skaits"), std::string::npos);
  EXPECT_EQ(rig.state.reentry, 0);  // cleared when the program is left
}

TEST(TransientScreen, ABadBranchLineTakesTheErrorExitWithTheColumnFromTheData) {
  CircuitRig rig(kItem);
  type_counts(rig, "2", "2");
  type_branch_lines(rig.keys, {"0 1 1 0 1", "1 0 1,5"});
  rig.keys.add({key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::size_t box = rig.keys_read() - 1;
  EXPECT_EQ(grid_region(rig.at_key(box), 11, 5, 24, 1), " kļūda 2.rindā  6.kolonā");
  EXPECT_EQ(rig.cursor_at_key(box + 1).row, 5 + 2);
  EXPECT_EQ(rig.cursor_at_key(box + 1).column, 3 + 15);
}

struct CountCase {
  std::string name;
  std::string branches, nodes;
  int item;
  std::string message;  // empty: the form reopens without one
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class TransientCountForm : public ::testing::TestWithParam<CountCase> {};

TEST_P(TransientCountForm, ReopensOnTheOffendingItem) {
  const CountCase& c = GetParam();
  CircuitRig rig(kItem);
  type_counts(rig, c.branches, c.nodes);
  if (!c.message.empty()) rig.keys.add({key::kEnter});
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::size_t last = rig.keys_read();
  if (!c.message.empty()) {
    EXPECT_NE(grid_text(rig.at_key(last - 1)).find(c.message), std::string::npos);
  }
  EXPECT_NE(grid_text(rig.at_key(last)).find("Mezglu skaits"), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(last).row, kCountFormRow + c.item);
  EXPECT_EQ(rig.key_showing("R   L   C"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransientCountForm,
    ::testing::Values(CountCase{"BranchesNotADigit", "x", "2", 1, ""}, CountCase{"OneNode", "2", "1", 2, ""},
                      CountCase{"NodesBlank", "2", "", 2, ""},
                      CountCase{"NoBranches", "0", "2", 1, "zaru skaitam jābūt no 1 līdz 9"}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(TransientCountFormReading, TakesOneDigitFromColumn24) {
  TransientForms forms;
  forms.lines[0][23] = '3';
  forms.lines[0][24] = '7';  // beyond the field: not read
  forms.lines[1][23] = '4';
  const auto read = read_transient_form(forms.lines);
  ASSERT_TRUE(std::holds_alternative<TransientCounts>(read));
  EXPECT_EQ(std::get<TransientCounts>(read).branches, 3);
  EXPECT_EQ(std::get<TransientCounts>(read).nodes, 4);
}

TEST(TransientScreen, ThePrintedCopyIsWhatJcalcRunPrints) {
  testing::ScratchDirectory dir;
  const testing::CoreCopy batch = testing::core_copy("transient", testing::run_input::kTransientRc);
  ASSERT_EQ(batch.error, "");

  CircuitRig rig(kItem);
  const auto paper = dir.path() / "printer.txt";
  rig.print_to_file(paper.string());
  rc_example(rig);
  rig.keys.add({key::kEnter, key::kEnter, key::kEsc, key::kEsc, key::kEsc, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(testing::paper_text(paper), batch.text);
  EXPECT_FALSE(rig.printer.is_open());
}

TEST(TransientScreen, TheSourcesFormShowsItsLinesAndKeepsThemForTheNextUse) {
  CircuitRig rig(kItem);
  rc_example(rig);
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(grid_region(rig.at_key(rig.keys_read()), kSourcesFormColumn, kSourcesFormRow, 50, 11), golden(R"(
╔═AVOTI══════════════════════════════════════════╗
║  Aprēķina zars    1                            ║
║  Avotu zari    1                               ║
║   Eo           1                               ║
║  Em T to                                       ║
║  F1(p)/F2(p)                                   ║
║  t_max         5                               ║
║  t_nob t_sak                                   ║
║            uzspiestais režīms                  ║
║  uC1(-0)=                                      ║
╚════════════════  ENTER TAB ESC ════════════════╝
)"));
  // The next use of the package starts from the count form and comes to the
  // same sources form.
  rig.keys.add({key::kEnter, key::kEnter, key::kEnter, key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(form_line(rig, 3), " Eo           1");
  EXPECT_EQ(form_line(rig, 6), "t_max         5");
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).row, sources_row(1));
}

TEST(TransientScreen, F1ShowsTheHelpTextThenTheMenuOnTheSameItem) {
  CircuitRig rig(kItem);
  rig.keys.add({key::f(1), key::for_char(' '), key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(grid_region(rig.at_key(2), 1, 4, 80, 22), golden(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│            Pārejas procesa aprēķins sazarotā ķēdē.                           │
│   Lai veiktu pārejas procesa aprēķinu izvēlamies ķēdes bāzes mezgls, kuram   │
│piešķir numuru 0. Atlikušos mezglus numurē pēc kārtas. Zaru strāvas numerācija│
│sākas ar 1 un beidzas ar zaru skaitu. Zaru virzieni sakrīt ar strāvu virzienu:│
│zars sākas mezglā no kura strāva iziet.                                       │
│   Pēc tam kad ievadīti mezglu un zaru skaits jāievada zaru parametri sekojošā│
│secībā:                                                                       │
│zara sākuma mezgla numurs, zara gala mezgla numurs, pretestība R, induktivitā-│
│te L,  kapacitāte C.                                                          │
│  Piemēram, 1.zara parametri    R=10 Om, С=1e-6 F                             │
│                             R        C                                       │
│                  0   i1   _____             1                                │
│                  o────>──┤_____├─────┤├─────o                                │
│                                                                              │
│   tiek ievadīti sekojoši: 0 1 10 0 1e-6                                      │
│   Pēc visu zaru parametru ievadīšanas jāievada aprēķina zara numurs, zara(u) │
│numurs(i), kur ir ieslēgts(i) EDS avots(i). EDS avoti var būt uzdoti 3.veidos:│
│līdzstrāvas Eo; maiņstrāvas -uzdodot amplitūdu Em, periodu T sec, sākuma nobī-│
│di to sec; operātoru formā ievadot koefficientus pie pk  sākot ar brīvo locek-│
│li.  Beidzot jāievada neatkarīgie sākuma nosacījumi iL(0) и uC(0).            │
└──────────────────────────────────────────────────────────────────────────────┘
)"));
  EXPECT_EQ(grid_text(rig.at_key(3)), grid_text(rig.at_key(1)));
  EXPECT_EQ(rig.selection, -kItem);
}

}  // namespace
}  // namespace jcalc::package
