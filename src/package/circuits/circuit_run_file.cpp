/*
 * Runs a steady-state or a transient circuit problem given as named settings and circuit lines,
 * and returns a report or the first failure. Both paths check the setting names, then the counts,
 * then the circuit lines, before anything is solved, and a failure carries its file line where one
 * is known. The transient path also writes its settings into a sources form, parses that form,
 * puts the initial conditions into the circuit and then carries out the chosen action. The
 * overloads that take plain lines split them first and pass the result to the ones that take a
 * split file.
 */
#include "package/circuits/circuit_run_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "expr/expression_workspace.h"
#include "expr/fields.h"
#include "expr/number_text.h"
#include "package/circuits/characteristic.h"
#include "package/circuits/circuit_text.h"
#include "package/circuits/count_form.h"
#include "package/circuits/parse_branch_lines.h"
#include "package/circuits/parse_circuit_text.h"
#include "package/circuits/parse_sources.h"
#include "package/circuits/solve_steady_state.h"
#include "package/circuits/sources_form.h"
#include "package/circuits/steady_state_listing.h"
#include "package/circuits/transient_actions.h"
#include "package/circuits/transient_report.h"
#include "package/numeric/expansion.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

// --- the file's settings and editor lines ---------------------------------

using Setting = RunSetting;

RunFileFailure failure(int file_line, std::string message) {
  return RunFileFailure{file_line, std::move(message)};
}

// The settings by name, each at most once and every one known.
class Settings {
 public:
  // Stops at the first unknown or repeated name in file order. The caller's known test decides
  // which names exist, while program only words the message.
  template <typename Known>
  static std::variant<Settings, RunFileFailure> make(const std::vector<Setting>& list, Known known,
                                                     std::string_view program) {
    Settings settings;
    for (const Setting& s : list) {
      if (!known(s.name)) {
        return failure(s.file_line, "unknown setting \"" + s.name + "\" for " + std::string(program));
      }
      if (settings.m_by_name.count(s.name) != 0) return failure(s.file_line, s.name + " is given twice");
      settings.m_by_name.emplace(s.name, s);
    }
    return settings;
  }
  // Gives null for a setting that was not given. The pointer refers into this object's map, so it
  // must not be kept longer than the Settings.
  const Setting* find(const std::string& name) const {
    const auto it = m_by_name.find(name);
    return it == m_by_name.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Setting> m_by_name;
};

std::variant<int, RunFileFailure> read_integer(const Setting& s) {
  // Nine digits keep the value inside a 32-bit int: 999999999 is below 2147483647.
  const expr::IntegerRead read = expr::read_integer(s.value, {.max_digits = 9});
  if (!read.ok()) {
    return failure(s.file_line, s.name + " needs a whole number, not \"" + s.value + "\"");
  }
  return read.value;
}

std::variant<int, RunFileFailure> required_integer(const Settings& settings, const std::string& name,
                                                   std::string_view program) {
  const Setting* s = settings.find(name);
  // A missing setting has no place in the file, so the failure carries kNoFileLine instead of a
  // line.
  if (s == nullptr) {
    return failure(kNoFileLine, std::string(program) + " needs a \"" + name + " = ...\" line");
  }
  return read_integer(*s);
}

// The editor lines as code page text, each within the editor's columns.
std::variant<std::vector<std::string>, RunFileFailure> editor_lines(const RunFile& input, int expected,
                                                                    std::string_view what) {
  // Both end columns count, hence the - 1: a first column of 3 and a last of 10 would give 10 - 2
  // = 8 columns.
  const int width = kLastEditableColumn - (kFirstDataColumn - 1);
  if (static_cast<int>(input.data.size()) != expected) {
    // With too many lines the failure points at the first surplus one, which has index expected;
    // with too few there is no line to point at.
    const int at = static_cast<int>(input.data.size()) > expected
                       ? input.data[static_cast<std::size_t>(expected)].file_line
                       : kNoFileLine;
    return failure(at, "expected " + std::to_string(expected) + " " + std::string(what) + ", found " +
                           std::to_string(input.data.size()));
  }
  std::vector<std::string> lines;
  for (const RunFileLine& line : input.data) {
    // The length is taken after conversion to the code page, so that it counts columns and not
    // UTF-8 bytes. Blanks at the end are dropped first and cannot make a line too long.
    std::string typed(text::trim_right(text::cp(line.text)));
    if (static_cast<int>(typed.size()) > width) {
      return failure(line.file_line, "the line is longer than the " + std::to_string(width) +
                                         " columns of the program's editor");
    }
    lines.push_back(std::move(typed));
  }
  return lines;
}

int data_file_line(const RunFile& input, const ProgramError& error) {
  // Error lines count from 1 and data entries from 0. The mapping relies on editor_lines keeping
  // one line for each data entry, in the same order. An error without a position, or past the last
  // entry, gets no file line.
  if (error.has_position() && error.line <= static_cast<int>(input.data.size())) {
    return input.data[static_cast<std::size_t>(error.line - 1)].file_line;
  }
  return kNoFileLine;
}

// Program messages are code page text, while the failures of a run file are UTF-8, so a message is
// converted before it joins one.
std::string message_of(const ProgramError& error) { return text::utf8(error.message); }

// --- steady ----------------------------------------------------------------

const std::array<std::string, 5> kSteadyNames = {"branches", "nodes", "sources", "load", "impedance"};

}  // namespace

