/*
 * Turns a solved steady state into a report and works out where a screen of a given size must
 * pause while showing it. A builder appends text and result lines to the report and, for the
 * pieces that may cause a pause, also notes their item index. The listing function drives that
 * builder section by section and moves the finished listing out at the end. The pause calculation
 * comes later and changes nothing: it replays the report's text through a simulated cursor and
 * compares each item with the noted indexes.
 */
#include "package/circuits/steady_state_listing.h"

#include <algorithm>

#include "expr/result_line.h"
#include "package/circuits/circuit_text.h"
#include "package/circuits/count_form.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using expr::ComplexValue;

constexpr int kValueMode = 7;
constexpr int kMatrixMode = 5;

// A value as a result line writes it, without the line feed of long values
// (the matrix rows are composed of several).
std::string value_text(std::string_view before, ComplexValue value, int digits) {
  std::string text = expr::result_line_text(before, value, "", digits, kMatrixMode);
  // A row of the matrix joins several of these texts, so a line feed left at the end of one would
  // split the row.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Keeps the report and its list of paged indexes in step: code that adds a paged piece must go
// through value(), paged_result() or paged_line(), since line() notes no index.
class ListingBuilder {
 public:
  explicit ListingBuilder(int digits) : m_digits(digits) {}

  void line(std::string_view text) { m_listing.report.add_line(text); }

  // An index of 0 leaves the number out: " I" with 3 is labelled " I3=", while " Zin" with 0 is
  // labelled " Zin=".
  void value(std::string_view label_utf8, int index, ComplexValue v) {
    std::string label = text::cp(label_utf8);
    if (index > 0) label += integer_field(index, 0);
    label += '=';
    paged_result(label, v);
  }

  void paged_result(std::string_view label, ComplexValue v) {
    // The size before the add is the index the new item will get, so it has to be noted first.
    m_listing.paged.push_back(m_listing.report.items().size());
    m_listing.report.add_result(label, v, "", m_digits, kValueMode);
  }

  void paged_line(std::string_view text) {
    // The row is ended before the index is noted, so that the index belongs to the matrix row and
    // not to anything the row end adds.
    m_listing.report.end_row();
    m_listing.paged.push_back(m_listing.report.items().size());
    m_listing.report.add_line(text);
  }

  // The end of a section: the row is ended and a blank line follows.
  void end_section() {
    m_listing.report.end_row();
    m_listing.report.add_line("");
  }

  int digits() const { return m_digits; }
  // Moves the listing out, so this must be the last call on the builder.
  SteadyListing take() { return std::move(m_listing); }

 private:
  int m_digits;
  SteadyListing m_listing;
};

}  // namespace

