#include "expr/checker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "expr/number_text.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::expr {
namespace {

// The fixed texts of the messages, by code (UTF-8). Each is a field of its own
// width: the piece of the expression starts right behind it.
constexpr std::array<std::string_view, 8> kMessageTexts = {
    "",
    text::tr_mark(" nedefinēta funkcija   "),
    text::tr_mark(" nenobeigta izteiksme  "),
    text::tr_mark(" nepieļaujams simbols "),
    text::tr_mark(" nepareiza operācijas zīme "),
    text::tr_mark(" nav iekavu līdzsvara "),
    text::tr_mark(" nekorekts skaitlis "),
    text::tr_mark(" pārāk sarežģīta izteiksme "),
};

constexpr std::int16_t kMarker = 0;  // an opening bracket on the operator stack

// Priority of a code on the operator stack: marker 0, + - 1, * / 2, ** 3,
// functions 4. A marker stops every popping loop.
constexpr int priority(std::int16_t c) { return std::min((c + 1) / 2, 4); }
static_assert(priority(kMarker) == 0 && priority(code::kMinus) == 1 && priority(code::kDivide) == 2 &&
              priority(code::kPower) == 3 && priority(code::kFirstFunction) == 4 &&
              priority(code::kLastFunction) == 4);

// How a program code changes the number of values on the evaluation stack.
constexpr int stack_effect(std::int16_t c) {
  if (c >= code::kPlus && c <= code::kPower) return -1;
  if (c >= code::kFirstFunction && c <= code::kLastFunction) return 0;
  return 1;  // a variable or a constant
}

// One run of the checker over one text. The tables are scratch copies; the caller
// commits them only when the run accepts.
class Scan {
 public:
  Scan(std::string_view text, const UsedVariableList& used) : m_text(text), m_used(used) {
    m_used[0] = std::clamp<std::int16_t>(m_used[0], 1, kUsedVariableListSize);
  }

  CheckOutcome run();

  const PostfixProgram& program() const { return m_program; }
  const ConstantTable& constants() const { return m_constants; }
  const UsedVariableList& used() const { return m_used; }

 private:
  enum class State { kOperand, kOperator, kEnd };

  int length() const { return static_cast<int>(m_text.size()); }
  // The character at 1-based position p; the text ends in NUL for every p past it.
  unsigned char at(int p) const {
    return p >= 1 && p <= length() ? static_cast<unsigned char>(m_text[static_cast<std::size_t>(p - 1)]) : 0;
  }
  void skip_blanks() {
    while (at(m_p) == ' ') ++m_p;
  }

  // Table appends; false when the table (or the evaluation stack) would overflow,
  // or, for a code, when the stack would not hold its operands (m_short is set).
  [[nodiscard]] bool append(std::int16_t c);
  [[nodiscard]] bool append_constant(ComplexValue v);
  [[nodiscard]] bool note_variable(int k);
  [[nodiscard]] bool push_operator(std::int16_t c);
  std::int16_t pop_operator() { return m_operators[static_cast<std::size_t>(--m_operator_count)]; }

  State operand();
  State operator_();
  CheckOutcome end();

  // Error with the message's piece taken from the text at [from, from + count),
  // never past the text.
  CheckOutcome error(CheckCode code, int position, int from = 1, int count = 0) const;
  // Records the error that ends the scan.
  State fail(CheckCode code, int position, int from = 1, int count = 0) {
    m_failure = error(code, position, from, count);
    return State::kEnd;
  }
  // The error of an append that failed (see append).
  CheckOutcome append_error() const;
  State fail_append() {
    m_failure = append_error();
    return State::kEnd;
  }

