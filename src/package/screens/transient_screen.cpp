// Item 7, the transient process in a branched RLC circuit: the count form,
// the branch lines, then the sources form "AVOTI" with its actions until ESC.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/circuits/characteristic.h"
#include "package/circuits/circuit_text.h"
#include "package/circuits/parse_branch_lines.h"
#include "package/circuits/parse_sources.h"
#include "package/circuits/sources_form.h"
#include "package/circuits/transient_actions.h"
#include "package/circuits/transient_report.h"
#include "package/error_exit.h"
#include "package/numeric/expansion.h"
#include "package/line_editor.h"
#include "package/program_plot.h"
#include "package/screens/program_screens.h"
#include "package/result_writer.h"
#include "package/screens/circuit_count_forms.h"
#include "package/screens/circuit_form_screen.h"
#include "package/screens/circuit_screens.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using namespace circuits;

// The count form until its items read; nullopt after ESC.
std::optional<TransientCounts> ask_transient_counts(PackageContext& context, TransientForms& forms) {
  int item = 1;
  const FormPlace place{kCountFormColumn, kCountFormRow, "", kCountFormHint};
  for (;;) {
    const FormExit exit = run_circuit_form(context, forms.lines, transient_form_ranges(), item, place);
    if (exit == FormExit::kEsc) return std::nullopt;
    if (exit != FormExit::kEnter) continue;
    const std::variant<TransientCounts, FormProblem> read = read_transient_form(forms.lines);
    if (const auto* counts = std::get_if<TransientCounts>(&read)) return *counts;
    const FormProblem& problem = std::get<FormProblem>(read);
    if (problem.refusal) show_message(context.layer, context.keyboard, problem.refusal->message);
    item = problem.item;
  }
}

void put_prefixes(std::span<TextLine> lines) {
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    const std::string prefix = branch_line_prefix(static_cast<int>(k));
    std::copy(prefix.begin(), prefix.end(), lines[k - 1].begin());
  }
}

// An arithmetic failure goes back to the sources form; the other failures of
// a computation (the root finder's among them) take the error exit.
bool is_arithmetic_failure(const ProgramError& error) {
  return error.message.starts_with(text::cp("  nekorekta operācija"));
}

// What the sources form leads to when it is left.
enum class SourcesEnd {
  kLeave,         // ESC, or a printed copy that failed
  kBranchEditor,  // TAB
  kErrorExit,     // a computation failed: the error exit, then the branch editor
};

// What an action leads to.
struct ActionEnd {
  enum Kind { kForm, kLeave, kFailed } kind = kForm;
  ProgramError error;
};

ActionEnd failed(const ProgramError& error) { return ActionEnd{ActionEnd::kFailed, error}; }

// The curves one after another on the plot screen; a curve that cannot be
// drawn ends the series (its message has been shown).
void plot_one_after_another(PackageContext& context, const std::vector<PlotCurve>& curves) {
  for (const PlotCurve& curve : curves) {
    if (plot_program_curve(context, curve) == plot::PlotResult::kFailed) return;
  }
}

// The work behind the sources form for one circuit: its characteristic, the
// branch lines as typed for the report, and the kept forms.
class SourcesSession {
 public:
  SourcesSession(PackageContext& context, TransientCircuit circuit, const Characteristic& characteristic,
                 std::span<const std::string> branch_lines, TransientForms& forms)
      : m_context(context),
        m_circuit(std::move(circuit)),
        m_ch(characteristic),
        m_branch_lines(branch_lines),
        m_forms(forms) {}

  // Shows the form (from the line kept in the forms) and acts on its keys.
  SourcesEnd run(ProgramError& error);

 private:
  SourcesForm& form() { return *m_forms.sources; }
  ActionEnd act(int line, const SourcesInput& sources);
  ActionEnd transient(const SourcesInput& sources);
  ActionEnd source_plots(const SourcesInput& sources);
  ActionEnd carry_over(const SourcesInput& sources);
  ActionEnd forced(const SourcesInput& sources);

