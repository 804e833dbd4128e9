/*
 * Collects a listing as an ordered sequence of pieces and composes them into rows on request. No
 * cursor is stored: row_open() works out from the latest pieces whether a row is unfinished, and
 * add_line() and add_pause() rely on it through end_row() to start on a fresh row.
 */
#include "package/core/report.h"

#include "expr/fields.h"
#include "expr/result_line.h"

namespace jcalc::package {

bool Report::row_open() const {
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (it->kind == ItemKind::kPause) return false;
    // An empty piece at the cursor moves nothing, so the piece before it decides; an empty piece
    // with a column does move the cursor and counts as an open row.
    if (it->text.empty() && it->column == 0) continue;
    return it->text.empty() || it->text.back() != '\n';
  }
  return false;
}

void Report::add_line(std::string_view text) {
  end_row();
  std::string row(text);
  row.push_back('\n');
  m_items.push_back(ReportItem{ItemKind::kText, 0, std::move(row)});
}

void Report::add_text(std::string_view text, int column) {
  m_items.push_back(ReportItem{ItemKind::kText, column, std::string(text)});
}

void Report::add_result(std::string_view before, expr::ComplexValue value, std::string_view after, int digits,
                        int mode, int column) {
  m_items.push_back(
      ReportItem{ItemKind::kText, column, expr::result_line_text(before, value, after, digits, mode), true});
}

void Report::end_row() {
  if (row_open()) m_items.push_back(ReportItem{ItemKind::kText, 0, "\n"});
}

void Report::add_pause(std::string_view text) {
  end_row();
  m_items.push_back(ReportItem{ItemKind::kPause, 0, std::string(text)});
}

std::vector<std::string> Report::printed_rows() const {
  std::vector<std::string> rows;
  std::string row;
  bool open = false;
  for (const ReportItem& item : m_items) {
    if (item.kind != ItemKind::kText) continue;
    // For column 10 a row of 3 characters is filled to 9, so the next one lands in column 10; a
    // row of 9 or more is left as it is.
    if (item.column > 0 && row.size() < static_cast<std::size_t>(item.column - 1)) {
      row.resize(static_cast<std::size_t>(item.column - 1), ' ');
      open = true;
    }
    for (const char c : item.text) {
      if (c == '\n') {
        rows.push_back(std::move(row));
        // A moved-from string has no guaranteed content, so it is cleared before the next row is
        // built.
        row.clear();
        open = false;
      } else {
        row.push_back(c);
        open = true;
      }
    }
  }
  if (open) rows.push_back(std::move(row));
  return rows;
}

std::string general_field(float value, int width, int digits) {
  return expr::g_field(value, width, digits, expr::FieldVariant::kListing);
}

std::string integer_field(int value, int width) { return expr::i_field(value, width); }

std::string fixed_field(double value, int width, int decimals) {
  return expr::f_field(value, width, decimals, expr::FieldVariant::kListing);
}

}  // namespace jcalc::package