namespace {

// The steady file read and its lines parsed, or the first failure.
struct SteadyInput {
  SteadyCounts counts;
  // The count form's lines as the screen's form holds them after the same
  // values were typed: each value from column 24 as written, a count not
  // given left blank.
  std::array<std::string, 3> count_lines;
  std::vector<std::string> circuit_lines;
  SteadyCircuit circuit;
  // A copy of the file, kept so that an error found while solving can still be traced to its file
  // line.
  RunFile input;
};

// The count form's values: the counts, the load branch and its impedance.
std::variant<SteadyCounts, RunFileFailure> read_steady_counts(const Settings& settings) {
  SteadyCounts counts;
  // The pointers follow the order of the first four kSteadyNames, and the loop pairs them by
  // index. The fifth name, impedance, is a complex number and is read separately below.
  std::array<int*, 4> targets = {&counts.branches, &counts.nodes, &counts.sources, &counts.load};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Setting* s = settings.find(kSteadyNames[i]);
    if (s == nullptr) {
      // Only branches and nodes must be given. When sources or load is left out, its count keeps
      // the default from SteadyCounts.
      if (i < 2) return failure(kNoFileLine, "steady needs a \"" + kSteadyNames[i] + " = ...\" line");
      continue;
    }
    // The value stands in the form's field as written, and the listing shows it so.
    if (static_cast<int>(s->value.size()) > kCountFieldWidth) {
      return failure(s->file_line, s->name + " needs a whole number of at most " +
                                       std::to_string(kCountFieldWidth) + " characters, not \"" + s->value +
                                       "\"");
    }
    auto value = read_integer(*s);
    if (auto* f = std::get_if<RunFileFailure>(&value)) return *f;
    *targets[i] = std::get<int>(value);
  }
  const Setting* impedance = settings.find("impedance");
  std::string impedance_text;
  // A load of 0 means no load branch. The impedance is then refused rather than ignored, so a
  // forgotten load line does not go unnoticed.
  if (counts.load != 0) {
    if (impedance == nullptr) return failure(kNoFileLine, "a load branch needs an \"impedance = Zsl\" line");
    impedance_text = text::cp(impedance->value);
    const expr::ComplexRead read = expr::read_complex_number(impedance_text, 1);
    // The number must use up the whole value. Positions count from 1, so in a three-character
    // value something left at position 3 gives 3 <= 3 and is refused; only a position past the end
    // passes. The width is checked last, on the code page text.
    if (impedance_text.find(',') != std::string::npos || read.status != expr::ReadStatus::kOk ||
        skip_blanks(impedance_text, read.next) <= static_cast<int>(impedance_text.size()) ||
        static_cast<int>(impedance_text.size()) > kLoadImpedanceWidth) {
      return failure(
          impedance->file_line,
          "impedance needs one complex number of at most 15 characters, not \"" + impedance->value + "\"");
    }
    counts.load_impedance = read.value;
  } else if (impedance != nullptr) {
    return failure(impedance->file_line, "impedance is only asked for with a load branch (load = kL)");
  }
  if (auto refused = check_steady_counts(counts)) {
    const Setting* s =
        settings.find(kSteadyNames[static_cast<std::size_t>(std::clamp(refused->line, 1, 5) - 1)]);
    return failure(s != nullptr ? s->file_line : kNoFileLine, message_of(*refused));
  }
  return counts;
}

