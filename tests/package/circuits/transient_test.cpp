#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "expr/expression_workspace.h"
#include "package/circuits/characteristic.h"
#include "package/circuits/count_form.h"
#include "package/circuits/parse_branch_lines.h"
#include "package/circuits/parse_circuit_text.h"
#include "package/circuits/parse_sources.h"
#include "package/circuits/solve_steady_state.h"
#include "package/circuits/sources_form.h"
#include "package/circuits/transient_actions.h"
#include "package/circuits/transient_report.h"
#include "text/code_page.h"

namespace jcalc::package::circuits {
namespace {

using Complex = std::complex<double>;

// A circuit with its characteristic and its sources form.
struct Rig {
  TransientCircuit circuit;
  Characteristic ch;
  SourcesForm form;
  std::vector<std::string> branch_lines;

  // Types value text into a form line from its value column (column 18 for
  // line 1, 15 for the others).
  void type(int line, const std::string& value) {
    form.write(line, kSourcesValueColumn, std::string(kSourcesFormWidth - kSourcesValueColumn + 1, ' '));
    form.write(line, line == kBranchLine ? kBranchDigitColumn : kSourcesValueColumn, text::cp(value));
  }
  Outcome<SourcesInput> read() const { return parse_sources(form, circuit); }
  // The sources read and the initial conditions applied.
  SourcesInput sources() {
    Outcome<SourcesInput> input = read();
    if (!input.ok()) {
      const ProgramError& e = input.error();
      ADD_FAILURE() << "sources: line " << e.line << " column " << e.column << ": " << e.message;
      return SourcesInput{};
    }
    apply_initial_conditions(circuit, input.value());
    return input.value();
  }
};

Rig rig(const std::vector<std::string>& data, int nodes) {
  Rig s;
  const int nb = static_cast<int>(data.size());
  s.branch_lines = prepare_branch_lines(data, nb);
  Outcome<TransientCircuit> parsed = parse_branch_lines(s.branch_lines, nb, nodes);
  EXPECT_TRUE(parsed.ok());
  s.circuit = parsed.value();
  Outcome<Characteristic> ch = build_characteristic(s.circuit);
  EXPECT_TRUE(ch.ok());
  s.ch = ch.value();
  Outcome<SourcesForm> form = make_sources_form(s.circuit);
  EXPECT_TRUE(form.ok());
  s.form = form.value();
  return s;
}

std::string trimmed(const std::string& s) {
  const auto last = s.find_last_not_of(' ');
  return s.substr(0, last == std::string::npos ? 0 : last + 1);
}

TEST(SourcesForm, LinesAndInitialConditions) {
  // Branch 1 has L and C, branch 2 neither, branch 3 L: the uC line of a
  // branch comes before its iL line, the branches in order.
  Rig s = rig({"0 1 1 0.5 1e-3", "1 0 2", "1 0 3 0.1"}, 2);
  ASSERT_EQ(s.form.line_count, 11);
  const std::vector<std::string> expected = {
      "Aprēķina zars", "Avotu zari", " Eo",         "Em T to",
      "F1(p)/F2(p)",   "t_max",      "t_nob t_sak", "          uzspiestais režīms",
      "uC1(-0)=",      "iL1(-0)=",   "iL3(-0)="};
  for (int line = 1; line <= s.form.line_count; ++line) {
    EXPECT_EQ(text::utf8(trimmed(s.form.line(line))), expected[static_cast<std::size_t>(line - 1)]);
    EXPECT_EQ(s.form.line(line).size(), 45u);
  }
  EXPECT_EQ(s.form.condition_line(1, ConditionKind::kCapacitorVoltage), 9);
  EXPECT_EQ(s.form.condition_line(1, ConditionKind::kInductorCurrent), 10);
  EXPECT_EQ(s.form.condition_line(3, ConditionKind::kInductorCurrent), 11);
  EXPECT_EQ(s.form.condition_line(2, ConditionKind::kInductorCurrent), 0);
  // Rebuilt for a changed circuit, the form keeps its values where the lines
  // still exist.
  s.type(kTmaxLine, "7");
  s.type(11, "0.25");
  Rig changed = rig({"0 1 1 0 1e-3", "1 0 2", "1 0 3 0.1"}, 2);
  Outcome<SourcesForm> kept = make_sources_form(changed.circuit, &s.form);
  ASSERT_TRUE(kept.ok());
  const SourcesForm& k = kept.value();
  EXPECT_EQ(k.line_count, 10);
  EXPECT_EQ(trimmed(k.line(kTmaxLine)), "t_max         7");
  EXPECT_EQ(trimmed(k.line(10)), "iL3(-0)=      0.25");
}

TEST(SourcesForm, MoreInitialConditionsThanTheFormHoldsAreRefused) {
  std::vector<std::string> data;
  for (int k = 1; k <= 7; ++k) data.push_back("0 1 1 1 1");  // 14 lines of initial conditions
  const int nb = static_cast<int>(data.size());
  Outcome<TransientCircuit> parsed = parse_branch_lines(prepare_branch_lines(data, nb), nb, 2);
  ASSERT_TRUE(parsed.ok());
  TransientCircuit c = parsed.value();
  ASSERT_TRUE(build_characteristic(c).ok());
  Outcome<SourcesForm> form = make_sources_form(c);
  ASSERT_FALSE(form.ok());
  EXPECT_EQ(text::utf8(form.error().message), "  sākuma nosacījumu rindas neietilpst formā !");
}

TEST(ParseSources, ValuesAreGivenToTheSourcesInOrder) {
  Rig s = rig({"0 1 1 0 1", "1 0 2 0.5", "1 0 3"}, 2);
  s.type(kBranchLine, "2");
  s.type(kSourceBranchesLine, "3 1 2 2");
  s.type(kDcLine, "5 -2");
  s.type(kSinusoidLine, "10 0.02 0.001");
  s.type(kOperatorLine, "1 2 / 3 4 1");
  s.type(kTmaxLine, "0.5");
  s.type(kShiftLine, "0.25");
  s.type(9, "1.5");  // uC1
  s.type(10, "-2");  // iL2
  const SourcesInput in = s.sources();
  EXPECT_EQ(in.kc, 2);
  ASSERT_EQ(in.count, 4);
  EXPECT_EQ(in.sources[0].branch, 3);
  EXPECT_EQ(in.sources[1].branch, 1);
  EXPECT_EQ(in.sources[2].branch, 2);
  EXPECT_EQ(in.sources[3].branch, 2);
  // Line 3 first: 5/p and -2/p.
  EXPECT_EQ(in.sources[0].numerator, (Polynomial{5.0}));
  EXPECT_EQ(in.sources[0].denominator, (Polynomial{0.0, 1.0}));
  EXPECT_EQ(in.sources[1].numerator, (Polynomial{-2.0}));
  // Then the sinusoid, seen from τ = 0.25: x = τ + to.
  const double omega = 2.0 * std::acos(-1.0) / static_cast<double>(0.02f);
  const double x = static_cast<double>(0.25f) + static_cast<double>(0.001f);
  ASSERT_EQ(in.sources[2].numerator.count(), 2);
  EXPECT_DOUBLE_EQ(in.sources[2].numerator[0], 10.0 * omega * std::cos(omega * x));
  EXPECT_DOUBLE_EQ(in.sources[2].numerator[1], 10.0 * std::sin(omega * x));
  EXPECT_EQ(in.sources[2].denominator, (Polynomial{omega * omega, 0.0, 1.0}));
  // Then the operator form.
  EXPECT_EQ(in.sources[3].numerator, (Polynomial{1.0, 2.0}));
  EXPECT_EQ(in.sources[3].denominator, (Polynomial{3.0, 4.0, 1.0}));
  EXPECT_EQ(in.t_max, 0.5f);
  EXPECT_EQ(in.tau, 0.25f);
  EXPECT_EQ(in.t0, 0.25f);  // t_sak defaults to t_nob
  // The initial conditions: Q1 = -uC1(0), Q2 = L2 iL2(0) p.
  EXPECT_EQ(s.circuit.branch(1).initial, (Polynomial{-1.5}));
  EXPECT_EQ(s.circuit.branch(1).uc0, 1.5f);
  EXPECT_EQ(s.circuit.branch(2).initial, (Polynomial{0.0, static_cast<double>(0.5f) * -2.0}));
  EXPECT_TRUE(s.circuit.branch(3).initial.empty());
  // Three values on line 7: τ, t0 and the third.
  s.type(kShiftLine, "1 2 3");
  const SourcesInput three = s.sources();
  EXPECT_EQ(three.tau, 1.0f);
  EXPECT_EQ(three.t0, 2.0f);
  EXPECT_EQ(three.third, 3.0f);
  // An initial value of exactly 0 leaves Q_k empty.
  s.type(9, "0");
  s.type(10, "");
  s.sources();
  EXPECT_TRUE(s.circuit.branch(1).initial.empty());
  EXPECT_EQ(s.circuit.branch(1).uc0, 0.0f);
  EXPECT_TRUE(s.circuit.branch(2).initial.empty());
}

TEST(ParseSources, ErrorsNameTheLineAndColumn) {
  struct Case {
    std::vector<std::pair<int, std::string>> values;
    int line;
    int column;
  } cases[] = {
      {{{kBranchLine, "4"}}, kBranchLine, kBranchDigitColumn},  // beyond nb
      {{{kBranchLine, "0"}}, kBranchLine, kBranchDigitColumn},
      {{{kBranchLine, ""}}, kBranchLine, kBranchDigitColumn},
      {{{kBranchLine, "x"}}, kBranchLine, kBranchDigitColumn},
      {{{kBranchLine, "12"}}, kBranchLine, 19},  // one digit only
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1 4"}}, kSourceBranchesLine, 17},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "0"}}, kSourceBranchesLine, 15},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1,2"}}, kSourceBranchesLine, 16},
      // A value beyond the listed sources is an error on its own line.
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kDcLine, "5 7"}}, kDcLine, 17},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kDcLine, "5"}, {kSinusoidLine, "1 1 0"}},
       kSinusoidLine,
       15},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kDcLine, "5"}, {kOperatorLine, "1/1 1"}},
       kOperatorLine,
       15},
      // A comma in line 3 (the decimal comma) is refused at its column.
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kDcLine, "0,5"}}, kDcLine, 16},
      // A listed source with no value: at its branch number on line 2; a
      // second operator-form source has none either.
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1 2"}, {kDcLine, "5"}}, kSourceBranchesLine, 17},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1 2"}, {kOperatorLine, "1/1 1"}}, kSourceBranchesLine, 17},
      // Sinusoids: three values each, a period that is not 0.
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kSinusoidLine, "1 2"}}, kSinusoidLine, 17},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kSinusoidLine, "1 0 0"}}, kSinusoidLine, 17},
      // The operator form: a slash, coefficients on both sides, one slash.
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kOperatorLine, "1 2"}}, kOperatorLine, 18},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kOperatorLine, "/1 1"}}, kOperatorLine, 15},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kOperatorLine, "1 / 0 0"}}, kOperatorLine, 18},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kOperatorLine, "1/1/1"}}, kOperatorLine, 18},
      {{{kBranchLine, "1"}, {kSourceBranchesLine, "1"}, {kOperatorLine, "1/1 x"}}, kOperatorLine, 19},
      // t_max: one number in its 16 columns; line 7 at most three.
      {{{kBranchLine, "1"}, {kTmaxLine, "1 2"}}, kTmaxLine, 17},
      {{{kBranchLine, "1"}, {kTmaxLine, "                1"}}, kTmaxLine, 31},
      {{{kBranchLine, "1"}, {kShiftLine, "1 2 3 4"}}, kShiftLine, 21},
      // An initial condition that is not a number.
      {{{kBranchLine, "1"}, {9, "u"}}, 9, 15},
  };
  for (const Case& c : cases) {
    Rig s = rig({"0 1 1 0 1", "1 0 2 0.5", "1 0 3"}, 2);
    for (const auto& [line, value] : c.values) s.type(line, value);
    Outcome<SourcesInput> in = s.read();
    ASSERT_FALSE(in.ok()) << c.values.back().second;
    EXPECT_EQ(in.error().line, c.line) << c.values.back().second;
    EXPECT_EQ(in.error().column, c.column) << c.values.back().second;
  }
  // Seventeen sources are more than the table holds.
  Rig s = rig({"0 1 1", "1 0 2"}, 2);
  s.type(kBranchLine, "1");
  s.type(kSourceBranchesLine, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  s.type(kDcLine, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  EXPECT_EQ(s.sources().count, 16);
  s.form.write(kSourceBranchesLine, 15, "1111111111111111");  // not sixteen tokens
  EXPECT_FALSE(s.read().ok());
}

TEST(TransientProgram, TheTwoNodeRcExample) {
  Rig s = rig({"0 1 1 0 1", "1 0"}, 2);
  s.type(kBranchLine, "1");
  s.type(kSourceBranchesLine, "1");
  s.type(kDcLine, "1");
  const SourcesInput in = s.sources();
  Outcome<TransientResult> computed = branch_current(s.circuit, s.ch, in, in.kc);
  ASSERT_TRUE(computed.ok());
  const TransientResult& r = computed.value();
  EXPECT_EQ(r.i0, 1.0f);
  EXPECT_EQ(r.di0, -1.0f);
  const float tmax = end_time(in.t_max, r.time.expansion);
  EXPECT_EQ(tmax, 5.0f);

  const std::vector<std::string> count_lines = {count_form_line(kTransientBranchesLabel, "2"),
                                                count_form_line(kTransientNodesLabel, "2")};
  Report report = transient_report(count_lines, s.branch_lines, r, 4);
  add_tmax_line(report, tmax);
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) rows.push_back(text::utf8(row));
  EXPECT_EQ(rows, (std::vector<std::string>{
                      " Pārejas process ",
                      " Zaru skaits           2",
                      " Mezglu skaits         2",
                      " Zaru parametri: no mezgla ...  uz mezglu ... R   L  C",
                      " 1. zars 0 1 1 0 1",
                      " 2. zars 1 0",
                      " Skaitītāja un saucēja polinoma koeficienti sākot ar brīvo locekli  ",
                      "F1(p)=1.000",
                      "F2(p)=1.000 1.000",
                      "   i1(0)=1.000   i1'(0)=-1.000",
                      "           p(k)                    F1(pk)/F2'(pk)",
                      " p1 = -1.000                     1.000",
                      "  tmax= 5.000 sec",
                  }));

  // The curves: i1 = e^-t, uR1 = e^-t, uC1 = 1 - e^-t (no inductor: no uL).
  Outcome<std::vector<PlotCurve>> curves = transient_curves(s.circuit, r, TimeAxis{in.t0, tmax, in.tau});
  ASSERT_TRUE(curves.ok());
  const std::vector<PlotCurve>& c = curves.value();
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(text::utf8(c[0].label), " i1(t)");
  EXPECT_EQ(text::utf8(c[1].label), " uR1(t)");
  EXPECT_EQ(text::utf8(c[2].label), " uC1(t)");
  for (const PlotCurve& curve : c) {
    EXPECT_EQ(curve.argument, 't');
    ASSERT_EQ(curve.abscissa.size(), 101u);
  }
  float t = 0.0f;
  for (std::size_t i = 0; i < 101; ++i) {
    EXPECT_EQ(c[0].abscissa[i].re, t);  // accumulated by 0.05
    EXPECT_NEAR(c[0].ordinate[i].re, std::exp(-static_cast<double>(t)), 1e-6);
    EXPECT_NEAR(c[2].ordinate[i].re, 1.0 - std::exp(-static_cast<double>(t)), 1e-6);
    t += 0.05f;
  }

  // The forced mode: a DC source drives no forced current through the capacitor.
  Outcome<ForcedResult> forced = forced_mode(s.circuit, s.ch, in, in.kc);
  ASSERT_TRUE(forced.ok());
  EXPECT_TRUE(forced.value().expansion.roots.empty());
  Outcome<std::vector<PlotCurve>> none = forced_curves(s.circuit, in.kc, forced.value(), TimeAxis{0, 5, 0});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty());
}

