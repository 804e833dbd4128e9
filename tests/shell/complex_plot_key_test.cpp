// ALT-F9 with scripted keys on the headless terminal: the complex-plane
// picture on the kit's raster, the squeeze of a drawing copy only, the
// workspace given back on every way out, and the Workbench's stores and
// printer on the shell's plot screens.

#include "shell/complex_plot_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expr/expression_workspace.h"
#include "plot/display/plot_display.h"
#include "plot/graphics_kit.h"
#include "screen/keys.h"
#include "screen/terminal.h"
#include "shell/expression_editing.h"
#include "shell/handlers.h"
#include "shell/plot_key.h"
#include "shell/shell_fixture.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

namespace key = screen::key;
using expr::ComplexValue;
using testing::ShellFixture;

class BellCount final : public screen::Terminal {
 public:
  void present(const screen::Grid&, const screen::CursorState&) override {}
  void bell() override { ++bells; }
  int bells = 0;
};

// A started workbench with a headless graphics screen and a checked expression
// whose argument runs over [minimum, maximum].
struct AltF9Rig {
  ShellFixture f;
  BellCount terminal;
  plot::HeadlessPlotDisplay display;
  plot::GraphicsKit kit;

  AltF9Rig(std::string_view text, std::string_view minimum, std::string_view maximum) {
    f.screen.attach(&terminal);
    f.context.plot_display = &display;
    f.context.graphics_kit = &kit;
    expr::set_text(ws(), text);
    EXPECT_TRUE(check_typed_text(ws()).accepted()) << text;
    set_range_field(kMinimumLine, minimum);
    set_range_field(kMaximumLine, maximum);
  }
  expr::ExpressionWorkspace& ws() { return f.workbench.workspace; }
  void set_range_field(int line, std::string_view value) {
    std::string& l = f.workbench.settings.plot.lines[static_cast<std::size_t>(line - 1)];
    std::string field(value);
    field.resize(static_cast<std::size_t>(kRangeLast - kRangeFirst + 1), ' ');
    l.replace(static_cast<std::size_t>(kRangeFirst - 1), field.size(), field);
  }
  // ALT-F9 over the keys; every key must be used.
  void run(std::initializer_list<key::Word> words) {
    f.keys.add(words);
    EXPECT_FALSE(plot_complex(f.context).next.has_value());
    EXPECT_EQ(f.keys.remaining(), 0u);
  }
  bool curve_near(float x, float y, int r = 2) const {
    const plot::IndexedRaster& frame = kit.frame();
    const int cx = kit.raster_x(x);
    const int cy = kit.raster_y(y);
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx) {
        const int px = cx + dx;
        const int py = cy + dy;
        if (px >= 0 && py >= 0 && px < frame.width && py < frame.height &&
            frame.at(px, py) == plot::kCurveColour) {
          return true;
        }
      }
    }
    return false;
  }
  bool drawn_text(std::string_view utf8) const {
    for (const plot::DrawnText& t : kit.texts()) {
      if (t.text == text::cp(utf8)) return true;
    }
    return false;
  }
};

// The path z = 1 + jt, t = 0..2, in 101 points.
ComplexValue path_point(std::size_t k) { return {1.0f, 2.0f * static_cast<float>(k) / 100.0f}; }

TEST(ComplexPlotKey, ZSquaredAlongOnePlusJtDrawsTheParabolaWithTheRealPartAcross) {
  AltF9Rig r("z**2", "1", "1+j2");
  // Home, linear, smooth: every redraw draws the curve where its grid has it.
  r.run({key::kEnter, key::kHome, key::for_char('l'), key::for_char('s'), key::kHome, key::kEsc});
  const float aspect = plot::mode_geometry(r.f.workbench.state.graphics_code).aspect;
  // u = 1 - t^2, v = 2t: u = 1 - v^2/4, drawn at u across.
  for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) {
    const float u = 1.0f - t * t;
    const float v = 2.0f * t;
    EXPECT_NEAR(u, 1.0f - v * v / 4.0f, 1e-6f);
    EXPECT_TRUE(r.curve_near(u, v)) << "t " << t;
  }
  // Not where the adapter's aspect factor would put it.
  EXPECT_FALSE(r.curve_near(-3.0f / aspect, 4.0f, 4));
  // The scale and its labels keep the unscaled values: u runs from -3 to 1.
  const plot::PlotState& s = r.f.workbench.plot;
  EXPECT_LE(s.x_scale.lower, -3.0f);
  EXPECT_GE(s.x_scale.upper, 1.0f);
  EXPECT_NEAR(s.xp[100], -3.0f, 1e-5f);
  EXPECT_TRUE(r.drawn_text("imag z**2"));
  EXPECT_TRUE(r.drawn_text("real z"));
  EXPECT_EQ(r.display.enters(), 1);
  EXPECT_EQ(r.display.leaves(), 1);
}

