#pragma once
// The count forms of the two circuit programs read, and the column ranges of
// their forms. The steady-state form has five items: the counts of branches,
// nodes and current sources and the load branch, each from columns 24 and 25
// (a blank field reads as 0), and the load impedance Zsl from the 15
// characters from column 14, read only when there is a load branch. The
// transient form has two: branches and nodes, one digit in column 24 each.
// A reading that fails names the item the form reopens on; a count the
// program's tables cannot hold also carries the message that says so. The
// sources form "AVOTI" edits each line's value field, its forced-mode line is
// read-only.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "package/circuits/sources_form.h"
#include "package/circuits/steady_circuit.h"
#include "package/core/input_error.h"
#include "screen/dialogs/form_editor.h"

namespace jcalc::package {

// Where a form reopens, and the message shown first when there is one.
struct FormProblem {
  int item = 1;
  std::optional<ProgramError> refusal;  // a count beyond the tables; none: reopen silently
};

// The value fields of the count forms.
inline constexpr screen::ColumnRange kCountRange{24, 25};
inline constexpr screen::ColumnRange kLoadImpedanceRange{14, 28};
inline constexpr screen::ColumnRange kDigitRange{24, 24};

// The five ranges of the steady-state form and the two of the transient form.
std::span<const screen::ColumnRange> steady_form_ranges();
std::span<const screen::ColumnRange> transient_form_ranges();

// The form's five lines (code page text) read in order: items 1 to 4 (a
// field that does not read reopens on its item), fewer than two nodes
// (item 2), the capacities, then Zsl when the load branch is not 0 (a field
// that does not read as one complex number, or holds a comma: item 5).
std::variant<circuits::SteadyCounts, FormProblem> read_steady_form(std::span<const std::string> lines);

struct TransientCounts {
  int branches = 0;
  int nodes = 0;
};

// The two lines: a digit that does not read reopens on its item, fewer than
// two nodes on item 2; then the capacities (1 to 9 branches, 2 to 9 nodes).
std::variant<TransientCounts, FormProblem> read_transient_form(std::span<const std::string> lines);

// The ranges of the sources form's lines: the digit of line 1 (column 18),
// the values of lines 2 to 5 and 7 (columns 15 to 45), the 16-character
// t_max field of line 6, line 8 read-only (its text highlighted), and the
// initial-value field of each initial-condition line (columns 15 to 31; the
// end value from column 32 is written by the program).
std::vector<screen::ColumnRange> sources_form_ranges(const circuits::SourcesForm& form);

// The real number written back into the t_max field: the number writer's
// general format with the fewest significant digits that read back as the
// same value (an exponent written without its plus sign, which the form
// reader does not take), within the field.
std::string tmax_field_text(float value);

}  // namespace jcalc::package
