#pragma once
// Run files written in a test: the text's lines numbered as the file's, and a
// listing's printed rows in UTF-8 with their trailing blanks removed.

#include <sstream>
#include <string>
#include <vector>

#include "package/core/report.h"
#include "package/core/run_input.h"
#include "text/code_page.h"

namespace jcalc::package::circuits::testing {

inline std::vector<RunFileLine> lines_of(const std::string& text) {
  std::vector<RunFileLine> lines;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) lines.push_back({line, number});
  return lines;
}

inline std::vector<std::string> listing_rows(const Report& report) {
  std::vector<std::string> rows;
  for (const std::string& row : report.printed_rows()) {
    std::string u = text::utf8(row);
    const std::size_t last = u.find_last_not_of(' ');
    u.erase(last == std::string::npos ? 0 : last + 1);
    rows.push_back(std::move(u));
  }
  return rows;
}

}  // namespace jcalc::package::circuits::testing
