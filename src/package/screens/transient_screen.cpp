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
#include "package/line_editor.h"
#include "package/numeric/expansion.h"
#include "package/program_plot.h"
#include "package/program_screen.h"
#include "package/result_writer.h"
#include "package/screens/circuit_count_forms.h"
#include "package/screens/circuit_form_screen.h"
#include "package/screens/circuit_screens.h"
#include "package/screens/program_screens.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using namespace circuits;

void put_prefixes(std::span<TextLine> lines) {
  for (std::size_t k = 1; k <= lines.size(); ++k) {
    const std::string prefix = branch_line_prefix(static_cast<int>(k));
    std::copy(prefix.begin(), prefix.end(), lines[k - 1].begin());
  }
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
        m_context, std::span<std::string>(f.lines.data(), static_cast<std::size_t>(f.line_count)), ranges,
        line, place);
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
    if (!parsed.ok()) {
      // The form again, on the line to correct.
      m_forms.sources_line = parsed.error().line;
      continue;
    }
    const SourcesInput& sources = parsed.value();
    apply_initial_conditions(m_circuit, sources);
    const ActionEnd end = act(line, sources);
    if (end.kind == ActionEnd::kLeave) return SourcesEnd::kLeave;
    if (end.kind == ActionEnd::kFailed) {
      if (!is_arithmetic_failure_message(end.error)) {  // an arithmetic failure goes back to the sources form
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
  if (!computed.ok()) return failed(computed.error());
  const TransientResult& result = computed.value();
  Report report = transient_report(m_forms.lines, m_branch_lines, result, m_context.settings.digits);
  ResultWriter writer(m_context.layer, m_context.keyboard, m_context.result_window());
  writer.write(report);

  // The end time: t_max of line 6, or the default end time when it is 0.
  const std::optional<float> tmax = value_prompt(
      m_context.layer, m_context.keyboard,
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
  if (!curves.ok()) return failed(curves.error());
  plot_one_after_another(m_context, curves.value());
  return ActionEnd{};
}

ActionEnd SourcesSession::source_plots(const SourcesInput& sources) {
  const Outcome<std::vector<PlotCurve>> curves =
      source_curves(sources, TimeAxis{sources.t0, sources.t_max, sources.tau});
  if (!curves.ok()) return failed(curves.error());
  plot_one_after_another(m_context, curves.value());
  return ActionEnd{};
}

ActionEnd SourcesSession::carry_over(const SourcesInput& sources) {
  const Outcome<std::vector<CarriedValue>> values = circuits::carry_over(m_circuit, m_ch, sources, form());
  if (!values.ok()) return failed(values.error());
  write_end_values(form(), values.value(), m_context.settings.digits);
  return ActionEnd{};
}

ActionEnd SourcesSession::forced(const SourcesInput& sources) {
  const Outcome<ForcedResult> computed = forced_mode(m_circuit, m_ch, sources, sources.kc);
  if (!computed.ok()) return failed(computed.error());
  const ForcedResult& result = computed.value();
  // No source poles left: nothing to plot.
  if (result.expansion.roots.empty()) return ActionEnd{};
  const Outcome<std::vector<PlotCurve>> curves =
      forced_curves(m_circuit, sources.kc, result, TimeAxis{sources.t0, sources.t_max, sources.tau});
  if (!curves.ok()) return failed(curves.error());
  plot_one_after_another(m_context, curves.value());
  return ActionEnd{};
}

// The branch lines in the editor, then the sources form for the circuit they
// give. TAB from the sources form comes back to the branch editor as a
// re-entry does: without the count form, on the kept lines.
class TransientScreen : public ProgramScreen {
 public:
  explicit TransientScreen(PackageContext& context)
      : ProgramScreen(context, ProgramLook{ProgramItem::kTransient, TextBuffer::kTransient,
                                           text::tr(kTransientEditorTitle)}),
        m_forms(context.state.circuit_forms.transient) {}

 private:
  Opening opening() override {
    const std::optional<TransientCounts> counts =
        ask_form_counts(context(), m_forms.lines, transient_form_ranges(), read_transient_form);
    if (!counts) return ProgramEnd::kMainLoop;
    m_forms.branches = counts->branches;
    m_forms.nodes = counts->nodes;
    return lines_in_use();
  }
  void prefill(std::span<TextLine> lines) override { put_prefixes(lines); }
  std::size_t lines_in_use() const override { return static_cast<std::size_t>(m_forms.branches); }

  ScreenStep after_editor(LineEditor& editor, const std::vector<std::string>& typed) override {
    Outcome<TransientCircuit> parsed = parse_branch_lines(typed, m_forms.branches, m_forms.nodes);
    if (!held(parsed)) return ScreenStep::kEditAgain;
    TransientCircuit& circuit = parsed.value();
    const Outcome<Characteristic> characteristic = build_characteristic(circuit);
    if (!held(characteristic)) return ScreenStep::kEditAgain;
    Outcome<SourcesForm> made = make_sources_form(circuit, m_forms.sources ? &*m_forms.sources : nullptr);
    if (!held(made)) return ScreenStep::kEditAgain;
    m_forms.sources = std::move(made).value();
    // From the branch editor the sources form opens on its first line.
    m_forms.sources_line = kBranchLine;
    editor.close();

    SourcesSession session(context(), circuit, characteristic.value(), typed, m_forms);
    ProgramError error;
    switch (session.run(error)) {
      case SourcesEnd::kLeave:
        return ScreenStep::kFinish;
      case SourcesEnd::kBranchEditor:
        break;
      case SourcesEnd::kErrorExit:
        error_exit(context(), error);
        break;
    }
    return ScreenStep::kEditAgain;
  }

  TransientForms& m_forms;
};

}  // namespace

ProgramEnd run_transient(PackageContext& context) { return TransientScreen(context).run(); }

}  // namespace jcalc::package
