/*
 * Turns the text of the sources form into a SourcesInput and later carries its initial conditions
 * into a circuit. The reading helpers stop at their first error, so parse_sources returns the one
 * met first in reading order and drops what it had filled in. The list of source branches fixes
 * how many values are wanted; one SourceFiller then keeps its position across the DC, sinusoid and
 * operator lines, each continuing where the line before it stopped. apply_initial_conditions is a
 * separate step that needs a successfully parsed input.
 */
#include "package/circuits/parse_sources.h"

#include <string>
#include <vector>

#include "expr/number_text.h"
#include "package/circuits/circuit_text.h"
#include "package/core/report.h"

namespace jcalc::package::circuits {
namespace {

ProgramError form_error(int line, int column, std::string reason) {
  return ProgramError{std::move(reason), line, column};
}

// The column is kept because the limits on how many numbers a line may hold are checked after the
// whole field is read, and must still point at the surplus one.
struct Number {
  float value = 0.0f;
  int column = 0;  // where it starts
};

// Reads the reals of a field (columns first..last of a line) one after
// another; stops at a character in stop_at (returning its column in stop).
class FieldReader {
 public:
  // Only the end of the line is cut off, so m_column remains a column of the whole line and can go
  // into an error unchanged.
  FieldReader(std::string_view line, int line_number, int first, int last)
      : m_line(line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(last)))),
        m_number(line_number),
        m_column(first),
        m_after_value(first) {}

  // The next real, nullopt at the end of the field; an error for anything else.
  Outcome<std::optional<Number>> next(char stop = '\0') {
    m_column = skip_blanks(m_line, m_column);
    // The stop character is left unread: after an empty result the caller uses at_end() to tell it
    // from the end of the field. The default '\0' means no stop character.
    if (at_end() || (stop != '\0' && current() == stop)) return std::optional<Number>();
    const int start = m_column;
    const expr::RealRead read = expr::read_real(m_line, start, expr::ReadVariant::kForm);
    // kFailure brings its own column in read.next; for any other unsuccessful status the error
    // goes to the start of the text.
    if (read.status == expr::ReadStatus::kFailure) return form_error(m_number, read.next, "not a number");
    if (read.status != expr::ReadStatus::kOk) return form_error(m_number, start, "not a number");
    m_column = read.next;
    // With '/' as the stop, "3/4" yields 3 and leaves the reader on the slash; without it the same
    // text is an error.
    if (!at_end() && current() != ' ' && current() != stop) {
      return form_error(m_number, m_column, "not a number");
    }
    // Not the same as m_column, which the next call moves on over the blanks that follow.
    m_after_value = m_column;
    return std::optional<Number>(Number{read.value, start});
  }

  bool at_end() const { return m_column > static_cast<int>(m_line.size()); }
  char current() const { return m_line[static_cast<std::size_t>(m_column - 1)]; }
  int column() const { return m_column; }
  // The column after the last value read (the first column before any).
  int after_value() const { return m_after_value; }
  void skip() { ++m_column; }
  void skip_blanks_now() { m_column = skip_blanks(m_line, m_column); }

 private:
  std::string_view m_line;
  int m_number;
  int m_column;
  int m_after_value;
};

// All the reals of a field.
Outcome<std::vector<Number>> read_all(std::string_view line, int number, int first, int last) {
  FieldReader reader(line, number, first, last);
  std::vector<Number> values;
  for (;;) {
    Outcome<std::optional<Number>> next = reader.next();
    if (!next.ok()) return next.error();
    const std::optional<Number>& value = next.value();
    if (!value) return values;
    values.push_back(*value);
  }
}

// Reads at most one number, a blank field as 0, and wants the columns after last up to blank_to
// empty. A number straddling the edge is cut at last and its remainder refused as text beyond the
// field. When last equals blank_to, as for the initial conditions, the second test starts past its
// own limit and finds nothing.
Outcome<float> read_single(std::string_view line, int number, int first, int last, int blank_to) {
  Outcome<std::vector<Number>> values = read_all(line, number, first, last);
  if (!values.ok()) return values.error();
  const std::vector<Number>& v = values.value();
  if (v.size() > 1) return form_error(number, v[1].column, "one number only");
  // Text beyond the field is refused too.
  if (const int after = skip_blanks(
          line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(blank_to))), last + 1);
      after <= std::min(static_cast<int>(line.size()), blank_to)) {
    return form_error(number, after, "text beyond the field");
  }
  return v.empty() ? 0.0f : v[0].value;
}