std::variant<SteadyInput, RunFileFailure> read_steady_input(const RunFile& input) {
  auto made = Settings::make(
      input.settings,
      [](const std::string& name) {
        return std::find(kSteadyNames.begin(), kSteadyNames.end(), name) != kSteadyNames.end();
      },
      "steady");
  if (auto* f = std::get_if<RunFileFailure>(&made)) return *f;
  const Settings& settings = std::get<Settings>(made);

  auto read = read_steady_counts(settings);
  if (auto* f = std::get_if<RunFileFailure>(&read)) return *f;
  const SteadyCounts& counts = std::get<SteadyCounts>(read);

  // The counts have to be accepted first, because they fix how many circuit lines the file must
  // hold.
  auto data = editor_lines(input, counts.lines(), "branch and source lines");
  if (auto* f = std::get_if<RunFileFailure>(&data)) return *f;
  const std::vector<std::string> circuit_lines =
      prepare_circuit_lines(std::get<std::vector<std::string>>(data), counts);
  expr::ExpressionWorkspace workspace;
  Outcome<SteadyCircuit> circuit = parse_circuit_text(circuit_lines, counts, workspace);
  if (!circuit.ok()) return failure(data_file_line(input, circuit.error()), message_of(circuit.error()));
  std::array<std::string, 3> count_lines;
  // Only branches, nodes and sources get a form line here; the load and its impedance go on in
  // counts alone.
  for (std::size_t i = 0; i < count_lines.size(); ++i) {
    const Setting* s = settings.find(kSteadyNames[i]);
    count_lines[i] = count_form_line(kSteadyFormLabels[i], s != nullptr ? text::cp(s->value) : "");
  }
  return SteadyInput{counts, count_lines, circuit_lines, circuit.value(), input};
}

}  // namespace

std::variant<SteadyCircuit, RunFileFailure> read_steady_circuit(const RunFile& file) {
  // Does the same reading and checking as run_steady_file, so a file refused here fails there with
  // the same message, before solving starts.
  auto read = read_steady_input(file);
  if (auto* f = std::get_if<RunFileFailure>(&read)) return *f;
  return std::get<SteadyInput>(read).circuit;
}

RunFileResult run_steady_file(const RunFile& file, int digits) {
  auto read = read_steady_input(file);
  if (auto* f = std::get_if<RunFileFailure>(&read)) return *f;
  // These names bind to the fields of SteadyInput by position, so reordering the fields there
  // changes what each name means here.
  const auto& [counts, count_lines, circuit_lines, circuit, input] = std::get<SteadyInput>(read);
  Outcome<SteadyState> state = solve_steady_state(circuit);
  if (!state.ok()) return failure(data_file_line(input, state.error()), message_of(state.error()));

  SteadyListing listing = steady_state_listing(count_lines, circuit_lines, state.value(), counts.branches,
                                               counts.sources, digits);
  if (state.value().two_terminal == TwoTerminal::kComputed) {
    Outcome<PlotCurve> curve = load_current_curve(state.value());
    // A curve that cannot be computed is left out without failing the run, since the listing
    // already holds the solved state.
    if (curve.ok()) listing.report.add_plot(std::move(curve.value()));
  }
  // The move is written out because a member of a local variable would otherwise be copied on
  // return.
  return std::move(listing.report);
}

// --- transient -------------------------------------------------------------

