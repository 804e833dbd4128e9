/*
 * Checks the harmonic analysis of a curve sampled at m equal parts of its period. Sample lines go
 * through analyse_harmonics, which returns the counts m and n, the coefficients r and a curve
 * rebuilt from them; harmonic_report turns the first three into a listing. In r[k] the real part
 * belongs to sin kx and the imaginary part to cos kx, while r[0].re is the mean. Even and odd m
 * are tested against the same known functions, and the remaining tests cover row selection,
 * pauses, digits and errors.
 */
#include "package/harmonic_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text/code_page.h"

namespace jcalc::package {
namespace {

using expr::ComplexValue;

// Unused lines are passed as empty strings, and the listing repeats them too, so its header keeps
// a fixed height.
std::vector<std::string> four_lines(std::string first, std::string second = "") {
  return {std::move(first), std::move(second), "", ""};
}

HarmonicAnalysis analysed(const std::vector<std::string>& lines) {
  Outcome<HarmonicAnalysis> outcome = analyse_harmonics(std::span<const std::string>(lines));
  // The streamed text is evaluated only when the check fails, so error() is not read on a
  // successful outcome.
  EXPECT_TRUE(outcome.ok()) << text::utf8(outcome.error().message);
  return outcome.ok() ? outcome.value() : HarmonicAnalysis{};
}

std::vector<std::string> rows_of(const Report& report) {
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) rows.push_back(text::utf8(row));
  return rows;
}

// The table rows of a listing: those after the header.
std::vector<std::string> table_of(const Report& report) {
  std::vector<std::string> rows = rows_of(report);
  // Six rows precede the table: the title, four input lines and the column header. A listing with
  // fewer rows would make this iterator range invalid, so callers pass exactly four input lines.
  return std::vector<std::string>(rows.begin() + 6, rows.end());
}

std::string samples_text(const std::vector<double>& values) {
  std::string text;
  char buffer[32];
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, "%.6g ", v);
    text += buffer;
  }
  return text;
}

// Lines of at most 70 columns holding the values.
std::vector<std::string> lines_of(const std::vector<double>& values) {
  std::vector<std::string> lines;
  std::string line;
  char buffer[32];
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    // The 1 accounts for the blank written after a value. The line is closed before the value is
    // added, so no number is split across two lines.
    if (line.size() + std::string(buffer).size() + 1 > 70) {
      lines.push_back(line);
      line.clear();
    }
    line += std::string(buffer) + " ";
  }
  // The last line has not been stored by the loop yet. Empty lines then fill the list up to four;
  // it can be longer if the values need more room.
  lines.push_back(line);
  while (lines.size() < 4) lines.emplace_back();
  return lines;
}

TEST(HarmonicAnalysis, EvenSamplesBySumsFirstHarmonicOfASine) {
  const auto lines = four_lines("0 1 0 -1");
  const HarmonicAnalysis h = analysed(lines);
  EXPECT_EQ(h.m, 4);
  // Four samples give n = 4/2 = 2, and r holds k = 0 and 1 only; the harmonic at m/2 is not kept.
  EXPECT_EQ(h.n, 2);
  ASSERT_EQ(h.r.size(), 2u);
  EXPECT_EQ(h.r[0].re, 0.0f);
  EXPECT_EQ(h.r[0].im, 0.0f);
  EXPECT_NEAR(h.r[1].re, 1.0f, 1e-6);  // b1
  EXPECT_NEAR(h.r[1].im, 0.0f, 1e-6);  // a1
  const Report report = harmonic_report(lines, h, 4);
  const auto rows = rows_of(report);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0], "   4  daļās sadalītas līknes oordinatas un iegūtās harmonikas");
  EXPECT_EQ(rows[1], "0 1 0 -1");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[5], "   k       Bk            Ck              Ak           PSIk ");
  EXPECT_EQ(rows[6], "   0     0.0000E+00     0.0000E+00     0.0000E+00     0.00");
  // Row 1: k in i4, Bk, Ck, Ak in g15.4, PSIk in f9.2.
  const std::string& row = rows[7];
  // 4 + 3 * 15 + 9 = 58 columns. The offsets 4, 19, 34 and 49 used below are the starts of Bk, Ck,
  // Ak and PSIk.
  ASSERT_EQ(row.size(), 4u + 3 * 15 + 9);
  EXPECT_EQ(row.substr(0, 4), "   1");
  EXPECT_EQ(row.substr(4, 15), "      1.000    ");
  // Ck is compared as a number because rounding may leave a tiny nonzero value, whose printed form
  // would differ from that of an exact zero.
  EXPECT_NEAR(std::stod(row.substr(19, 15)), 0.0, 1e-6);
  EXPECT_EQ(row.substr(34, 15), "      1.000    ");
  EXPECT_EQ(row.substr(49, 9), "     0.00");
}

