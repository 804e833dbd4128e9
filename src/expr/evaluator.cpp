#include "expr/evaluator.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "expr/function_library.h"
#include "expr/operation_names.h"
#include "expr/wide_complex.h"

namespace jcalc::expr {
namespace {

int low_byte(std::int16_t w) { return static_cast<std::uint16_t>(w) & 0xFF; }

bool is_operator(std::int16_t w) { return w >= code::kPlus && w <= code::kPower; }
bool is_function(std::int16_t w) { return w >= code::kFirstFunction && w <= code::kLastFunction; }

// The machine state of one run: the stack pointer s (next free slot) and the
// constant counter c (last ConstantTable entry taken).
struct Run {
  ExpressionWorkspace& ws;
  int s = 1;
  int c = 1;

  ComplexValue& slot(int k) { return ws.stack[static_cast<std::size_t>(k - 1)]; }

  EvaluationStatus abandon(std::int16_t w) {
    ws.status_code = w;
    return EvaluationStatus{w};
  }

  // Pushes a copy part by part: the caller may just have written the value that
  // way, and one 8-byte read of it would stall.
  bool push(const ComplexValue& v) {
    if (s > kStackSize) return false;
    wide::put(slot(s), v.re, v.im);
    ++s;
    return true;
  }

  // L = L op T, where T is the top of the stack and L the slot below it.
  template <typename Op>
  bool binary(Op op) {
    if (s < 3) return false;
    ws.stack_top = static_cast<std::int16_t>(s - 1);
    ComplexValue& left = slot(s - 2);
    bool failed = false;
    const wide::Wide v = op(wide::widen(left), wide::widen(slot(s - 1)), failed);
    if (failed || !wide::store(v, left)) return false;
    --s;
    return true;
  }
};

}  // namespace

EvaluationStatus evaluate(ExpressionWorkspace& ws) {
  using wide::Wide;
  Run run{ws};
  const int n = std::min<int>(ws.program[0], kProgramSize);

  for (int i = 2; i <= n; ++i) {
    // The status code holds the code being run; only its final value (0, or the
    // code of the failing step) can be seen, so it is written when the run ends.
    const std::int16_t w = ws.program[static_cast<std::size_t>(i - 1)];
    bool done = true;
    switch (w) {
      // The simple operators run here; ** and the functions in the library.
      case code::kPlus: done = run.binary([](Wide l, Wide t, bool&) { return l + t; }); break;
      case code::kMinus: done = run.binary([](Wide l, Wide t, bool&) { return l - t; }); break;
      case code::kTimes: done = run.binary([](Wide l, Wide t, bool&) { return l * t; }); break;
      case code::kDivide:
        done = run.binary([](Wide l, Wide t, bool& failed) { return wide::quotient(l, t, failed); });
        break;
      case code::kPower:
        if (run.s < 3) return run.abandon(w);
        ws.stack_top = static_cast<std::int16_t>(run.s - 1);
        done = apply_power(run.slot(run.s - 2), run.slot(run.s - 1));
        if (done) --run.s;
        break;
      default: {
        // A variable is known by the low byte of its code, then a constant.
        const int low = low_byte(w);
        if (const int k = kVariableOfByte[static_cast<std::size_t>(low)]; k != 0) {
          done = run.push(ws.variables[static_cast<std::size_t>(k - 1)]);
        } else if (low == code::kConstant) {
          done = run.c < kConstantTableSize && run.push(ws.constants[static_cast<std::size_t>(run.c)]);
          ++run.c;
        } else if (is_function(w)) {
          if (run.s < 2) return run.abandon(w);
          ws.stack_top = static_cast<std::int16_t>(run.s - 1);
          done = apply_function(w, run.slot(run.s - 1));
        }
        // Any other code does nothing.
        break;
      }
    }
    if (!done) return run.abandon(w);
  }

  ws.result = ws.stack[0];
  ws.status_code = 0;
  if (ws.assignment_target >= 1 && ws.assignment_target <= kVariableCount) {
    ws.variables[static_cast<std::size_t>(ws.assignment_target - 1)] = ws.result;
  }
  return EvaluationStatus{};
}

EvaluationFailure last_failure(const ExpressionWorkspace& ws) {
  const int top = std::clamp<int>(ws.stack_top, 1, kStackSize);
  return EvaluationFailure{ws.status_code, ws.stack[static_cast<std::size_t>(top - 1)]};
}

int program_fault(const ExpressionWorkspace& ws) {
  const int n = ws.program[0];
  if (n < 1 || n > kProgramSize) return 1;
  int depth = 0;
  int constants = 1;
  for (int i = 2; i <= n; ++i) {
    const std::int16_t w = ws.program[static_cast<std::size_t>(i - 1)];
    if (w >= 0 && w < 256 && kVariableOfByte[static_cast<std::size_t>(w)] != 0) {
      ++depth;
    } else if (w == code::kConstant) {
      if (++constants > kConstantTableSize) return i;
      ++depth;
    } else if (is_operator(w)) {
      if (depth < 2) return i;
      --depth;
    } else if (is_function(w)) {
      if (depth < 1) return i;
    } else {
      return i;
    }
    if (depth > kStackSize) return i;
  }
  if (n > 1 && depth != 1) return n;
  return 0;
}

std::string dump_program(const ExpressionWorkspace& ws) {
  std::string out;
  const int n = std::clamp<int>(ws.program[0], 1, kProgramSize);
  int c = 1;
  for (int i = 2; i <= n; ++i) {
    const std::int16_t w = ws.program[static_cast<std::size_t>(i - 1)];
    if (!out.empty()) out += ' ';
    const int low = low_byte(w);
    if (kVariableOfByte[static_cast<std::size_t>(low)] != 0) {
      out += static_cast<char>(low);
    } else if (low == code::kConstant && c < kConstantTableSize) {
      ++c;
      const ComplexValue v = ws.constants[static_cast<std::size_t>(c - 1)];
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "#%d(%.9g,%.9g)", c, static_cast<double>(v.re), static_cast<double>(v.im));
      out += buffer;
    } else if (w >= 0 && w < kOperationNameCount) {
      std::string_view name = operation_name(w);
      while (!name.empty() && (name.front() == ' ')) name.remove_prefix(1);
      while (!name.empty() && (name.back() == ' ' || name.back() == '(')) name.remove_suffix(1);
      out += name;
    } else {
      out += '?' + std::to_string(w);
    }
  }
  return out;
}

}  // namespace jcalc::expr