namespace {

// The sources-form line a setting fills, its first column and its width.
struct FormField {
  // 0 stands for no such line in the form; field_of tests for it after looking up an initial
  // condition.
  int line = 0;
  int column = kSourcesValueColumn;
  // The default field reaches from the value column to the last column of the form, both included,
  // hence the + 1.
  int width = kSourcesFormWidth - kSourcesValueColumn + 1;
};

std::optional<FormField> fixed_field(const std::string& name) {
  // A name added here is at once accepted by known_transient_name and typed into the form by
  // fill_sources_form, with no other list to change.
  if (name == "branch") return FormField{kBranchLine, kBranchDigitColumn, 1};
  if (name == "source branches") return FormField{kSourceBranchesLine};
  if (name == "Eo") return FormField{kDcLine};
  if (name == "Em T to") return FormField{kSinusoidLine};
  if (name == "F1/F2") return FormField{kOperatorLine};
  if (name == "t_max") return FormField{kTmaxLine, kSourcesValueColumn, kTmaxFieldWidth};
  if (name == "t_nob t_sak") return FormField{kShiftLine};
  return std::nullopt;
}

// uC<k> and iL<k>: the kind and the branch.
std::optional<std::pair<ConditionKind, int>> condition_name(const std::string& name) {
  // Exactly one digit from 1 to 9 may follow the two letters: uC3 means branch 3, while uC0 and
  // uC12 are unknown names. Whether the circuit has that branch element is checked later, in
  // field_of.
  if (name.size() != 3 || name[2] < '1' || name[2] > '9') return std::nullopt;
  if (name.compare(0, 2, "uC") == 0) return std::pair{ConditionKind::kCapacitorVoltage, name[2] - '0'};
  if (name.compare(0, 2, "iL") == 0) return std::pair{ConditionKind::kInductorCurrent, name[2] - '0'};
  return std::nullopt;
}

bool known_transient_name(const std::string& name) {
  return name == "branches" || name == "nodes" || name == "action" || fixed_field(name).has_value() ||
         condition_name(name).has_value();
}

// The table of curves sharing their abscissae: t and each curve's real part.
void add_curve_table(Report& report, const std::vector<PlotCurve>& curves, int digits) {
  constexpr int kWidth = 14;
  std::string header = std::string(kWidth - 1, ' ') + "t";
  for (const PlotCurve& curve : curves) {
    // Labels are set flush right over their 14-character columns. One of 14 characters or more
    // still gets a single blank in front, so neighbouring labels do not run together, but the
    // header then grows wider than the rows.
    const std::string label(text::trim(curve.label));
    header +=
        std::string(static_cast<std::size_t>(std::max(1, kWidth - static_cast<int>(label.size()))), ' ') +
        label;
  }
  report.add_line(header);
  // Without curves only the header is written; front() below needs at least one element.
  if (curves.empty()) return;
  // The first curve sets the number of rows and supplies t, so each other curve must have at least
  // as many points, taken at the same times.
  for (std::size_t i = 0; i < curves.front().abscissa.size(); ++i) {
    std::string row = general_field(curves.front().abscissa[i].re, kWidth, digits);
    for (const PlotCurve& curve : curves) row += general_field(curve.ordinate[i].re, kWidth, digits);
    report.add_line(row);
  }
}

}  // namespace

