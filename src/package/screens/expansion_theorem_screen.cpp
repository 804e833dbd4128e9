// Item 4, the expansion theorem: the coefficients of F1(p) and F2(p), the
// roots of F2 and the coefficients F1(pk)/F2'(pk) listed, the end time asked
// for (the value kept from the last use offered), then f(t) plotted.

#include "expr/number_text.h"
#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/error_exit.h"
#include "package/expansion_theorem.h"
#include "package/line_editor.h"
#include "package/program_plot.h"
#include "package/screens/program_screens.h"
#include "package/core/report.h"
#include "package/result_writer.h"
#include "text/code_page.h"

namespace jcalc::package {

std::string expansion_tmax_prompt(float offered) {
  const expr::RealText value = expr::format_real(offered, 4);
  return text::cp(kExpansionTmaxPrompt) + std::string(value.trimmed()) + "     ";
}

ProgramEnd run_expansion_theorem(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kExpansionTheorem);
  const std::span<TextLine> lines = state.text(ProgramItem::kExpansionTheorem);
  const std::string title = text::cp(kExpansionTitle);
  for (;;) {
    if (state.reentry == 0) start_fresh(state, lines);
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kExpansion).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    const Outcome<ImageCoefficients> image = parse_image(typed);
    if (const ProgramError* e = error_in(image)) {
      error_exit(context, *e);
      continue;
    }
    const Outcome<Expansion> expansion = expansion_coefficients(std::get<ImageCoefficients>(image));
    if (const ProgramError* e = error_in(expansion)) {
      error_exit(context, *e);
      continue;
    }
    const Expansion& result = std::get<Expansion>(expansion);
    editor.close();
    Report report = expansion_listing(typed, result, context.settings.digits);
    ResultWriter writer(context.layer, context.keyboard, context.result_window());
    writer.write(report);

    const std::optional<float> tmax = value_prompt(context.layer, context.keyboard,
                                                   expansion_tmax_prompt(end_time(state.tmax, result)),
                                                   kExpansionTmaxField);
    if (!tmax) {
      // Back to the coefficients, the text as it was.
      state.reentry = 1;
      continue;
    }
    state.tmax = *tmax;
    add_tmax_line(report, state.tmax);
    writer.write(report);
    if (echo_report(context, report) == EchoResult::kFailed) return finish(state, ProgramEnd::kMainLoop);

    const Outcome<PlotCurve> curve = expansion_curve(result, state.tmax, 0.0f, 0.0f);
    if (const ProgramError* e = error_in(curve)) {
      error_exit(context, *e);
      continue;
    }
    plot_program_curve(context, std::get<PlotCurve>(curve));
    return finish(state, ProgramEnd::kMainLoop);
  }
}

}  // namespace jcalc::package
