// Item 2, harmonic analysis: the ordinates of one period typed into the four
// lines shared with " Grafiks ", the harmonics listed page by page, then the
// curve rebuilt from them plotted.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/error_exit.h"
#include "package/harmonic_analysis.h"
#include "package/line_editor.h"
#include "package/program_plot.h"
#include "package/screens/program_screens.h"
#include "package/core/report.h"
#include "package/result_writer.h"
#include "text/code_page.h"

namespace jcalc::package {

ProgramEnd run_harmonic_analysis(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kHarmonicAnalysis);
  const std::span<TextLine> lines = state.text(ProgramItem::kHarmonicAnalysis);
  const std::string title = text::cp(kHarmonicTitle);
  for (;;) {
    if (state.reentry == 0) start_fresh(state, lines);
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kHarmonic).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    const Outcome<HarmonicAnalysis> analysis = analyse_harmonics(std::span<const std::string>(typed));
    if (const ProgramError* e = error_in(analysis)) {
      error_exit(context, *e);
      continue;
    }
    editor.close();
    const Report report = harmonic_report(typed, std::get<HarmonicAnalysis>(analysis), context.settings.digits);
    ResultWriter(context.layer, context.keyboard, context.result_window()).write(report);
    if (echo_report(context, report) == EchoResult::kFailed) return finish(state, ProgramEnd::kMainLoop);
    // The listing stays in view until a key, then the rebuilt curve is drawn.
    context.keyboard.kbchr();
    if (!report.plots().empty()) plot_program_curve(context, report.plots().front());
    return finish(state, ProgramEnd::kMainLoop);
  }
}

}  // namespace jcalc::package