TEST(TransientProgram, CoefficientsBeyondSinglePrecisionAreShownScaled) {
  // Nine parallel RC branches of 1 µF: Δ has coefficients near 9e48, beyond
  // the largest float; the report shows F1 and F2 divided by one power of two.
  std::vector<std::string> data(9, "0 1 1 0 1e-6");
  Rig s = rig(data, 2);
  s.type(kBranchLine, "1");
  s.type(kSourceBranchesLine, "1");
  s.type(kDcLine, "1");
  const SourcesInput in = s.sources();
  Outcome<TransientResult> computed = branch_current(s.circuit, s.ch, in, 1);
  ASSERT_TRUE(computed.ok());
  const TransientResult& r = computed.value();
  EXPECT_GT(largest_magnitude(r.image.f2), 3.5e38);
  const std::vector<std::string> count_lines = {count_form_line(kTransientBranchesLabel, "9"),
                                                count_form_line(kTransientNodesLabel, "2")};
  const Report report = transient_report(count_lines, s.branch_lines, r, 4);
  int checked = 0;
  for (const std::string& row : report.printed_rows()) {
    if (row.rfind("F1(p)=", 0) != 0 && row.rfind("F2(p)=", 0) != 0) continue;
    EXPECT_EQ(row.find("Inf"), std::string::npos) << row;
    EXPECT_EQ(row.find("NaN"), std::string::npos) << row;
    ++checked;
  }
  EXPECT_EQ(checked, 2);
  // The image itself: one time constant R (C / 9 ... ) — the branch current
  // starts at the source divided by the one resistance in series with the
  // rest: i1(0) = 1 / (1 + 1/8).
  EXPECT_NEAR(r.i0, 1.0 / (1.0 + 1.0 / 8.0), 1e-5);
}

