/*
 * Checks how a Report gathers text, results and pauses into rows, and how the field writers lay
 * out a number in a given width. The Report tests build a report through the add calls and
 * end_row, then compare the printed rows as UTF-8. Call order matters, since a piece joins
 * whatever row the calls before it left open. The field cases need no report and compare plain
 * strings.
 */
#include "package/core/report.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace jcalc::package {
namespace {

using expr::ComplexValue;

std::vector<std::string> rows_of(const Report& report) {
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) rows.push_back(text::utf8(row));
  return rows;
}

TEST(Report, ShortResultsShareARowAndLongOnesEndIt) {
  Report report;
  report.add_line(text::cp("   virsraksts"));
  report.add_result(" x1=", ComplexValue{2.0f, 0.0f}, "", 4, 7);
  report.add_result(" x2=", ComplexValue{3.0f, 0.0f}, "", 4, 7);
  // Both parts are nonzero, so the polar form follows: modulus sqrt(9 + 16) = 5, angle atan(4/3) =
  // 53.13 degrees. This long piece closes the row and x4 starts a new one.
  report.add_result(" x3=", ComplexValue{3.0f, 4.0f}, "", 4, 7);  // with its polar part
  report.add_result(" x4=", ComplexValue{-0.5f, 0.0f}, "", 4, 7);
  EXPECT_EQ(rows_of(report), (std::vector<std::string>{
                                 "   virsraksts", " x1=2.000 x2=3.000 x3=3.000 +j4.000 = 5.000 < 53.13",
                                 " x4=-0.5000",  // the open last row is printed too
                             }));
}

TEST(Report, ColumnPadsTheRowButNeverOverwritesIt) {
  Report report;
  report.add_text("abc");
  // Columns count from 1: abc fills 1 to 3, two blanks pad 4 and 5, and X lands in 6.
  report.add_text("X", 6);
  report.end_row();
  report.add_text("0123456789");
  report.add_text("Y", 4);  // the row already reaches column 4: continue behind it
  report.end_row();
  report.add_text("", 3);  // an empty piece at a column still opens the row
  report.end_row();
  EXPECT_EQ(rows_of(report), (std::vector<std::string>{"abc  X", "0123456789Y", "  "}));
}

TEST(Report, EndRowAddsNoEmptyRowAndPausesStayOffPaper) {
  Report report;
  report.end_row();  // nothing written yet
  report.add_line("one");
  report.end_row();  // the row is already ended
  report.add_pause("wait");
  report.add_text("two");
  report.add_line("three");  // ends the open row first
  report.add_line("");
  EXPECT_EQ(rows_of(report), (std::vector<std::string>{"one", "two", "three", ""}));
  int pauses = 0;
  // Pauses remain in the items although the printed rows leave them out, so they can be counted
  // only here.
  for (const ReportItem& item : report.items()) pauses += item.kind == ItemKind::kPause ? 1 : 0;
  EXPECT_EQ(pauses, 1);
}

TEST(ReportFields, GeneralIntegerAndFixedFields) {
  struct Case {
    std::string got;
    std::string expected;
  } cases[] = {
      {general_field(3.14159f, 15, 4), "      3.142    "},
      {general_field(-2.0f, 12, 4), "  -2.000    "},
      {general_field(0.05f, 12, 4), "  0.5000E-01"},
      {general_field(0.0f, 15, 4), "     0.0000E+00"},
      {general_field(99999.0f, 12, 4), "  0.1000E+06"},
      {general_field(-1234567.0f, 13, 7), "-1234567.    "},
      {general_field(-1234567.0f, 12, 7), "************"},  // does not fit
      {general_field(2.0f, 15, -4), "      2.000    "},     // the writers use |d|
      {integer_field(5, 4), "   5"},
      {integer_field(12, 0), "12"},
      {integer_field(12345, 4), "****"},
      {fixed_field(-144.0, 9, 2), "  -144.00"},
      {fixed_field(53.1301, 9, 2), "    53.13"},
      {fixed_field(-0.001, 9, 2), "     0.00"},  // no "-0.00"
      {fixed_field(180.0, 9, 2), "   180.00"},
      {fixed_field(1e12, 9, 2), "*********"},
  };
  // In fixed form a general field leaves four blank columns at the right where an exponent would
  // stand: -1234567. needs 9 + 4 = 13 columns, hence the asterisks at width 12.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
}  // namespace jcalc::package
