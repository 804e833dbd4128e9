// The steady-state program on the screen: the count form and its reopening
// rules, the branch and source lines behind their prefixes, the error exit,
// the listing page by page in the ResultWindow, the printed copy (what
// `jcalc run steady` prints for the same input: the core's printed copy), the
// load-current plot and the help text.

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "expr/expression_workspace.h"
#include "package/circuits/circuit_text.h"
#include "package/circuits/parse_circuit_text.h"
#include "package/circuits/solve_steady_state.h"
#include "package/circuits/steady_state_listing.h"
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

constexpr int kItem = 6;

// The count form's five fields as typed (items 1 to 4 from column 24).
struct Counts {
  std::string branches, nodes, sources = " 0", load = " 0", impedance = "";
};

void type_counts(CircuitRig& rig, const Counts& c) {
  testing::type_count_form(rig.keys, {c.branches, c.nodes, c.sources, c.load, c.impedance});
}

// The row of the screen the form's item k stands on (the frame at row 8).
int form_row(int item) { return kCountFormRow + item; }

// The ResultWindow's text area on the screen: columns 2 to 79, rows 6 to 24.
constexpr int kResultTop = 6;
constexpr int kResultBottom = 24;

std::vector<std::string> result_area(const screen::Grid& grid) {
  std::vector<std::string> rows;
  for (int r = kResultTop; r <= kResultBottom; ++r) {
    rows.push_back(testing::trimmed_right(grid_region(grid, 2, r, 78, 1)));
  }
  return rows;
}

const std::string kContinue = " Lai turpinātu nospiežiet jebkuru taustiņu !";

TEST(SteadyStateScreen, TheTwoBranchExampleIsListedWithItsDcMatrix) {
  CircuitRig rig(kItem);
  type_counts(rig, {" 2", " 2"});
  type_branch_lines(rig.keys, {"1 0 10 10", "1 0 10"});
  rig.keys.add({key::for_char(' ')});  // the cursor reaches the last row before Se1
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::vector<std::string> listing = {
      " Elektriskās ķēdes aprēķins",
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
  };
  // The pause: eighteen rows written, the text on the last row.
  const std::size_t pause = rig.keys_read();
  std::vector<std::string> paused = listing;
  paused.push_back(kContinue);
  EXPECT_EQ(result_area(rig.at_key(pause)), paused);
  // After the key the window was cleared and the listing went on from its first row.
  EXPECT_EQ(rig.result_rows(), (std::vector<std::string>{" Se1=5.000", "", " Jaudu bilance = 5.000"}));
  // The editor's lines carry their prefixes; the data stays from column 10.
  EXPECT_EQ(rig.typed_line(ProgramItem::kSteadyState, 1), " 1. zars 1 0 10 10");
  EXPECT_EQ(rig.typed_line(ProgramItem::kSteadyState, 2), " 2. zars 1 0 10");
  EXPECT_TRUE(rig.state.visited(ProgramItem::kSteadyState));
  EXPECT_EQ(rig.state.reentry, 0);
  EXPECT_TRUE(rig.plots.plots.empty());  // no load branch: no plot
}

TEST(SteadyStateScreen, TheEditorShowsItsTitleAndTheSourceLinePrefixes) {
  CircuitRig rig(kItem);
  type_counts(rig, {" 1", " 2", " 1"});
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  const std::string editor = grid_text(rig.at_key(rig.keys_read()));
  EXPECT_NE(editor.find("Zaru parametri: no mezgla...  uz mezglu... Pretestība & EDS  vai  J"),
            std::string::npos);
  EXPECT_NE(editor.find(" 1. zars "), std::string::npos);
  EXPECT_NE(editor.find(" 1. J     "), std::string::npos);
  EXPECT_EQ(rig.typed_line(ProgramItem::kSteadyState, 2), " 1. J");
  // The cursor stands on the first data column of line 1.
  EXPECT_EQ(rig.cursor_at_key(rig.keys_read()).column, 3 + 10);
}

