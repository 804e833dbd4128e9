/*
 * Checks the path from a typed line of coefficients to its listing: parse_coefficients turns the
 * text into doubles, polynomial_roots finds the roots, and roots_report prints a heading, the line
 * as typed and the roots. Rows and messages are compared as UTF-8 where they hold Latvian letters.
 * The last test skips the text and puts computed roots back into their polynomials.
 */
#include "package/polynomial_roots.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Uses EXPECT because ASSERT cannot leave a function that returns a value; a line that fails to
// parse is recorded as a failure and gives an empty vector.
std::vector<double> parsed(std::string_view line) {
  auto outcome = parse_coefficients(line);
  EXPECT_TRUE(outcome.ok()) << line;
  return outcome.ok() ? outcome.value() : std::vector<double>{};
}

TEST(PolynomialRoots, QuadraticFromTheFreeTermUpwards) {
  const std::vector<double> c = parsed("2 -3 1");
  EXPECT_EQ(c, (std::vector<double>{2.0, -3.0, 1.0}));
  const auto outcome = polynomial_roots(c);
  ASSERT_TRUE(outcome.ok());
  auto roots = outcome.value();
  ASSERT_EQ(roots.size(), 2u);
  // The roots are sorted in a copy, so outcome keeps the finder's own order; that is why the
  // listing below may start with either root.
  std::sort(roots.begin(), roots.end(), [](auto x, auto y) { return x.re < y.re; });
  EXPECT_NEAR(roots[0].re, 1.0f, 1e-6);
  EXPECT_NEAR(roots[1].re, 2.0f, 1e-6);
  EXPECT_EQ(roots[0].im, 0.0f);

  const Report report = roots_report("2 -3 1", outcome.value(), 4);
  const auto rows = rows_of(report);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "   2-ās pakāpes polinoma koefficienti un tā saknes");
  EXPECT_EQ(rows[1], "2 -3 1");
  // Real roots are short results: they stay side by side on one row.
  EXPECT_TRUE(rows[2] == " p1=1.000 p2=2.000" || rows[2] == " p1=2.000 p2=1.000") << rows[2];
}

TEST(PolynomialRoots, BlanksBetweenCoefficientsDoNotMatter) {
  EXPECT_EQ(parsed("2   -3    1   "), parsed("2 -3 1"));
  // The expected 0.01 goes through float because coefficients are rounded to single precision
  // before widening; plain 1e-2 would differ. The -0 compares equal to 0.0, so its sign is not
  // tested.
  EXPECT_EQ(parsed("   .5 1e-2 -0"), (std::vector<double>{0.5, static_cast<double>(1e-2f), 0.0}));
}

TEST(PolynomialRoots, ComplexRootsEndTheirRowsWithThePolarPart) {
  const auto outcome = polynomial_roots(parsed("1 0 1"));
  ASSERT_TRUE(outcome.ok());
  const auto& roots = outcome.value();
  const auto rows = rows_of(roots_report("1 0 1", roots, 4));
  // +-j1 are "imaginary only" in mode 7, short; 1 + j1 is not.
  EXPECT_EQ(rows.back(), " p1=+j1.000 p2=-j1.000");
  const auto pair = polynomial_roots(parsed("2 -2 1"));  // roots 1 +- j1
  ASSERT_TRUE(pair.ok());
  const auto pair_rows = rows_of(roots_report("2 -2 1", pair.value(), 4));
  ASSERT_EQ(pair_rows.size(), 4u);
  // The modulus is sqrt(1 + 1) = 1.414 and the angle is in degrees; each such root takes a row of
  // its own, hence four rows.
  EXPECT_EQ(pair_rows[2], " p1=1.000 +j1.000 = 1.414 < 45.00");
  EXPECT_EQ(pair_rows[3], " p2=1.000 -j1.000 = 1.414 < -45.00");
}

