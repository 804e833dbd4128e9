// The checker's and the evaluator's messages in the English interface: each
// fixed text in English, exactly as long as the Latvian one (they are fields
// the expression piece and the values follow at fixed columns), and the whole
// messages built from them.

#include <gtest/gtest.h>

#include <string>

#include "english_language.h"
#include "expr/checker.h"
#include "expr/evaluation_message.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::expr {
namespace {

class EnglishMessages : public test_support::EnglishLanguage {};

CheckOutcome compile(ExpressionWorkspace& ws, std::string_view text) {
  set_text(ws, text);
  const std::int16_t target = assignment_target_in(text);
  return check_expression(ws, target, initial_used_variables(target));
}

std::string whole(const CheckMessage& m) { return std::string(m.bytes.data(), m.bytes.size()); }

TEST_F(EnglishMessages, EveryCheckerMessageIsEnglishAndKeepsItsLatvianWidth) {
  using enum CheckCode;
  struct Case {
    CheckCode code;
    const char* latvian;  // UTF-8
    const char* english;
  } cases[] = {
      {kUndefinedFunction, " nedefinēta funkcija   ", " undefined function    "},
      {kUnfinishedExpression, " nenobeigta izteiksme  ", " unfinished expression "},
      {kInvalidSymbol, " nepieļaujams simbols ", " unexpected character "},
      {kInvalidOperator, " nepareiza operācijas zīme ", " missing or wrong operator "},
      {kUnbalancedBrackets, " nav iekavu līdzsvara ", " unbalanced brackets  "},
      {kInvalidNumber, " nekorekts skaitlis ", " invalid number     "},
      {kTooComplex, " pārāk sarežģīta izteiksme ", " expression is too complex "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    const std::string english = check_message_text(c.code);
    EXPECT_EQ(english, c.english);
    EXPECT_EQ(english.size(), text::cp(c.latvian).size());
    text::set_language(text::Language::kLatvian);
    EXPECT_EQ(check_message_text(c.code), text::cp(c.latvian));
    text::set_language(text::Language::kEnglish);
  }
  EXPECT_EQ(check_message_text(kAccepted), "");
}

// The piece of the expression stands where it stands in Latvian, and the
// cursor position does not depend on the language.
TEST_F(EnglishMessages, CheckerMessagesCarryThePieceAtTheLatvianColumn) {
  struct Case {
    const char* text;
    int position;
    const char* message;  // before the NUL
  } cases[] = {
      {"sin x", 6, " unfinished expression sin"},    {"a+", 2, " unfinished expression +"},
      {"sim(x)", 2, " missing or wrong operator i"}, {"n cos(x)", 1, " undefined function    n co"},
      {"a+#", 3, " unexpected character #"},         {"(a", 3, " unbalanced brackets  "},
      {"1.2.3", 1, " invalid number     1.2.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ExpressionWorkspace ws;
    const CheckOutcome english = compile(ws, c.text);
    EXPECT_EQ(english.position, c.position);
    std::string expected = std::string(c.message) + '\0';
    expected.resize(kCheckMessageLength, ' ');
    EXPECT_EQ(whole(english.message), expected);

    text::set_language(text::Language::kLatvian);
    ExpressionWorkspace lv;
    const CheckOutcome latvian = compile(lv, c.text);
    text::set_language(text::Language::kEnglish);
    EXPECT_EQ(latvian.position, english.position);
    EXPECT_EQ(latvian.message.text().size(), english.message.text().size());
  }
}

TEST_F(EnglishMessages, EvaluationFailureNamesTheOperationAtTheLatvianColumns) {
  ExpressionWorkspace ws;
  ASSERT_TRUE(compile(ws, "3/(2-2)").accepted());
  ASSERT_TRUE(evaluate(ws).failed());
  const std::string english = evaluation_failure_message(ws);
  // The operation's name is a name of the system's, the same in both languages.
  EXPECT_EQ(english, std::string("  invalid operation     ") + " /  " + "0.0000E+00" + "0.0000E+00");
  EXPECT_EQ(evaluation_failure_message(16, {2, -1}),
            std::string("  invalid operation     ") + "asd " + " 2.000    " + "-1.000    ");

  text::set_language(text::Language::kLatvian);
  const std::string latvian = evaluation_failure_message(ws);
  text::set_language(text::Language::kEnglish);
  EXPECT_EQ(latvian.size(), english.size());
  EXPECT_EQ(latvian.substr(24), english.substr(24));
}

}  // namespace
}  // namespace jcalc::expr
