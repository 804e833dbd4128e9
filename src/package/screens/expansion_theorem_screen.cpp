// Item 4, the expansion theorem: the coefficients of F1(p) and F2(p), the
// roots of F2 and the coefficients F1(pk)/F2'(pk) listed, the end time asked
// for (the value kept from the last use offered), then f(t) plotted.

#include <optional>
#include <string>
#include <vector>
#include "expr/number_text.h"

#include "package/core/report.h"
#include "package/expansion_theorem.h"
#include "package/program_plot.h"
#include "package/program_screen.h"
#include "package/screens/program_screens.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {

std::string expansion_tmax_prompt(float offered) {
  const expr::RealText value = expr::format_real(offered, 4);
  return text::cp(text::tr(kExpansionTmaxPrompt)) + std::string(value.trimmed()) + "     ";
}

namespace {

// The expansion is kept for the end time's offer and the plot.
class ExpansionTheoremScreen : public ListingScreen {
  using ListingScreen::ListingScreen;

  Outcome<Report> prepare(const std::vector<std::string>& typed) override {
    return in_two_stages(parse_image(typed), expansion_coefficients, [&](const Expansion& expansion) {
      m_expansion = expansion;
      return expansion_listing(typed, expansion, digits());
    });
  }

  // The end time asked for, the last one or the default end time offered.
  ScreenStep complete(Report& report) override {
    const std::string prompt = expansion_tmax_prompt(end_time(state().tmax, *m_expansion));
    if (!ask_end_time(prompt, kExpansionTmaxField)) return ScreenStep::kEditAgain;
    add_tmax_line(report, state().tmax);
    return rewrite(report);
  }

  ScreenStep plot(const Report&) override {
    const Outcome<PlotCurve> curve = expansion_curve(*m_expansion, state().tmax, 0.0f, 0.0f);
    if (!held(curve)) return ScreenStep::kEditAgain;
    plot_program_curve(context(), curve.value());
    return ScreenStep::kFinish;
  }

 private:
  std::optional<Expansion> m_expansion;
};

}  // namespace

ProgramEnd run_expansion_theorem(PackageContext& context) {
  const ProgramLook look{ProgramItem::kExpansionTheorem, TextBuffer::kExpansion, kExpansionTitle};
  return ExpansionTheoremScreen(context, look).run();
}

}  // namespace jcalc::package