TEST(TransientProgram, ImagesThatAreNotStrictlyProper) {
  // A capacitor alone switched onto 2 V: the current is an impulse at t = 0
  // (the image is the constant C E = 2), nothing after it, and the capacitor
  // holds the source's voltage from then on.
  Rig s = rig({"0 1 0 0 1", "1 0"}, 2);
  s.type(kBranchLine, "1");
  s.type(kSourceBranchesLine, "1");
  s.type(kDcLine, "2");
  s.type(kTmaxLine, "1");
  const SourcesInput in = s.sources();
  Outcome<TransientResult> computed = branch_current(s.circuit, s.ch, in, 1);
  ASSERT_TRUE(computed.ok());
  const TransientResult& r = computed.value();
  EXPECT_TRUE(r.time.expansion.roots.empty());
  EXPECT_EQ(r.i0, 0.0f);
  Outcome<std::vector<PlotCurve>> curves = transient_curves(s.circuit, r, TimeAxis{0.0f, 1.0f, 0.0f});
  ASSERT_TRUE(curves.ok());
  const std::vector<PlotCurve>& c = curves.value();
  ASSERT_EQ(c.size(), 2u);  // i1 and uC1
  EXPECT_EQ(c[1].ordinate[50].re, 2.0f);
}

TEST(TransientProgram, ASourceAtTheNaturalFrequencyOfALosslessCircuit) {
  // L = 1 and C = 1 resonate at ω = 1; driven at that frequency the image has
  // the double pole ±j, where the expansion does not hold: refused, in the
  // transient and in the forced mode alike.
  Rig s = rig({"0 1 0 1 1", "1 0"}, 2);
  s.type(kBranchLine, "1");
  s.type(kSourceBranchesLine, "1");
  s.type(kSinusoidLine, "1 6.2831853 0");
  s.type(kTmaxLine, "10");
  const SourcesInput in = s.sources();
  Outcome<TransientResult> computed = branch_current(s.circuit, s.ch, in, 1);
  ASSERT_FALSE(computed.ok());
  EXPECT_EQ(text::utf8(computed.error().message), "  saucējam ir vairākkārtēja sakne !");
  Outcome<ForcedResult> forced = forced_mode(s.circuit, s.ch, in, 1);
  ASSERT_FALSE(forced.ok());
  EXPECT_EQ(text::utf8(forced.error().message), "  saucējam ir vairākkārtēja sakne !");
}

