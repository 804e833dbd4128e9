/*
 * Builds the text lines of the sources form, keeps typed values when the circuit changes, and
 * moves end values into the initial fields. Lines are held at a fixed width in bytes, which the
 * column arithmetic relies on. Entry i of conditions describes the i-th line after the fixed ones,
 * so the two must be filled together.
 */
#include "package/circuits/sources_form.h"

#include <algorithm>

#include "package/core/report.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

// The symbols " Eo ", "Em T to ", "F1(p)/F2(p)" and "t_max" read the same
// in every language.
constexpr std::array<std::string_view, kFixedSourcesLines> kLabels = {
    text::tr_mark("Aprēķina zars"),
    text::tr_mark("Avotu zari"),
    " Eo ",
    "Em T to ",
    "F1(p)/F2(p)",
    "t_max",
    text::tr_mark("t_nob t_sak"),
    text::tr_mark("          uzspiestais režīms")};

// Cuts a longer text as well as filling a shorter one.
std::string padded(std::string text) {
  text.resize(kSourcesFormWidth, ' ');
  return text;
}

std::string condition_label(ConditionLine condition) {
  const char* kind = condition.kind == ConditionKind::kCapacitorVoltage ? "uC" : "iL";
  return padded(kind + integer_field(condition.branch, 0) + "(-0)= ");
}

}  // namespace

int SourcesForm::condition_line(int branch, ConditionKind kind) const {
  for (int i = 0; i < condition_count; ++i) {
    const ConditionLine& c = conditions[static_cast<std::size_t>(i)];
    if (c.branch == branch && c.kind == kind) return kFixedSourcesLines + i + 1;
  }
  return 0;
}

// Columns count from 1. Characters beyond the written text stay, so a caller replacing a longer
// value must blank the field first.
void SourcesForm::write(int number, int column, std::string_view text) {
  std::string& target = line(number);
  target.resize(kSourcesFormWidth, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(column - 1) + i;
    if (at >= target.size()) break;
    target[at] = text[i];
  }
}

Outcome<SourcesForm> make_sources_form(const TransientCircuit& circuit, const SourcesForm* previous) {
  SourcesForm form;
  for (int i = 1; i <= kFixedSourcesLines; ++i) {
    // Conversion to code page bytes comes before padding, because the width counts bytes and a
    // letter such as ē takes two in UTF-8.
    form.line(i) = previous != nullptr ? padded(previous->line(i))
                                       : padded(text::cp(text::tr(kLabels[static_cast<std::size_t>(i - 1)])));
  }
  for (int k = 1; k <= circuit.branch_count; ++k) {
    const TransientBranch& branch = circuit.branch(k);
    for (const ConditionKind kind : {ConditionKind::kCapacitorVoltage, ConditionKind::kInductorCurrent}) {
      const bool present = kind == ConditionKind::kCapacitorVoltage ? branch.has_c : branch.has_l;
      if (!present) continue;
      // Tested before storing, so a thirteenth condition is refused instead of running past the
      // arrays.
      if (form.condition_count == kMaxConditionLines) {
        return program_message(text::tr_mark("  sākuma nosacījumu rindas neietilpst formā !"));
      }
      const ConditionLine condition{k, kind};
      form.conditions[static_cast<std::size_t>(form.condition_count)] = condition;
      ++form.condition_count;
      const int number = kFixedSourcesLines + form.condition_count;
      const int kept = previous != nullptr ? previous->condition_line(k, kind) : 0;
      form.line(number) = kept != 0 ? padded(previous->line(kept)) : condition_label(condition);
    }
  }
  form.line_count = kFixedSourcesLines + form.condition_count;
  return form;
}

void copy_end_values(SourcesForm& form) {
  const std::string tmax = padded(form.line(kTmaxLine)).substr(kSourcesValueColumn - 1, kTmaxFieldWidth);
  // Blanks columns 15 to 45, which also clears the other values typed on this line.
  form.write(kShiftLine, kSourcesValueColumn, std::string(kSourcesFormWidth - kSourcesValueColumn + 1, ' '));
  form.write(kShiftLine, kSourcesValueColumn, tmax);
  for (int i = 0; i < form.condition_count; ++i) {
    const int number = kFixedSourcesLines + i + 1;
    const std::string end = padded(form.line(number)).substr(kEndValueColumn - 1, kEndValueWidth);
    // Blanks 32 - 15 = 17 columns, up to 31, so the end value itself stays and repeating the copy
    // gives the same form.
    form.write(number, kSourcesValueColumn, std::string(kEndValueColumn - kSourcesValueColumn, ' '));
    form.write(number, kSourcesValueColumn, end);
  }
}

}  // namespace jcalc::package::circuits
