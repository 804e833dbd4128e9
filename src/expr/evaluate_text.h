#pragma once
// evaluate-text: checks and evaluates a text over the VariableTable while the
// current expression stays in place. Input forms that accept an expression (the
// EMF of a circuit branch, for example) use it. The workspace's saved prefix is
// put aside first and restored on every path, so the user's expression, its
// program and the variables come back whatever the text does; an assignment
// written in the text has no lasting effect.

#include <string_view>

#include "expr/checker.h"
#include "expr/complex_value.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"

namespace jcalc::expr {

enum class TextEvaluationStatus {
  kAccepted,  // checked and (when not empty) evaluated
  kRejected,  // the checker rejected the text: see check
  kFailed,    // the evaluation failed: see failure
};

struct TextEvaluation {
  TextEvaluationStatus status = TextEvaluationStatus::kAccepted;
  CheckOutcome check;         // the checker's verdict; its position counts in the trimmed text
  EvaluationFailure failure;  // when kFailed
};

// Trailing blanks of the text are dropped. When the text is accepted and not
// empty, result receives its value; an empty text leaves result untouched. When
// it is rejected, error_position is advanced by (checker position - 1), so a
// caller that passes the column of the text's first character gets the column of
// the fault. A text longer than the 160 characters the workspace holds is
// rejected (kTooComplex, at its 161st character). After kFailed the status code
// and the stack top of the workspace describe the failure as after evaluate().
TextEvaluation evaluate_text(ExpressionWorkspace& ws, std::string_view text, ComplexValue& result,
                             int& error_position);

}  // namespace jcalc::expr