  std::string_view m_text;
  PostfixProgram m_program{};
  ConstantTable m_constants{};
  UsedVariableList m_used;
  // Each push consumes at least one character of the text, so the operator stack
  // never holds more entries than the text has characters. An entry is read
  // only after it is pushed: the stack is not cleared for each check.
  std::array<std::int16_t, kTextCapacity + 1> m_operators;
  int m_operator_count = 0;
  int m_index = 1;     // last filled PostfixProgram entry
  int m_constant = 1;  // last filled ConstantTable entry
  int m_depth = 0;     // values the program leaves on the evaluation stack so far
  int m_brackets = 0;
  int m_p = 1;
  int m_last_operator = 1;  // position of the last character of the last operator
  bool m_operator_pending = false;
  bool m_after_minus = false;
  bool m_short = false;  // an operator or function found too few operands
  std::optional<CheckOutcome> m_failure;
};

bool Scan::append(std::int16_t c) {
  if (m_index >= kProgramSize) return false;
  const int needed = stack_effect(c) < 0 ? 2 : stack_effect(c) == 0 ? 1 : 0;
  if (m_depth < needed) {
    m_short = true;
    return false;
  }
  const int depth = m_depth + stack_effect(c);
  if (depth > kStackSize) return false;
  m_depth = depth;
  m_program[static_cast<std::size_t>(m_index)] = c;  // entry m_index + 1
  ++m_index;
  return true;
}

bool Scan::append_constant(ComplexValue v) {
  if (m_constant >= kConstantTableSize) return false;
  if (!append(code::kConstant)) return false;
  m_constants[static_cast<std::size_t>(m_constant)] = v;  // entry m_constant + 1
  ++m_constant;
  return true;
}

bool Scan::note_variable(int k) {
  const int last = m_used[0];
  for (int e = 2; e <= last; ++e) {
    if (m_used[static_cast<std::size_t>(e - 1)] == k) return true;
  }
  if (last >= kUsedVariableListSize) return false;
  m_used[static_cast<std::size_t>(last)] = static_cast<std::int16_t>(k);  // entry last + 1
  m_used[0] = static_cast<std::int16_t>(last + 1);
  return true;
}

bool Scan::push_operator(std::int16_t c) {
  if (m_operator_count >= static_cast<int>(m_operators.size())) return false;
  m_operators[static_cast<std::size_t>(m_operator_count++)] = c;
  return true;
}

CheckOutcome Scan::error(CheckCode code, int position, int from, int count) const {
  CheckOutcome out;
  out.code = code;
  out.position = position;
  const int first = std::max(from, 1);
  const int last = std::min(from + count - 1, length());
  const std::string_view piece = last >= first ? m_text.substr(static_cast<std::size_t>(first - 1),
                                                               static_cast<std::size_t>(last - first + 1))
                                               : std::string_view();
  out.message = make_check_message(code, piece);
  return out;
}

CheckOutcome Scan::append_error() const {
  // A stray ")" can balance the bracket of a function that has no argument yet
  // (a)+sin( ): the text is unfinished, not a program to run.
  if (m_short) return error(CheckCode::kUnfinishedExpression, std::max(m_p - 1, 1), m_p - 1, 1);
  return error(CheckCode::kTooComplex, m_p);
}

// Expect-operand state: an opening bracket, a literal, a function name with its
// bracket, "pi" or a variable; a minus before "(" or a letter is 0 minus it.
Scan::State Scan::operand() {
  bool length_test = true;
  for (;;) {
    if (length_test && m_p > length()) return State::kEnd;
    length_test = true;
    skip_blanks();
    const unsigned char ch = at(m_p);

    if (ch == '(') {
      if (!push_operator(kMarker)) return fail_append();
      ++m_brackets;
      m_after_minus = false;
      ++m_p;
      continue;
    }

    if (std::string_view("0123456789-.j").find(static_cast<char>(ch)) != std::string_view::npos) {
      const unsigned char next = at(m_p + 1);
      if (ch == '-' && (next == '(' || next >= 65)) {
        // Zero minus the operand: the minus is read again as a two-operand minus.
        if (!append_constant(ComplexValue{})) return fail_append();
        m_after_minus = false;
        return State::kOperator;
      }
      const ComplexRead literal = read_complex_literal(m_text, m_p, m_after_minus);
      if (literal.status != ReadStatus::kOk) {
        const int stop = std::max(literal.next, m_p);
        return fail(CheckCode::kInvalidNumber, m_p, m_p, stop - m_p + 1);
      }
      if (!append_constant(literal.value)) return fail_append();
      m_p = literal.next;
      m_after_minus = false;
      m_operator_pending = false;
      return State::kOperator;
    }

    // The three characters at p, looked for anywhere in the function name table:
    // a match that is not the start of a name is an undefined function.
    const char window[3] = {static_cast<char>(ch), static_cast<char>(at(m_p + 1)),
                            static_cast<char>(at(m_p + 2))};
    const std::size_t s = kFunctionNameTable.find(std::string_view(window, 3));
    if (s != std::string_view::npos) {
      if (s % kFunctionNameLength != 0) {
        return fail(CheckCode::kUndefinedFunction, m_p, m_p, 4);
      }
      if (!push_operator(static_cast<std::int16_t>(code::kFirstFunction + s / kFunctionNameLength))) {
        return fail_append();
      }
      const int f = m_p;
      // Whatever stands between the name and its bracket is ignored: sinus(x) is sin(x).
      while (at(m_p) != '(' && at(m_p) != '=' && at(m_p) != 0) ++m_p;
      if (at(m_p) != '(') {
        return fail(CheckCode::kUnfinishedExpression, m_p, f, 3);
      }
      m_operator_pending = false;
      length_test = false;  // the bracket is read at once, as an opening bracket
      continue;
    }

    if (const int k = variable_index(ch); k != 0) {
      m_operator_pending = false;
      if (ch == 'p' && at(m_p + 1) == 'i') {
        const ComplexValue pi{static_cast<float>(std::acos(-1.0)), 0.0f};
        if (!append_constant(pi)) return fail_append();
        m_p += 2;
        return State::kOperator;
      }
      if (!note_variable(k) || !append(static_cast<std::int16_t>(ch))) {
        return fail_append();
      }
      ++m_p;
      return State::kOperator;
    }

    return fail(CheckCode::kInvalidSymbol, m_p, m_p, 1);
  }
}

// Expect-operator state: a two-operand operator, a closing bracket, or the end
// of the expression ("=" or the end of the text).
Scan::State Scan::operator_() {
  for (;;) {
    skip_blanks();
    const unsigned char ch = at(m_p);
    if (ch == '=' || ch == 0) return State::kEnd;
    std::int16_t c = 0;
    switch (ch) {
      case '+':
        c = code::kPlus;
        break;
      case '-':
        c = code::kMinus;
        break;
      case '*':
        c = code::kTimes;
        break;
      case '/':
        c = code::kDivide;
        break;
      case ')':
        break;
      default:
        return fail(CheckCode::kInvalidOperator, m_p, m_p, 1);
    }

    if (c == 0) {
      // A closing bracket without an opening one empties the stack and drives the
      // depth negative; only the final depth counts.
      --m_brackets;
      while (m_operator_count > 0) {
        const std::int16_t top = pop_operator();
        if (top == kMarker) break;
        if (!append(top)) return fail_append();
      }
      ++m_p;
      continue;
    }

    m_operator_pending = true;
    // The flag means "the operator just read was a two-operand minus": it makes
    // the literal after it one subtracted operand (a-3-j4 is a - 3 - j4), and
    // must not outlive the next operator.
    m_after_minus = (c == code::kMinus);
    if (c == code::kTimes && at(m_p + 1) == '*') {
      c = code::kPower;
      ++m_p;
    }
    m_last_operator = m_p;
    // All two-operand operators are left-associative: 2**3**2 is (2**3)**2.
    while (m_operator_count > 0 &&
           priority(m_operators[static_cast<std::size_t>(m_operator_count - 1)]) >= priority(c)) {
      if (!append(pop_operator())) return fail_append();
    }
    if (!push_operator(c)) return fail_append();
    ++m_p;
    return State::kOperand;
  }
}

CheckOutcome Scan::end() {
  // An expression that ends with an operator is shown at that operator, also when
  // opening brackets follow it (a+( shows the plus).
  if (m_operator_pending) return error(CheckCode::kUnfinishedExpression, m_last_operator, m_last_operator, 1);
  if (m_brackets != 0) return error(CheckCode::kUnbalancedBrackets, m_p);
  while (m_operator_count > 0) {
    const std::int16_t top = pop_operator();
    if (top != kMarker && !append(top)) return append_error();
  }
  m_program[0] = static_cast<std::int16_t>(m_index);
  CheckOutcome out;
  out.position = m_p;
  std::fill(out.message.bytes.begin(), out.message.bytes.end(), ' ');
  return out;
}

CheckOutcome Scan::run() {
  State state = State::kOperand;
  while (state != State::kEnd) {
    state = state == State::kOperand ? operand() : operator_();
  }
  if (m_failure) return *m_failure;
  return end();
}

}  // namespace

