// Feeds arbitrary texts of up to 160 bytes to check-expression and runs every
// accepted program over several variable tables, holding the engine to what it
// promises: no crash and no sanitizer report, an accepted program that the
// evaluator can run (sound stack use, tables in range), a rejected check that
// changes nothing but the status code, a failed run that leaves the variables
// and the result as they were, a finite result otherwise, and evaluate-text that
// gives the workspace back whatever the text does.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "expr/checker.h"
#include "expr/evaluate_text.h"
#include "expr/evaluation_message.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"

namespace {

using jcalc::expr::ComplexValue;
using jcalc::expr::ExpressionWorkspace;

void require(bool condition) {
  if (!condition) std::abort();
}

// Values the variables take in turn: ordinary, zero, tiny, huge and
// subnormal numbers, so that domains, overflow and zero bases are reached.
constexpr std::array<ComplexValue, 16> kValues = {{
    {0, 0},
    {1, 0},
    {-1, 0},
    {0.5f, 0},
    {0, 1},
    {-2.5f, 7},
    {3e38f, 0},
    {-3e38f, 1},
    {1e-38f, 0},
    {1e-45f, -1e-45f},
    {89, 0},
    {-89, 3},
    {1e10f, -1e10f},
    {2, 0},
    {0, -400},
    {0.999999f, 0},
}};

void fill_variables(ExpressionWorkspace& ws, std::size_t rotation) {
  for (std::size_t k = 0; k < ws.variables.size(); ++k)
    ws.variables[k] = kValues[(k + rotation) % kValues.size()];
}

bool finite(ComplexValue v) { return std::isfinite(v.re) && std::isfinite(v.im); }

void run_accepted(ExpressionWorkspace& ws) {
  require(jcalc::expr::program_fault(ws) == 0);
  for (std::size_t rotation = 0; rotation < kValues.size(); rotation += 5) {
    fill_variables(ws, rotation);
    const jcalc::expr::VariableTable variables = ws.variables;
    const ComplexValue result = ws.result;
    const std::int16_t target = ws.assignment_target;
    if (const jcalc::expr::EvaluationStatus status = jcalc::expr::evaluate(ws); status.failed()) {
      require(ws.variables == variables);
      require(ws.result == result);
      require(ws.assignment_target == target);
      require(ws.status_code == status.operation);
      require(jcalc::expr::evaluation_failure_message(ws).size() == 48);
    } else {
      require(ws.status_code == 0);
      require(finite(ws.result) || ws.program[0] == 1);
      if (target != 0) require(ws.variables[static_cast<std::size_t>(target - 1)] == ws.result);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(jcalc::expr::kTextCapacity)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  ExpressionWorkspace ws;
  jcalc::expr::set_text(ws, text);
  const std::int16_t target = jcalc::expr::assignment_target_in(text);
  const jcalc::expr::PostfixProgram program_before = ws.program;
  const jcalc::expr::CheckOutcome out =
      jcalc::expr::check_expression(ws, target, jcalc::expr::initial_used_variables(target));
  require(out.position >= 1 && out.position <= static_cast<int>(size) + 1);
  if (out.accepted()) {
    run_accepted(ws);
  } else {
    require(ws.program == program_before);
    require(out.message.text().size() < static_cast<std::size_t>(jcalc::expr::kCheckMessageLength));
  }

  // The same text through evaluate-text, over a workspace holding another
  // expression: the saved prefix comes back byte for byte.
  ExpressionWorkspace host;
  jcalc::expr::set_text(host, "a*b-c=d");
  require(jcalc::expr::check_expression(host, 0, jcalc::expr::initial_used_variables(0)).accepted());
  fill_variables(host, size);
  const jcalc::expr::SavedPrefix saved = jcalc::expr::saved_prefix(host);
  ComplexValue value{};
  int error_position = 1;
  jcalc::expr::evaluate_text(host, text, value, error_position);
  require(jcalc::expr::saved_prefix(host) == saved);
  return 0;
}