  PackageContext& m_context;
  TransientCircuit m_circuit;
  const Characteristic& m_ch;
  std::span<const std::string> m_branch_lines;
  TransientForms& m_forms;
};

SourcesEnd SourcesSession::run(ProgramError& error) {
  const FormPlace place{kSourcesFormColumn, kSourcesFormRow, kSourcesFormTitle, kSourcesFormHint};
  for (;;) {
    SourcesForm& f = form();
    const std::vector<screen::ColumnRange> ranges = sources_form_ranges(f);
    int line = m_forms.sources_line;
    const FormExit exit = run_circuit_form(
        m_context, std::span<std::string>(f.lines.data(), static_cast<std::size_t>(f.line_count)), ranges, line,
        place);
    m_forms.sources_line = line;
    switch (exit) {
      case FormExit::kEsc:
        return SourcesEnd::kLeave;
      case FormExit::kTab:
        return SourcesEnd::kBranchEditor;
      case FormExit::kF2:
        copy_end_values(f);
        continue;
      case FormExit::kEnter:
        break;
    }
    const Outcome<SourcesInput> parsed = parse_sources(f, m_circuit);
    if (const ProgramError* e = error_in(parsed)) {
      // The form again, on the line to correct.
      m_forms.sources_line = e->line;
      continue;
    }
    const SourcesInput& sources = std::get<SourcesInput>(parsed);
    apply_initial_conditions(m_circuit, sources);
    const ActionEnd end = act(line, sources);
    if (end.kind == ActionEnd::kLeave) return SourcesEnd::kLeave;
    if (end.kind == ActionEnd::kFailed) {
      if (!is_arithmetic_failure(end.error)) {
        error = end.error;
        return SourcesEnd::kErrorExit;
      }
      show_message(m_context.layer, m_context.keyboard, end.error.message);
    }
  }
}

ActionEnd SourcesSession::act(int line, const SourcesInput& sources) {
  switch (action_for_line(line)) {
    case TransientAction::kSourcePlots:
      return source_plots(sources);
    case TransientAction::kCarryOver:
      return carry_over(sources);
    case TransientAction::kForced:
      return forced(sources);
    case TransientAction::kTransient:
      break;
  }
  return transient(sources);
}

ActionEnd SourcesSession::transient(const SourcesInput& sources) {
  const Outcome<TransientResult> computed = branch_current(m_circuit, m_ch, sources, sources.kc);
  if (const ProgramError* e = error_in(computed)) return failed(*e);
  const TransientResult& result = std::get<TransientResult>(computed);
  Report report = transient_report(m_forms.lines, m_branch_lines, result, m_context.settings.digits);
  ResultWriter writer(m_context.layer, m_context.keyboard, m_context.result_window());
  writer.write(report);

  // The end time: t_max of line 6, or the default end time when it is 0.
  const std::optional<float> tmax =
      value_prompt(m_context.layer, m_context.keyboard,
                   expansion_tmax_prompt(end_time(sources.t_max, result.time.expansion)), kExpansionTmaxField);
  if (!tmax) return ActionEnd{};
  // The accepted end time goes into line 6 (a field that reads as it already
  // stays as typed).
  if (*tmax != sources.t_max || sources.t_max == 0.0f) {
    form().write(kTmaxLine, kSourcesValueColumn, std::string(kTmaxFieldWidth, ' '));
    form().write(kTmaxLine, kSourcesValueColumn, tmax_field_text(*tmax));
  }
  add_tmax_line(report, *tmax);
  writer.write(report);
  if (echo_report(m_context, report) == EchoResult::kFailed) return ActionEnd{ActionEnd::kLeave, {}};

  const Outcome<std::vector<PlotCurve>> curves =
      transient_curves(m_circuit, result, TimeAxis{sources.t0, *tmax, sources.tau});
  if (const ProgramError* e = error_in(curves)) return failed(*e);
  plot_one_after_another(m_context, std::get<std::vector<PlotCurve>>(curves));
  return ActionEnd{};
}

