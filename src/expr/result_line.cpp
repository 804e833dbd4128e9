#include "expr/result_line.h"

#include <cstdlib>

#include "expr/number_text.h"

namespace jcalc::expr {

std::string result_line_text(std::string_view before, ComplexValue value, std::string_view after,
                             int digits, int mode) {
  std::string line(kResultLineWidth, ' ');
  const int end = format_complex(mode, digits, before, value, after, line);
  line.resize(static_cast<std::size_t>(end > 1 ? end - 1 : 0));
  const int limit = (std::abs(digits) + 7) * 2 + static_cast<int>(before.size() + after.size());
  if (end > limit || digits < 0) line.push_back('\n');
  return line;
}

}  // namespace jcalc::expr
