/*
 * Lays out the numbered editor lines and scans the data typed behind their prefix. The prefix
 * functions make the text that with_prefix lays over a line's first columns. For reading,
 * next_token marks off a Token and read_node turns it into a number; passing a token's end back as
 * the column gives the next one. Columns stay 1-based throughout and become string offsets only
 * where the text is accessed.
 */
#include "package/circuits/circuit_text.h"

#include <algorithm>

#include "expr/fields.h"
#include "package/core/report.h"
#include "text/catalogue.h"

namespace jcalc::package::circuits {
namespace {

char char_at(std::string_view line, int column) {
  return column >= 1 && column <= static_cast<int>(line.size()) ? line[static_cast<std::size_t>(column - 1)]
                                                                : ' ';
}

}  // namespace

std::string branch_line_prefix(int k) { return text::fill(text::tr("{1}. zars "), {integer_field(k, 2)}); }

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

// Column 10 of the line is thus shown as 1, while the cursor still gets 10.
ProgramError data_error(int line, int column) {
  return bad_number(line, column, column - (kFirstDataColumn - 1));
}

// Only a blank ends a token, so a comma stays inside it. With nothing left, first is already past
// the line, the loop does not run and found() is false.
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

// On failure node keeps its old value. The found() test also stops a default Token, whose first
// column 0 would give an offset below zero.
bool read_node(std::string_view line, Token token, int highest, int& node) {
  if (!token.found()) return false;
  const std::string_view text = line.substr(static_cast<std::size_t>(token.first - 1),
                                            static_cast<std::size_t>(token.end - token.first));
  const expr::IntegerRead read = expr::read_integer(
      text, {.low = 0, .high = highest, .max_characters = static_cast<std::size_t>(kMaxIntegerTokenLength)});
  if (!read.ok()) return false;
  node = read.value;
  return true;
}

}  // namespace jcalc::package::circuits
