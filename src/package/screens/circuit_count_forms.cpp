/*
 * Turns the text lines of the circuit forms into counts and an impedance, and supplies the column
 * ranges in which those forms are edited. Both readers go through the lines in order and stop at
 * the first problem, returning the item to reopen on; a message travels with it only when a
 * capacity check refused the counts. The fields are cut out by the same ranges the editor is
 * given, so what is edited and what is read stay in step. Columns and items count from 1, string
 * indices from 0.
 */
#include "package/screens/circuit_count_forms.h"

#include <array>

#include "expr/number_text.h"
#include "package/circuits/circuit_text.h"
#include "package/circuits/transient_circuit.h"
#include "package/prompts.h"

namespace jcalc::package {
namespace {

using screen::ColumnRange;

// One range per form line, in line order; the readers pair entry i with line i and with target i.
constexpr std::array<ColumnRange, 5> kSteadyRanges = {kCountRange, kCountRange, kCountRange, kCountRange,
                                                      kLoadImpedanceRange};
constexpr std::array<ColumnRange, 2> kTransientRanges = {kDigitRange, kDigitRange};

// The text of a line's field (blanks where the line is shorter).
std::string field_of(const std::string& line, ColumnRange range) {
  std::string field;
  // Both ends are included. A line of 24 characters read with columns 24 to 25 gives its last
  // character and one blank; a NUL also becomes a blank.
  for (int c = range.first; c <= range.last; ++c) {
    const auto at = static_cast<std::size_t>(c - 1);
    field.push_back(at < line.size() && line[at] != '\0' ? line[at] : ' ');
  }
  return field;
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// A count field: blank reads as 0.
std::optional<int> read_count(const std::string& line, ColumnRange range) {
  const std::string field = field_of(line, range);
  // Must come before read_count_field(), which refuses a blank text where the form wants 0.
  if (blank(field)) return 0;
  return read_count_field(field);
}

FormProblem refused(const ProgramError& error) { return FormProblem{error.line, error}; }

// One complex number and nothing else, no comma.
std::optional<expr::ComplexValue> read_impedance(const std::string& field) {
  if (field.find(',') != std::string::npos) return std::nullopt;
  const int first = circuits::skip_blanks(field, 1);
  // A field of blanks alone has no number to start on and is refused, unlike a blank count.
  if (first > static_cast<int>(field.size())) return std::nullopt;
  const expr::ComplexRead read = expr::read_complex_number(field, first);
  if (read.status != expr::ReadStatus::kOk) return std::nullopt;
  // Only blanks may follow the number, so a second value in the field makes the whole field fail.
  if (circuits::skip_blanks(field, read.next) <= static_cast<int>(field.size())) return std::nullopt;
  return read.value;
}

}  // namespace

std::span<const ColumnRange> steady_form_ranges() { return kSteadyRanges; }
std::span<const ColumnRange> transient_form_ranges() { return kTransientRanges; }

std::variant<circuits::SteadyCounts, FormProblem> read_steady_form(std::span<const std::string> lines) {
  // Guards the indexing below, which takes for granted one line per range.
  if (lines.size() < kSteadyRanges.size()) return FormProblem{1, std::nullopt};
  circuits::SteadyCounts counts;
  const std::array<int*, 4> targets = {&counts.branches, &counts.nodes, &counts.sources, &counts.load};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::optional<int> value = read_count(lines[i], kSteadyRanges[i]);
    if (!value) return FormProblem{static_cast<int>(i) + 1, std::nullopt};
    *targets[i] = *value;
  }
  // Placed before the capacity check, so too few nodes reopen the form on item 2 without a
  // message.
  if (counts.independent_nodes() < 1) return FormProblem{2, std::nullopt};
  if (const auto refusal = circuits::check_steady_counts(counts)) return refused(*refusal);
  if (counts.load != 0) {
    const std::optional<expr::ComplexValue> z = read_impedance(field_of(lines[4], kLoadImpedanceRange));
    if (!z) return FormProblem{5, std::nullopt};
    counts.load_impedance = *z;
  }
  return counts;
}

std::variant<TransientCounts, FormProblem> read_transient_form(std::span<const std::string> lines) {
  if (lines.size() < kTransientRanges.size()) return FormProblem{1, std::nullopt};
  TransientCounts counts;
  const std::array<int*, 2> targets = {&counts.branches, &counts.nodes};
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const std::optional<int> value = read_count(lines[i], kTransientRanges[i]);
    if (!value) return FormProblem{static_cast<int>(i) + 1, std::nullopt};
    *targets[i] = *value;
  }
  // A blank nodes field has been read as 0 and is turned back here.
  if (counts.nodes < 2) return FormProblem{2, std::nullopt};
  if (const auto refusal = circuits::check_transient_counts(counts.branches, counts.nodes)) {
    return refused(*refusal);
  }
  return counts;
}

