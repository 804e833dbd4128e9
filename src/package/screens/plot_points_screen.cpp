// Item 8, " Grafiks ": x y pairs typed into the four lines shared with the
// harmonic analysis, drawn as a curve.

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
#include "package/typed_points.h"
#include "text/code_page.h"

namespace jcalc::package {

ProgramEnd run_plot_points(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kPlotPoints);
  const std::span<TextLine> lines = state.text(ProgramItem::kPlotPoints);
  const std::string title = text::cp(kPlotPointsTitle);
  for (;;) {
    if (state.reentry == 0) start_fresh(state, lines);
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kHarmonic).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    const Outcome<PlotCurve> curve = parse_plot_points(typed);
    if (const ProgramError* e = error_in(curve)) {
      error_exit(context, *e);
      continue;
    }
    editor.close();
    plot_program_curve(context, std::get<PlotCurve>(curve));
    return finish(state, ProgramEnd::kMainLoop);
  }
}

}  // namespace jcalc::package
