// F9 with scripted keys on the headless terminal: the plot form, its checks,
// the sampling and its failures, the copy into slot currentSlot, the views.

#include "shell/plot_key.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/evaluation_message.h"
#include "expr/expression_workspace.h"
#include "plot/display/plot_display.h"
#include "plot/graphics_kit.h"
#include "screen/keys.h"
#include "screen/terminal.h"
#include "shell/expression_editing.h"
#include "shell/shell_fixture.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using testing::ShellFixture;

constexpr int kX = expr::variable_index('x');

// The terminal of the rig: every picture shown, and the bells rung.
class BellLog final : public screen::Terminal {
 public:
  void present(const screen::Grid& grid, const screen::CursorState&) override { frames.push_back(grid); }
  void bell() override { ++bells; }
  std::vector<screen::Grid> frames;
  int bells = 0;
};

// A started workbench with a headless graphics screen and a checked expression.
struct F9Rig {
  ShellFixture f;
  BellLog log;
  plot::HeadlessPlotDisplay display;
  plot::GraphicsKit kit;

  explicit F9Rig(std::string_view text = "sin(x)") {
    f.screen.attach(&log);
    f.context.plot_display = &display;
    f.context.graphics_kit = &kit;
    if (!text.empty()) {
      expr::set_text(ws(), text);
      EXPECT_TRUE(check_typed_text(ws()).accepted()) << text;
    }
  }
  expr::ExpressionWorkspace& ws() { return f.workbench.workspace; }
  ShellState& state() { return f.workbench.state; }
  std::string& line(int n) { return f.workbench.settings.plot.lines[static_cast<std::size_t>(n - 1)]; }
  // A form line as text (UTF-8), up to its terminator, trailing blanks cut.
  std::string line_text(int n) {
    std::string bytes = line(n).substr(0, line(n).find('\0'));
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    return text::utf8(bytes);
  }
  F9Rig& keys(std::initializer_list<key::Word> words) {
    f.keys.add(words);
    return *this;
  }
  F9Rig& type(std::string_view utf8) {
    f.keys.type(utf8);
    return *this;
  }
  // Runs F9 over the keys given; every key must be used.
  void run() {
    EXPECT_FALSE(plot_current(f.context).next.has_value());
    EXPECT_EQ(f.keys.remaining(), 0u);
  }
  int bells() const { return log.bells; }
  bool drawn_text(std::string_view utf8) const {
    const std::string cp = text::cp(utf8);
    for (const plot::DrawnText& t : kit.texts()) {
      if (t.text == cp) return true;
    }
    return false;
  }
  std::string error_row() const { return f.vs_row(f.handle(WindowSlot::kErrorWindow), 1); }
};

TEST(PlotKeyForm, ShowsTheExpressionArgumentAndViews) {
  F9Rig r("a/2+sin(x)=y");
  r.keys({key::kEsc}).run();
  const std::string screen = r.log.frames.at(0).text();
  // The frame at row 8, column 30; the lines from column 33.
  EXPECT_NE(screen.find("╔═ Plot "), std::string::npos);
  EXPECT_NE(screen.find("║  a/2+sin(x)="), std::string::npos);
  EXPECT_NE(screen.find("║  Funkcijas arguments  x"), std::string::npos);
  EXPECT_NE(screen.find("║   x min= -10"), std::string::npos);
  EXPECT_NE(screen.find("║   x max= 20"), std::string::npos);
  EXPECT_NE(screen.find("║  Funkcijas dalījumu skaits   100"), std::string::npos);
  EXPECT_NE(screen.find("║  Grafika ordināte  real(f(x))"), std::string::npos);
  EXPECT_NE(screen.find("║  Grafika abscisa    real(x)"), std::string::npos);
  // The argument is the last variable the expression uses.
  EXPECT_EQ(r.ws().function_argument, kX);
  // ESC: the form is gone, nothing sampled or drawn.
  EXPECT_EQ(r.display.enters(), 0);
  EXPECT_EQ(r.bells(), 0);
  EXPECT_EQ(r.f.handle(WindowSlot::kPlotForm), -1);
  EXPECT_EQ(r.f.screen.grid.text().find("╔═ Plot "), std::string::npos);
}