// The state's vectors are read without a length check: they must cover n potentials, the given
// number of branches and, when there are any, the given number of sources.
SteadyListing steady_state_listing(std::span<const std::string> count_lines,
                                   std::span<const std::string> lines, const SteadyState& state, int branches,
                                   int sources, int digits) {
  ListingBuilder out(digits);
  out.line(text::cp(text::tr(" Elektriskās ķēdes aprēķins ")));
  for (std::size_t i = 0; i < 3 && i < count_lines.size(); ++i) out.line(shown_count_line(count_lines[i]));
  out.line(text::cp(text::tr(" Zaru parametri: no mezgla ...  uz mezglu ... Pretestība & EDS   vai  J")));
  for (const std::string& typed : lines) out.line(text::trim_right(examined_part(typed)));

  const int n = state.n;
  if (state.dc) {
    out.line(text::cp(text::tr(" Mezglu potenciālu metodes vienādojumu matrica")));
    for (int i = 1; i <= n; ++i) {
      std::string row;
      for (int j = 1; j <= n; ++j) {
        // The matrix index takes row and column from 1, while the right-hand side is indexed from
        // 0.
        row += value_text(" ", state.matrix[numeric::matrix_index(i, j, n)], digits);
      }
      row += " |" + value_text(" ", state.rhs[static_cast<std::size_t>(i - 1)], digits);
      out.paged_line(row);
    }
    out.end_section();
  }

  for (int i = 1; i <= n; ++i) out.value(" F", i, state.potentials[static_cast<std::size_t>(i - 1)]);
  out.end_section();
  for (int k = 1; k <= branches; ++k) out.value(" I", k, state.current[static_cast<std::size_t>(k - 1)]);
  out.end_section();
  for (int k = 1; k <= branches; ++k) out.value(" U", k, state.voltage[static_cast<std::size_t>(k - 1)]);
  out.end_section();
  for (int k = 1; k <= branches; ++k) {
    out.value(" Sz", k, state.impedance_power[static_cast<std::size_t>(k - 1)]);
  }
  out.end_section();

  // Remembers whether a line was written, so that a circuit without EMFs does not get an empty
  // section with a stray blank line.
  bool any_emf = false;
  for (int k = 1; k <= branches; ++k) {
    const ComplexValue e = state.emf[static_cast<std::size_t>(k - 1)];
    if (e.re == 0.0f && e.im == 0.0f) continue;
    out.value(" Se", k, state.emf_power[static_cast<std::size_t>(k - 1)]);
    any_emf = true;
  }
  if (any_emf) out.end_section();

  if (sources > 0) {
    for (int m = 1; m <= sources; ++m) {
      out.value(" Sj", m, state.source_power[static_cast<std::size_t>(m - 1)]);
    }
    out.end_section();
  }
  out.paged_result(text::cp(text::tr(" Jaudu bilance = ")), state.balance);
  out.end_section();

  if (state.two_terminal == TwoTerminal::kComputed) {
    out.paged_result(text::cp(text::fill(text::tr(" Divpols:  Zsl{1}="), {integer_field(state.load, 0)})),
                     state.load_impedance);
    out.value(" Zin", 0, state.input_impedance);
    out.value("  Ut", 0, state.open_voltage);
    out.value(text::tr(" Iīs"), 0, state.short_circuit);
    out.end_section();
  }
  return out.take();
}

std::vector<std::size_t> SteadyListing::pause_points(int rows, int columns, int start_row) const {
  std::vector<std::size_t> pauses;
  // The clamp needs rows to be at least 1; a start row outside the window is moved to its nearest
  // edge.
  int row = std::clamp(start_row, 1, rows);
  int column = 1;
  std::size_t next_paged = 0;
  const std::vector<ReportItem>& items = report.items();
  for (std::size_t index = 0; index < items.size(); ++index) {
    const ReportItem& item = items[index];
    // One forward walk is enough because the paged indexes ascend; an index out of order would
    // block those after it.
    const bool is_paged = next_paged < paged.size() && paged[next_paged] == index;
    if (is_paged) {
      ++next_paged;
      // Only the row counts, not the column. After a pause the window is empty, so the replay goes
      // on from row 1, column 1.
      if (row == rows) {
        pauses.push_back(index);
        row = 1;
        column = 1;
      }
    }
    // This skip comes after the paged test, so an item without text still uses up its index.
    if (item.kind != ItemKind::kText) continue;
    if (item.column > column) column = item.column;
    // A result line is laid out for its row as the screen writes it.
    const std::string text = item.result_line ? expr::fit_result_line(item.text, column, columns) : item.text;
    for (const char c : text) {
      if (column > columns) {
        // A row written to its end wraps before the next character, and a
        // line feed there is that wrap.
        column = 1;
        row = std::min(row + 1, rows);
        if (c == '\n') continue;
      }
      if (c == '\n') {
        ++row;
        column = 1;
      } else {
        ++column;
      }
      if (column > columns) {
        column = 1;
        ++row;
      }
      // With 19 rows, a line feed on row 19 leaves the cursor on row 19, and the next paged item
      // then pauses.
      row = std::min(row, rows);  // the last row scrolls
    }
  }
  return pauses;
}

}  // namespace jcalc::package::circuits