TEST(ComplexPlotKey, TheWorkspaceComesBackFromTheBackupSlot) {
  AltF9Rig r("z**2", "1", "1+j2");
  r.f.workbench.plot.chosen_view_y = plot::AxisView::kModulus;
  r.run({key::kEnter, key::kEsc});
  const expr::ExpressionWorkspace& ws = r.ws();
  for (std::size_t k : {0u, 37u, 100u}) {
    EXPECT_EQ(ws.sample_arguments[k].re, path_point(k).re) << k;
    EXPECT_NEAR(ws.sample_arguments[k].im, path_point(k).im, 1e-5f) << k;
  }
  EXPECT_NEAR(ws.sample_values[100].re, -3.0f, 1e-5f);
  EXPECT_NEAR(ws.sample_values[100].im, 2.0f * 2.0f, 1e-5f);
  EXPECT_EQ(expr::expression_text(ws), "z**2");
  EXPECT_EQ(ws.point_count, 101);
  EXPECT_TRUE(r.f.workbench.state.valid_samples);
  EXPECT_EQ(r.f.workbench.memory.slot(kBackupSlot), expr::saved_prefix(ws));
  // The form's view lines are not ALT-F9's: F9's choice stays.
  EXPECT_EQ(r.f.workbench.plot.chosen_view_y, plot::AxisView::kModulus);
  EXPECT_EQ(r.f.handle(WindowSlot::kPlotForm), -1);
}

TEST(ComplexPlotKey, AFailureWhileDrawingIsShownWithTheWorkspaceWhole) {
  // Real parts from -3E+38 to 3E+38: the range itself overflows.
  AltF9Rig r("z*3e37", "-10+j1", "10+j2");
  r.run({key::kEnter, key::kEnter});
  EXPECT_EQ(r.f.vs_row(r.f.handle(WindowSlot::kErrorWindow), 1), "  nevar uzzīmēt grafiku !");
  // The arguments are the path again, not the values drawn across.
  EXPECT_NEAR(r.ws().sample_arguments[100].re, 10.0f, 1e-4f);
  EXPECT_NEAR(r.ws().sample_arguments[100].im, 2.0f, 1e-5f);
  EXPECT_NEAR(r.ws().sample_values[100].re, 3e38f, 1e33f);
  EXPECT_EQ(r.display.leaves(), 1);
}

TEST(ComplexPlotKey, TheWorkspaceComesBackWhenTheKeysEndOnThePlotScreen) {
  AltF9Rig r("z**2", "1", "1+j2");
  r.f.keys.add({key::kEnter});
  EXPECT_THROW(plot_complex(r.f.context), screen::InputEnded);
  EXPECT_EQ(r.ws().sample_arguments[50].re, 1.0f);
  EXPECT_NEAR(r.ws().sample_arguments[50].im, 1.0f, 1e-5f);
  EXPECT_FALSE(r.display.active());
}

