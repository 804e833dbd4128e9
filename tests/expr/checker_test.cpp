/*
 * Pins down how an expression's text becomes a postfix program in a workspace, or a rejection with
 * a code, a position counted from 1 and a 50-character message. The tests go through compile or,
 * where they need their own target or a byte planted behind the text, call the check directly. The
 * program is then read back as a dump or entry by entry. Tests that reuse one workspace show what
 * a second check replaces and what it must leave alone. The later tests sit on the limits: 79
 * codes, 20 pending values and 160 characters.
 */
#include "expr/checker.h"

#include <gtest/gtest.h>

#include <string>

#include "expr/evaluator.h"
#include "expr/expression_workspace.h"
#include "text/code_page.h"

namespace jcalc::expr {
namespace {

// Hands a rejection back in the outcome instead of failing the test, since several callers expect
// one. The target is read from the text itself and also seeds the used-variable list.
CheckOutcome compile(ExpressionWorkspace& ws, std::string_view text) {
  set_text(ws, text);
  const std::int16_t target = assignment_target_in(text);
  return check_expression(ws, target, initial_used_variables(target));
}

// The program of an accepted text, as dump_program writes it.
std::string program_of(std::string_view text) {
  // A rejected text fails the calling test but still yields a dump, because EXPECT_TRUE does not
  // leave the function.
  ExpressionWorkspace ws;
  const CheckOutcome out = compile(ws, text);
  EXPECT_TRUE(out.accepted()) << text << ": " << text::utf8(out.message.text());
  return dump_program(ws);
}

TEST(Checker, CompilesToPostfixInTheOrderOfTheRules) {
  // In the dumps #n(re,im) is a constant. Numbering starts at 2 and includes the zeros put in
  // front of a minus, so -a**2 has #2 for the zero and #3 for the exponent. In a-3-j4 the constant
  // is stored as 3+j4; subtracting it gives a-3-j4 again.
  struct Case {
    const char* text;
    const char* program;
    const char* why;
  } cases[] = {
      {"", "", "an empty text is the empty program"},
      {"a+b*c", "a b c * +", "priorities"},
      {"a-b-c", "a b - c -", "left-associative"},
      {"a**b**c", "a b ** c **", "** is left-associative too"},
      {"a*(b+c)", "a b c + *", "brackets"},
      {"2*3+j4", "#2(2,0) #3(3,4) *", "a complex literal is one operand"},
      {"3+j4*2", "#2(3,4) #3(2,0) *", "the literal 3+j4 times 2"},
      {"3+j*15", "#2(3,1) #3(15,0) *", "the literal is 3+j1, then *15"},
      {"3 +j*15", "#2(3,0) #3(0,1) #4(15,0) * +", "the blank ends the literal"},
      {"a-3-j4", "a #2(3,4) -", "after a two-operand minus the imaginary sign is flipped"},
      {"-a**2", "#2(0,0) a #3(2,0) ** -", "a minus before a letter is zero minus the operand"},
      {"2*-a", "#2(2,0) #3(0,0) * a -", "2*0 - a"},
      {"2**-a", "#2(2,0) #3(0,0) ** a -", "2**0 - a"},
      {"2*-3", "#2(2,0) #3(-3,0) *", "a minus before a digit belongs to the literal"},
      {"-(a)", "#2(0,0) a -", "a minus before a bracket"},
      {"a)+(b", "a b +", "only the final bracket depth counts"},
      {"sinus(x)", "x sin", "characters between the name and its bracket are ignored"},
      {"sqrt(x)+asin(x)", "x sqr x asi +", "likewise"},
      {"sh(x)*ln(x)", "x sh x ln *", "two-letter names carry their bracket"},
      {"sin (x)", "x sin", "blanks before the bracket"},
      {"sin(x)**2", "x sin #2(2,0) **", "a function binds tighter than **"},
      {"pi", "#2(3.14159274,0)", "pi is the constant pi rounded to float"},
      {"p*i", "p i *", "p and i apart are variables"},
      {"j*g", "#2(0,1) g *", "j alone is the imaginary unit"},
      {"x**2-2=y", "x #2(2,0) ** #3(2,0) -", "the text ends at the ="},
      {" ( a ) ", "a", "blanks around operands"},
      {"A+z", "A z +", "the first and the last letter"},
  };
  for (const Case& c : cases) EXPECT_EQ(program_of(c.text), c.program) << c.text << " (" << c.why << ")";
}

TEST(Checker, ErrorsReportCodePieceAndPosition) {
  using enum CheckCode;
  // Invalid symbols and operators are reported where they stand: the # in a+# is character 3. A
  // text that breaks off after an operator reports that operator, 2 for a+(, while unbalanced
  // brackets report where the scan stopped, 3 for (a.
  struct Case {
    const char* text;
    CheckCode code;
    int position;
    const char* piece;
    const char* why;
  } cases[] = {
      {"n cos(x)", kUndefinedFunction, 1, "n co",
       "n, blank, c occur inside the name table off a name's start"},
      {"h( 2)", kUndefinedFunction, 1, "h( 2", "the tail of sh( is no name either"},
      {"sin x", kUnfinishedExpression, 6, "sin", "no bracket before the end: the scan stops at the end"},
      {"sin=x", kUnfinishedExpression, 4, "sin", "the scan for the bracket stops at ="},
      {"a+", kUnfinishedExpression, 2, "+", "ends with an operator"},
      {"a+(", kUnfinishedExpression, 2, "+", "brackets after the last operator"},
      {"a**", kUnfinishedExpression, 3, "*", "the second character of **"},
      {"a*-(", kUnfinishedExpression, 3, "-", "the minus of zero minus the bracket"},
      {"a)+sin(", kUnfinishedExpression, 7, "(", "a stray ) balances a function with no argument"},
      {"(a))*ln(", kUnfinishedExpression, 8, "(", "likewise"},
      {"a+#", kInvalidSymbol, 3, "#", ""},
      {"=b", kInvalidSymbol, 1, "=", "= where an operand belongs"},
      {"sim(x)", kInvalidOperator, 2, "i", "s is a variable"},
      {"xyz", kInvalidOperator, 2, "y", "no implied multiplication"},
      {"2..5", kInvalidOperator, 3, ".", "the literal is 2 and its point"},
      {"2 3", kInvalidOperator, 3, "3", ""},
      {"(", kUnbalancedBrackets, 2, "", "no piece"},
      {"(a", kUnbalancedBrackets, 3, "", ""},
      {"a)", kUnbalancedBrackets, 3, "", ""},
      {"sin(x=y", kUnbalancedBrackets, 6, "", "the scan ends at ="},
      {"1.2.3", kInvalidNumber, 1, "1.2.3", "the scan takes all five characters"},
      {"a*3+j1.2.3", kInvalidNumber, 3, "3+j1.2.3", "from the literal's start to where its scan stopped"},
      {"-", kInvalidNumber, 1, "-", "a lone minus is no number"},
  };
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    const CheckOutcome out = compile(ws, c.text);
    EXPECT_EQ(out.code, c.code) << c.text << " (" << c.why << ")";
    EXPECT_EQ(out.position, c.position) << c.text;
    // The code is also left in the workspace as a plain number.
    EXPECT_EQ(ws.status_code, static_cast<std::int16_t>(c.code)) << c.text;
    // The message is the fixed text, the piece, a NUL and blanks up to the full length. The NUL
    // has to be appended as a char, since a string literal holding only a NUL would add nothing.
    // Comparing the raw bytes covers the padding too.
    std::string expected = check_message_text(c.code) + c.piece + '\0';
    expected.resize(kCheckMessageLength, ' ');
    EXPECT_EQ(std::string(out.message.bytes.data(), out.message.bytes.size()), expected) << c.text;
  }
}

TEST(Checker, MessagesHaveTheirExactTexts) {
  using enum CheckCode;
  // Trailing blanks count: the piece follows the fixed text directly, so they form the gap in
  // front of it. kTooComplex is checked with the overflowing texts further down.
  const std::pair<CheckCode, const char*> texts[] = {
      {kUndefinedFunction, " nedefinēta funkcija   "}, {kUnfinishedExpression, " nenobeigta izteiksme  "},
      {kInvalidSymbol, " nepieļaujams simbols "},      {kInvalidOperator, " nepareiza operācijas zīme "},
      {kUnbalancedBrackets, " nav iekavu līdzsvara "}, {kInvalidNumber, " nekorekts skaitlis "},
  };
  for (const auto& [code, utf8] : texts) EXPECT_EQ(check_message_text(code), text::cp(utf8));
  // Code page bytes: ē is F1h.
  EXPECT_EQ(static_cast<unsigned char>(check_message_text(kUndefinedFunction)[8]), 0xF1);
}

TEST(Checker, InvalidNumberPieceIsCutToFitTheMessage) {
  // A 44-character bad literal: the message keeps its NUL inside the 50 characters.
  const std::string literal = "1.2.3.4.5.6.7.8.9.0.1.2.3.4.5.6.7.8.9.0.1.2.";
  ASSERT_EQ(literal.size(), 44u);
  ExpressionWorkspace ws;
  const CheckOutcome out = compile(ws, "a+" + literal);
  ASSERT_EQ(out.code, CheckCode::kInvalidNumber);
  // The bad literal begins as the third character, behind a+; cutting the piece does not move the
  // position.
  EXPECT_EQ(out.position, 3);
  const std::string fixed = check_message_text(CheckCode::kInvalidNumber);
  // The fixed text takes 20 of the 50 characters and the NUL one more, which leaves room for 29 of
  // the literal's 44.
  EXPECT_EQ(out.message.text(), fixed + literal.substr(0, kCheckMessageLength - 1 - fixed.size()));
  EXPECT_EQ(out.message.bytes[kCheckMessageLength - 1], '\0');
}

TEST(Checker, UsedVariableListStartsWithTheTargetAndKeepsFirstAppearances) {
  ExpressionWorkspace ws;
  ASSERT_TRUE(compile(ws, "x*y+x+T*pi=T").accepted());
  EXPECT_EQ(ws.assignment_target, variable_index('T'));
  // Entry 0 counts itself, so three variables give 4. T leads as the target although x and y come
  // first in the text; its use in the sum and the second x add nothing, and pi is a constant
  // rather than two variables.
  const std::int16_t expected[] = {4, static_cast<std::int16_t>(variable_index('T')),
                                   static_cast<std::int16_t>(variable_index('x')),
                                   static_cast<std::int16_t>(variable_index('y'))};
  for (int e = 0; e < 4; ++e) EXPECT_EQ(ws.used_variables[static_cast<std::size_t>(e)], expected[e]) << e;
  EXPECT_EQ(ws.used_variables[4], 0);
}

TEST(Checker, PositionAtAcceptanceIsWhereTheScanEnded) {
  // An accepted scan ends one past the last character, 4 for a+b, or on the =, which is 4 in a+b=c
  // as well. Trailing blanks are scanned too, so a with two blanks also gives 4.
  struct Case {
    const char* text;
    int position;
  } cases[] = {{"a+b", 4}, {"a+b=c", 4}, {"", 1}, {"a  ", 4}};
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    const CheckOutcome out = compile(ws, c.text);
    ASSERT_TRUE(out.accepted()) << c.text;
    EXPECT_EQ(out.position, c.position) << c.text;
  }
}