// Builds one range per line of the form, pushed in line order, so each case must add exactly one
// entry or the later ranges shift to the wrong lines.
std::vector<ColumnRange> sources_form_ranges(const circuits::SourcesForm& form) {
  using namespace circuits;
  constexpr auto value_first = static_cast<std::int16_t>(kSourcesValueColumn);
  constexpr auto value_last = static_cast<std::int16_t>(kSourcesFormWidth);
  std::vector<ColumnRange> ranges;
  for (int line = 1; line <= form.line_count; ++line) {
    switch (line) {
      case kBranchLine:
        ranges.push_back({kBranchDigitColumn, kBranchDigitColumn});
        break;
      case kTmaxLine:
        // The last column is included, hence the - 1: a 16-character field from column 15 ends at
        // 30.
        ranges.push_back({value_first, static_cast<std::int16_t>(kSourcesValueColumn + kTmaxFieldWidth - 1)});
        break;
      case kForcedLine: {
        // Read-only: the words "uzspiestais režīms" are highlighted.
        const std::string& text = form.line(kForcedLine);
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        // Turns indices into columns: for "  abc" the indices 2 and 4 become 3 and 5. A blank line
        // falls back to column 1 for both.
        const auto f = static_cast<std::int16_t>(first == std::string::npos ? 1 : first + 1);
        const auto l = static_cast<std::int16_t>(last == std::string::npos ? 1 : last + 1);
        // The negative first column is what marks the range as read-only, so the example above
        // gives {-3, 5}.
        ranges.push_back({static_cast<std::int16_t>(-f), l});
        break;
      }
      case kSourceBranchesLine:
      case kDcLine:
      case kSinusoidLine:
      case kOperatorLine:
      case kShiftLine:
        ranges.push_back({value_first, value_last});
        break;
      default:
        // Initial-condition lines stop one column short of the end value, which keeps that value
        // out of the editable field.
        ranges.push_back({value_first, static_cast<std::int16_t>(kEndValueColumn - 1)});
        break;
    }
  }
  return ranges;
}

std::string tmax_field_text(float value) {
  constexpr int kMostDigits = 7;
  std::string text;
  // Tries the shortest form first and stops at the first text that gives back exactly the same
  // float and fits the field. For 0.25 one digit cannot do that, so at least two are used.
  for (int d = 1; d <= kMostDigits; ++d) {
    text = std::string(expr::format_real(value, d).trimmed());
    // The form reader takes "0.1234E05" but not the writer's "0.1234E+05".
    const std::size_t plus = text.find("E+");
    // Only the plus is cut, and before the read-back test, so the text tested is the text
    // returned; a negative exponent keeps its sign.
    if (plus != std::string::npos) text.erase(plus + 1, 1);
    const expr::RealRead back = expr::read_real(text, 1, expr::ReadVariant::kForm);
    if (back.status == expr::ReadStatus::kOk && back.value == value &&
        static_cast<int>(text.size()) <= circuits::kTmaxFieldWidth) {
      break;
    }
  }
  return text;
}

}  // namespace jcalc::package
