#pragma once
// The steady-state program's listing as data: the title, the three count
// lines as typed, the header and the typed branch and source lines, the node
// equations (DC circuits only), the potentials, currents, voltages, the
// powers of the impedances, of the non-zero EMFs and of the current sources,
// the power balance and the two-terminal lines. Each section ends with a
// blank line. Values are result lines in mode 7, so short ones share a row.
//
// The screen pages this listing by a rule of its own: before a labelled value
// (and each row of the matrix) is written, if the window's cursor stands on
// its last row, " Lai turpinātu nospiežiet jebkuru taustiņu !" is written at
// the cursor, a key is awaited, the window is cleared and the value goes to
// its first row. Where that happens depends on the window, so the listing
// names the items the rule applies to and pause_points() works out, for a
// window size, before which of them the pauses fall. Paper and standard
// output ignore both.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "package/circuits/solve_steady_state.h"
#include "package/core/report.h"
#include "text/catalogue.h"

namespace jcalc::package::circuits {

// The ResultWindow's text area.
inline constexpr int kResultWindowRows = 19;
inline constexpr int kResultWindowColumns = 78;
// The pause's prompt (UTF-8), translated where the screen writes it.
inline constexpr std::string_view kContinuePrompt =
    text::tr_mark(" Lai turpinātu nospiežiet jebkuru taustiņu !");

struct SteadyListing {
  Report report;
  // Indexes into report.items() of the pieces that go through the paged
  // result line, in ascending order.
  std::vector<std::size_t> paged;

  // The paged items before which the screen pauses, for a window of the given
  // text area whose cursor starts on start_row, column 1. The cursor follows
  // the window layer's writing: a line feed or a full row moves to the next
  // row, the last row scrolls, a piece with a column moves right first.
  std::vector<std::size_t> pause_points(int rows = kResultWindowRows, int columns = kResultWindowColumns,
                                        int start_row = 1) const;
};

// count_lines: form items 1 to 3 as typed (their first 25 characters are
// listed); lines: the nb + nJ editor lines with their prefixes.
SteadyListing steady_state_listing(std::span<const std::string> count_lines,
                                   std::span<const std::string> lines, const SteadyState& state, int branches,
                                   int sources, int digits);

}  // namespace jcalc::package::circuits