TEST(HarmonicAnalysis, OddSamplesTakeTheRecursionAndListOneHarmonicLess) {
  struct Case {
    const char* samples;
    int m;
    std::vector<ComplexValue> r;
  } cases[] = {
      // f(i) = i - 1 over five parts: mean 2, first harmonic -1.376 sin - 1 cos.
      {"0 1 2 3 4", 5, {{2.0f, 0.0f}, {-1.3763819f, -1.0f}}},
      {"2 2 2", 3, {{2.0f, 0.0f}}},
      {"7", 1, {{7.0f, 0.0f}}},  // one sample: the mean only, and no row is listed
  };
  for (const Case& c : cases) {
    const HarmonicAnalysis h = analysed(four_lines(c.samples));
    EXPECT_EQ(h.m, c.m);
    // For odd m, r has one entry for m = 3 and two for m = 5. With m = 1 the mean is still stored
    // although n is 0, so r is not empty even when the table is.
    ASSERT_EQ(h.r.size(), c.r.size()) << c.samples;
    for (std::size_t k = 0; k < c.r.size(); ++k) {
      EXPECT_NEAR(h.r[k].re, c.r[k].re, 2e-5) << c.samples << " k=" << k;
      EXPECT_NEAR(h.r[k].im, c.r[k].im, 2e-5) << c.samples << " k=" << k;
    }
  }
  const auto single = four_lines("7");
  const HarmonicAnalysis one = analysed(single);
  EXPECT_EQ(one.n, 0);
  EXPECT_TRUE(table_of(harmonic_report(single, one, 4)).empty());
  // The curve has m + 1 points, so a single sample gives two, both at the mean.
  ASSERT_EQ(one.curve.ordinate.size(), 2u);
  EXPECT_EQ(one.curve.ordinate[1].re, 7.0f);
  const auto lines = four_lines("2 2 2");
  const auto table = table_of(harmonic_report(lines, analysed(lines), 4));
  EXPECT_EQ(table, (std::vector<std::string>{"   0      2.000         0.0000E+00      2.000         0.00"}));
  const auto five = four_lines("1 2 3 4 5");
  const auto rows = table_of(harmonic_report(five, analysed(five), 4));
  // Adding 1 to the samples of the first case changes only the mean, from 2 to 3. The amplitude is
  // sqrt(1.376^2 + 1^2) = 1.701 and the phase atan2(-1, -1.376) = -144 degrees; both signs are
  // needed to reach the third quadrant.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "   0      3.000         0.0000E+00      3.000         0.00",
                      "   1     -1.376         -1.000          1.701      -144.00",
                  }));
}

