#pragma once
// What every end-to-end test starts from: the test is skipped where tmux is
// missing, the jcalc program is the one CTest names in JCALC_BINARY, and a
// session runs it with its arguments in a shell that then reports what the
// test asks for (its exit status by default) and keeps the pane open. Beside
// it, the small readers of panes and files the tests share.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux_session.h"

namespace jcalc::e2e {

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A file's bytes; empty when it cannot be read.
inline std::string file_contents(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Polls the condition until it holds or the bound passes; whether it held.
inline bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const char* binary = std::getenv("JCALC_BINARY");
    ASSERT_NE(binary, nullptr) << "JCALC_BINARY names the jcalc program (CTest sets it)";
    m_binary = binary;
  }

  // Whether SetUp let the test go on (tmux there, the program named).
  bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

  // The shell command line: jcalc with the arguments (shell words), then the
  // commands in `after` once it ends (none when empty), then a long sleep
  // that keeps the pane for the test to read.
  std::string command(const std::string& args, const std::string& after) const {
    std::string line = shell_quote(m_binary);
    if (!args.empty()) line += " " + args;
    if (!after.empty()) line += "; " + after;
    return line + "; exec sleep 600";
  }

  // A session named `name` running that command line.
  std::unique_ptr<TmuxSession> start(const std::string& name, const std::string& args = "",
                                     const std::string& after = "echo EXIT=$?") const {
    auto session = std::make_unique<TmuxSession>(name, command(args, after));
    EXPECT_TRUE(session->started()) << "tmux did not start a session";
    return session;
  }

  // From the first screen (calculator mode) to the main key loop.
  static void leave_calculator(TmuxSession& t) {
    t.wait_for_text("Calculator");
    t.send_keys({"Escape"});
    t.wait_for([](const std::string& p) { return !contains(p, "Calculator"); });
  }

  std::string m_binary;
};

}  // namespace jcalc::e2e
