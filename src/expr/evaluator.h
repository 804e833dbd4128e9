#pragma once
// evaluate(): runs the PostfixProgram that the checker left in the
// ExpressionWorkspace over the current VariableTable, and leaves the value in the
// result field; with an assignment target it also stores the value into that
// variable. It never looks at the text. Plots call it once per sample point and
// the equation solver once per iteration, changing the argument variable between
// calls, so the run is a tight loop over the flat program that allocates nothing.
//
// A run either completes (status code 0, result set, the assignment made) or is
// abandoned at the first arithmetic failure: then the VariableTable, the result
// and the assignment target are untouched, the status code holds the code of the
// failing step and the stack top index names the slot of its (right) operand.

#include <cstdint>
#include <string>

#include "expr/complex_value.h"
#include "expr/expression_workspace.h"

namespace jcalc::expr {

// How a run ended: the program code of the step that failed, 0 when the run
// completed (code 0 does nothing and so never fails). A status of two bytes
// comes back in a register; the plots call evaluate() in a tight loop.
struct EvaluationStatus {
  std::int16_t operation = 0;

  bool failed() const { return operation != 0; }
};

// A failure as the messages report it: the failing code and the value on top of
// the evaluation stack then (its right operand).
struct EvaluationFailure {
  std::int16_t operation = 0;
  ComplexValue operand;
};

// A program that could not have come from the checker (a stack that would
// overflow or run dry, a constant past the table) is abandoned in the same way
// at the step that cannot be run.
EvaluationStatus evaluate(ExpressionWorkspace& ws);

// The failure of the last run, read from the workspace: its status code and the
// stack slot that its stack top index names.
EvaluationFailure last_failure(const ExpressionWorkspace& ws);

// Whether the workspace's program is one the checker can produce: a length in
// range, known codes only, no more constants than the table holds, 1 to 20
// values on the stack at every step and exactly one at the end (or an empty
// program). Returns 0 when it is, else the 1-based entry of the first fault (1
// for a bad length). For validating programs read from files.
int program_fault(const ExpressionWorkspace& ws);

// The program as readable text for debugging, one token per code, for example
// "x #2(2,0) ** #3(2,0) -": a variable is its letter, a constant "#" with its
// ConstantTable entry and value, an operator or function its name.
std::string dump_program(const ExpressionWorkspace& ws);

}  // namespace jcalc::expr