TEST(PlotKeyForm, LineTexts) {
  EXPECT_EQ(expression_form_line("1/(x+1)=y"), std::string("1/(x+1)=") + std::string(27, ' ') + '\0');
  EXPECT_EQ(expression_form_line("sin(x)"), std::string("sin(x)=") + std::string(28, ' ') + '\0');
  EXPECT_EQ(expression_form_line(std::string(50, 'a')).substr(0, 36), std::string(35, 'a') + "=");
  EXPECT_EQ(text::utf8(ordinate_form_line(plot::AxisView::kAngle, 't').substr(0, 28)),
            "Grafika ordināte   arg(f(t))");
  EXPECT_EQ(abscissa_form_line(plot::AxisView::kImaginary, 't').substr(0, 26), "Grafika abscisa    imag(t)");
}

TEST(PlotKeyForm, RangeAndSubdivisionFields) {
  struct RangeCase {
    const char* field;
    bool reads;
    expr::ComplexValue value;
  };
  const RangeCase ranges[] = {
      {"-10", true, {-10, 0}},
      {"  5 -j2   ", true, {5, -2}},
      {"1e-3", true, {0.001f, 0}},
      {"-10,5", false, {}},
      {"", false, {}},
      {"abc", false, {}},
      {"3 x", false, {}},
  };
  for (const RangeCase& c : ranges) {
    std::string l = "   min= ";
    l += c.field;
    l.resize(35, ' ');
    const auto v = read_range_field(l);
    EXPECT_EQ(v.has_value(), c.reads) << c.field;
    if (v && c.reads) {
      EXPECT_FLOAT_EQ(v->re, c.value.re) << c.field;
      EXPECT_FLOAT_EQ(v->im, c.value.im) << c.field;
    }
  }
  struct CountCase {
    const char* field;
    std::optional<int> value;
  };
  const CountCase counts[] = {{"100", 100},          {" 50", 50},          {"7  ", 7},
                              {"250", 250},          {" -5", -5},          {"   ", std::nullopt},
                              {"1 0", std::nullopt}, {"1x ", std::nullopt}};
  for (const CountCase& c : counts) {
    std::string l(28, ' ');
    l += c.field;
    l.resize(35, ' ');
    EXPECT_EQ(read_subdivisions_field(l), c.value) << c.field;
  }
}

TEST(PlotKeyForm, SubdivisionsOverOneHundredBecomeOneHundred) {
  F9Rig r;
  r.keys({key::kDown, key::kDown, key::kDown, key::kDown}).type("250").keys({key::kEnter, key::kEsc}).run();
  EXPECT_EQ(r.line_text(5), "Funkcijas dalījumu skaits   100");
  EXPECT_EQ(r.f.workbench.settings.plot.subdivisions, 100);
  EXPECT_EQ(r.ws().point_count, 101);
  EXPECT_FLOAT_EQ(r.ws().sample_arguments[0].re, -10.0f);
  EXPECT_NEAR(r.ws().sample_arguments[100].re, 20.0f, 1e-4);
  EXPECT_EQ(r.bells(), 1);
  EXPECT_TRUE(r.state().valid_samples);
  EXPECT_EQ(r.display.enters(), 1);
  EXPECT_EQ(r.display.leaves(), 1);
  EXPECT_TRUE(r.drawn_text("real sin(x)"));
  EXPECT_EQ(r.f.handle(WindowSlot::kPlotForm), -1);
  EXPECT_EQ(r.f.workbench.plot.form_line, 5);  // the next visit starts there
}

TEST(PlotKeyForm, SubdivisionsBelowOneReopenLineFive) {
  for (const char* typed : {"  0", " -5", "1x ", "   "}) {
    F9Rig r;
    r.keys({key::kDown, key::kDown, key::kDown, key::kDown}).type(typed).keys({key::kEnter});
    // Back on line 5 with the cursor on its first position: "7", then ESC.
    r.keys({key::kCtrlK}).type("7").keys({key::kEsc}).run();
    EXPECT_EQ(r.display.enters(), 0) << typed;
    EXPECT_EQ(r.line(5).substr(28, 3), "7  ") << typed;
    EXPECT_EQ(r.ws().point_count, 0) << typed;
  }
}

TEST(PlotKeyForm, NoVariableButTheTargetDoesNothing) {
  struct Case {
    const char* text;
    bool shows_form;
  };
  const Case cases[] = {{"", false}, {"2+3=y", false}, {"y*2=y", false}, {"x=y", true}, {"2*x", true}};
  for (const Case& c : cases) {
    F9Rig r(c.text);
    r.f.keys.add({key::kEsc});
    const std::string before = r.f.screen.grid.text();
    plot_current(r.f.context);
    EXPECT_EQ(r.f.keys.remaining(), c.shows_form ? 0u : 1u) << c.text;
    if (!c.shows_form) {
      EXPECT_EQ(r.f.screen.grid.text(), before) << c.text;
    }
  }
}