TEST(Checker, EmptyTextYieldsTheEmptyProgram) {
  ExpressionWorkspace ws;
  // A longer program goes in first, so that the empty text has something to replace: the length
  // entry has to drop from 4 to 1, which counts only itself.
  ASSERT_TRUE(compile(ws, "a+b").accepted());
  ASSERT_TRUE(compile(ws, "").accepted());
  EXPECT_EQ(ws.program[0], 1);
  EXPECT_EQ(ws.program[1], 0);
}

TEST(Checker, RejectedTextLeavesTheAcceptedProgramInForce) {
  ExpressionWorkspace ws;
  ASSERT_TRUE(compile(ws, "a*b=c").accepted());
  // The first rejected text has already passed x and the constant 2 when it fails, so these copies
  // show that work done before the failure does not reach the workspace.
  const PostfixProgram program = ws.program;
  const ConstantTable constants = ws.constants;
  const UsedVariableList used = ws.used_variables;

  const char* rejected[] = {"x+2*=y", "x+", "1.2.3=y", "(x=y"};
  for (const char* text : rejected) {
    set_text(ws, text);
    // The target y is passed in directly because x+ names none; an accepted check would have
    // replaced c with it.
    const CheckOutcome out =
        check_expression(ws, variable_index('y'), initial_used_variables(variable_index('y')));
    ASSERT_FALSE(out.accepted()) << text;
    EXPECT_EQ(ws.program, program) << text;
    EXPECT_EQ(ws.constants, constants) << text;
    EXPECT_EQ(ws.used_variables, used) << text;
    EXPECT_EQ(ws.assignment_target, variable_index('c')) << text;
  }
}