TEST(HarmonicAnalysis, EvenAndOddPathsAgreeOnASampledCurve) {
  // f(x) = 1 + 2 sin x + 0.5 cos 2x - 0.25 sin 3x sampled at m equal parts.
  for (int m : {12, 13, 40, 41}) {
    std::vector<double> values;
    for (int i = 0; i < m; ++i) {
      const double x = 2.0 * std::acos(-1.0) * i / m;
      values.push_back(1 + 2 * std::sin(x) + 0.5 * std::cos(2 * x) - 0.25 * std::sin(3 * x));
    }
    const HarmonicAnalysis h = analysed(lines_of(values));
    // The loop below reads r[0] to r[4], so at least five entries must exist; the smallest m, 12,
    // allows this.
    ASSERT_GE(h.r.size(), 5u) << m;
    const ComplexValue expected[] = {{1.0f, 0.0f}, {2.0f, 0.0f}, {0.0f, 0.5f}, {-0.25f, 0.0f}, {0.0f, 0.0f}};
    for (std::size_t k = 0; k < 5; ++k) {
      EXPECT_NEAR(h.r[k].re, expected[k].re, 2e-4) << "m=" << m << " k=" << k;
      EXPECT_NEAR(h.r[k].im, expected[k].im, 2e-4) << "m=" << m << " k=" << k;
    }
    // The rebuilt curve passes through the samples.
    ASSERT_EQ(h.curve.abscissa.size(), static_cast<std::size_t>(m) + 1);
    // Point m closes the period and must equal sample 0, hence i % m. The curve can meet the
    // samples because the function has no harmonic above the third, and all of those are kept in
    // r. The tolerance leaves room for samples typed with six digits.
    for (int i = 0; i <= m; ++i) {
      EXPECT_EQ(h.curve.abscissa[static_cast<std::size_t>(i)].re, static_cast<float>(i));
      EXPECT_NEAR(h.curve.ordinate[static_cast<std::size_t>(i)].re, values[static_cast<std::size_t>(i % m)],
                  1e-3)
          << "m=" << m << " i=" << i;
    }
  }
}

TEST(HarmonicAnalysis, HarmonicsBelowOneFiftiethOfTheFirstAreLeftOut) {
  // Rows 1 and 2 are always written; a later one when 50 * Ak >= A1.
  struct Case {
    float third;
    bool listed;
  } cases[] = {{1.0f, true}, {50.0f / 60.0f, false}, {0.99999f, false}, {-1.0f, true}};
  for (const Case& c : cases) {
    // The analysis is filled in by hand so that the amplitudes sit exactly at the limit, which
    // computed ones would miss by rounding. A1 is 50: a third harmonic of 1 gives 50 * 1 >= 50 and
    // is listed, while 0.99999 gives 49.9995 and is not. With -1 the amplitude is still 1.
    HarmonicAnalysis h;
    h.m = 8;
    h.n = 4;
    h.r = {{0.5f, 0.0f}, {0.0f, 50.0f}, {0.0f, 0.0f}, {c.third, 0.0f}};
    const auto table = table_of(harmonic_report(four_lines("x"), h, 4));
    std::vector<std::string> numbers;
    for (const std::string& row : table) numbers.push_back(row.substr(0, 4));
    if (c.listed) {
      EXPECT_EQ(numbers, (std::vector<std::string>{"   0", "   1", "   3"})) << c.third;
    } else {
      EXPECT_EQ(numbers, (std::vector<std::string>{"   0", "   1"})) << c.third;
    }
  }
  // The same from samples: sin x with a third harmonic of 1/60 and of 1/45.
  for (const auto& [share, listed] : {std::pair{60.0, false}, std::pair{45.0, true}}) {
    std::vector<double> values;
    for (int i = 0; i < 16; ++i) {
      const double x = 2.0 * std::acos(-1.0) * i / 16;
      values.push_back(std::sin(x) + std::sin(3 * x) / share);
    }
    const auto lines = lines_of(values);
    const auto table = table_of(harmonic_report(lines, analysed(lines), 4));
    bool third_listed = false;
    for (const std::string& row : table) third_listed |= row.substr(0, 4) == "   3";
    EXPECT_EQ(third_listed, listed) << share;
    // The size check also proves that rounding noise in the other harmonics stays under the limit.
    EXPECT_EQ(table.size(), listed ? 3u : 2u) << samples_text(values);
  }
}