TEST(PlotKeyForm, BadMinimumOrMaximumReopensItsLine) {
  for (int faulty : {3, 4}) {
    F9Rig r;
    for (int i = 1; i < faulty; ++i) r.keys({key::kDown});
    r.keys({key::kCtrlK}).type("-10,5").keys({key::kEnter});
    // Reopened on the same line, the cursor on its first position.
    r.type("7").keys({key::kEsc}).run();
    EXPECT_EQ(r.line(faulty).substr(8, 6), "710,5 ") << faulty;
    // The line before the faulty one was taken, the faulty one was not.
    EXPECT_EQ(r.ws().sample_range[static_cast<std::size_t>(faulty - 3)], (expr::ComplexValue{0, 0}))
        << faulty;
    EXPECT_EQ(r.display.enters(), 0) << faulty;
    EXPECT_EQ(r.bells(), 0) << faulty;
  }
}

TEST(PlotKeyForm, UnusedArgumentLetterReopensLineTwo) {
  F9Rig r("a+sin(x)");
  // "q" on line 2, ENTER shows the form again there; from line 1 the form goes
  // on, finds "q" unused and shows it again on line 2, where "a" is typed.
  r.keys({key::kDown}).type("q").keys({key::kEnter, key::kUp, key::kEnter}).type("a").keys({key::kEsc}).run();
  EXPECT_EQ(r.line(2)[21], 'a');
  EXPECT_EQ(r.ws().function_argument, kX);
  EXPECT_EQ(r.display.enters(), 0);
}

TEST(PlotKeyForm, ChangedArgumentIsTakenWithItsLetters) {
  F9Rig r("a+sin(x)");
  r.state().valid_samples = true;
  r.keys({key::kDown}).type("a").keys({key::kEnter, key::kEsc}).run();
  EXPECT_EQ(r.ws().function_argument, expr::variable_index('a'));
  EXPECT_FALSE(r.state().valid_samples);
  EXPECT_EQ(r.line_text(3), " a min= -10");
  EXPECT_EQ(r.line_text(6), "Grafika ordināte  real(f(a))");
  EXPECT_EQ(r.line_text(7), "Grafika abscisa    real(a)");
}

TEST(PlotKeyForm, PlotTypeMenuChoosesTheViews) {
  F9Rig r("x*x");
  r.ws().variables[static_cast<std::size_t>(kX - 1)] = {1, 1};
  // Line 6, the menu: item 3 (modulus); line 7, the menu: ESC keeps real.
  r.keys({key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter, key::kDown, key::kDown,
          key::kEnter, key::kDown, key::kEnter, key::kEsc, key::kPgUp, key::kEnter, key::kEsc})
      .run();
  EXPECT_EQ(r.line_text(6), "Grafika ordināte   mod(f(x))");
  EXPECT_EQ(r.line_text(7), "Grafika abscisa    real(x)");
  EXPECT_EQ(r.f.workbench.plot.chosen_view_y, plot::AxisView::kModulus);
  EXPECT_EQ(r.f.workbench.plot.chosen_view_x, plot::AxisView::kReal);
  EXPECT_TRUE(r.drawn_text(" mod x*x"));
  // The menu ran at its place, 15 on 2, with the four view items.
  bool menu_seen = false;
  for (const auto& frame : r.log.frames) {
    const std::string text = frame.text();
    if (text.find("║  real(") != std::string::npos && text.find("║   mod(") != std::string::npos)
      menu_seen = true;
  }
  EXPECT_TRUE(menu_seen);
}

TEST(PlotKeyForm, PlotScreenViewKeysCarryOverToTheNextF9) {
  F9Rig r("x*x");
  r.keys({key::kEnter, key::for_char('o'), key::kEsc}).run();
  EXPECT_EQ(r.f.workbench.plot.chosen_view_y, plot::AxisView::kModulus);
  r.keys({key::kEsc}).run();
  EXPECT_EQ(r.line_text(6), "Grafika ordināte   mod(f(x))");
}

TEST(PlotKeySampling, FailureShowsTheEvaluationErrorAndDrawsNothing) {
  F9Rig r("1/x=y");
  r.line(3).replace(8, 3, "-50");
  r.line(4).replace(8, 3, "50 ");
  r.ws().variables[static_cast<std::size_t>(kX - 1)] = {3, 0};
  // ENTER on line 1 goes on; the error waits for one key.
  r.keys({key::kEnter, key::kEnter}).run();
  const std::string expected =
      text::utf8(expr::evaluation_failure_message(expr::code::kDivide, expr::ComplexValue{0, 0}));
  EXPECT_EQ(r.error_row(), expected.substr(0, expected.find_last_not_of(' ') + 1));
  EXPECT_EQ(r.display.enters(), 0);
  EXPECT_EQ(r.bells(), 1);
  EXPECT_FALSE(r.state().valid_samples);
  EXPECT_EQ(r.ws().variables[static_cast<std::size_t>(kX - 1)], (expr::ComplexValue{3, 0}));
  EXPECT_EQ(r.ws().assignment_target, expr::variable_index('y'));
  EXPECT_EQ(r.ws().status_code, 0);
  EXPECT_EQ(r.f.handle(WindowSlot::kPlotForm), -1);
}