// "a+" repeated: each pair adds two codes, and the program holds 79.
std::string chain_of_sums(int operands) {
  // 40 operands bring 39 plus signs, 79 codes together; 41 bring 81. Left association holds the
  // stack at two values, so only the program's length is put to the test.
  std::string text = "a";
  for (int i = 1; i < operands; ++i) text += "+a";
  return text;
}

// a+(a+(...(a)...)): every level leaves one more value pending on the stack.
std::string right_nested(int operands) {
  // Three operands give a+(a+(a)), which is a a a + + in postfix. No plus can run before the
  // innermost a is there, so the pending values equal the operands while the program stays short:
  // 39 codes for 20 operands.
  std::string text;
  for (int i = 1; i < operands; ++i) text += "a+(";
  text += "a";
  text += std::string(static_cast<std::size_t>(operands - 1), ')');
  return text;
}

TEST(Checker, TextsThatWouldOverflowATableAreRejected) {
  // In the last case the pairs fill the stack, since a minus before a bracket puts a zero there
  // that waits until the bracket closes.
  struct Case {
    std::string text;
    bool accepted;
    const char* why;
  } cases[] = {
      {chain_of_sums(40), true, "79 codes fill the program"},
      {chain_of_sums(41), false, "81 codes"},
      {right_nested(20), true, "20 values pending fill the stack"},
      {right_nested(21), false, "21 values pending"},
      {std::string(39, '(') + "-(-(-(-(-(-(-(-(-(-(-(-(-(-(-(-(-(-(-(-(-(a" + std::string(60, ')'), false,
       "a long run of -( pairs"},
  };
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    // A small accepted program goes in first, so that a rejection has something to leave
    // unchanged.
    ASSERT_TRUE(compile(ws, "q").accepted());
    const PostfixProgram before = ws.program;
    const CheckOutcome out = compile(ws, c.text);
    EXPECT_EQ(out.accepted(), c.accepted) << c.why;
    if (c.accepted) {
      // Acceptance at the limit is not enough: the program must also have no faulty entry, which
      // is what 0 stands for.
      EXPECT_EQ(program_fault(ws), 0) << c.why;
    } else {
      EXPECT_EQ(out.code, CheckCode::kTooComplex) << c.why;
      EXPECT_EQ(out.message.text(), text::cp(" pārāk sarežģīta izteiksme ")) << c.why;
      EXPECT_EQ(ws.program, before) << c.why;
    }
  }
}

