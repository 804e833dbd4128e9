#include "package/circuits/circuit_text.h"

#include <algorithm>

#include "package/core/report.h"

namespace jcalc::package::circuits {
namespace {

char char_at(std::string_view line, int column) {
  return column >= 1 && column <= static_cast<int>(line.size())
             ? line[static_cast<std::size_t>(column - 1)]
             : ' ';
}

}  // namespace

std::string branch_line_prefix(int k) { return integer_field(k, 2) + ". zars "; }

std::string source_line_prefix(int m) { return integer_field(m, 2) + ". J    "; }

std::string with_prefix(std::string_view prefix, std::string_view line) {
  std::string result(line);
  if (result.size() < prefix.size()) result.resize(prefix.size(), ' ');
  result.replace(0, prefix.size(), prefix);
  return result;
}

std::string_view examined_part(std::string_view line) {
  return line.substr(0, std::min(line.size(), static_cast<std::size_t>(kExaminedColumns)));
}

ProgramError data_error(int line, int column) {
  return bad_number(line, column, column - (kFirstDataColumn - 1));
}

int skip_blanks(std::string_view line, int column) {
  while (column <= static_cast<int>(line.size()) && char_at(line, column) == ' ') ++column;
  return column;
}

Token next_token(std::string_view line, int column) {
  Token token;
  token.first = skip_blanks(line, column);
  token.end = token.first;
  while (token.end <= static_cast<int>(line.size()) && char_at(line, token.end) != ' ') ++token.end;
  return token;
}

int comma_column(std::string_view line) {
  const std::size_t at = line.find(',');
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool blank_data(std::string_view line) {
  return skip_blanks(line, kFirstDataColumn) > static_cast<int>(line.size());
}

bool read_node(std::string_view line, Token token, int highest, int& node) {
  const int length = token.end - token.first;
  if (!token.found() || length > kMaxIntegerTokenLength) return false;
  int column = token.first;
  bool negative = false;
  if (char_at(line, column) == '+' || char_at(line, column) == '-') {
    negative = char_at(line, column) == '-';
    ++column;
  }
  if (column == token.end) return false;
  long value = 0;  // nine characters hold at most nine digits
  for (; column < token.end; ++column) {
    const char c = char_at(line, column);
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < 0 || value > highest) return false;
  node = static_cast<int>(value);
  return true;
}

}  // namespace jcalc::package::circuits
