/*
 * Checks the two counts against the table capacities, branches first, so when both are wrong the
 * error points to form item 1.
 */
#include "package/circuits/transient_circuit.h"

#include "package/circuits/count_form.h"

namespace jcalc::package::circuits {

std::optional<ProgramError> check_transient_counts(int branches, int nodes) {
  const auto item_error = [](int item, std::string_view message) {
    ProgramError error = program_message(message);
    error.line = item;
    error.column = kCountValueColumn;
    return error;
  };
  if (branches < 1 || branches > kMaxTransientBranches) {
    return item_error(1, text::tr_mark("  zaru skaitam jābūt no 1 līdz 9 !"));
  }
  // With a single node independent_nodes() would be 0, so two is the least.
  if (nodes < 2 || nodes > kMaxTransientNodes)
    return item_error(2, text::tr_mark("  mezglu skaitam jābūt no 2 līdz 9 !"));
  return std::nullopt;
}

}  // namespace jcalc::package::circuits
