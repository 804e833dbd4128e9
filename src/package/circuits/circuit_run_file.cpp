#include "package/circuits/circuit_run_file.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "expr/expression_workspace.h"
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
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

// --- the file's structure --------------------------------------------------

struct Setting {
  std::string name;   // blanks inside collapsed to one
  std::string value;  // UTF-8, blanks around removed
  int file_line = 0;
};

struct RunInput {
  std::vector<Setting> settings;
  std::vector<RunFileLine> data;
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(first, last - first + 1));
}

std::string trim_right(std::string_view s) {
  const auto last = s.find_last_not_of(' ');
  return std::string(s.substr(0, last == std::string_view::npos ? 0 : last + 1));
}

// The setting a line holds, if it is one.
std::optional<Setting> read_setting(const RunFileLine& line) {
  const std::size_t equals = line.text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  const std::string name = trim(std::string_view(line.text).substr(0, equals));
  if (name.empty() || !is_letter(name.front())) return std::nullopt;
  std::string collapsed;
  for (const char c : name) {
    const bool allowed = is_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '/' || c == ' ';
    if (!allowed) return std::nullopt;
    if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
    collapsed.push_back(c);
  }
  return Setting{collapsed, trim(std::string_view(line.text).substr(equals + 1)), line.file_line};
}

RunInput split(std::span<const RunFileLine> lines) {
  RunInput input;
  for (const RunFileLine& line : lines) {
    if (!line.text.empty() && line.text.front() == '#') continue;
    if (trim(line.text).empty()) continue;
    if (auto setting = read_setting(line)) {
      input.settings.push_back(std::move(*setting));
    } else {
      input.data.push_back(line);
    }
  }
  return input;
}

RunFileFailure failure(int file_line, std::string message) {
  return RunFileFailure{file_line, std::move(message)};
}

