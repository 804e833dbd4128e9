#include "cli/batch_calculator.h"

#include <istream>
#include <memory>
#include <ostream>

#include "expr/checker.h"
#include "expr/evaluation_message.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"
#include "expr/number_text.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

// The widest tape result: a complex value with its polar part at 7 digits.
constexpr std::size_t kTapeWidth = 80;

std::string_view trim_right(std::string_view s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

std::string_view trim(std::string_view s) {
  s = trim_right(s);
  const auto begin = s.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string_view() : s.substr(begin);
}

// One calculator line: check, evaluate, write the tape line. True on success.
bool run_line(expr::ExpressionWorkspace& ws, int number, std::string_view utf8_line,
              const BatchOptions& options, std::ostream& out, std::ostream& err) {
  const std::string line = text::cp(utf8_line);
  if (line.size() > static_cast<std::size_t>(expr::kTextCapacity)) {
    err << "line " << number << ": the line is longer than " << expr::kTextCapacity
        << " characters\n";
    return false;
  }
  expr::set_text(ws, line);
  const std::int16_t target = expr::assignment_target_in(line);
  const expr::CheckOutcome check =
      expr::check_expression(ws, target, expr::initial_used_variables(target));
  if (!check.accepted()) {
    err << "line " << number << ": column " << check.position << ": "
        << text::utf8(trim(check.message.text())) << '\n';
    return false;
  }
  if (expr::evaluate(ws).failed()) {
    err << "line " << number << ": " << text::utf8(trim(expr::evaluation_failure_message(ws)))
        << '\n';
    ws.status_code = 0;
    return false;
  }
  std::string tape(kTapeWidth, ' ');
  expr::format_complex(7, options.digits, " =", ws.result, "", tape);
  out << text::utf8(line) << text::utf8(trim_right(tape)) << '\n';
  return true;
}

}  // namespace

int run_batch_lines(const std::vector<std::string>& lines, const BatchOptions& options,
                    std::ostream& out, std::ostream& err) {
  // The workspace is large (the plot samples); keep it off the stack.
  auto ws = std::make_unique<expr::ExpressionWorkspace>();
  int status = 0;
  int number = 0;
  for (std::string line : lines) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!run_line(*ws, number, line, options, out, err)) status = 1;
  }
  return status;
}

int run_batch_stream(std::istream& in, const BatchOptions& options, std::ostream& out,
                     std::ostream& err) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return run_batch_lines(lines, options, out, err);
}

}  // namespace jcalc::cli
