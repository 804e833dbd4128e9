#include "expr/evaluation_message.h"

#include <algorithm>

#include "expr/evaluator.h"
#include "expr/number_text.h"
#include "expr/operation_names.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::expr {

std::string general_10_4(float value) {
  constexpr std::size_t kWidth = 10;
  std::string digits(format_real(value, 4).trimmed());
  // The fixed form of 4 digits always fits; only a negative value in exponent
  // form ("-0.1235E+05") is one character too wide, and then gives up its
  // optional leading zero.
  if (digits.size() > kWidth && digits.rfind("-0.", 0) == 0) digits.erase(1, 1);
  if (digits.size() > kWidth) return std::string(kWidth, '*');
  // format-real's fixed form ends in four blanks that belong to the field.
  const bool fixed = digits.find('E') == std::string::npos;
  if (fixed) digits.append(std::min<std::size_t>(4, kWidth - digits.size()), ' ');
  return std::string(kWidth - digits.size(), ' ') + digits;
}

std::string evaluation_failure_message(std::int16_t operation, ComplexValue top) {
  std::string message = text::cp(text::tr("  nekorekta operācija   "));
  message += operation_name(operation);
  message += general_10_4(top.re);
  message += general_10_4(top.im);
  return message;
}

std::string evaluation_failure_message(const ExpressionWorkspace& ws) {
  const EvaluationFailure failure = last_failure(ws);
  return evaluation_failure_message(failure.operation, failure.operand);
}

}  // namespace jcalc::expr