TEST(PlotKeySampling, ConstantCurveDrawsFromTheStart) {
  // A fresh workbench, F9 on a constant: a flat line across the middle of the
  // picture, no message.
  F9Rig r("1+0*x");
  r.keys({key::kEnter, key::kEsc}).run();
  EXPECT_EQ(r.error_row(), "");
  EXPECT_EQ(r.display.enters(), 1);
  const plot::IndexedRaster& frame = r.kit.frame();
  const int row = r.kit.raster_y(1.0);
  int on_the_line = 0;
  int elsewhere = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (frame.at(x, y) != plot::kCurveColour) continue;
      (std::abs(y - row) <= 2 ? on_the_line : elsewhere) += 1;
    }
  }
  EXPECT_GT(on_the_line, frame.width / 2);
  EXPECT_EQ(elsewhere, 0);
}

TEST(PlotKeySampling, FailureWhileDrawingSaysSo) {
  F9Rig r("x*1.5e37");  // values up to 3E+38: the range itself overflows
  r.keys({key::kEnter, key::kEnter}).run();
  EXPECT_EQ(r.error_row(), "  nevar uzzīmēt grafiku !");
  EXPECT_EQ(r.display.enters(), 1);
  EXPECT_EQ(r.display.leaves(), 1);
  EXPECT_TRUE(r.state().valid_samples);  // the samples themselves are good
}

TEST(PlotKeySampling, CopiesIntoCurrentSlotOnlyWhenItHoldsTheSameText) {
  struct Case {
    const char* slot_text;  // nullptr: an empty slot
    bool copied;
  };
  const Case cases[] = {{"sin(x)", true}, {"cos(x)", false}, {nullptr, false}};
  for (const Case& c : cases) {
    F9Rig r;
    r.state().current_slot = 3;
    if (c.slot_text != nullptr) {
      expr::ExpressionWorkspace other;
      expr::set_text(other, c.slot_text);
      expr::write_saved_prefix(other, r.f.workbench.memory.slot(3));
    }
    const expr::SavedPrefix before = r.f.workbench.memory.slot(3);
    r.keys({key::kEnter, key::kEsc}).run();
    const expr::SavedPrefix after = r.f.workbench.memory.slot(3);
    if (c.copied) {
      EXPECT_EQ(after, expr::saved_prefix(r.ws()));
    } else {
      EXPECT_EQ(after, before) << (c.slot_text ? c.slot_text : "empty");
    }
    EXPECT_EQ(r.f.workbench.memory.slot(1), expr::SavedPrefix{});
  }
}

TEST(PlotKeySampling, ValidSamplesAreDrawnAgainWithoutSampling) {
  F9Rig r;
  r.keys({key::kEnter, key::kEsc}).run();
  EXPECT_EQ(r.bells(), 1);
  r.ws().sample_values[0] = {0.5f, 0};  // kept when no sampling takes place
  r.keys({key::kEnter, key::kEsc}).run();
  EXPECT_EQ(r.bells(), 1);
  EXPECT_EQ(r.ws().sample_values[0], (expr::ComplexValue{0.5f, 0}));
  // A changed maximum, or evaluatingAll, samples again.
  r.keys({key::kDown, key::kDown, key::kDown, key::kCtrlK}).type("25").keys({key::kEnter, key::kEsc}).run();
  EXPECT_EQ(r.bells(), 2);
  EXPECT_NEAR(r.ws().sample_arguments[100].re, 25.0f, 1e-4);
  r.state().evaluating_all = true;
  r.keys({key::kEnter, key::kEsc}).run();
  EXPECT_EQ(r.bells(), 3);
}

TEST(PlotKeySampling, NothingOfTheFormStaysAfterThePlot) {
  F9Rig r;
  const std::string before = r.f.screen.grid.text();
  r.keys({key::kEnter, key::kRight, key::kRight, key::kEsc}).run();
  EXPECT_EQ(r.f.screen.grid.text(), before);
}

}  // namespace
}  // namespace jcalc::shell