// A form that does not read is shown again on the offending item.
struct FormCase {
  std::string name;
  Counts counts;
  int item;             // the item the form reopens on
  std::string message;  // shown first (UTF-8); empty: none
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class SteadyCountForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(SteadyCountForm, ReopensOnTheOffendingItem) {
  const FormCase& c = GetParam();
  CircuitRig rig(kItem);
  type_counts(rig, c.counts);
  if (!c.message.empty()) rig.keys.add({key::kEnter});  // the message box's key
  rig.keys.add({key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::size_t last = rig.keys_read();
  if (!c.message.empty()) {
    EXPECT_NE(grid_text(rig.at_key(last - 1)).find(c.message), std::string::npos)
        << grid_text(rig.at_key(last - 1));
  }
  // The form is back, its cursor on the item's field.
  EXPECT_NE(grid_text(rig.at_key(last)).find("Pretestība"), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(last).row, form_row(c.item));
  // Nothing was computed and the editor never opened.
  EXPECT_TRUE(rig.result_rows().empty());
  EXPECT_EQ(rig.key_showing("Zaru parametri"), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteadyCountForm,
    ::testing::Values(FormCase{"BranchesNotANumber", {" x", " 2"}, 1, ""},
                      FormCase{"SourcesNotANumber", {" 2", " 2", "+-"}, 3, ""},
                      FormCase{"OneNode", {" 2", " 1"}, 2, ""}, FormCase{"NodesBlank", {" 2", "  "}, 2, ""},
                      FormCase{"ImpedanceWithAComma", {" 2", " 2", " 0", " 1", "1,5"}, 5, ""},
                      FormCase{"ImpedanceNotANumber", {" 2", " 2", " 0", " 1", "abc"}, 5, ""},
                      FormCase{"ImpedanceBlank", {" 2", " 2", " 0", " 1", ""}, 5, ""},
                      FormCase{"ImpedanceWithTextAfterIt", {" 2", " 2", " 0", " 1", "3 x"}, 5, ""},
                      FormCase{"TooManyBranches", {"21", " 2"}, 1, "zaru skaitam jābūt no 1 līdz 20"},
                      FormCase{"TooManyLines", {"15", " 2", " 6"}, 3, "kopā nedrīkst būt vairāk"},
                      FormCase{"LoadBeyondTheBranches",
                               {" 2", " 2", " 0", " 3", "10"},
                               4,
                               "slodzes zaram jābūt no 0 līdz zaru skaitam"}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

TEST(SteadyCountFormReading, ReadsCountsFromColumns24And25AndTheImpedanceFromColumn14) {
  SteadyForms forms;
  forms.lines[0].replace(23, 2, "12");
  forms.lines[1].replace(23, 2, "3 ");
  forms.lines[3].replace(23, 2, " 2");
  forms.lines[4].replace(13, 7, "100<-30");
  const auto read = read_steady_form(forms.lines);
  ASSERT_TRUE(std::holds_alternative<circuits::SteadyCounts>(read));
  const circuits::SteadyCounts& c = std::get<circuits::SteadyCounts>(read);
  EXPECT_EQ(c.branches, 12);
  EXPECT_EQ(c.nodes, 3);
  EXPECT_EQ(c.sources, 0);  // blank reads as 0
  EXPECT_EQ(c.load, 2);
  EXPECT_NEAR(c.load_impedance.re, 86.6025f, 1e-3f);
  EXPECT_NEAR(c.load_impedance.im, -50.0f, 1e-3f);
}

// ESC leaves the program from the form and from the editor; what was typed stays.
TEST(SteadyStateScreen, EscInTheFormOrTheEditorReturnsToTheMainLoop) {
  struct EscCase {
    std::vector<key::Word> keys;
    std::string line1;  // the first text line afterwards
  };
  const std::vector<EscCase> cases = {
      {{key::kEnter, key::kEsc}, ""},
      {{key::kEnter, key::for_char(' '), key::for_char('1'), key::kDown, key::for_char(' '),
        key::for_char('2'), key::kEnter, key::for_char('0'), key::for_char(' '), key::for_char('1'),
        key::kEsc},
       " 1. zars 0 1"},
  };
  for (const EscCase& c : cases) {
    CircuitRig rig(kItem);
    for (const key::Word w : c.keys) rig.keys.add({w});
    ASSERT_TRUE(rig.run());
    EXPECT_EQ(rig.keys.remaining(), 0u);
    EXPECT_TRUE(rig.result_rows().empty());
    EXPECT_EQ(rig.typed_line(ProgramItem::kSteadyState, 1), c.line1);
    EXPECT_EQ(rig.state.reentry, 0);
    // The form's window and the editor's are gone.
    EXPECT_EQ(grid_text(rig.screen.grid).find("ENTER ESC"), std::string::npos);
    EXPECT_EQ(grid_text(rig.screen.grid).find("ENTER - solve"), std::string::npos);
  }
}

// A bad line takes the error exit: the message, then the editor on the fault
// with the text kept; the column in the message counts from column 10.
struct LineErrorCase {
  std::string name;
  Counts counts;
  std::vector<std::string> lines;
  std::string message;  // UTF-8
  int line;
  int column;  // the cursor's column in the line
};

void PrintTo(const LineErrorCase& c, std::ostream* os) { *os << c.name; }

class SteadyLineError : public ::testing::TestWithParam<LineErrorCase> {};

TEST_P(SteadyLineError, ShowsTheMessageAndReopensTheEditorOnTheFault) {
  const LineErrorCase& c = GetParam();
  CircuitRig rig(kItem);
  type_counts(rig, c.counts);
  type_branch_lines(rig.keys, c.lines);
  rig.keys.add({key::kEnter, key::kEsc});  // the message box, then ESC in the editor
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::size_t box = rig.keys_read() - 1;
  EXPECT_EQ(grid_region(rig.at_key(box), 11, 5, 50, 1).substr(0, c.message.size()), c.message);
  // The editor again, no count form in between, the cursor on the fault.
  EXPECT_NE(grid_text(rig.at_key(box + 1)).find("ENTER - solve"), std::string::npos);
  EXPECT_EQ(grid_text(rig.at_key(box + 1)).find("ENTER ESC "), std::string::npos);
  EXPECT_EQ(rig.cursor_at_key(box + 1).row, 5 + c.line);
  EXPECT_EQ(rig.cursor_at_key(box + 1).column, 3 + c.column);
  EXPECT_TRUE(rig.result_rows().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteadyLineError,
    ::testing::Values(
        LineErrorCase{"NodeBeyondTheNodes", {" 1", " 2"}, {"1 2 10"}, " kļūda 1.rindā  3.kolonā", 1, 12},
        LineErrorCase{
            "CommaInABranchLine", {" 2", " 2"}, {"1 0 10", "1 0 1,5"}, " kļūda 2.rindā  6.kolonā", 2, 15},
        LineErrorCase{"BlankBranchLine", {" 2", " 2"}, {"1 0 10", ""}, " kļūda 2.rindā  1.kolonā", 2, 10},
        LineErrorCase{"BadEmfExpression", {" 1", " 2"}, {"1 0 10 5+*2"}, " kļūda 1.rindā 10.kolonā", 1, 19},
        LineErrorCase{
            "BadSourceValue", {" 1", " 2", " 1"}, {"1 0 10", "1 0 1.2.3"}, " kļūda 2.rindā  9.kolonā", 2, 18},
        LineErrorCase{"SingularSystem",
                      {" 1", " 2"},
                      {"0 0 10 5"},
                      "  vienādojumu sistēmai nav atrisinājuma !",
                      1,
                      18}),
    [](const ::testing::TestParamInfo<LineErrorCase>& info) { return info.param.name; });

// The rows a report's pieces make in a window that starts empty.
std::vector<std::string> rows_of(const Report& report) {
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) {
    rows.push_back(testing::trimmed_right(text::utf8(row)));
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

TEST(SteadyStateScreen, ALongListingPausesWheneverAValueWouldStartOnTheLastRow) {
  // Twenty branches from node 1 to the base node: the typed lines alone are
  // more than the window holds.
  CircuitRig rig(kItem);
  type_counts(rig, {"20", " 2"});
  std::vector<std::string> lines;
  for (int k = 1; k <= 20; ++k) lines.push_back("1 0 " + std::to_string(k) + (k == 1 ? " 100" : ""));
  type_branch_lines(rig.keys, lines);
  for (int i = 0; i < 10; ++i) rig.keys.add({key::for_char(' ')});  // more than enough pause keys
  ASSERT_TRUE(rig.run());

  // The same listing as the core builds it, and where it says the pauses fall.
  std::vector<std::string> typed;
  for (int k = 1; k <= 20; ++k) typed.push_back(line_text(rig.state.text(ProgramItem::kSteadyState)[k - 1]));
  circuits::SteadyCounts counts;
  counts.branches = 20;
  counts.nodes = 2;
  expr::ExpressionWorkspace ws;
  const auto circuit = circuits::parse_circuit_text(typed, counts, ws);
  ASSERT_TRUE(circuit.ok());
  const auto state = circuits::solve_steady_state(circuit.value());
  ASSERT_TRUE(state.ok());
  const std::array<std::string, 3> count_lines = {rig.state.circuit_forms.steady.lines[0],
                                                  rig.state.circuit_forms.steady.lines[1],
                                                  rig.state.circuit_forms.steady.lines[2]};
  const circuits::SteadyListing listing =
      circuits::steady_state_listing(count_lines, typed, state.value(), 20, 0, 4);
  const std::vector<std::size_t> pauses = listing.pause_points();
  ASSERT_GE(pauses.size(), 2u);

  // Each pause shows the text on the window's last row (screen row 25).
  std::vector<std::size_t> pause_keys;
  for (std::size_t k = rig.key_showing(kContinue); k != 0; k = rig.key_showing(kContinue, k + 1)) {
    pause_keys.push_back(k);
    EXPECT_EQ(result_area(rig.at_key(k)).back(), kContinue);
  }
  EXPECT_EQ(pause_keys.size(), pauses.size());
  // After the last key the window holds what follows the last pause, from its first row.
  Report tail;
  for (std::size_t i = pauses.back(); i < listing.report.items().size(); ++i) {
    const ReportItem& item = listing.report.items()[i];
    tail.add_text(item.text, item.column);
  }
  EXPECT_EQ(rig.result_rows(), rows_of(tail));
  EXPECT_EQ(rig.keys.remaining(), 10u - pauses.size());
}

TEST(SteadyStateScreen, ALoadBranchListsTheTwoTerminalNetworkAndPlotsTheLoadCurrent) {
  CircuitRig rig(kItem);
  const expr::SavedPrefix before = expr::saved_prefix(rig.workspace);
  type_counts(rig, {" 3", " 2", " 0", " 3", "3"});
  type_branch_lines(rig.keys, {"0 1 2 12", "1 0 6", "1 0 3"});
  // A pause before Se1, the key before the plot, ESC on the plot screen.
  rig.keys.add({key::for_char(' '), key::for_char(' '), key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  const std::vector<std::string> tail = {" Se1=36.00", "", " Jaudu bilance = 36.00", "",
                                         " Divpols:  Zsl3=3.000 Zin=1.500  Ut=9.000 Iīs=6.000"};
  EXPECT_EQ(rig.result_rows(), tail);
  // The listing stays in view until the key, then the plot.
  const std::size_t wait = rig.keys_read() - 1;
  const std::vector<std::string> waiting = result_area(rig.at_key(wait));
  EXPECT_EQ(std::vector<std::string>(waiting.begin(), waiting.begin() + 5), tail);
  ASSERT_EQ(rig.plots.plots.size(), 1u);
  const testing::DrawnPlot& p = rig.plots.plots.front();
  EXPECT_NE(p.texts.find("I(Zsl)"), std::string::npos) << p.texts;
  ASSERT_EQ(p.x.size(), 101u);
  // |Zi| from 0 to 25 Zsl; Ii = Ut / (Zin + Zi): Iīs at Zi = 0.
  EXPECT_FLOAT_EQ(p.x.front(), 0.0f);
  EXPECT_FLOAT_EQ(p.x.back(), 75.0f);
  EXPECT_NEAR(p.y.front(), 6.0f, 1e-5f);
  EXPECT_NEAR(p.y[4], 9.0f / (1.5f + 3.0f), 1e-5f);  // Zi = Zsl: the load current I3 = 2
  // The function plot's data are the expression's again.
  EXPECT_EQ(expr::saved_prefix(rig.workspace), before);
}

// One input three ways: the listing on the screen, its printed copy to a file
// destination and what `jcalc run steady` prints are the same lines, byte for
// byte. The counts are typed as the file gives them (a count the file leaves
// out is left blank). The screen's pause prompts fall at the start of a row
// here, so the rows above each prompt and the last page make up the listing.
struct EchoCase {
  std::string name;
  Counts counts;
  std::vector<std::string> lines;
  std::vector<key::Word> after;  // keys after the listing
  std::string run_input;
};

void PrintTo(const EchoCase& c, std::ostream* os) { *os << c.name; }

class SteadyPrintedCopy : public ::testing::TestWithParam<EchoCase> {};

TEST_P(SteadyPrintedCopy, IsWhatTheScreenListsAndJcalcRunPrints) {
  const EchoCase& c = GetParam();
  testing::ScratchDirectory dir;
  const testing::CoreCopy batch = testing::core_copy("steady", c.run_input);
  ASSERT_EQ(batch.error, "");

  CircuitRig rig(kItem);
  const auto paper = dir.path() / "printer.txt";
  rig.print_to_file(paper.string());
  type_counts(rig, c.counts);
  type_branch_lines(rig.keys, c.lines);
  for (const key::Word w : c.after) rig.keys.add({w});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(rig.keys.remaining(), 0u);
  EXPECT_EQ(testing::paper_text(paper), batch.text);
  EXPECT_FALSE(rig.printer.is_open());

  std::string screen;
  std::size_t pages = 0;
  for (std::size_t k = rig.key_showing(kContinue); k != 0; k = rig.key_showing(kContinue, k + 1)) {
    std::vector<std::string> page = result_area(rig.at_key(k));
    ASSERT_EQ(page.back(), kContinue) << "the pause fell inside a row";
    page.pop_back();
    for (const std::string& row : page) screen += row + "\n";
    ++pages;
  }
  EXPECT_GE(pages, 1u);
  for (const std::string& row : rig.result_rows()) screen += row + "\n";
  // The window shows no blank rows after the listing's last line.
  std::string printed = batch.text;
  while (printed.ends_with("\n\n")) printed.pop_back();
  EXPECT_EQ(screen, printed);
}

INSTANTIATE_TEST_SUITE_P(Cases, SteadyPrintedCopy,
                         ::testing::Values(EchoCase{"TwoBranches",
                                                    {"2", "2", "", ""},
                                                    {"1 0 10 10", "1 0 10"},
                                                    {key::for_char(' ')},
                                                    testing::run_input::kSteadyTwoBranches},
                                           EchoCase{"AcWithASourceAndALoad",
                                                    {"3", "3", "1", "3", "5+j5"},
                                                    {"1 0 10-j30 -100<30", "1 2 j20", "2 0 15", "2 1 j.5"},
                                                    {key::for_char(' '), key::for_char(' '), key::kEsc},
                                                    testing::run_input::kSteadyAcWithASourceAndALoad},
                                           EchoCase{"NoSourcesTypedAsZero",
                                                    {"2", "2", "0", ""},
                                                    {"1 0 10 10", "1 0 10"},
                                                    {key::for_char(' ')},
                                                    testing::run_input::kSteadyNoSourcesTypedAsZero}),
                         [](const ::testing::TestParamInfo<EchoCase>& info) { return info.param.name; });

// The first line fills its row, so its line break leaves a blank row.
TEST(SteadyStateScreen, F1ShowsTheHelpTextThenTheMenuOnTheSameItem) {
  CircuitRig rig(kItem);
  rig.keys.add({key::f(1), key::for_char(' '), key::kEsc});
  ASSERT_TRUE(rig.run());
  EXPECT_EQ(grid_region(rig.at_key(2), 1, 4, 80, 22), golden(R"(
┌──────────────────────────────────────────────────────────────────────────────┐
│   Sazarotas līdzstrāvas vai sinusoiālas maiņstrāvas ķēdes aprēķins.          │
│                                                                              │
│Ja zaru parametri nesatur kompleksus lielumus - līdzstrāvas ķēde.             │
│  Elektriskas ķēdes aprēķinam izvēlamies bāzes mezglu, kura potenciāls vienāds│
│ar 0. Šim mezglam piešķiram numuru 0, bet pārējie mezgli tiek numurēti pēc kār│
│tas augošā secībā.                                                            │
│     Zaru strāvu numerācija sākas ar 1 un beidzas ar zaru skatu. Zaru virziens│
│sakrīt ar strāvu virzienu: zars sākas mezglā no kura strāva iziet.   Piemēram,│
│ 1.zara parametri ar  R=10 Om,  Xc=20 Om un    e=141sin(wt+30) V              │
│                   R      C    e                                              │
│        1   i1   _____       ┌───┐      2                                     │
│        o────>──┤_____├──┤├──┼─<─┼──────o                                     │
│                             └───┘                                            │
│tiek ievadīti sekojoši:        1 2 10-j30 -100<30                             │
│   Strāvas avots J=.707cos(wt) A  ieslēgts starp mezgliem 3 и 5               │
│        3         ┌───┐ J        5                                            │
│        o─────────┤>> ├──────────o  tiek ievadīts sekojoši       3 5 j.5      │
│                  └───┘                                                       │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
)"));
  EXPECT_EQ(grid_text(rig.at_key(3)), grid_text(rig.at_key(1)));
  EXPECT_EQ(rig.selection, -kItem);
}

}  // namespace
}  // namespace jcalc::package
