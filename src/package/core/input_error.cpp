/*
 * Builds the ProgramError values and finds the column where text after a typed value makes it bad.
 * Both column finders return 0 for "nothing wrong", which cannot clash with a real column because
 * columns count from 1. Messages are translated and filled in first and converted to code page
 * bytes last.
 */
#include "package/core/input_error.h"

#include <algorithm>

#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

std::string right_aligned_2(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), ' ');
  return digits;
}

// The operation's name follows the message's blanks.
std::string_view arithmetic_failure_pattern() { return text::tr("  nekorekta operācija   {1}"); }

}  // namespace

std::string bad_number_text(int line, int column) {
  return text::cp(
      text::fill(text::tr(" kļūda{1}.rindā {2}.kolonā"), {right_aligned_2(line), right_aligned_2(column)}));
}

ProgramError bad_number(int line, int column, int shown_column) {
  return ProgramError{bad_number_text(line, shown_column), line, column};
}

int glued_text_column(std::string_view line, int next) {
  // A value that runs to the end of the line leaves next at size() + 1, which is a proper end.
  if (next < 1 || next > static_cast<int>(line.size())) return 0;
  const char c = line[static_cast<std::size_t>(next - 1)];
  // After the 1 in "1-2", next is 2 and the sign gives 0; in "1;5" the semicolon gives 2.
  return c == ' ' || c == '-' || c == '+' ? 0 : next;
}

int trailing_text_column(std::string_view line, int column) {
  for (int k = std::max(column, 1); k <= static_cast<int>(line.size()); ++k) {
    if (line[static_cast<std::size_t>(k - 1)] != ' ') return k;
  }
  return 0;
}

ProgramError program_message(std::string_view utf8_text) {
  return ProgramError{text::cp(text::tr(utf8_text)), 0, 0};
}

ProgramError arithmetic_failure(std::string_view operation_name) {
  return ProgramError{text::cp(text::fill(arithmetic_failure_pattern(), {operation_name})), 0, 0};
}

bool is_arithmetic_failure_message(const ProgramError& error) {
  const std::string_view pattern = arithmetic_failure_pattern();
  // Only the text before the operation's name is compared, converted like the stored message.
  return error.message.starts_with(text::cp(pattern.substr(0, pattern.find("{1}"))));
}

}  // namespace jcalc::package