class SourceFiller {
 public:
  SourceFiller(SourcesInput& input, std::span<const int> token_columns)
      : m_input(input), m_token_columns(token_columns) {}

  bool full() const { return m_next == m_input.count; }
  // The next source's branch, to be given its image.
  int next_branch() const { return m_input.sources[static_cast<std::size_t>(m_next)].branch; }
  // The whole record is replaced, branch number included, so the image must already carry the
  // branch that next_branch() returned.
  void give(SourceImage image) {
    m_input.sources[static_cast<std::size_t>(m_next)] = std::move(image);
    ++m_next;
  }
  // A listed source left without a value: its token on line 2.
  std::optional<ProgramError> check_all_given() const {
    if (full()) return std::nullopt;
    return form_error(kSourceBranchesLine, m_token_columns[static_cast<std::size_t>(m_next)],
                      "this source has no value in lines 3 to 5");
  }

 private:
  SourcesInput& m_input;
  std::span<const int> m_token_columns;
  int m_next = 0;
};

constexpr char kBeyondSources[] = "more values than sources listed in line 2";

// The lines of the form, a missing line read as empty.
class FormLines {
 public:
  explicit FormLines(const SourcesForm& form) : m_form(form) {}
  std::string_view operator()(int number) const {
    return number <= m_form.line_count ? std::string_view(m_form.line(number)) : std::string_view();
  }

 private:
  const SourcesForm& m_form;
};

// The computed branch kc: one digit in column 18, nothing else in the value.
Outcome<int> read_computed_branch(std::string_view l, int nb) {
  // A line too short to reach the column counts as a blank, which sorts below '1', so a missing kc
  // is refused. With nb = 4 only '1' to '4' pass.
  const char c = kBranchDigitColumn <= static_cast<int>(l.size()) ? l[kBranchDigitColumn - 1] : ' ';
  if (c < '1' || c > '0' + nb) {
    return form_error(kBranchLine, kBranchDigitColumn,
                      "the computed branch is one digit from 1 to " + integer_field(nb, 0));
  }
  for (int column = kSourcesValueColumn; column <= static_cast<int>(l.size()); ++column) {
    if (column != kBranchDigitColumn && l[static_cast<std::size_t>(column - 1)] != ' ') {
      return form_error(kBranchLine, column, "the computed branch is one digit in column 18");
    }
  }
  return c - '0';
}

// τ, t0 (τ when left out) and the third value.
std::optional<ProgramError> read_shift(std::string_view l, SourcesInput& input) {
  Outcome<std::vector<Number>> values = read_all(l, kShiftLine, kSourcesValueColumn, kSourcesFormWidth);
  if (!values.ok()) return values.error();
  const std::vector<Number>& v = values.value();
  if (v.size() > 3) return form_error(kShiftLine, v[3].column, "at most three numbers");
  // A single 0.5 gives tau = t0 = 0.5 and third = 0; a blank line makes all three 0.
  input.tau = v.size() > 0 ? v[0].value : 0.0f;
  input.t0 = v.size() > 1 ? v[1].value : input.tau;
  input.third = v.size() > 2 ? v[2].value : 0.0f;
  return std::nullopt;
}

// The source branches, each noted with the column of its token.
std::optional<ProgramError> read_source_branches(std::string_view l, int nb, SourcesInput& input,
                                                 std::array<int, kMaxSources>& token_columns) {
  if (const int comma = comma_column(l.substr(0, std::min<std::size_t>(l.size(), kSourcesFormWidth)));
      comma >= kSourcesValueColumn) {
    return form_error(kSourceBranchesLine, comma, "a comma");
  }
  int column = kSourcesValueColumn;
  for (;;) {
    const Token token = next_token(l, column);
    if (!token.found()) return std::nullopt;
    int branch = 0;
    // read_node also accepts 0, a valid node but no branch, hence the second test. A branch listed
    // twice is accepted and makes two sources.
    if (!read_node(l, token, nb, branch) || branch < 1) {
      return form_error(kSourceBranchesLine, token.first,
                        "a source branch is a number from 1 to " + integer_field(nb, 0));
    }
    // Tested before anything is stored, since one more source would be written behind the end of
    // both arrays.
    if (input.count == kMaxSources) {
      return form_error(kSourceBranchesLine, token.first, "at most 16 sources");
    }
    token_columns[static_cast<std::size_t>(input.count)] = token.first;
    input.sources[static_cast<std::size_t>(input.count)].branch = branch;
    ++input.count;
    column = token.end;
  }
}

