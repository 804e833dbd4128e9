/*
 * Runs a text through the checker and evaluator in the shared workspace, between a save and a
 * restore of its prefix. The length test precedes the save, so an overlong text changes nothing
 * there. Status code, stack and ws.result lie outside the prefix and keep what this run left.
 */
#include "expr/evaluate_text.h"

#include "text/blanks.h"

namespace jcalc::expr {

TextEvaluation evaluate_text(ExpressionWorkspace& ws, std::string_view text, ComplexValue& result,
                             int& error_position) {
  const std::string_view trimmed = text::trim_right(text);

  TextEvaluation out;
  if (trimmed.size() > static_cast<std::size_t>(kTextCapacity)) {
    out.status = TextEvaluationStatus::kRejected;
    out.check.code = CheckCode::kTooComplex;
    out.check.position = kTextCapacity + 1;
    out.check.message = make_check_message(CheckCode::kTooComplex, {});
    // Passing in column 5 gives 5 + 161 - 1 = 165.
    error_position += out.check.position - 1;
    return out;
  }

  const SavedPrefix saved = saved_prefix(ws);
  set_text(ws, trimmed);
  ws.assignment_target = 0;
  out.check = check_expression(ws, 0, initial_used_variables(0));
  if (!out.check.accepted()) {
    out.status = TextEvaluationStatus::kRejected;
    error_position += out.check.position - 1;
  } else if (!trimmed.empty()) {
    if (evaluate(ws).failed()) {
      out.status = TextEvaluationStatus::kFailed;
      out.failure = last_failure(ws);
    } else {
      result = ws.result;
    }
  }
  read_saved_prefix(saved, ws);
  return out;
}

}  // namespace jcalc::expr