std::string_view CheckMessage::text() const {
  const auto nul = std::find(bytes.begin(), bytes.end(), '\0');
  return std::string_view(bytes.data(), static_cast<std::size_t>(nul - bytes.begin()));
}

std::string check_message_text(CheckCode code) {
  const auto i = static_cast<std::size_t>(code);
  return i < kMessageTexts.size() ? text::cp(text::tr(kMessageTexts[i])) : std::string();
}

CheckMessage make_check_message(CheckCode code, std::string_view piece) {
  CheckMessage message;
  std::fill(message.bytes.begin(), message.bytes.end(), ' ');
  const std::string fixed = check_message_text(code);
  const std::size_t room = kCheckMessageLength - 1 - fixed.size();
  piece = piece.substr(0, std::min(piece.size(), room));
  std::copy(fixed.begin(), fixed.end(), message.bytes.begin());
  std::copy(piece.begin(), piece.end(), message.bytes.begin() + static_cast<std::ptrdiff_t>(fixed.size()));
  message.bytes[fixed.size() + piece.size()] = '\0';
  return message;
}

CheckOutcome check_expression(ExpressionWorkspace& ws, std::int16_t assignment_target,
                              const UsedVariableList& initial_used) {
  Scan scan(expression_text(ws), initial_used);
  const CheckOutcome out = scan.run();
  ws.status_code = static_cast<std::int16_t>(out.code);
  if (out.accepted()) {
    ws.program = scan.program();
    ws.constants = scan.constants();
    ws.used_variables = scan.used();
    ws.assignment_target = assignment_target;
  }
  return out;
}

}  // namespace jcalc::expr
