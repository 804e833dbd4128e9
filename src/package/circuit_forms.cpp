/*
 * Starts both count forms as labels with empty values, so the form lines are complete before any
 * count is typed. The steady loop needs one label for each line.
 */
#include "package/circuit_forms.h"

#include "package/circuits/count_form.h"
#include "package/circuits/transient_circuit.h"

namespace jcalc::package {

SteadyForms::SteadyForms() {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    lines[i] = circuits::count_form_line(circuits::kSteadyFormLabels[i], "");
  }
}

TransientForms::TransientForms() {
  lines[0] = circuits::count_form_line(circuits::kTransientBranchesLabel, "");
  lines[1] = circuits::count_form_line(circuits::kTransientNodesLabel, "");
}

}  // namespace jcalc::package
