// Item 1, linear equation systems: the count of equations, the augmented
// matrix typed one equation per line, the solution listed.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/error_exit.h"
#include "package/line_editor.h"
#include "package/linear_systems.h"
#include "package/screens/program_screens.h"
#include "package/core/report.h"
#include "package/result_writer.h"
#include "text/code_page.h"

namespace jcalc::package {

ProgramEnd run_linear_systems(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kLinearSystems);
  const std::span<TextLine> buffer = state.text(ProgramItem::kLinearSystems);
  for (;;) {
    if (state.reentry == 0) {
      const CountReply reply = ask_count(context, kEquationCountPrompt, kCountField, kMaxEquations);
      if (reply.answer == CountAnswer::kEsc) return finish(state, ProgramEnd::kMainLoop);
      if (reply.answer == CountAnswer::kNegative) return finish(state, ProgramEnd::kMenu);
      state.equation_count = static_cast<std::int16_t>(reply.count);
      start_fresh(state, buffer.first(static_cast<std::size_t>(reply.count)));
    }
    const int n = std::clamp<int>(state.equation_count, 1, kMaxEquations);
    const std::span<TextLine> lines = buffer.first(static_cast<std::size_t>(n));
    const std::string title =
        text::cp(std::string(kLinearTitleStart) + std::to_string(n) + std::string(kLinearTitleEnd));
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kLinear).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    const Outcome<TypedSystem> system = parse_system(typed);
    if (const ProgramError* e = error_in(system)) {
      error_exit(context, *e);
      continue;
    }
    const Outcome<std::vector<expr::ComplexValue>> solution = solve_typed_system(std::get<TypedSystem>(system));
    if (const ProgramError* e = error_in(solution)) {
      error_exit(context, *e);
      continue;
    }
    editor.close();
    const Report report =
        linear_report(typed, std::get<std::vector<expr::ComplexValue>>(solution), context.settings.digits);
    ResultWriter(context.layer, context.keyboard, context.result_window()).write(report);
    echo_report(context, report);
    return finish(state, ProgramEnd::kMainLoop);
  }
}

}  // namespace jcalc::package
