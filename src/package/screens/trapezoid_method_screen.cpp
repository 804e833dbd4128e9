// Item 5, the trapezoid method: the count of trapezoids, their g0 w0 dw0
// typed one per line and listed, the end time asked for, then the table of
// f(t) and its plot.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/error_exit.h"
#include "package/line_editor.h"
#include "package/program_plot.h"
#include "package/screens/program_screens.h"
#include "package/core/report.h"
#include "package/result_writer.h"
#include "package/trapezoid_method.h"
#include "text/code_page.h"

namespace jcalc::package {

ProgramEnd run_trapezoid_method(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kTrapezoidMethod);
  const std::span<TextLine> buffer = state.text(ProgramItem::kTrapezoidMethod);
  const std::string title = text::cp(kTrapezoidTitle);
  const std::string tmax_prompt = text::cp(kTrapezoidTmaxPrompt);
  for (;;) {
    if (state.reentry == 0) {
      const CountReply reply = ask_count(context, kTrapezoidCountPrompt, kCountField, kMaxTrapezoids);
      if (reply.answer == CountAnswer::kEsc) return finish(state, ProgramEnd::kMainLoop);
      if (reply.answer == CountAnswer::kNegative) return finish(state, ProgramEnd::kMenu);
      state.trapezoid_count = static_cast<std::int16_t>(reply.count);
      start_fresh(state, buffer.first(static_cast<std::size_t>(reply.count)));
    }
    const int n = std::clamp<int>(state.trapezoid_count, 1, kMaxTrapezoids);
    const std::span<TextLine> lines = buffer.first(static_cast<std::size_t>(n));
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kTrapezoid).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    const Outcome<std::vector<Trapezoid>> trapezoids = parse_trapezoids(typed);
    if (const ProgramError* e = error_in(trapezoids)) {
      error_exit(context, *e);
      continue;
    }
    editor.close();
    Report report = trapezoid_listing(typed);
    ResultWriter writer(context.layer, context.keyboard, context.result_window());
    writer.write(report);

    const std::optional<float> tmax =
        value_prompt(context.layer, context.keyboard, tmax_prompt, kTrapezoidTmaxField);
    if (!tmax) {
      // Back to the parameters, the text as it was.
      state.reentry = 1;
      continue;
    }
    state.tmax = *tmax;
    const Outcome<TimeFunction> points = trapezoid_points(std::get<std::vector<Trapezoid>>(trapezoids), state.tmax);
    if (const ProgramError* e = error_in(points)) {
      error_exit(context, *e);
      continue;
    }
    add_trapezoid_table(report, std::get<TimeFunction>(points));
    writer.write(report);
    if (echo_report(context, report) == EchoResult::kFailed) return finish(state, ProgramEnd::kMainLoop);
    if (!report.plots().empty()) plot_program_curve(context, report.plots().back());
    return finish(state, ProgramEnd::kMainLoop);
  }
}

}  // namespace jcalc::package
