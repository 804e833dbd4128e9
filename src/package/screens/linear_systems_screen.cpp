// Item 1, linear equation systems: the count of equations, the augmented
// matrix typed one equation per line, the solution listed.

#include <string>
#include <vector>

#include "package/core/report.h"
#include "package/linear_systems.h"
#include "package/program_screen.h"
#include "package/screens/program_screens.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

// The title names the count of equations.
class LinearSystemsScreen : public CountedScreen {
  using CountedScreen::CountedScreen;

  std::string title() const override {
    return text::cp(text::fill(text::tr(kLinearTitle), {std::to_string(lines_in_use())}));
  }

  Outcome<Report> prepare(const std::vector<std::string>& typed) override {
    return in_two_stages(parse_system(typed), solve_typed_system,
                         [&](const std::vector<expr::ComplexValue>& solution) {
                           return linear_report(typed, solution, digits());
                         });
  }
};

}  // namespace

ProgramEnd run_linear_systems(PackageContext& context) {
  return LinearSystemsScreen(
             context, ProgramLook{ProgramItem::kLinearSystems, TextBuffer::kLinear, ""},
             CountedScreen::Count{kEquationCountPrompt, kMaxEquations, &PackageState::equation_count})
      .run();
}

}  // namespace jcalc::package
