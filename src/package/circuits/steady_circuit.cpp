/*
 * Checks the typed counts one rule after another and returns the first one broken as an error
 * placed on the form item to correct, or nullopt when they all hold.
 */
#include "package/circuits/steady_circuit.h"

#include "package/circuits/count_form.h"

namespace jcalc::package::circuits {
namespace {

ProgramError item_error(int item, std::string_view message) {
  ProgramError error = program_message(message);
  error.line = item;
  error.column = item == 5 ? kLoadImpedanceColumn : kCountValueColumn;
  return error;
}

}  // namespace

std::optional<ProgramError> check_steady_counts(const SteadyCounts& counts) {
  if (counts.branches < 1 || counts.branches > kMaxSteadyBranches) {
    return item_error(1, text::tr_mark("  zaru skaitam jābūt no 1 līdz 20 !"));
  }
  // The base node is counted in nodes but not among the independent ones, so 21 nodes give 20 and
  // pass, while 22 give 21 and are refused.
  if (counts.nodes < 2 || counts.independent_nodes() > kMaxSteadyNodes) {
    return item_error(2, text::tr_mark("  mezglu skaitam jābūt no 2 līdz 21 !"));
  }
  if (counts.sources < 0 || counts.sources > kMaxCurrentSources) {
    return item_error(3, text::tr_mark("  strāvas avotu skaitam jābūt no 0 līdz 20 !"));
  }
  // Counts that pass one by one can still fail together: 15 branches and 6 sources make 21 lines.
  if (counts.lines() > kMaxSteadyLines) {
    return item_error(3, text::tr_mark("  zaru un strāvas avotu kopā nedrīkst būt vairāk par 20 !"));
  }
  if (counts.load < 0 || counts.load > counts.branches) {
    return item_error(4, text::tr_mark("  slodzes zaram jābūt no 0 līdz zaru skaitam !"));
  }
  return std::nullopt;
}

}  // namespace jcalc::package::circuits
