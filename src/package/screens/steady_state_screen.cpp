// Item 6, the steady state of a branched circuit: the count form, the branch
// and current-source lines, the node-potential solution listed page by page,
// its printed copy, and with a load branch the load current plotted against
// the load impedance.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "package/circuits/circuit_text.h"
#include "package/circuits/parse_circuit_text.h"
#include "package/circuits/solve_steady_state.h"
#include "package/circuits/steady_state_listing.h"
#include "package/error_exit.h"
#include "package/program_plot.h"
#include "package/program_screen.h"
#include "package/screens/circuit_count_forms.h"
#include "package/screens/circuit_form_screen.h"
#include "package/screens/circuit_screens.h"
#include "package/screens/paged_listing.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

using circuits::SteadyCounts;

// Columns 1 to 9 of each line in use get its numbered prefix; the data from
// column 10 stays as it was.
void put_prefixes(std::span<TextLine> lines, const SteadyCounts& counts) {
  for (int k = 1; k <= counts.lines(); ++k) {
    const std::string prefix = k <= counts.branches ? circuits::branch_line_prefix(k)
                                                    : circuits::source_line_prefix(k - counts.branches);
    std::copy(prefix.begin(), prefix.end(), lines[static_cast<std::size_t>(k - 1)].begin());
  }
}

// The count form opens it; the solution and its listing are kept for the
// paged writing and the load current's plot.
class SteadyStateScreen : public ListingScreen {
  using ListingScreen::ListingScreen;

  SteadyForms& forms() const { return state().circuit_forms.steady; }

  Opening opening() override {
    if (const std::optional<SteadyCounts> counts =
            ask_form_counts(context(), forms().lines, steady_form_ranges(), read_steady_form)) {
      forms().counts = *counts;
      return lines_in_use();
    }
    return ProgramEnd::kMainLoop;
  }
  void prefill(std::span<TextLine> lines) override { put_prefixes(lines, forms().counts); }
  std::size_t lines_in_use() const override { return static_cast<std::size_t>(forms().counts.lines()); }

  Outcome<Report> prepare(const std::vector<std::string>& typed) override {
    const SteadyCounts& counts = forms().counts;
    const auto solve = [](const circuits::SteadyCircuit& circuit) {
      return circuits::solve_steady_state(circuit);
    };
    return in_two_stages(circuits::parse_circuit_text(typed, counts, context().workspace), solve,
                         [&](const circuits::SteadyState& result) {
                           m_result = result;
                           m_listing = circuits::steady_state_listing(
                               std::span<const std::string>(forms().lines.data(), 3), typed, result,
                               counts.branches, counts.sources, digits());
                           return m_listing->report;
                         });
  }

  void write(const Report&) override { write_paged_listing(context(), *m_listing); }

  ScreenStep plot(const Report&) override {
    if (m_result->two_terminal != circuits::TwoTerminal::kComputed) return ScreenStep::kFinish;
    const Outcome<PlotCurve> curve = circuits::load_current_curve(*m_result);
    if (!curve.ok()) {
      show_message(context().layer, context().keyboard, curve.error().message);
      return ScreenStep::kFinish;
    }
    // The listing stays in view until a key, then the load current is drawn.
    context().keyboard.kbchr();
    plot_program_curve(context(), curve.value());
    return ScreenStep::kFinish;
  }

  std::optional<circuits::SteadyState> m_result;
  std::optional<circuits::SteadyListing> m_listing;
};

}  // namespace

ProgramEnd run_steady_state(PackageContext& context) {
  return SteadyStateScreen(context, ProgramLook{ProgramItem::kSteadyState, TextBuffer::kSteady,
                                                text::tr(kSteadyEditorTitle)})
      .run();
}

}  // namespace jcalc::package
