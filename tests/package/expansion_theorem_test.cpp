/*
 * Checks the inverse transform of F1(p)/F2(p) by expansion over the roots of F2. Two text lines
 * with coefficients, constant term first, are parsed into an image; its roots pk and coefficients
 * F1(pk)/F2'(pk) then feed the listing, the default end time and the plotted curve. The numeric
 * tests compare the sum of ak e^(pk t) with known time functions. The last two tests follow the
 * errors that parsing, expansion and plotting return.
 */
#include "package/expansion_theorem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "text/code_page.h"

namespace jcalc::package {
namespace {

using expr::ComplexValue;

std::vector<std::string> rows_of(const Report& report) {
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) rows.push_back(text::utf8(row));
  return rows;
}

Outcome<Expansion> expand(const std::string& f1, const std::string& f2) {
  // The prefixes "F1(p)=" and "F2(p)=" are six characters long, which is the offset between a
  // cursor column and the column named in an error message.
  const std::vector<std::string> lines = {"F1(p)=" + f1, "F2(p)=" + f2};
  const Outcome<ImageCoefficients> image = parse_image(lines);
  // A parse error and an expansion error leave through the same Outcome, so a test can check
  // either one without knowing which stage failed.
  if (!image.ok()) return image.error();
  return expansion_coefficients(image.value());
}

Expansion expanded(const std::string& f1, const std::string& f2) {
  Outcome<Expansion> outcome = expand(f1, f2);
  EXPECT_TRUE(outcome.ok()) << f1 << " / " << f2;
  // EXPECT_TRUE does not stop the test, so a failed outcome yields an empty Expansion instead of
  // having its value read.
  return outcome.ok() ? outcome.value() : Expansion{};
}

TEST(ExpansionTheorem, OneOverOnePlusPIsTheDecayingExponential) {
  const Expansion e = expanded("1", "1 1");
  // F2 = 1 + p has the single root -1 and F2' = 1, so the coefficient is 1/1 and f(t) = e^-t. The
  // ASSERT on the size guards the indexing after it.
  ASSERT_EQ(e.roots.size(), 1u);
  EXPECT_EQ(e.roots[0].re, -1.0f);
  EXPECT_EQ(e.roots[0].im, 0.0f);
  ASSERT_EQ(e.coefficients.size(), 1u);
  EXPECT_EQ(e.coefficients[0].re, 1.0f);
  EXPECT_EQ(e.coefficients[0].im, 0.0f);
  const float tmax = end_time(0.0f, e);
  // With no end time given, the result is 5 divided by the decay rate: 5/1 = 5.
  EXPECT_EQ(tmax, 5.0f);

  const std::vector<std::string> lines = {"F1(p)=1", "F2(p)=1 1"};
  Report report = expansion_listing(lines, e, 4);
  add_tmax_line(report, tmax);
  EXPECT_EQ(rows_of(report), (std::vector<std::string>{
                                 " Skaitītāja un saucēja polinoma koeficienti sākot ar brīvo locekli  ",
                                 "F1(p)=1",
                                 "F2(p)=1 1",
                                 "           p(k)                    F1(pk)/F2'(pk)",
                                 " p1 = -1.000                     1.000",
                                 "  tmax= 5.000 sec",
                             }));

  const Outcome<PlotCurve> plot = expansion_curve(e, tmax, 0.0f, 0.0f);
  ASSERT_TRUE(plot.ok());
  const PlotCurve& curve = plot.value();
  EXPECT_EQ(curve.argument, 't');
  EXPECT_EQ(text::utf8(curve.label), " f(t) ");
  // 101 points make 100 steps of 5/100 = 0.05.
  ASSERT_EQ(curve.abscissa.size(), 101u);
  float t = 0.0f;
  for (std::size_t i = 0; i < 101; ++i) {
    // The comparison is exact, so the axis must be built by repeated float addition. Computing i *
    // 0.05f instead would round differently at some points and break it.
    EXPECT_EQ(curve.abscissa[i].re, t) << i;  // accumulated by 0.05 from 0
    EXPECT_NEAR(curve.ordinate[i].re, std::exp(-static_cast<double>(t)), 1e-6) << i;
    EXPECT_EQ(curve.ordinate[i].im, 0.0f);
    t += 0.05f;
  }
  // The rounding errors of 100 additions remain in the last abscissa, so it is only near tmax.
  EXPECT_NEAR(curve.abscissa[100].re, 5.0f, 1e-5);
}

TEST(ExpansionTheorem, CoefficientsAreTheResidues) {
  struct Case {
    const char* f1;
    const char* f2;
    // f(t) at t = 0.7 of the exact inverse transform
    double (*f)(double);
  } cases[] = {
      {"1", "2 3 1", [](double t) { return std::exp(-t) - std::exp(-2 * t); }},
      {"0 1", "2 3 1", [](double t) { return -std::exp(-t) + 2 * std::exp(-2 * t); }},
      {"1", "1 0 1", [](double t) { return std::sin(t); }},
      {"3 1", "5 2 1", [](double t) { return std::exp(-t) * (std::cos(2 * t) + std::sin(2 * t)); }},
      {"2 1", "1 1", [](double t) { return std::exp(-t); }},  // not strictly proper: 1 + 1/(1+p)
      {"", "1 1", [](double) { return 0.0; }},                // no numerator: the zero function
      {"1", "0 2 1", [](double t) { return 0.5 - 0.5 * std::exp(-2 * t); }},
      {"1", "2 3 1 0 0", [](double t) { return std::exp(-t) - std::exp(-2 * t); }},
  };
  // Worked case "0 1" over "2 3 1": p/(p^2 + 3p + 2) has the roots -1 and -2 and F2' = 2p + 3. The
  // coefficients are -1/1 = -1 and -2/-1 = 2, giving -e^-t + 2e^-2t. In "2 3 1 0 0" the zero high
  // powers must not raise the degree.
  for (const Case& c : cases) {
    const Expansion e = expanded(c.f1, c.f2);
    // Root k and coefficient k belong together by index, and the loop below relies on equal
    // lengths.
    ASSERT_EQ(e.roots.size(), e.coefficients.size());
    const double t = 0.7;
    std::complex<double> sum = 0.0;
    for (std::size_t k = 0; k < e.roots.size(); ++k) {
      const std::complex<double> p(e.roots[k].re, e.roots[k].im);
      const std::complex<double> a(e.coefficients[k].re, e.coefficients[k].im);
      sum += a * std::exp(p * t);
    }
    EXPECT_NEAR(sum.real(), c.f(t), 2e-6) << c.f1 << " / " << c.f2;
    // Complex roots come in conjugate pairs with conjugate coefficients, so the imaginary parts of
    // their terms must cancel.
    EXPECT_NEAR(sum.imag(), 0.0, 2e-6) << c.f1 << " / " << c.f2;
  }
}

TEST(ExpansionTheorem, RowPerRootWithTheCoefficientFromColumn33) {
  const Expansion e = expanded("1", "1 0 1");  // roots +-j, coefficients -+j0.5
  const auto rows = rows_of(expansion_listing(std::vector<std::string>{"F1(p)=1", "F2(p)=1 0 1"}, e, 4));
  // Four rows come first (title, two input lines, column header), so the row of root k is rows[3 +
  // k].
  ASSERT_EQ(rows.size(), 6u);
  // " p1 = +j1.000" has 13 characters and 19 blanks pad it to 32, so the coefficient starts in
  // column 33, index 32 here.
  EXPECT_EQ(rows[4].substr(0, 32), std::string(" p1 = +j1.000").append(19, ' '));
  EXPECT_EQ(rows[4].substr(32), " -j0.5000");
  EXPECT_EQ(rows[5].substr(32), " +j0.5000");
  // Two real roots: each on its own row although the result lines are short.
  const auto real_rows = rows_of(
      expansion_listing(std::vector<std::string>{"F1(p)=1", "F2(p)=2 3 1"}, expanded("1", "2 3 1"), 4));
  ASSERT_EQ(real_rows.size(), 6u);
  EXPECT_EQ(real_rows[4].substr(0, 6), " p1 = ");
  EXPECT_EQ(real_rows[5].substr(0, 6), " p2 = ");
  // A complex coefficient is written with its polar part.
  const auto complex_rows = rows_of(
      expansion_listing(std::vector<std::string>{"F1(p)=3 1", "F2(p)=5 2 1"}, expanded("3 1", "5 2 1"), 4));
  ASSERT_EQ(complex_rows.size(), 6u);
  // At the root -1 + j2 the coefficient is (2 + j2)/(j4) = 0.5 - j0.5. Both parts are nonzero,
  // which is what brings in the polar part.
  EXPECT_EQ(complex_rows[4].substr(32, 8), " 0.5000 ");
  EXPECT_NE(complex_rows[4].find(" < "), std::string::npos);
}

TEST(ExpansionTheorem, DefaultEndTimeSkipsOnlyAnExactlyZeroRoot) {
  struct Case {
    float kept;
    std::vector<ComplexValue> roots;
    float expected;
  } cases[] = {
      {0.0f, {{-1.0f, 0.0f}}, 5.0f},
      {0.0f, {{0.0f, 0.0f}, {-2.0f, 0.0f}}, 2.5f},                    // the zero root is skipped
      {0.0f, {{-4.0f, 0.0f}, {-0.5f, 3.0f}, {-0.5f, -3.0f}}, 10.0f},  // the slowest decay
      {0.0f, {{-1e-8f, 0.0f}, {-1.0f, 0.0f}}, 0.0f},                  // a tiny root counts
      {0.0f, {{0.0f, 0.0f}}, 0.0f},                                   // nothing left
      {0.0f, {{0.0f, 1.0f}, {0.0f, -1.0f}}, 0.0f},                    // no decay at all
      {7.5f, {{-1.0f, 0.0f}}, 7.5f},                                  // the kept tmax
      {0.0f, {{3.0f, 0.0f}}, 5.0f / 3.0f},                            // magnitudes
  };
  // A nonzero kept value wins. Otherwise the result is 5 over the smallest |re| among roots that
  // are not exactly zero: re = -4 and -0.5 give 5/0.5 = 10. A purely imaginary root is not
  // skipped, and its zero real part makes the result 0.
  for (const Case& c : cases) {
    Expansion e;
    e.roots = c.roots;
    e.coefficients.assign(c.roots.size(), ComplexValue{1.0f, 0.0f});
    EXPECT_FLOAT_EQ(end_time(c.kept, e), c.expected) << c.roots.size() << " " << c.roots[0].re;
  }
  // The root finder has to deliver the root 0 exactly here. A tiny value in its place would count
  // as a root and turn 2.5 into 0, as in the -1e-8 case above.
  EXPECT_EQ(end_time(0.0f, expanded("1", "0 2 1")), 2.5f);  // from an image with the root 0
}

TEST(ExpansionTheorem, TmaxLineAndDelayedTimeAxis) {
  Report report;
  add_tmax_line(report, 12.5f);
  add_tmax_line(report, 0.0f);
  EXPECT_EQ(rows_of(report), (std::vector<std::string>{"  tmax= 12.50 sec", "  tmax= 0.0000E+00 sec"}));
  // From t0 = 1 to 3 with the delay 1: the curve e^-(t - 1).
  const auto plot = expansion_curve(expanded("1", "1 1"), 3.0f, 1.0f, 1.0f);
  ASSERT_TRUE(plot.ok());
  const PlotCurve& curve = plot.value();
  // The axis starts at t0, not at 0, and with the delay the curve begins at e^0 = 1 and ends at
  // e^-(3 - 1) = e^-2.
  EXPECT_EQ(curve.abscissa.front().re, 1.0f);
  EXPECT_NEAR(curve.abscissa.back().re, 3.0f, 1e-5);
  EXPECT_NEAR(curve.ordinate.front().re, 1.0f, 1e-6);
  EXPECT_NEAR(curve.ordinate.back().re, std::exp(-2.0), 1e-5);
  // tmax 0: every point at t = 0.
  const auto still = expansion_curve(expanded("1", "1 1"), 0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(still.ok());
  for (const ComplexValue x : still.value().abscissa) EXPECT_EQ(x.re, 0.0f);
}

TEST(ExpansionTheorem, ColumnInTheMessageIsCountedFromTheFirstEditableColumn) {
  struct Case {
    const char* f1;
    const char* f2;
    int line;
    int column;  // the cursor's, in the whole line
  } cases[] = {
      {"1", "1 1  x", 2, 12},
      {"1,5", "1 1", 1, 8},
      {"+1", "1 1", 1, 7},
      {"1", "1 1.2.3", 2, 9},
  };
  for (const Case& c : cases) {
    const Outcome<Expansion> outcome = expand(c.f1, c.f2);
    ASSERT_FALSE(outcome.ok()) << c.f1 << " / " << c.f2;
    const ProgramError& e = outcome.error();
    EXPECT_EQ(e.line, c.line);
    EXPECT_EQ(e.column, c.column);
    // The position keeps the column in the whole line while the text subtracts the six prefix
    // characters: the x in "1 1  x" is character 6, so the cursor column is 12 and the message
    // says 6.
    EXPECT_EQ(e.message, bad_number_text(c.line, c.column - 6));
  }
  EXPECT_EQ(text::utf8(expand("1", "1 1  x").error().message), " kļūda 2.rindā  6.kolonā");
}

TEST(ExpansionTheorem, FailuresGiveTheirMessages) {
  struct Case {
    const char* f1;
    const char* f2;
    const char* message;
  } cases[] = {
      {"1", "", "  nevar dabūt saknes !"},                        // no denominator
      {"1", "4", "  nevar dabūt saknes !"},                       // degree 0
      {"1", "0 0", "  nevar dabūt saknes !"},                     // all zeros
      {"1", "1 2 1", "  saucējam ir vairākkārtēja sakne !"},      // (1 + p)^2
      {"1", "0 0 1", "  saucējam ir vairākkārtēja sakne !"},      // p^2
      {"1", "-1 3 -3 1", "  saucējam ir vairākkārtēja sakne !"},  // (p - 1)^3
  };
  // At a multiple root F2'(pk) is 0 and F1(pk)/F2'(pk) has no value, so such a denominator is
  // refused. One without any root, being empty, constant or all zeros, gets the other message.
  for (const Case& c : cases) {
    const Outcome<Expansion> outcome = expand(c.f1, c.f2);
    ASSERT_FALSE(outcome.ok()) << c.f2;
    EXPECT_EQ(text::utf8(outcome.error().message), c.message) << c.f2;
  }
  // Close but distinct roots are still expanded: 1/((p + 1)(p + 1.01)).
  EXPECT_EQ(expanded("1", "1.01 2.01 1").roots.size(), 2u);
  // A growing exponential beyond single precision over the time axis.
  const auto plot = expansion_curve(expanded("1", "-100 1"), 5.0f, 0.0f, 0.0f);
  // The root is +100, and e^(100t) passes the largest float, about 3.4e38, near t = 0.89, well
  // before tmax = 5. The curve then comes back as an error naming exp.
  ASSERT_FALSE(plot.ok());
  EXPECT_EQ(text::utf8(plot.error().message), "  nekorekta operācija   exp ");
}

}  // namespace
}  // namespace jcalc::package
