// Item 3, polynomial roots: one line of coefficients, free term first; the
// polynomial and its roots listed.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/error_exit.h"
#include "package/line_editor.h"
#include "package/polynomial_roots.h"
#include "package/screens/program_screens.h"
#include "package/core/report.h"
#include "package/result_writer.h"
#include "text/code_page.h"

namespace jcalc::package {

ProgramEnd run_polynomial_roots(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kPolynomialRoots);
  const std::span<TextLine> lines = state.text(ProgramItem::kPolynomialRoots);
  const std::string title = text::cp(kRootsTitle);
  for (;;) {
    if (state.reentry == 0) start_fresh(state, lines);
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kRoots).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    const Outcome<std::vector<double>> coefficients = parse_coefficients(typed.front());
    if (const ProgramError* e = error_in(coefficients)) {
      error_exit(context, *e);
      continue;
    }
    const Outcome<std::vector<expr::ComplexValue>> roots =
        polynomial_roots(std::get<std::vector<double>>(coefficients));
    if (const ProgramError* e = error_in(roots)) {
      error_exit(context, *e);
      continue;
    }
    editor.close();
    const Report report =
        roots_report(typed.front(), std::get<std::vector<expr::ComplexValue>>(roots), context.settings.digits);
    ResultWriter(context.layer, context.keyboard, context.result_window()).write(report);
    echo_report(context, report);
    return finish(state, ProgramEnd::kMainLoop);
  }
}

}  // namespace jcalc::package
