// Item 2, harmonic analysis: the ordinates of one period typed into the four
// lines shared with " Grafiks ", the harmonics listed page by page, then the
// curve rebuilt from them plotted.

#include <span>
#include <string>
#include <vector>

#include "package/core/report.h"
#include "package/harmonic_analysis.h"
#include "package/program_plot.h"
#include "package/program_screen.h"
#include "package/screens/program_screens.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

class HarmonicAnalysisScreen : public ListingScreen {
  using ListingScreen::ListingScreen;

  Outcome<Report> prepare(const std::vector<std::string>& typed) override {
    const Outcome<HarmonicAnalysis> analysis = analyse_harmonics(std::span<const std::string>(typed));
    if (!analysis.ok()) return analysis.error();
    return harmonic_report(typed, analysis.value(), digits());
  }

  ScreenStep plot(const Report& report) override {
    // The listing stays in view until a key, then the rebuilt curve is drawn.
    context().keyboard.kbchr();
    if (!report.plots().empty()) plot_program_curve(context(), report.plots().front());
    return ScreenStep::kFinish;
  }
};

}  // namespace

ProgramEnd run_harmonic_analysis(PackageContext& context) {
  const ProgramLook look{ProgramItem::kHarmonicAnalysis, TextBuffer::kHarmonic, kHarmonicTitle};
  return HarmonicAnalysisScreen(context, look).run();
}

}  // namespace jcalc::package
