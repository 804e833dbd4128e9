// Item 6, the steady state of a branched circuit: the count form, the branch
// and current-source lines, the node-potential solution listed page by page,
// its printed copy, and with a load branch the load current plotted against
// the load impedance.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/circuits/circuit_text.h"
#include "package/circuits/parse_circuit_text.h"
#include "package/circuits/solve_steady_state.h"
#include "package/circuits/steady_state_listing.h"
#include "package/error_exit.h"
#include "package/line_editor.h"
#include "package/program_plot.h"
#include "package/result_writer.h"
#include "package/screens/circuit_count_forms.h"
#include "package/screens/circuit_form_screen.h"
#include "package/screens/circuit_screens.h"
#include "package/screens/paged_listing.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using circuits::SteadyCounts;

// The count form until its items read; nullopt after ESC. It opens on item 1
// and reopens on the item that did not read, after the message of a count
// the tables cannot hold.
std::optional<SteadyCounts> ask_steady_counts(PackageContext& context, SteadyForms& forms) {
  int item = 1;
  const FormPlace place{kCountFormColumn, kCountFormRow, "", kCountFormHint};
  for (;;) {
    const FormExit exit = run_circuit_form(context, forms.lines, steady_form_ranges(), item, place);
    if (exit == FormExit::kEsc) return std::nullopt;
    if (exit != FormExit::kEnter) continue;
    const std::variant<SteadyCounts, FormProblem> read = read_steady_form(forms.lines);
    if (const auto* counts = std::get_if<SteadyCounts>(&read)) return *counts;
    const FormProblem& problem = std::get<FormProblem>(read);
    if (problem.refusal) show_message(context.layer, context.keyboard, problem.refusal->message);
    item = problem.item;
  }
}

// Columns 1 to 9 of each line in use get its numbered prefix; the data from
// column 10 stays as it was.
void put_prefixes(std::span<TextLine> lines, const SteadyCounts& counts) {
  for (int k = 1; k <= counts.lines(); ++k) {
    const std::string prefix =
        k <= counts.branches ? circuits::branch_line_prefix(k) : circuits::source_line_prefix(k - counts.branches);
    std::copy(prefix.begin(), prefix.end(), lines[static_cast<std::size_t>(k - 1)].begin());
  }
}

}  // namespace

ProgramEnd run_steady_state(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kSteadyState);
  SteadyForms& forms = state.circuit_forms.steady;
  const std::span<TextLine> buffer = state.text(ProgramItem::kSteadyState);
  const std::string title = text::cp(kSteadyEditorTitle);
  for (;;) {
    if (state.reentry == 0) {
      const std::optional<SteadyCounts> counts = ask_steady_counts(context, forms);
      if (!counts) return finish(state, ProgramEnd::kMainLoop);
      forms.counts = *counts;
      start_fresh(state, buffer.first(static_cast<std::size_t>(counts->lines())));
      put_prefixes(buffer, *counts);
    }
    const SteadyCounts& counts = forms.counts;
    const std::span<TextLine> lines = buffer.first(static_cast<std::size_t>(counts.lines()));
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kSteady).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    const Outcome<circuits::SteadyCircuit> circuit = circuits::parse_circuit_text(typed, counts, context.workspace);
    if (const ProgramError* e = error_in(circuit)) {
      error_exit(context, *e);
      continue;
    }
    const Outcome<circuits::SteadyState> solved = circuits::solve_steady_state(std::get<circuits::SteadyCircuit>(circuit));
    if (const ProgramError* e = error_in(solved)) {
      error_exit(context, *e);
      continue;
    }
    const circuits::SteadyState& result = std::get<circuits::SteadyState>(solved);
    editor.close();
    const circuits::SteadyListing listing = circuits::steady_state_listing(
        std::span<const std::string>(forms.lines.data(), 3), typed, result, counts.branches, counts.sources,
        context.settings.digits);
    write_paged_listing(context, listing);
    if (echo_report(context, listing.report) == EchoResult::kFailed) return finish(state, ProgramEnd::kMainLoop);

    if (result.two_terminal == circuits::TwoTerminal::kComputed) {
      const Outcome<PlotCurve> curve = circuits::load_current_curve(result);
      if (const ProgramError* e = error_in(curve)) {
        show_message(context.layer, context.keyboard, e->message);
        return finish(state, ProgramEnd::kMainLoop);
      }
      // The listing stays in view until a key, then the load current is drawn.
      context.keyboard.kbchr();
      plot_program_curve(context, std::get<PlotCurve>(curve));
    }
    return finish(state, ProgramEnd::kMainLoop);
  }
}

}  // namespace jcalc::package
