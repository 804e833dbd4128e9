// GCC's straight-line vectorizer packs the two parts of a complex value into one
// register and splits it again through memory, which stalls every step of the
// evaluation loop (a 16-byte store read back as two 8-byte loads). The parts
// are computed apart here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-tree-slp-vectorize")
#endif

#include "expr/evaluator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "expr/function_library.h"
#include "expr/operation_names.h"
#include "expr/single_complex.h"

namespace jcalc::expr {
namespace {

int low_byte(std::int16_t w) { return static_cast<std::uint16_t>(w) & 0xFF; }

bool is_operator(std::int16_t w) { return w >= code::kPlus && w <= code::kPower; }
bool is_function(std::int16_t w) { return w >= code::kFirstFunction && w <= code::kLastFunction; }

// The machine state of one run: the stack pointer s (next free slot), the
// constant counter c (last ConstantTable entry taken), and the top of the stack
// (slot s - 1), held in registers as its float value and written to its slot
// only when a value is pushed above it, when the run ends or when it fails.
// Each step would otherwise wait for the store and reload of the step before.
struct Run {
  ExpressionWorkspace& ws;
  int s = 1;
  int c = 1;
  single::Wide top;

  ComplexValue& slot(int k) { return ws.stack[static_cast<std::size_t>(k - 1)]; }
  ComplexValue narrow_top() const { return {static_cast<float>(top.re), static_cast<float>(top.im)}; }
  void flush() {
    if (s > 1) {
      const ComplexValue t = narrow_top();
      single::put(slot(s - 1), t.re, t.im);
    }
  }

  // The top of the stack becomes v rounded to float; false when v does not fit.
  bool set_top(single::Wide v) {
    if (!single::fits_float(v)) return false;
    top = {static_cast<float>(v.re), static_cast<float>(v.im)};
    return true;
  }

  bool push(const ComplexValue& v) {
    if (s > kStackSize) return false;
    flush();
    top = {v.re, v.im};
    ++s;
    return true;
  }

  // T = f(T), f computing in double.
  template <typename F>
  bool unary(F f) {
    if (s < 2) return false;
    bool failed = false;
    const single::Wide v = f(top, failed);
    return !failed && set_top(v);
  }

  // L = L op T, where T is the top of the stack and L the slot below it.
  template <typename Op>
  bool binary(Op op) {
    if (s < 3) return false;
    bool failed = false;
    const single::Wide v = op(single::widen(slot(s - 2)), top, failed);
    if (failed || !set_top(v)) return false;
    --s;
    return true;
  }

  // An abandoned run leaves the failing step's operand on top of the stack in
  // the workspace, with the stack top index naming it.
  EvaluationStatus abandon(std::int16_t w) {
    flush();
    ws.stack_top = static_cast<std::int16_t>(std::max(s - 1, 1));
    ws.status_code = w;
    return EvaluationStatus{w};
  }
};

}  // namespace

EvaluationStatus evaluate(ExpressionWorkspace& ws) {
  using single::Wide;
  Run run{ws, 1, 1, {}};
  const int n = std::min<int>(ws.program[0], kProgramSize);

  for (int i = 2; i <= n; ++i) {
    // The status code holds the code being run; only its final value (0, or the
    // code of the failing step) can be seen, so it is written when the run ends.
    const std::int16_t w = ws.program[static_cast<std::size_t>(i - 1)];
    bool done = true;
    switch (w) {
      // The simple operators run here; ** and the functions in the library.
      case code::kPlus:
        done = run.binary([](Wide l, Wide t, bool&) { return l + t; });
        break;
      case code::kMinus:
        done = run.binary([](Wide l, Wide t, bool&) { return l - t; });
        break;
      case code::kTimes:
        done = run.binary([](Wide l, Wide t, bool&) { return l * t; });
        break;
      case code::kDivide:
        done = run.binary([](Wide l, Wide t, bool& failed) { return single::quotient(l, t, failed); });
        break;
      case code::kPower:
        done = run.binary(power);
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
          done = run.unary([w](Wide z, bool& failed) { return function_value(w, z, failed); });
        }
        // Any other code does nothing.
        break;
      }
    }
    if (!done) return run.abandon(w);
  }

  run.flush();
  // Zero signs carry no meaning here; the result never shows a -0.
  ws.result = ComplexValue{ws.stack[0].re + 0.0f, ws.stack[0].im + 0.0f};
  ws.stack_top = static_cast<std::int16_t>(std::max(run.s - 1, 1));
  ws.status_code = 0;
  if (ws.assignment_target >= 1 && ws.assignment_target <= kVariableCount) {
    ws.variables[static_cast<std::size_t>(ws.assignment_target - 1)] = ws.result;
  }
  return EvaluationStatus{};
}

EvaluationFailure last_failure(const ExpressionWorkspace& ws) {
  const int top = std::clamp<int>(ws.stack_top, 1, kStackSize);
  const ComplexValue v = ws.stack[static_cast<std::size_t>(top - 1)];
  return EvaluationFailure{ws.status_code, ComplexValue{v.re + 0.0f, v.im + 0.0f}};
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
      std::snprintf(buffer, sizeof buffer, "#%d(%.9g,%.9g)", c, static_cast<double>(v.re),
                    static_cast<double>(v.im));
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
