// Item 5, the trapezoid method: the count of trapezoids, their g0 w0 dw0
// typed one per line and listed, the end time asked for, then the table of
// f(t) and its plot.

#include <optional>
#include <string>
#include <vector>

#include "package/core/report.h"
#include "package/program_plot.h"
#include "package/program_screen.h"
#include "package/screens/program_screens.h"
#include "package/trapezoid_method.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

// The trapezoids read are kept for the table after the end time.
class TrapezoidMethodScreen : public CountedScreen {
  using CountedScreen::CountedScreen;

  Outcome<Report> prepare(const std::vector<std::string>& typed) override {
    Outcome<std::vector<Trapezoid>> trapezoids = parse_trapezoids(typed);
    if (!trapezoids.ok()) return trapezoids.error();
    m_trapezoids = std::move(trapezoids).value();
    return trapezoid_listing(typed);
  }

  // The end time asked for, then the table of f(t) up to it.
  ScreenStep complete(Report& report) override {
    if (!ask_end_time(text::cp(text::tr(kTrapezoidTmaxPrompt)), kTrapezoidTmaxField))
      return ScreenStep::kEditAgain;
    const Outcome<TimeFunction> points = trapezoid_points(m_trapezoids, state().tmax);
    if (!held(points)) return ScreenStep::kEditAgain;
    add_trapezoid_table(report, points.value());
    return rewrite(report);
  }

  ScreenStep plot(const Report& report) override {
    if (!report.plots().empty()) plot_program_curve(context(), report.plots().back());
    return ScreenStep::kFinish;
  }

 private:
  std::vector<Trapezoid> m_trapezoids;
};

}  // namespace

ProgramEnd run_trapezoid_method(PackageContext& context) {
  const CountedScreen::Count count{kTrapezoidCountPrompt, kMaxTrapezoids, &PackageState::trapezoid_count};
  return TrapezoidMethodScreen(
             context, ProgramLook{ProgramItem::kTrapezoidMethod, TextBuffer::kTrapezoid, kTrapezoidTitle},
             count)
      .run();
}

}  // namespace jcalc::package