// The settings by name, each at most once and every one known.
class Settings {
 public:
  template <typename Known>
  static std::variant<Settings, RunFileFailure> make(const std::vector<Setting>& list, Known known,
                                                     std::string_view program) {
    Settings settings;
    for (const Setting& s : list) {
      if (!known(s.name)) {
        return failure(s.file_line,
                       "unknown setting \"" + s.name + "\" for " + std::string(program));
      }
      if (settings.m_by_name.count(s.name) != 0)
        return failure(s.file_line, s.name + " is given twice");
      settings.m_by_name.emplace(s.name, s);
    }
    return settings;
  }
  const Setting* find(const std::string& name) const {
    const auto it = m_by_name.find(name);
    return it == m_by_name.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::string, Setting> m_by_name;
};

std::variant<int, RunFileFailure> read_integer(const Setting& s) {
  std::size_t i = 0;
  const std::string& v = s.value;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  const std::size_t digits = i;
  long value = 0;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9' && i - digits < 9)
    value = value * 10 + (v[i++] - '0');
  if (i == digits || i != v.size()) {
    return failure(s.file_line, s.name + " needs a whole number, not \"" + s.value + "\"");
  }
  return static_cast<int>(v[0] == '-' ? -value : value);
}

std::variant<int, RunFileFailure> required_integer(const Settings& settings,
                                                   const std::string& name,
                                                   std::string_view program) {
  const Setting* s = settings.find(name);
  if (s == nullptr) {
    return failure(kNoFileLine, std::string(program) + " needs a \"" + name + " = ...\" line");
  }
  return read_integer(*s);
}

// The editor lines as code page text, each within the editor's columns.
std::variant<std::vector<std::string>, RunFileFailure> editor_lines(const RunInput& input,
                                                                    int expected,
                                                                    std::string_view what) {
  const int width = kLastEditableColumn - (kFirstDataColumn - 1);
  if (static_cast<int>(input.data.size()) != expected) {
    const int at = static_cast<int>(input.data.size()) > expected
                       ? input.data[static_cast<std::size_t>(expected)].file_line
                       : kNoFileLine;
    return failure(at, "expected " + std::to_string(expected) + " " + std::string(what) +
                           ", found " + std::to_string(input.data.size()));
  }
  std::vector<std::string> lines;
  for (const RunFileLine& line : input.data) {
    std::string text = trim_right(text::cp(line.text));
    if (static_cast<int>(text.size()) > width) {
      return failure(line.file_line, "the line is longer than the " + std::to_string(width) +
                                         " columns of the program's editor");
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

int data_file_line(const RunInput& input, const ProgramError& error) {
  if (error.has_position() && error.line <= static_cast<int>(input.data.size())) {
    return input.data[static_cast<std::size_t>(error.line - 1)].file_line;
  }
  return kNoFileLine;
}

std::string message_of(const ProgramError& error) { return text::utf8(error.message); }

// --- steady ----------------------------------------------------------------

const std::array<std::string, 5> kSteadyNames = {"branches", "nodes", "sources", "load",
                                                 "impedance"};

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
  RunInput input;
};

std::variant<SteadyInput, RunFileFailure> read_steady_input(std::span<const RunFileLine> lines) {
  const RunInput input = split(lines);
  auto made = Settings::make(
      input.settings,
      [](const std::string& name) {
        return std::find(kSteadyNames.begin(), kSteadyNames.end(), name) != kSteadyNames.end();
      },
      "steady");
  if (auto* f = std::get_if<RunFileFailure>(&made)) return *f;
  const Settings& settings = std::get<Settings>(made);

  SteadyCounts counts;
  std::array<int*, 4> targets = {&counts.branches, &counts.nodes, &counts.sources, &counts.load};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Setting* s = settings.find(kSteadyNames[i]);
    if (s == nullptr) {
      if (i < 2)
        return failure(kNoFileLine, "steady needs a \"" + kSteadyNames[i] + " = ...\" line");
      continue;
    }
    // The value stands in the form's field as written, and the listing shows it so.
    if (static_cast<int>(s->value.size()) > kCountFieldWidth) {
      return failure(s->file_line, s->name + " needs a whole number of at most " +
                                       std::to_string(kCountFieldWidth) + " characters, not \"" +
                                       s->value + "\"");
    }
    auto value = read_integer(*s);
    if (auto* f = std::get_if<RunFileFailure>(&value)) return *f;
    *targets[i] = std::get<int>(value);
  }
  const Setting* impedance = settings.find("impedance");
  std::string impedance_text;
  if (counts.load != 0) {
    if (impedance == nullptr)
      return failure(kNoFileLine, "a load branch needs an \"impedance = Zsl\" line");
    impedance_text = text::cp(impedance->value);
    const expr::ComplexRead read = expr::read_complex_number(impedance_text, 1);
    if (impedance_text.find(',') != std::string::npos || read.status != expr::ReadStatus::kOk ||
        skip_blanks(impedance_text, read.next) <= static_cast<int>(impedance_text.size()) ||
        static_cast<int>(impedance_text.size()) > kLoadImpedanceWidth) {
      return failure(impedance->file_line,
                     "impedance needs one complex number of at most 15 characters, not \"" +
                         impedance->value + "\"");
    }
    counts.load_impedance = read.value;
  } else if (impedance != nullptr) {
    return failure(impedance->file_line,
                   "impedance is only asked for with a load branch (load = kL)");
  }
  if (auto refused = check_steady_counts(counts)) {
    const Setting* s =
        settings.find(kSteadyNames[static_cast<std::size_t>(std::clamp(refused->line, 1, 5) - 1)]);
    return failure(s != nullptr ? s->file_line : kNoFileLine, message_of(*refused));
  }

  auto data = editor_lines(input, counts.lines(), "branch and source lines");
  if (auto* f = std::get_if<RunFileFailure>(&data)) return *f;
  const std::vector<std::string> circuit_lines =
      prepare_circuit_lines(std::get<std::vector<std::string>>(data), counts);
  expr::ExpressionWorkspace workspace;
  Outcome<SteadyCircuit> circuit = parse_circuit_text(circuit_lines, counts, workspace);
  if (auto* e = std::get_if<ProgramError>(&circuit))
    return failure(data_file_line(input, *e), message_of(*e));
  std::array<std::string, 3> count_lines;
  for (std::size_t i = 0; i < count_lines.size(); ++i) {
    const Setting* s = settings.find(kSteadyNames[i]);
    count_lines[i] = count_form_line(kSteadyFormLabels[i], s != nullptr ? text::cp(s->value) : "");
  }
  return SteadyInput{counts, count_lines, circuit_lines, std::get<SteadyCircuit>(circuit), input};
}

}  // namespace

std::variant<SteadyCircuit, RunFileFailure> read_steady_circuit(std::span<const RunFileLine> lines) {
  auto read = read_steady_input(lines);
  if (auto* f = std::get_if<RunFileFailure>(&read)) return *f;
  return std::get<SteadyInput>(read).circuit;
}

RunFileResult run_steady_file(std::span<const RunFileLine> lines, int digits) {
  auto read = read_steady_input(lines);
  if (auto* f = std::get_if<RunFileFailure>(&read)) return *f;
  const auto& [counts, count_lines, circuit_lines, circuit, input] = std::get<SteadyInput>(read);
  Outcome<SteadyState> state = solve_steady_state(circuit);
  if (auto* e = std::get_if<ProgramError>(&state))
    return failure(data_file_line(input, *e), message_of(*e));

  SteadyListing listing =
      steady_state_listing(count_lines, circuit_lines, std::get<SteadyState>(state),
                           counts.branches, counts.sources, digits);
  if (std::get<SteadyState>(state).two_terminal == TwoTerminal::kComputed) {
    Outcome<PlotCurve> curve = load_current_curve(std::get<SteadyState>(state));
    if (auto* c = std::get_if<PlotCurve>(&curve)) listing.report.add_plot(std::move(*c));
  }
  return std::move(listing.report);
}

// --- transient -------------------------------------------------------------

namespace {

// The sources-form line a setting fills, its first column and its width.
struct FormField {
  int line = 0;
  int column = kSourcesValueColumn;
  int width = kSourcesFormWidth - kSourcesValueColumn + 1;
};

std::optional<FormField> fixed_field(const std::string& name) {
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
  if (name.size() != 3 || name[2] < '1' || name[2] > '9') return std::nullopt;
  if (name.compare(0, 2, "uC") == 0)
    return std::pair{ConditionKind::kCapacitorVoltage, name[2] - '0'};
  if (name.compare(0, 2, "iL") == 0)
    return std::pair{ConditionKind::kInductorCurrent, name[2] - '0'};
  return std::nullopt;
}

bool known_transient_name(const std::string& name) {
  return name == "branches" || name == "nodes" || name == "action" ||
         fixed_field(name).has_value() || condition_name(name).has_value();
}

// The table of curves sharing their abscissae: t and each curve's real part.
void add_curve_table(Report& report, const std::vector<PlotCurve>& curves, int digits) {
  constexpr int kWidth = 14;
  std::string header = std::string(kWidth - 1, ' ') + "t";
  for (const PlotCurve& curve : curves) {
    const std::string label = trim(curve.label);
    header +=
        std::string(static_cast<std::size_t>(std::max(1, kWidth - static_cast<int>(label.size()))),
                    ' ') +
        label;
  }
  report.add_line(header);
  if (curves.empty()) return;
  for (std::size_t i = 0; i < curves.front().abscissa.size(); ++i) {
    std::string row = general_field(curves.front().abscissa[i].re, kWidth, digits);
    for (const PlotCurve& curve : curves)
      row += general_field(curve.ordinate[i].re, kWidth, digits);
    report.add_line(row);
  }
}

}  // namespace

RunFileResult run_transient_file(std::span<const RunFileLine> lines, int digits) {
  const RunInput input = split(lines);
  auto made = Settings::make(input.settings, known_transient_name, "transient");
  if (auto* f = std::get_if<RunFileFailure>(&made)) return *f;
  const Settings& settings = std::get<Settings>(made);

  auto nb = required_integer(settings, "branches", "transient");
  if (auto* f = std::get_if<RunFileFailure>(&nb)) return *f;
  auto nodes = required_integer(settings, "nodes", "transient");
  if (auto* f = std::get_if<RunFileFailure>(&nodes)) return *f;
  const int branches = std::get<int>(nb);
  if (auto refused = check_transient_counts(branches, std::get<int>(nodes))) {
    const Setting* s = settings.find(refused->line == 1 ? "branches" : "nodes");
    return failure(s->file_line, message_of(*refused));
  }

  auto data = editor_lines(input, branches, "branch lines");
  if (auto* f = std::get_if<RunFileFailure>(&data)) return *f;
  const std::vector<std::string> branch_lines =
      prepare_branch_lines(std::get<std::vector<std::string>>(data), branches);
  Outcome<TransientCircuit> parsed =
      parse_branch_lines(branch_lines, branches, std::get<int>(nodes));
  if (auto* e = std::get_if<ProgramError>(&parsed))
    return failure(data_file_line(input, *e), message_of(*e));
  TransientCircuit circuit = std::get<TransientCircuit>(parsed);
  Outcome<Characteristic> built = build_characteristic(circuit);
  if (auto* e = std::get_if<ProgramError>(&built))
    return failure(data_file_line(input, *e), message_of(*e));
  const Characteristic& ch = std::get<Characteristic>(built);
  Outcome<SourcesForm> made_form = make_sources_form(circuit);
  if (auto* e = std::get_if<ProgramError>(&made_form))
    return failure(data_file_line(input, *e), message_of(*e));
  SourcesForm form = std::get<SourcesForm>(made_form);

  // The form's values, and which setting filled which line.
  std::map<int, const Setting*> setting_of_line;
  if (settings.find("branch") == nullptr)
    return failure(kNoFileLine, "transient needs a \"branch = kc\" line");
  for (const Setting& setting : input.settings) {
    const std::string& name = setting.name;
    if (name == "branches" || name == "nodes" || name == "action") continue;
    const Setting* s = &setting;
    FormField field;
    if (auto fixed = fixed_field(name)) {
      field = *fixed;
    } else {
      const auto [kind, branch] = *condition_name(name);
      field.line = form.condition_line(branch, kind);
      field.width = kEndValueColumn - kSourcesValueColumn;
      if (field.line == 0) {
        return failure(s->file_line,
                       "branch " + std::to_string(branch) + " has no " +
                           (kind == ConditionKind::kCapacitorVoltage ? "capacitor" : "inductor") +
                           ", so the form has no " + name + " line");
      }
    }
    const std::string value = text::cp(s->value);
    if (static_cast<int>(value.size()) > field.width) {
      return failure(s->file_line,
                     name + ": the value is longer than the " + std::to_string(field.width) +
                         (field.width == 1 ? " column" : " columns") + " of its field");
    }
    form.write(field.line, field.column, value);
    setting_of_line[field.line] = s;
  }

  int enter_line = kBranchLine;
  TransientAction action = TransientAction::kTransient;
  if (const Setting* s = settings.find("action")) {
    if (s->value == "transient") {
      enter_line = kBranchLine;
    } else if (s->value == "forced") {
      enter_line = kForcedLine;
    } else if (s->value == "sources") {
      enter_line = kDcLine;
    } else if (s->value == "carry") {
      enter_line = kTmaxLine;
    } else {
      return failure(s->file_line,
                     "action is transient, forced, sources or carry, not \"" + s->value + "\"");
    }
    action = action_for_line(enter_line);
  }

  Outcome<SourcesInput> parsed_sources = parse_sources(form, circuit);
  if (auto* e = std::get_if<ProgramError>(&parsed_sources)) {
    const auto it = setting_of_line.find(e->line);
    const Setting* s = it == setting_of_line.end() ? nullptr : it->second;
    std::string where;
    if (s != nullptr && e->line != kBranchLine) {
      where = " (column " + std::to_string(e->column - kSourcesValueColumn + 1) + " of the value)";
    }
    const std::string name =
        s != nullptr ? s->name : "the sources form line " + std::to_string(e->line);
    return failure(s != nullptr ? s->file_line : kNoFileLine,
                   name + ": " + message_of(*e) + where);
  }
  const SourcesInput& sources = std::get<SourcesInput>(parsed_sources);
  apply_initial_conditions(circuit, sources);

  Report report;
  switch (action) {
    case TransientAction::kTransient: {
      Outcome<TransientResult> computed = branch_current(circuit, ch, sources, sources.kc);
      if (auto* e = std::get_if<ProgramError>(&computed))
        return failure(kNoFileLine, message_of(*e));
      const TransientResult& result = std::get<TransientResult>(computed);
      const std::array<std::string, 2> count_lines = {
          count_form_line(kTransientBranchesLabel, integer_field(branches, 0)),
          count_form_line(kTransientNodesLabel, integer_field(std::get<int>(nodes), 0))};
      report = transient_report(count_lines, branch_lines, result, digits);
      const float tmax = end_time(sources.t_max, result.time.expansion);
      if (tmax == 0.0f) {
        const Setting* s = settings.find("t_max");
        return failure(
            s != nullptr ? s->file_line : kNoFileLine,
            "t_max is 0 and the image has no default end time (no root with a non-zero real "
            "part); give \"t_max = T\"");
      }
      add_tmax_line(report, tmax);
      // The plots the screen would draw, for a caller that writes them.
      Outcome<std::vector<PlotCurve>> curves =
          transient_curves(circuit, result, TimeAxis{sources.t0, tmax, sources.tau});
      if (auto* c = std::get_if<std::vector<PlotCurve>>(&curves)) {
        for (PlotCurve& curve : *c) report.add_plot(std::move(curve));
      }
      break;
    }
    case TransientAction::kSourcePlots: {
      Outcome<std::vector<PlotCurve>> curves =
          source_curves(sources, TimeAxis{sources.t0, sources.t_max, sources.tau});
      if (auto* e = std::get_if<ProgramError>(&curves)) return failure(kNoFileLine, message_of(*e));
      add_curve_table(report, std::get<std::vector<PlotCurve>>(curves), digits);
      for (PlotCurve& curve : std::get<std::vector<PlotCurve>>(curves))
        report.add_plot(std::move(curve));
      break;
    }
    case TransientAction::kCarryOver: {
      Outcome<std::vector<CarriedValue>> values = carry_over(circuit, ch, sources, form);
      if (auto* e = std::get_if<ProgramError>(&values)) return failure(kNoFileLine, message_of(*e));
      write_end_values(form, std::get<std::vector<CarriedValue>>(values), digits);
      for (int i = 1; i <= form.line_count; ++i) report.add_line(trim_right(form.line(i)));
      break;
    }
    case TransientAction::kForced: {
      Outcome<ForcedResult> forced = forced_mode(circuit, ch, sources, sources.kc);
      if (auto* e = std::get_if<ProgramError>(&forced)) return failure(kNoFileLine, message_of(*e));
      const ForcedResult& result = std::get<ForcedResult>(forced);
      const std::string k = integer_field(sources.kc, 0);
      if (result.expansion.roots.empty()) {
        report.add_line("forced mode of branch " + k +
                        ": no source poles remain, nothing is plotted");
        break;
      }
      report.add_line(text::cp(" i" + k + "uz(t)"));
      add_roots_table(report, result.expansion, digits);
      Outcome<std::vector<PlotCurve>> curves = forced_curves(
          circuit, sources.kc, result, TimeAxis{sources.t0, sources.t_max, sources.tau});
      if (auto* e = std::get_if<ProgramError>(&curves)) return failure(kNoFileLine, message_of(*e));
      add_curve_table(report, std::get<std::vector<PlotCurve>>(curves), digits);
      for (PlotCurve& curve : std::get<std::vector<PlotCurve>>(curves))
        report.add_plot(std::move(curve));
      break;
    }
  }
  return report;
}

}  // namespace jcalc::package::circuits
