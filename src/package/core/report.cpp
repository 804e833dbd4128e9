#include "package/core/report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "expr/number_text.h"
#include "expr/result_line.h"

namespace jcalc::package {

bool Report::row_open() const {
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (it->kind == ItemKind::kPause) return false;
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

void Report::add_result(std::string_view before, expr::ComplexValue value, std::string_view after,
                        int digits, int mode, int column) {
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
    if (item.column > 0 && row.size() < static_cast<std::size_t>(item.column - 1)) {
      row.resize(static_cast<std::size_t>(item.column - 1), ' ');
      open = true;
    }
    for (const char c : item.text) {
      if (c == '\n') {
        rows.push_back(std::move(row));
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

namespace {

std::string fit(std::string text, int width) {
  const auto w = static_cast<std::size_t>(width);
  if (width <= 0) return text;
  if (text.size() > w) return std::string(w, '*');
  return std::string(w - text.size(), ' ') + text;
}

}  // namespace

std::string general_field(float value, int width, int digits) {
  const expr::RealText written = expr::format_real(value, std::abs(digits));
  // From the first non-blank character to the end of the 20-character field:
  // the number and, in fixed notation, the blanks the general format puts after it.
  std::string text = written.field.substr(static_cast<std::size_t>(written.first - 1));
  return fit(std::move(text), width);
}

std::string integer_field(int value, int width) { return fit(std::to_string(value), width); }

std::string fixed_field(double value, int width, int decimals) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e30) {
    return std::string(static_cast<std::size_t>(width > 0 ? width : 1), '*');
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // A negative value that rounds to zero shows as zero, not as "-0.00".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return fit(std::move(text), width);
}

}  // namespace jcalc::package