TEST(TransientProgram, AnAcSourceWithoutShiftIsASine) {
  Rig s = rig({"0 1 1", "1 0 1"}, 2);
  s.type(kBranchLine, "1");
  s.type(kSourceBranchesLine, "2");
  s.type(kSinusoidLine, "3 0.5 0");
  s.type(kTmaxLine, "1");
  const SourcesInput in = s.sources();
  // sin(0) is exactly 0: the numerator is Em ω alone.
  EXPECT_EQ(in.sources[0].numerator.count(), 1);
  Outcome<std::vector<PlotCurve>> curves = source_curves(in, TimeAxis{in.t0, in.t_max, in.tau});
  ASSERT_TRUE(curves.ok());
  const std::vector<PlotCurve>& c = curves.value();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(text::utf8(c[0].label), " e2(t)");
  ASSERT_EQ(c[0].abscissa.size(), 101u);
  for (std::size_t i = 0; i < 101; ++i) {
    const double t = static_cast<double>(i) / 100.0;
    EXPECT_NEAR(c[0].abscissa[i].re, t, 1e-7);  // t0 + (i - 1)(t_max - t0)/100
    EXPECT_NEAR(c[0].ordinate[i].re, 3.0 * std::sin(2.0 * std::acos(-1.0) * t / 0.5), 1e-5) << t;
  }
  // Sources in one branch are added up: 2/p and 3/p in branch 1 make 5/p.
  s.type(kSourceBranchesLine, "1 1");
  s.type(kSinusoidLine, "");
  s.type(kDcLine, "2 3");
  Outcome<std::vector<PlotCurve>> sum = source_curves(s.sources(), TimeAxis{0, 1, 0});
  ASSERT_TRUE(sum.ok());
  ASSERT_EQ(sum.value().size(), 1u);
  EXPECT_NEAR(sum.value()[0].ordinate[50].re, 5.0, 1e-6);
}