// The DC sources' values, one number each.
std::optional<ProgramError> give_dc_values(std::string_view l, SourceFiller& filler) {
  // Looked for before the numbers are read, so that a decimal comma gets this message and not the
  // general one.
  if (const int comma = comma_column(l); comma >= kSourcesValueColumn)
    return form_error(kDcLine, comma, "a comma");
  // The whole line is read before any value is given away, so a bad number at its end is reported
  // ahead of a surplus value before it.
  Outcome<std::vector<Number>> values = read_all(l, kDcLine, kSourcesValueColumn, kSourcesFormWidth);
  if (!values.ok()) return values.error();
  for (const Number& eo : values.value()) {
    if (filler.full()) return form_error(kDcLine, eo.column, kBeyondSources);
    filler.give(dc_image(filler.next_branch(), eo.value));
  }
  return std::nullopt;
}

// The sinusoids, three numbers each: Em, T and to.
std::optional<ProgramError> give_sinusoids(std::string_view l, float tau, SourceFiller& filler) {
  Outcome<std::vector<Number>> values = read_all(l, kSinusoidLine, kSourcesValueColumn, kSourcesFormWidth);
  if (!values.ok()) return values.error();
  const std::vector<Number>& v = values.value();
  for (std::size_t i = 0; i < v.size(); i += 3) {
    // This comes before the test for a complete triple: with one source left, four numbers are
    // refused at the fourth as surplus, not as an unfinished sinusoid.
    if (filler.full()) return form_error(kSinusoidLine, v[i].column, kBeyondSources);
    if (i + 2 >= v.size()) {
      const int end = skip_blanks(l, v.back().column);
      return form_error(kSinusoidLine, end, "a sinusoid needs Em, T and to");
    }
    if (v[i + 1].value == 0.0f) return form_error(kSinusoidLine, v[i + 1].column, "a period of 0");
    filler.give(sinusoid_image(filler.next_branch(), v[i].value, v[i + 1].value, v[i + 2].value, tau));
  }
  return std::nullopt;
}

// The coefficients of one side of F1/F2 up to a "/" or the end of the field.
std::optional<ProgramError> read_coefficients(FieldReader& reader, Polynomial& target) {
  for (;;) {
    Outcome<std::optional<Number>> next = reader.next('/');
    if (!next.ok()) return next.error();
    const std::optional<Number>& value = next.value();
    if (!value) return std::nullopt;
    // Appends at the next higher power of p, so "1 2 / 3 4" is (1 + 2p) / (3 + 4p).
    target.set(target.count(), static_cast<double>(value->value));
  }
}

// The source given by its operator image F1/F2, when the line has one.
std::optional<ProgramError> give_operator_image(std::string_view l, SourceFiller& filler) {
  FieldReader reader(l, kOperatorLine, kSourcesValueColumn, kSourcesFormWidth);
  reader.skip_blanks_now();
  if (reader.at_end()) return std::nullopt;
  if (filler.full()) return form_error(kOperatorLine, reader.column(), kBeyondSources);
  SourceImage image;
  image.branch = filler.next_branch();
  if (auto e = read_coefficients(reader, image.numerator)) return e;
  // Reading stopped at the end of the field, not at a slash. The reader has by then passed any
  // trailing blanks, so the error takes the column behind the last coefficient.
  if (reader.at_end()) return form_error(kOperatorLine, reader.after_value(), "F1/F2 needs a \"/\"");
  const int slash = reader.column();
  if (image.numerator.empty()) return form_error(kOperatorLine, slash, "no numerator coefficients");
  // Without this step the next reading would stop at the same slash and find no denominator.
  reader.skip();
  if (auto e = read_coefficients(reader, image.denominator)) return e;
  if (!reader.at_end()) return form_error(kOperatorLine, reader.column(), "a second \"/\"");
  // Trimming leaves nothing of an all-zero denominator, so "1 / 0 0" and "1 /" both end in the
  // error below.
  trim_zeros(image.denominator);
  if (image.denominator.empty()) return form_error(kOperatorLine, slash + 1, "the denominator is 0");
  filler.give(image);
  return std::nullopt;
}

