#pragma once
// One showing of a circuit program's form with the FormEditor: the package's
// dialog colours, a title and a hint in the frame, the lines edited in place
// and the line the user left written back. The exit key comes back as a
// value; a form whose window cannot be made counts as ESC, so a caller that
// shows its form again after other keys never loops without reading a key.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "package/error_exit.h"
#include "package/package_context.h"
#include "package/screens/circuit_count_forms.h"
#include "package/screens/circuit_screens.h"
#include "screen/dialogs/form_editor.h"

namespace jcalc::package {

enum class FormExit { kEnter, kEsc, kF2, kTab };

struct FormPlace {
  int column = 1;
  int row = 1;
  std::string_view title_utf8;
  std::string_view hint_utf8;
};

FormExit run_circuit_form(PackageContext& context, std::span<std::string> lines,
                          std::span<const screen::ColumnRange> ranges, int& line, const FormPlace& place);

// A count form shown until its items read; nullopt after ESC. It opens on
// item 1 and reopens on the item that did not read, after the message of a
// count the tables cannot hold.
template <typename Counts>
std::optional<Counts> ask_form_counts(
    PackageContext& context, std::span<std::string> lines, std::span<const screen::ColumnRange> ranges,
    std::variant<Counts, FormProblem> (*read)(std::span<const std::string>)) {
  int item = 1;
  const FormPlace place{kCountFormColumn, kCountFormRow, "", kCountFormHint};
  for (;;) {
    const FormExit exit = run_circuit_form(context, lines, ranges, item, place);
    if (exit == FormExit::kEsc) return std::nullopt;
    if (exit != FormExit::kEnter) continue;
    const std::variant<Counts, FormProblem> reading = read(lines);
    if (const auto* counts = std::get_if<Counts>(&reading)) return *counts;
    const FormProblem& problem = std::get<FormProblem>(reading);
    if (problem.refusal) show_message(context.layer, context.keyboard, problem.refusal->message);
    item = problem.item;
  }
}

}  // namespace jcalc::package