TEST(PolynomialRoots, ZeroHighestCoefficientsAreDroppedFirst) {
  const auto outcome = polynomial_roots(parsed("1 2 0 0"));  // 1 + 2p
  ASSERT_TRUE(outcome.ok());
  const auto& roots = outcome.value();
  ASSERT_EQ(roots.size(), 1u);
  // Solving 1 + 2p = 0 gives -0.5, which a float holds exactly, so no tolerance is needed.
  EXPECT_EQ(roots[0].re, -0.5f);
  EXPECT_EQ(rows_of(roots_report("1 2 0 0", roots, 4))[0],
            "   1-ās pakāpes polinoma koefficienti un tā saknes");
}

TEST(PolynomialRoots, DegreesTheRootFinderRefusesGiveItsMessage) {
  // Nothing above the free term survives in these lines: "1 0" loses its zero highest coefficient
  // and becomes the constant 1.
  for (const char* line : {"5", "0 0 0", "0", "1 0"}) {
    const auto outcome = polynomial_roots(parsed(line));
    ASSERT_FALSE(outcome.ok()) << line;
    EXPECT_EQ(text::utf8(outcome.error().message), "  nevar dabūt saknes !");
    EXPECT_FALSE(outcome.error().has_position());
  }
}

TEST(PolynomialRoots, ParseErrorsPointAtTheColumn) {
  struct Case {
    const char* line;
    // Counted from 1 with blanks included: in "1 2 3x" the x is character 6, while "1 1.2.3" is
    // reported at 3, where the number begins.
    int column;
  } cases[] = {
      {"", 1},                         // a blank line
      {"    ", 1},    {"1,5", 2},      // a decimal comma ends the number's syntax
      {"+1 2", 1},                     // no plus sign
      {"1 2 3x", 6},  {"1 1.2.3", 3},  // malformed where it starts
      {"1 2 - 3", 5},                  // a lone minus
      {"1 1e99", 3},                   // beyond single precision
  };
  for (const Case& c : cases) {
    const auto outcome = parse_coefficients(c.line);
    ASSERT_FALSE(outcome.ok()) << c.line;
    const ProgramError& e = outcome.error();
    EXPECT_EQ(e.line, 1) << c.line;
    EXPECT_EQ(e.column, c.column) << c.line;
    EXPECT_EQ(e.message, bad_number_text(1, c.column));
  }
}

TEST(PolynomialRoots, RootsPutBackGiveSmallResiduals) {
  // Products of known roots, widened from single precision as typed.
  const std::vector<std::vector<double>> cases = {
      {-6, 11, -6, 1},                   // 1, 2, 3
      {24, -50, 35, -10, 1},             // 1, 2, 3, 4
      {1, 0, 0, 0, 0, 1},                // the fifth roots of -1
      {0.001, -1.5, 2, 0.25, -3, 1, 7},  // no particular roots
  };
  for (const auto& c : cases) {
    const auto outcome = polynomial_roots(c);
    ASSERT_TRUE(outcome.ok());
    const auto& roots = outcome.value();
    // Holds because no case ends in a zero coefficient, so the degree is one less than the count.
    ASSERT_EQ(roots.size(), c.size() - 1);
    for (const ComplexValue r : roots) {
      const std::complex<double> z(r.re, r.im);
      std::complex<double> value = 0.0;
      std::complex<double> slope = 0.0;
      double scale = 0.0;
      // Horner's scheme from the highest coefficient down; the test before the decrement lets the
      // unsigned index reach 0 and stop.
      for (std::size_t k = c.size(); k-- > 0;) {
        // Must come before value is updated, since the derivative needs the previous value. For 2
        // - 3p + p^2 at z = 1, value runs 1, -2, 0 and slope 0, 1, -1.
        slope = slope * z + value;
        value = value * z + c[k];
        // Sums the terms' magnitudes, so the rounding allowance stays meaningful when the terms
        // themselves cancel to almost nothing.
        scale = scale * std::abs(z) + std::abs(c[k]);
      }
      // The root is right to single precision: |p(z)| within |p'(z)| |z| 2^-22 plus rounding.
      EXPECT_LE(std::abs(value), std::abs(slope) * std::max(1.0, std::abs(z)) * 4e-7 + scale * 1e-12) << z;
    }
  }
}

}  // namespace
}  // namespace jcalc::package