TEST(ComplexPlotKey, AlwaysSamplesAndDoesNothingWithoutAPlotVariable) {
  AltF9Rig r("z**2", "1", "1+j2");
  r.run({key::kEnter, key::kEsc});
  EXPECT_EQ(r.terminal.bells, 1);
  ASSERT_TRUE(r.f.workbench.state.valid_samples);
  r.run({key::kEnter, key::kEsc});
  EXPECT_EQ(r.terminal.bells, 2);  // F9 would draw the valid samples again without sampling
  // ESC in the form: nothing sampled or drawn.
  r.run({key::kEsc});
  EXPECT_EQ(r.terminal.bells, 2);
  EXPECT_EQ(r.display.enters(), 2);
  // An expression without a variable other than its target: nothing at all.
  AltF9Rig none("2+3=y", "1", "2");
  none.run({});
  EXPECT_EQ(none.display.enters(), 0);
  EXPECT_EQ(none.terminal.bells, 0);
}

TEST(ComplexPlotKey, SamplingFailureIsShownAsF9ShowsIt) {
  AltF9Rig r("1/(z-1)", "1", "2");  // the first point divides by zero
  r.run({key::kEnter, key::kEnter});
  EXPECT_EQ(r.f.vs_row(r.f.handle(WindowSlot::kErrorWindow), 1).rfind("  nekorekta operācija", 0), 0u);
  EXPECT_EQ(r.display.enters(), 0);
  EXPECT_FALSE(r.f.workbench.state.valid_samples);
}

TEST(ComplexPlotKey, BoundInTheMainLoopToAltF9) {
  AltF9Rig r("z**2", "1", "1+j2");
  r.f.keys.add({key::kEsc});  // leave calculator mode for the main key loop
  r.f.keys.add({key::alt_f(9), key::kEnter, key::kEsc});
  MainLoop loop(r.f.context, workbench_handlers());
  r.f.run_until_keys_end(loop);
  EXPECT_EQ(r.display.enters(), 1);
  EXPECT_TRUE(r.drawn_text("imag z**2"));
}

TEST(PlotScreenServices, StoresLiveInTheWorkbenchAcrossF9AndAltF9) {
  // A path whose real part moves, so that F9 has a width to draw too.
  AltF9Rig r("z**2", "1", "2+j2");
  // ALT-F1 on the complex-plane plot, then F9 shows it with Shift-F1.
  r.run({key::kEnter, key::alt_f(1), key::for_char('1'), key::kEsc});
  EXPECT_EQ(r.f.workbench.curves.length(1), 101);
  EXPECT_EQ(r.f.workbench.segments.find("z**2"), std::optional<int>(1));
  // The segment slot holds the workspace's samples as the plot screen had them: X = Y.
  EXPECT_EQ(r.f.workbench.segments.slot(1).x[100], r.ws().sample_values[100]);
  r.f.keys.add({key::kEnter, key::shift_f(1), key::kEsc});
  plot_current(r.f.context);
  EXPECT_EQ(r.f.workbench.plot.display_mode, plot::DisplayMode::kStoredCurves);
  int colour1 = 0;
  for (const std::uint8_t p : r.kit.frame().pixels) colour1 += p == 1 ? 1 : 0;
  EXPECT_GT(colour1, 100);
}

TEST(PlotScreenServices, PrintingReadsThePrinterSettings) {
  std::string pattern = (std::filesystem::temp_directory_path() / "jcalc-services-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string target = (dir / "printer.txt").string();
  AltF9Rig r("z**2", "1", "1+j2");
  r.f.workbench.printer.set_destination(platform::PrinterDestination::parse(target));
  SettingsTable& settings = r.f.workbench.settings;
  settings.printer_type = kPrinterEpson;
  settings.printer_parameters = printer_parameters_for('0');
  r.run({key::kEnter, key::for_char('p'), key::for_char('w'), key::kEnter, key::kEsc});
  // The Epson block with a black background starts 870, 480, 0, 0.
  const std::vector<std::int16_t>& words = r.kit.printer_parameters();
  ASSERT_GE(words.size(), 4u);
  EXPECT_EQ(std::vector<std::int16_t>(words.begin(), words.begin() + 4),
            (std::vector<std::int16_t>{870, 480, 0, 0}));
  EXPECT_TRUE(std::filesystem::exists(dir / "printer.txt-1.pdf"));
  // The value table went into the destination itself.
  std::ifstream in(target);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, " f(z) = imag (z**2)");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace jcalc::shell