namespace {

// The transient file's circuit: its counts, branch lines and what the
// screens build from them before the sources form is filled in.
struct TransientSetup {
  int branches = 0;
  int nodes = 0;
  std::vector<std::string> branch_lines;
  TransientCircuit circuit;
  Characteristic characteristic;
  SourcesForm form;
};

std::variant<TransientSetup, RunFileFailure> read_transient_circuit(const RunFile& input,
                                                                    const Settings& settings) {
  auto nb = required_integer(settings, "branches", "transient");
  if (auto* f = std::get_if<RunFileFailure>(&nb)) return *f;
  auto nodes = required_integer(settings, "nodes", "transient");
  if (auto* f = std::get_if<RunFileFailure>(&nodes)) return *f;
  TransientSetup setup;
  setup.branches = std::get<int>(nb);
  setup.nodes = std::get<int>(nodes);
  if (auto refused = check_transient_counts(setup.branches, setup.nodes)) {
    const Setting* s = settings.find(refused->line == 1 ? "branches" : "nodes");
    return failure(s->file_line, message_of(*refused));
  }

  auto data = editor_lines(input, setup.branches, "branch lines");
  if (auto* f = std::get_if<RunFileFailure>(&data)) return *f;
  setup.branch_lines = prepare_branch_lines(std::get<std::vector<std::string>>(data), setup.branches);
  Outcome<TransientCircuit> parsed = parse_branch_lines(setup.branch_lines, setup.branches, setup.nodes);
  if (!parsed.ok()) return failure(data_file_line(input, parsed.error()), message_of(parsed.error()));
  setup.circuit = parsed.value();
  // This call also writes the impedances and the capacitor and inductor flags into the circuit, so
  // it must be given the copy in setup, which the later steps compute with.
  Outcome<Characteristic> built = build_characteristic(setup.circuit);
  if (!built.ok()) return failure(data_file_line(input, built.error()), message_of(built.error()));
  setup.characteristic = built.value();
  Outcome<SourcesForm> made_form = make_sources_form(setup.circuit);
  if (!made_form.ok()) {
    return failure(data_file_line(input, made_form.error()), message_of(made_form.error()));
  }
  setup.form = made_form.value();
  return setup;
}

// Where a setting's value goes in the sources form: a fixed line, or the
// initial-condition line of its branch (a failure when the form has none).
std::variant<FormField, RunFileFailure> field_of(const Setting& s, const SourcesForm& form) {
  if (auto fixed = fixed_field(s.name)) return *fixed;
  // The optional can be dereferenced because Settings::make has refused unknown names and
  // fill_sources_form skips branches, nodes and action. A further name outside the form has to be
  // skipped there too, or this would read an empty optional.
  const auto [kind, branch] = *condition_name(s.name);
  FormField field;
  field.line = form.condition_line(branch, kind);
  // The field stops one column before kEndValueColumn. With the value at column 20 and the end
  // value at column 30 it would be 10 wide, columns 20 to 29.
  field.width = kEndValueColumn - kSourcesValueColumn;
  if (field.line == 0) {
    return failure(s.file_line, "branch " + std::to_string(branch) + " has no " +
                                    (kind == ConditionKind::kCapacitorVoltage ? "capacitor" : "inductor") +
                                    ", so the form has no " + s.name + " line");
  }
  return field;
}

// The sources form line each setting filled.
using SettingOfLine = std::map<int, const Setting*>;

// The form's values typed in from the settings, in the file's order.
std::variant<SettingOfLine, RunFileFailure> fill_sources_form(const RunFile& input, SourcesForm& form) {
  // The map holds pointers into input.settings, so the run file must live as long as the map is
  // used for error messages.
  SettingOfLine setting_of_line;
  for (const Setting& s : input.settings) {
    if (s.name == "branches" || s.name == "nodes" || s.name == "action") continue;
    auto placed = field_of(s, form);
    if (auto* f = std::get_if<RunFileFailure>(&placed)) return *f;
    const FormField& field = std::get<FormField>(placed);
    const std::string value = text::cp(s.value);
    if (static_cast<int>(value.size()) > field.width) {
      return failure(s.file_line, s.name + ": the value is longer than the " + std::to_string(field.width) +
                                      (field.width == 1 ? " column" : " columns") + " of its field");
    }
    form.write(field.line, field.column, value);
    // Remembered so that sources_failure can lead from a form line back to the setting, and so to
    // the file line, that filled it.
    setting_of_line[field.line] = &s;
  }
  return setting_of_line;
}

// `action = ...`: the sources-form line the user would press Enter on.
std::variant<TransientAction, RunFileFailure> read_action(const Settings& settings) {
  const Setting* s = settings.find("action");
  // Without an action line the transient process is computed, the same result as giving action =
  // transient.
  if (s == nullptr) return TransientAction::kTransient;
  int enter_line = kBranchLine;
  if (s->value == "transient") {
    enter_line = kBranchLine;
  } else if (s->value == "forced") {
    enter_line = kForcedLine;
  } else if (s->value == "sources") {
    enter_line = kDcLine;
  } else if (s->value == "carry") {
    enter_line = kTmaxLine;
  } else {
    return failure(s->file_line, "action is transient, forced, sources or carry, not \"" + s->value + "\"");
  }
  // The words are turned into form lines rather than straight into actions, so action_for_line
  // remains the one place that ties a line to an action.
  return action_for_line(enter_line);
}

// A refused sources form, at the setting that filled the line it points to.
RunFileFailure sources_failure(const ProgramError& e, const SettingOfLine& setting_of_line) {
  // The parser reports form lines, and some of them may not have been filled by a setting. Such a
  // line is named by its number and gets no file line.
  const auto it = setting_of_line.find(e.line);
  const Setting* s = it == setting_of_line.end() ? nullptr : it->second;
  std::string where;
  // The form column is changed to a position within the value: an error at kSourcesValueColumn is
  // column 1. The branch line is left out because its field starts at kBranchDigitColumn instead.
  if (s != nullptr && e.line != kBranchLine) {
    where = " (column " + std::to_string(e.column - kSourcesValueColumn + 1) + " of the value)";
  }
  const std::string name = s != nullptr ? s->name : "the sources form line " + std::to_string(e.line);
  return failure(s != nullptr ? s->file_line : kNoFileLine, name + ": " + message_of(e) + where);
}

// transient: the report, the roots table, the tmax line and the plots.
RunFileResult transient_process(const TransientSetup& setup, const SourcesInput& sources,
                                const Settings& settings, int digits) {
  Outcome<TransientResult> computed =
      branch_current(setup.circuit, setup.characteristic, sources, sources.kc);
  if (!computed.ok()) return failure(kNoFileLine, message_of(computed.error()));
  const TransientResult& result = computed.value();
  // The count lines are written from the parsed numbers here, whereas the steady listing shows its
  // counts as they were written in the file.
  const std::array<std::string, 2> count_lines = {
      count_form_line(kTransientBranchesLabel, integer_field(setup.branches, 0)),
      count_form_line(kTransientNodesLabel, integer_field(setup.nodes, 0))};
  Report report = transient_report(count_lines, setup.branch_lines, result, digits);
  const float tmax = end_time(sources.t_max, result.time.expansion);
  // An end time of 0 leaves no interval to plot, so the run fails with a request for t_max, placed
  // at that setting when the file has one.
  if (tmax == 0.0f) {
    const Setting* s = settings.find("t_max");
    return failure(s != nullptr ? s->file_line : kNoFileLine,
                   "t_max is 0 and the image has no default end time (no root with a non-zero real "
                   "part); give \"t_max = T\"");
  }
  add_tmax_line(report, tmax);
  // The plots the screen would draw, for a caller that writes them.
  Outcome<std::vector<PlotCurve>> curves =
      transient_curves(setup.circuit, result, TimeAxis{sources.t0, tmax, sources.tau});
  if (curves.ok()) {
    for (PlotCurve& curve : curves.value()) report.add_plot(std::move(curve));
  }
  return report;
}

// The curves as a table and as the report's plots.
RunFileResult curve_report(Report report, Outcome<std::vector<PlotCurve>> curves, int digits) {
  // Here the curves are the result itself, so failing to compute them fails the run, unlike in
  // transient_process.
  if (!curves.ok()) return failure(kNoFileLine, message_of(curves.error()));
  // The table has to be written before the loop below, which moves the curves into the report and
  // leaves them unusable.
  add_curve_table(report, curves.value(), digits);
  for (PlotCurve& curve : curves.value()) report.add_plot(std::move(curve));
  return report;
}

// sources: every source branch's EMF.
RunFileResult source_plots(const SourcesInput& sources, int digits) {
  return curve_report(Report{}, source_curves(sources, TimeAxis{sources.t0, sources.t_max, sources.tau}),
                      digits);
}

// carry: the sources form with the state at t_max carried over.
RunFileResult carried_form(const TransientSetup& setup, const SourcesInput& sources, SourcesForm form,
                           int digits) {
  // The form is this function's own copy. It is read for the carry-over and then receives the end
  // values, while the one in setup stays as it was parsed.
  Outcome<std::vector<CarriedValue>> values = carry_over(setup.circuit, setup.characteristic, sources, form);
  if (!values.ok()) return failure(kNoFileLine, message_of(values.error()));
  write_end_values(form, values.value(), digits);
  Report report;
  // Form lines count from 1 up to and including line_count, and the blanks that pad them are cut
  // from the report.
  for (int i = 1; i <= form.line_count; ++i) report.add_line(std::string(text::trim_right(form.line(i))));
  return report;
}

// forced: the forced component's roots table and curves.
RunFileResult forced_component(const TransientSetup& setup, const SourcesInput& sources, int digits) {
  Outcome<ForcedResult> forced = forced_mode(setup.circuit, setup.characteristic, sources, sources.kc);
  if (!forced.ok()) return failure(kNoFileLine, message_of(forced.error()));
  const ForcedResult& result = forced.value();
  const std::string k = integer_field(sources.kc, 0);
  Report report;
  // An expansion without roots is a valid outcome, so the run succeeds with a one-line report and
  // skips the curves.
  if (result.expansion.roots.empty()) {
    report.add_line("forced mode of branch " + k + ": no source poles remain, nothing is plotted");
    return report;
  }
  report.add_line(text::cp(forced_label(kForcedCurrent, k)));
  add_roots_table(report, result.expansion, digits);
  return curve_report(
      std::move(report),
      forced_curves(setup.circuit, sources.kc, result, TimeAxis{sources.t0, sources.t_max, sources.tau}),
      digits);
}

}  // namespace