// The initial conditions of the form's condition lines, for branches of the circuit.
std::optional<ProgramError> read_initial_conditions(const SourcesForm& form, const FormLines& line, int nb,
                                                    SourcesInput& input) {
  for (int i = 0; i < form.condition_count; ++i) {
    const int number = kFixedSourcesLines + i + 1;
    const ConditionLine& condition = form.conditions[static_cast<std::size_t>(i)];
    Outcome<float> value =
        read_single(line(number), number, kSourcesValueColumn, kEndValueColumn - 1, kEndValueColumn - 1);
    if (!value.ok()) return value.error();
    // The value has already been read, so bad text is an error even on a line whose branch the
    // circuit lacks; a good value there is dropped.
    if (condition.branch < 1 || condition.branch > nb) continue;
    auto& target = condition.kind == ConditionKind::kCapacitorVoltage ? input.uc0 : input.il0;
    target[static_cast<std::size_t>(condition.branch - 1)] = value.value();
  }
  return std::nullopt;
}

}  // namespace

Outcome<SourcesInput> parse_sources(const SourcesForm& form, const TransientCircuit& circuit) {
  SourcesInput input;
  const int nb = circuit.branch_count;
  const FormLines line(form);

  const Outcome<int> kc = read_computed_branch(line(kBranchLine), nb);
  if (!kc.ok()) return kc.error();
  input.kc = kc.value();
  if (auto e = read_shift(line(kShiftLine), input)) return *e;
  std::array<int, kMaxSources> token_columns{};
  if (auto e = read_source_branches(line(kSourceBranchesLine), nb, input, token_columns)) return *e;

  // The values in lines 3 to 5 go to the listed sources in their order.
  SourceFiller filler(input,
                      std::span<const int>(token_columns.data(), static_cast<std::size_t>(input.count)));
  if (auto e = give_dc_values(line(kDcLine), filler)) return *e;
  if (auto e = give_sinusoids(line(kSinusoidLine), input.tau, filler)) return *e;
  if (auto e = give_operator_image(line(kOperatorLine), filler)) return *e;
  // Has to wait for all three lines, as a source left open by one may be served by the next.
  if (auto missing = filler.check_all_given()) return *missing;

  // The number must lie in the first kTmaxFieldWidth columns of the value, with the rest of the
  // form's width blank.
  const Outcome<float> t_max = read_single(line(kTmaxLine), kTmaxLine, kSourcesValueColumn,
                                           kSourcesValueColumn + kTmaxFieldWidth - 1, kSourcesFormWidth);
  if (!t_max.ok()) return t_max.error();
  input.t_max = t_max.value();
  if (auto e = read_initial_conditions(form, line, nb, input)) return *e;
  return input;
}

// Each branch is reset first, so a repeated call leaves nothing of the earlier values, and a value
// for an element the branch lacks is ignored. With both elements present, uC = 5, L = 0.5 and iL =
// 2 give -5 + 1p.
void apply_initial_conditions(TransientCircuit& circuit, const SourcesInput& input) {
  for (int k = 1; k <= circuit.branch_count; ++k) {
    TransientBranch& branch = circuit.branch(k);
    branch.initial = Polynomial();
    branch.uc0 = 0.0f;
    const float uc = input.uc0[static_cast<std::size_t>(k - 1)];
    const float il = input.il0[static_cast<std::size_t>(k - 1)];
    if (branch.has_c && uc != 0.0f) {
      branch.initial.set(0, -static_cast<double>(uc));
      branch.uc0 = uc;
    }
    if (branch.has_l && il != 0.0f) {
      branch.initial.set(1, static_cast<double>(branch.l) * static_cast<double>(il));
    }
  }
}

}  // namespace jcalc::package::circuits