ActionEnd SourcesSession::source_plots(const SourcesInput& sources) {
  const Outcome<std::vector<PlotCurve>> curves =
      source_curves(sources, TimeAxis{sources.t0, sources.t_max, sources.tau});
  if (const ProgramError* e = error_in(curves)) return failed(*e);
  plot_one_after_another(m_context, std::get<std::vector<PlotCurve>>(curves));
  return ActionEnd{};
}

ActionEnd SourcesSession::carry_over(const SourcesInput& sources) {
  const Outcome<std::vector<CarriedValue>> values = circuits::carry_over(m_circuit, m_ch, sources, form());
  if (const ProgramError* e = error_in(values)) return failed(*e);
  write_end_values(form(), std::get<std::vector<CarriedValue>>(values), m_context.settings.digits);
  return ActionEnd{};
}

ActionEnd SourcesSession::forced(const SourcesInput& sources) {
  const Outcome<ForcedResult> computed = forced_mode(m_circuit, m_ch, sources, sources.kc);
  if (const ProgramError* e = error_in(computed)) return failed(*e);
  const ForcedResult& result = std::get<ForcedResult>(computed);
  // No source poles left: nothing to plot.
  if (result.expansion.roots.empty()) return ActionEnd{};
  const Outcome<std::vector<PlotCurve>> curves =
      forced_curves(m_circuit, sources.kc, result, TimeAxis{sources.t0, sources.t_max, sources.tau});
  if (const ProgramError* e = error_in(curves)) return failed(*e);
  plot_one_after_another(m_context, std::get<std::vector<PlotCurve>>(curves));
  return ActionEnd{};
}

}  // namespace

ProgramEnd run_transient(PackageContext& context) {
  PackageState& state = context.state;
  state.set_visited(ProgramItem::kTransient);
  TransientForms& forms = state.circuit_forms.transient;
  const std::span<TextLine> buffer = state.text(ProgramItem::kTransient);
  const std::string title = text::cp(kTransientEditorTitle);
  // TAB from the sources form comes back to the branch editor as a re-entry
  // does: without the count form, on the kept lines.
  bool ask_counts = state.reentry == 0;
  for (;;) {
    if (ask_counts) {
      const std::optional<TransientCounts> counts = ask_transient_counts(context, forms);
      if (!counts) return finish(state, ProgramEnd::kMainLoop);
      forms.branches = counts->branches;
      forms.nodes = counts->nodes;
      start_fresh(state, buffer.first(static_cast<std::size_t>(counts->branches)));
      put_prefixes(buffer.first(static_cast<std::size_t>(counts->branches)));
    }
    ask_counts = false;
    const std::span<TextLine> lines = buffer.first(static_cast<std::size_t>(forms.branches));
    LineEditor editor(context.layer, context.keyboard, lines, state.cursor, title,
                      buffer_info(TextBuffer::kTransient).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(state, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    Outcome<TransientCircuit> parsed = parse_branch_lines(typed, forms.branches, forms.nodes);
    if (const ProgramError* e = error_in(parsed)) {
      error_exit(context, *e);
      continue;
    }
    TransientCircuit& circuit = std::get<TransientCircuit>(parsed);
    const Outcome<Characteristic> characteristic = build_characteristic(circuit);
    if (const ProgramError* e = error_in(characteristic)) {
      error_exit(context, *e);
      continue;
    }
    Outcome<SourcesForm> made = make_sources_form(circuit, forms.sources ? &*forms.sources : nullptr);
    if (const ProgramError* e = error_in(made)) {
      error_exit(context, *e);
      continue;
    }
    forms.sources = std::move(std::get<SourcesForm>(made));
    // From the branch editor the sources form opens on its first line.
    forms.sources_line = kBranchLine;
    editor.close();

    SourcesSession session(context, circuit, std::get<Characteristic>(characteristic), typed, forms);
    ProgramError error;
    switch (session.run(error)) {
      case SourcesEnd::kLeave:
        return finish(state, ProgramEnd::kMainLoop);
      case SourcesEnd::kBranchEditor:
        continue;
      case SourcesEnd::kErrorExit:
        error_exit(context, error);
        continue;
    }
  }
}

}  // namespace jcalc::package