TEST(TransientProgram, CarryingTheStateOverAndTheF2Key) {
  Rig s = rig({"0 1 1 0 1", "1 0"}, 2);
  s.type(kBranchLine, "1");
  s.type(kSourceBranchesLine, "1");
  s.type(kDcLine, "1");
  s.type(kTmaxLine, "5");
  const SourcesInput in = s.sources();
  Outcome<std::vector<CarriedValue>> carried = carry_over(s.circuit, s.ch, in, s.form);
  ASSERT_TRUE(carried.ok());
  const std::vector<CarriedValue>& v = carried.value();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].form_line, 9);
  EXPECT_NEAR(v[0].value, 1.0 - std::exp(-5.0), 1e-6);  // uC1(5)
  write_end_values(s.form, v, 4);
  EXPECT_EQ(trimmed(s.form.line(9)), "uC1(-0)=                       0.9933");
  // F2: the end value into the initial-value field, t_max into t_nob.
  copy_end_values(s.form);
  EXPECT_EQ(trimmed(s.form.line(9)), "uC1(-0)=      0.9933           0.9933");
  EXPECT_EQ(trimmed(s.form.line(kShiftLine)), "t_nob t_sak   5");
  // The next interval starts where this one ended: from τ = 5 the current is
  // e^-5 e^-(t - 5).
  const SourcesInput next = s.sources();
  EXPECT_EQ(next.tau, 5.0f);
  EXPECT_EQ(next.t0, 5.0f);
  Outcome<TransientResult> computed = branch_current(s.circuit, s.ch, next, 1);
  ASSERT_TRUE(computed.ok());
  EXPECT_NEAR(computed.value().i0, std::exp(-5.0), 1e-4);
  // F2 with an empty end value copies blanks.
  Rig fresh = rig({"0 1 1 0 1", "1 0"}, 2);
  fresh.type(9, "3");
  copy_end_values(fresh.form);
  EXPECT_EQ(trimmed(fresh.form.line(9)), "uC1(-0)=");
}

