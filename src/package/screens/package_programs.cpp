/*
 * Ties each menu item to the function that runs its screen and to its help text, then starts the
 * package on that table.
 */
#include "package/screens/package_programs.h"

#include "package/program_help.h"
#include "package/screens/circuit_screens.h"
#include "package/screens/program_screens.h"

namespace jcalc::package {

ProgramTable package_programs() {
  ProgramTable programs;
  // Item numbers count from 1 and slots from 0, so an item numbered 6 lands in slot 5.
  auto at = [&](ProgramItem item) -> PackageProgram& {
    return programs[static_cast<std::size_t>(item_number(item) - 1)];
  };
  at(ProgramItem::kLinearSystems) = {run_linear_systems, kLinearSystemsHelp};
  at(ProgramItem::kHarmonicAnalysis) = {run_harmonic_analysis, {}};
  at(ProgramItem::kPolynomialRoots) = {run_polynomial_roots, {}};
  at(ProgramItem::kExpansionTheorem) = {run_expansion_theorem, {}};
  at(ProgramItem::kTrapezoidMethod) = {run_trapezoid_method, {}};
  at(ProgramItem::kSteadyState) = {run_steady_state, kSteadyStateHelp};
  at(ProgramItem::kTransient) = {run_transient, kTransientHelp};
  at(ProgramItem::kPlotPoints) = {run_plot_points, {}};
  return programs;
}

void run_package(PackageContext& context, std::int16_t& menu_selection) {
  // The table is built afresh for each call and lives until the three-argument overload returns.
  run_package(context, menu_selection, package_programs());
}

}  // namespace jcalc::package