TEST(HarmonicAnalysis, ListingPausesAfterThe10thAndThe27thRow) {
  // A single spike has all harmonics of equal amplitude, so all 30 rows are listed.
  std::vector<double> values(60, 0.0);
  // The mean is 1/60 and each harmonic has the amplitude 2/60, so 50 * Ak >= A1 holds throughout.
  // With m = 60, n is 30 and the rows run from k = 0 to 29.
  values[0] = 1.0;
  const auto lines = lines_of(values);
  const Report report = harmonic_report(lines, analysed(lines), 4);
  std::vector<int> rows_before_pause;
  // Starting at -6 makes the count reach 0 after the header, so at a pause it equals the number of
  // table rows already written. This relies on each item that is not a pause being one whole row.
  int table_rows = -6;  // title, four lines and the header come first
  for (const ReportItem& item : report.items()) {
    if (item.kind == ItemKind::kPause) {
      rows_before_pause.push_back(table_rows);
      EXPECT_EQ(text::utf8(item.text), " Lai turpinātu nospiežiet jebkuru taustiņu !");
    } else {
      ++table_rows;
    }
  }
  EXPECT_EQ(table_rows, 30);
  EXPECT_EQ(rows_before_pause, (std::vector<int>{10, 27}));
  // 6 rows before the table and 30 in it make 36.
  EXPECT_EQ(report.printed_rows().size(), 36u);  // no pause text on paper
}

TEST(HarmonicAnalysis, DigitsSettingShapesTheRows) {
  const auto lines = four_lines("0 1 0 -1");
  const auto table = table_of(harmonic_report(lines, analysed(lines), 7));
  ASSERT_EQ(table.size(), 2u);
  // Seven digits give 1.000000, eight characters, followed by four blanks and padded on the left
  // to 15.
  EXPECT_EQ(table[1].substr(4, 15), "   1.000000    ");
}

TEST(HarmonicAnalysis, ParseErrorsPointAtLineAndColumn) {
  // Each "1 " takes two columns, so 35 of them fill a line of 70.
  const std::string thirty_five_ones = [] {
    std::string s;
    for (int i = 0; i < 35; ++i) s += "1 ";
    return s;
  }();
  struct Case {
    std::vector<std::string> lines;
    int line;
    int column;
  } cases[] = {
      {{"1 2", "3,5", "", ""}, 2, 2},   // a comma anywhere in a line
      {{"1 2 x", "", "", ""}, 1, 5},    // no number starts at x
      {{"", "", "1 1.2.3", ""}, 3, 3},  // a malformed number where it starts
      {{"1 +2", "", "", ""}, 1, 3},     // no plus sign in the syntax
      {{"1 - 2", "", "", ""}, 1, 3},    // a lone minus
      {{thirty_five_ones, thirty_five_ones, thirty_five_ones, ""}, 3, 61},  // the 101st sample
  };
  for (const Case& c : cases) {
    const auto outcome = analyse_harmonics(std::span<const std::string>(c.lines));
    ASSERT_FALSE(outcome.ok()) << c.lines[0];
    const ProgramError& e = outcome.error();
    EXPECT_EQ(e.line, c.line) << c.lines[0];
    EXPECT_EQ(e.column, c.column) << c.lines[0];
    EXPECT_EQ(e.message, bad_number_text(c.line, c.column));
  }
  // Exactly 100 samples are taken.
  const std::vector<std::string> hundred = {thirty_five_ones, thirty_five_ones,
                                            thirty_five_ones.substr(0, 60), ""};
  // The 60 characters taken from the third line hold 30 ones: 35 + 35 + 30 = 100, the largest
  // count accepted.
  EXPECT_EQ(analysed(hundred).m, 100);
}

TEST(HarmonicAnalysis, NothingToAnalyseOrTooLargeIsAFailureMessage) {
  const std::vector<std::string> blank = {"", "   ", "", ""};
  const auto none = analyse_harmonics(std::span<const std::string>(blank));
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(text::utf8(none.error().message), "  nevar sadalīt harmonikās !");
  // The failure concerns the input as a whole, so unlike a bad number it carries no line or
  // column.
  EXPECT_FALSE(none.error().has_position());

  const auto big = four_lines("3e38 3e38 3e38 3e38");
  // Each sample fits in a float, but 3e38 + 3e38 = 6e38 exceeds the largest float, about 3.4e38.
  // The summing step reports this as an error naming + instead of returning infinite harmonics.
  const auto overflow = analyse_harmonics(std::span<const std::string>(big));
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(text::utf8(overflow.error().message), "  nekorekta operācija    +  ");
}

}  // namespace
}  // namespace jcalc::package
