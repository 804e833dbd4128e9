#pragma once
// What the memory and file tests share: a scratch directory per test, a
// workspace holding a checked expression, and an ExpressionMemory whose slots
// all differ (texts, variables, programs, samples), so that a slot moved,
// dropped or mixed up shows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "expr/checker.h"
#include "expr/expression_workspace.h"
#include "shell/expression_memory.h"
#include "shell/files_menu.h"
#include "shell/main_loop.h"

namespace jcalc::shell::testing {

// A fresh empty directory, removed with everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    m_path =
        std::filesystem::temp_directory_path() / ("jcalc-memory-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

 private:
  std::filesystem::path m_path;
};

inline std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Puts text into the workspace and checks it as the editor does on ENTER.
inline void check_into(expr::ExpressionWorkspace& ws, std::string_view text) {
  expr::set_text(ws, text);
  const std::int16_t target = expr::assignment_target_in(text);
  const expr::CheckOutcome outcome = expr::check_expression(ws, target, expr::initial_used_variables(target));
  ASSERT_TRUE(outcome.accepted()) << text;
}

// A workspace as a plot leaves it: a checked expression, variables, and n
// samples of the argument x.
inline expr::ExpressionWorkspace sampled_workspace(std::string_view text, int n, float seed) {
  expr::ExpressionWorkspace ws;
  check_into(ws, text);
  for (int k = 1; k <= expr::kVariableCount; ++k) {
    ws.variables[static_cast<std::size_t>(k - 1)] = {seed + 0.25f * static_cast<float>(k), -seed};
  }
  ws.function_argument = static_cast<std::int16_t>(expr::variable_index('x'));
  ws.point_count = static_cast<std::int16_t>(n);
  ws.sample_range = {expr::ComplexValue{-seed, 0.0f}, expr::ComplexValue{seed, 1.0f}};
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    ws.sample_arguments[at] = {static_cast<float>(i) - seed, 0.5f};
    ws.sample_values[at] = {seed * static_cast<float>(i), -static_cast<float>(i)};
  }
  return ws;
}

// Slots 1 to 16 all different and all valid; slot 17 (the calculator's backup)
// filled too, which no file operation may touch.
inline ExpressionMemory distinct_memory() {
  ExpressionMemory memory;
  for (int k = 1; k <= kBackupSlot; ++k) {
    const std::string text = "sin(x)*" + std::to_string(k) + "+a**2-b/(c+j" + std::to_string(k) + ")=y";
    const expr::ExpressionWorkspace ws = sampled_workspace(text, (k * 6) % 102, static_cast<float>(k));
    expr::write_saved_prefix(ws, memory.slot(k));
  }
  return memory;
}

// The main loop's own handlers, F3 on directory, F5 and F6, and in place of
// the evaluation key a stand-in that counts how often "=" was handed over.
inline HandlerTable memory_handlers(const std::filesystem::path& directory, int& evaluations) {
  HandlerTable table = default_handlers();
  bind_memory_and_files(table, directory);
  bind_handler(table, Action::kEvaluate, [&evaluations](ShellContext&) {
    ++evaluations;
    return Outcome::wait();
  });
  return table;
}

}  // namespace jcalc::shell::testing
