#pragma once
// check-expression: turns the expression text of the ExpressionWorkspace into a
// postfix program and its table of literal constants, in one left-to-right scan
// with an operator stack and two states (expect an operand, expect an operator).
// It is the only place where the text is examined; the evaluator runs the program.
//
// A check builds into scratch tables and commits the program, the constants, the
// UsedVariableList and the assignment target to the workspace only when it
// accepts, so a rejected text leaves the last accepted program in force. The
// checker also refuses a text whose program would overflow a table: more than 79
// codes or 79 constants, more than 20 values pending on the evaluation stack, or
// more than 50 variables in the UsedVariableList.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "expr/expression_workspace.h"

namespace jcalc::expr {

enum class CheckCode : std::int16_t {
  kAccepted = 0,
  kUndefinedFunction = 1,     // " nedefinēta funkcija   "
  kUnfinishedExpression = 2,  // " nenobeigta izteiksme  "
  kInvalidSymbol = 3,         // " nepieļaujams simbols "
  kInvalidOperator = 4,       // " nepareiza operācijas zīme "
  kUnbalancedBrackets = 5,    // " nav iekavu līdzsvara "
  kInvalidNumber = 6,         // " nekorekts skaitlis "
  kTooComplex = 7,            // " pārāk sarežģīta izteiksme ": a table would overflow
};

inline constexpr int kCheckMessageLength = 50;

// A checker message: fixed text, a piece of the expression and one NUL, padded
// with blanks to 50 code page bytes (the NUL ends it for the screen layer).
struct CheckMessage {
  std::array<char, kCheckMessageLength> bytes{};

  // The characters before the NUL (all 50 when there is none).
  std::string_view text() const;
};

struct CheckOutcome {
  CheckCode code = CheckCode::kAccepted;
  // 1-based scan position at exit: where the shell puts the editor's cursor.
  int position = 1;
  CheckMessage message;  // blanks when accepted

  bool accepted() const { return code == CheckCode::kAccepted; }
};

// Checks the workspace text (its first text_length characters; nothing behind
// them is read). The caller passes the assignment target it found in the text and
// the UsedVariableList to start from (see initial_used_variables); on acceptance
// they are stored with the new program and constants, and the status code is 0.
// On rejection only the status code (the error code) changes in the workspace.
CheckOutcome check_expression(ExpressionWorkspace& ws, std::int16_t assignment_target,
                              const UsedVariableList& initial_used);

// The fixed text of each message in the interface's language, in code page
// bytes (empty for kAccepted); a translation keeps its Latvian length.
std::string check_message_text(CheckCode code);

// The message of an error: its fixed text, the piece of the expression (cut so
// that the message and its NUL fit the 50 characters), the NUL, blanks.
CheckMessage make_check_message(CheckCode code, std::string_view piece);

}  // namespace jcalc::expr
