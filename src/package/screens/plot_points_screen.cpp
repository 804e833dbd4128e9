// Item 8, " Grafiks ": x y pairs typed into the four lines shared with the
// harmonic analysis, drawn as a curve.

#include <string>
#include <vector>

#include "package/core/report.h"
#include "package/program_plot.h"
#include "package/program_screen.h"
#include "package/screens/program_screens.h"
#include "package/typed_points.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

// No listing: the typed points go straight to the plot screen.
class PlotPointsScreen : public ListingScreen {
  using ListingScreen::ListingScreen;

  bool lists() const override { return false; }

  Outcome<Report> prepare(const std::vector<std::string>& typed) override {
    Outcome<PlotCurve> curve = parse_plot_points(typed);
    if (!curve.ok()) return curve.error();
    Report points;
    points.add_plot(std::move(curve).value());
    return points;
  }

  ScreenStep plot(const Report& report) override {
    plot_program_curve(context(), report.plots().front());
    return ScreenStep::kFinish;
  }
};

}  // namespace

ProgramEnd run_plot_points(PackageContext& context) {
  // The points share the harmonic analysis's lines and their columns.
  return PlotPointsScreen(context,
                          ProgramLook{ProgramItem::kPlotPoints, TextBuffer::kHarmonic, kPlotPointsTitle})
      .run();
}

}  // namespace jcalc::package
