// Item 3, polynomial roots: one line of coefficients, free term first; the
// polynomial and its roots listed.

#include <string>
#include <vector>

#include "package/core/report.h"
#include "package/polynomial_roots.h"
#include "package/program_screen.h"
#include "package/screens/program_screens.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

// The one line of coefficients is read, solved and listed.
class PolynomialRootsScreen : public ListingScreen {
  using ListingScreen::ListingScreen;

  Outcome<Report> prepare(const std::vector<std::string>& typed) override {
    const std::string& line = typed.front();
    return in_two_stages(
        parse_coefficients(line), [](const std::vector<double>& c) { return polynomial_roots(c); },
        [&](const std::vector<expr::ComplexValue>& roots) { return roots_report(line, roots, digits()); });
  }
};

}  // namespace

ProgramEnd run_polynomial_roots(PackageContext& context) {
  return PolynomialRootsScreen(context,
                               ProgramLook{ProgramItem::kPolynomialRoots, TextBuffer::kRoots, kRootsTitle})
      .run();
}

}  // namespace jcalc::package