TEST(Checker, ReadsExactlyTheTextLengthAndNothingBehindIt) {
  // 160 characters whose last one completes a literal: read to the very end.
  const std::string full = "x" + std::string(155, ' ') + "+2*3";
  ASSERT_EQ(full.size(), 160u);
  EXPECT_EQ(program_of(full), "x #2(2,0) #3(3,0) * +");

  // Each byte behind would change the reading if it were looked at: an i would turn a+p into a+pi,
  // and a 5 would turn 2*3 into 2*35.
  struct Case {
    std::string text;
    char behind;
    const char* program;  // nullptr: rejected with the code below
    CheckCode code;
    const char* why;
  } cases[] = {
      {"a+p", 'i', "a p +", CheckCode::kAccepted, "p at the end is not the start of pi"},
      {"a+si", 'n', nullptr, CheckCode::kInvalidOperator, "si at the end is no function name"},
      {"2*3", '5', "#2(2,0) #3(3,0) *", CheckCode::kAccepted, "a literal ends with the text"},
      {"3+j", '4', "#2(3,1)", CheckCode::kAccepted, "so does its imaginary part"},
      {"a*", '*', nullptr, CheckCode::kUnfinishedExpression, "no ** across the end"},
  };
  for (const Case& c : cases) {
    ExpressionWorkspace ws;
    set_text(ws, c.text);
    ws.text[c.text.size()] = c.behind;  // whatever lies behind the text is not read
    // compile would load the text again after the byte was planted, so the check is called
    // directly. Variable indexes count from 1, so 0 names no target.
    const CheckOutcome out = check_expression(ws, 0, initial_used_variables(0));
    EXPECT_EQ(out.code, c.code) << c.why;
    if (c.program != nullptr) {
      EXPECT_EQ(dump_program(ws), c.program) << c.why;
    }
  }
}

}  // namespace
}  // namespace jcalc::expr