TEST(TransientProgram, InductorCurrentCarriedOver) {
  // R = 2, L = 1 with iL(0) = 1 and no source: i = e^-2t, i(0) = 1.
  Rig s = rig({"0 1 2 1", "1 0"}, 2);
  s.type(kBranchLine, "1");
  s.type(9, "1");
  s.type(kTmaxLine, "0.5");
  const SourcesInput in = s.sources();
  Outcome<TransientResult> computed = branch_current(s.circuit, s.ch, in, 1);
  ASSERT_TRUE(computed.ok());
  EXPECT_NEAR(computed.value().i0, 1.0, 1e-6);
  EXPECT_NEAR(computed.value().di0, -2.0, 1e-6);
  Outcome<std::vector<CarriedValue>> carried = carry_over(s.circuit, s.ch, in, s.form);
  ASSERT_TRUE(carried.ok());
  EXPECT_NEAR(carried.value()[0].value, std::exp(-1.0), 1e-6);
}

// Random RLC circuits whose every branch has a resistance, so that the
// natural response dies away: at large t the transient must settle on the
// steady state the node-potential program gives for the same circuit (DC:
// Z = R, no capacitors; AC: Z = R + jωL + 1/(jωC), the sinusoid's amplitude
// as the complex value with the sine as reference).
TEST(TransientProgram, ReachesTheSteadyStateOfTheNodePotentialProgram) {
  std::mt19937 rng(31);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int trial = 0; trial < 60; ++trial) {
    const bool ac = trial % 2 == 1;
    const int nodes = 2 + trial % 3;
    const int n = nodes - 1;
    const int nb = n + 1 + static_cast<int>(unit(rng) * 3);
    std::vector<std::string> transient_lines;
    std::vector<std::string> steady_lines;
    const double period = 1.0;
    const double omega = 2.0 * std::acos(-1.0) / period;
    const int source_branch = 1 + static_cast<int>(unit(rng) * nb);
    const double em = 1.0 + 9.0 * unit(rng);
    for (int b = 1; b <= nb; ++b) {
      int from = b <= n ? b - 1 : static_cast<int>(unit(rng) * nodes);
      int to = b <= n ? b : static_cast<int>(unit(rng) * nodes);
      if (b > n && from == to) to = (from + 1) % nodes;
      const double r = 1.0 + 4.0 * unit(rng);
      const double l = unit(rng) < 0.5 ? 0.05 + 0.2 * unit(rng) : 0.0;
      const double c = ac && unit(rng) < 0.5 ? 0.1 + unit(rng) : 0.0;
      char line[96];
      std::snprintf(line, sizeof line, "%d %d %.6g %.6g %.6g", from, to, r, l, c);
      transient_lines.push_back(line);
      const Complex z = ac ? Complex(r, omega * l - (c != 0.0 ? 1.0 / (omega * c) : 0.0)) : Complex(r, 0.0);
      std::string text = std::to_string(from) + " " + std::to_string(to) + " " + std::to_string(z.real()) +
                         (z.imag() < 0 ? "-j" : "+j") + std::to_string(std::fabs(z.imag()));
      if (b == source_branch) text += " " + std::to_string(em);
      steady_lines.push_back(text);
    }
    Rig s = rig(transient_lines, nodes);
    s.type(kBranchLine, "1");
    s.type(kSourceBranchesLine, std::to_string(source_branch));
    if (ac) {
      s.type(kSinusoidLine, std::to_string(em) + " " + std::to_string(period) + " 0");
    } else {
      s.type(kDcLine, std::to_string(em));
    }
    const SourcesInput in = s.sources();

    SteadyCounts k;
    k.branches = nb;
    k.nodes = nodes;
    expr::ExpressionWorkspace ws;
    Outcome<SteadyCircuit> sc = parse_circuit_text(prepare_circuit_lines(steady_lines, k), k, ws);
    ASSERT_TRUE(sc.ok()) << trial;
    Outcome<SteadyState> steady = solve_steady_state(sc.value());
    ASSERT_TRUE(steady.ok()) << trial;

    for (int kc = 1; kc <= nb; ++kc) {
      Outcome<TransientResult> computed = branch_current(s.circuit, s.ch, in, kc);
      ASSERT_TRUE(computed.ok()) << trial << " " << kc;
      const Expansion& e = computed.value().time.expansion;
      // Late enough for every natural term to have died to 1e-9.
      double slowest = 1e9;
      for (const expr::ComplexValue p : e.roots) {
        if (std::fabs(p.re) > 1e-6) slowest = std::min(slowest, std::fabs(static_cast<double>(p.re)));
      }
      const double t = 21.0 / slowest + 0.3;
      Complex value = 0.0;
      for (std::size_t j = 0; j < e.roots.size(); ++j) {
        const Complex p(e.roots[j].re, e.roots[j].im);
        value += Complex(e.coefficients[j].re, e.coefficients[j].im) * std::exp(p * t);
      }
      const expr::ComplexValue phasor = steady.value().current[static_cast<std::size_t>(kc - 1)];
      const Complex i(phasor.re, phasor.im);
      const double expected = ac ? (i * std::exp(Complex(0.0, omega * t))).imag() : i.real();
      EXPECT_NEAR(value.real(), expected, 2e-4 * (std::abs(i) + em / 10.0))
          << "trial " << trial << " branch " << kc;
    }
  }
}

}  // namespace
}  // namespace jcalc::package::circuits