RunFileResult run_transient_file(const RunFile& input, int digits) {
  auto made = Settings::make(input.settings, known_transient_name, "transient");
  if (auto* f = std::get_if<RunFileFailure>(&made)) return *f;
  const Settings& settings = std::get<Settings>(made);

  auto read = read_transient_circuit(input, settings);
  if (auto* f = std::get_if<RunFileFailure>(&read)) return *f;
  // A reference that can be written through, because the steps below fill the form and put the
  // initial conditions into the circuit.
  TransientSetup& setup = std::get<TransientSetup>(read);
  // The branch is required for all actions, also for sources, which does not use the branch number
  // itself.
  if (settings.find("branch") == nullptr)
    return failure(kNoFileLine, "transient needs a \"branch = kc\" line");
  auto filled = fill_sources_form(input, setup.form);
  if (auto* f = std::get_if<RunFileFailure>(&filled)) return *f;
  auto action = read_action(settings);
  if (auto* f = std::get_if<RunFileFailure>(&action)) return *f;

  // The values are read back from the form and not from the settings, so they pass the form's own
  // parser. Its errors are form positions, which is why the map of filled lines is handed to
  // sources_failure.
  Outcome<SourcesInput> parsed_sources = parse_sources(setup.form, setup.circuit);
  if (!parsed_sources.ok()) {
    return sources_failure(parsed_sources.error(), std::get<SettingOfLine>(filled));
  }
  const SourcesInput& sources = parsed_sources.value();
  // This must come before the switch, as the transient, carry and forced actions all compute with
  // setup.circuit.
  apply_initial_conditions(setup.circuit, sources);

  switch (std::get<TransientAction>(action)) {
    case TransientAction::kTransient:
      return transient_process(setup, sources, settings, digits);
    case TransientAction::kSourcePlots:
      return source_plots(sources, digits);
    case TransientAction::kCarryOver:
      return carried_form(setup, sources, setup.form, digits);
    case TransientAction::kForced:
      return forced_component(setup, sources, digits);
  }
  // Reached only by an action value that no case names; it gives the function a result on that
  // path too.
  return Report{};
}

std::variant<SteadyCircuit, RunFileFailure> read_steady_circuit(std::span<const RunFileLine> lines) {
  // The three overloads for plain lines share kCircuitRunRules, so steady and transient files are
  // split in the same way.
  return read_steady_circuit(split_run_file(lines, kCircuitRunRules));
}

RunFileResult run_steady_file(std::span<const RunFileLine> lines, int digits) {
  return run_steady_file(split_run_file(lines, kCircuitRunRules), digits);
}

RunFileResult run_transient_file(std::span<const RunFileLine> lines, int digits) {
  return run_transient_file(split_run_file(lines, kCircuitRunRules), digits);
}

}  // namespace jcalc::package::circuits
