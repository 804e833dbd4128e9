#include "package/core/input_error.h"

#include <algorithm>

#include "text/code_page.h"

namespace jcalc::package {
namespace {

std::string right_aligned_2(int value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), ' ');
  return digits;
}

}  // namespace

std::string bad_number_text(int line, int column) {
  return text::cp(" kļūda") + right_aligned_2(line) + text::cp(".rindā ") + right_aligned_2(column) +
         text::cp(".kolonā");
}

ProgramError bad_number(int line, int column, int shown_column) {
  return ProgramError{bad_number_text(line, shown_column), line, column};
}

int glued_text_column(std::string_view line, int next) {
  if (next < 1 || next > static_cast<int>(line.size())) return 0;
  const char c = line[static_cast<std::size_t>(next - 1)];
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
  return ProgramError{text::cp("  nekorekta operācija   ") + text::cp(operation_name), 0, 0};
}

}  // namespace jcalc::package
