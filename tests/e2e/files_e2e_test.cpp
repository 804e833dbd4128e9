// The Files menu in a real terminal: jcalc in tmux at 80 x 25 saves the
// expression memory under a typed name into its current directory, and Load
// lists the file afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "e2e/tmux_session.h"

namespace jcalc::e2e {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& pane, const std::string& text) { return pane.find(text) != std::string::npos; }

// The size of a file once it has it, polled against a deadline; -1 when it
// never appeared.
std::intmax_t size_when_present(const fs::path& path, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec) return static_cast<std::intmax_t>(size);
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(FilesE2e, SaveAsWritesTheMemoryUnderTheTypedName) {
  if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
  const char* binary = std::getenv("JCALC_BINARY");
  ASSERT_NE(binary, nullptr) << "JCALC_BINARY names the jcalc program (CTest sets it)";
  TmuxSession tmux("files", shell_quote(binary) + "; exec sleep 600");
  ASSERT_TRUE(tmux.started()) << "tmux did not start a session";

  // The workbench may open in calculator mode; ESC there leaves for the main loop.
  std::string pane = tmux.wait_for_text("F6 load");
  ASSERT_TRUE(contains(pane, "F6 load")) << pane;
  if (contains(pane, "Calculator")) {
    tmux.send_keys({"Escape"});
    pane = tmux.wait_for([](const std::string& p) { return !contains(p, "Calculator"); });
    ASSERT_FALSE(contains(pane, "Calculator")) << pane;
  }

  tmux.send_keys({"F3"});
  pane = tmux.wait_for_text("Save as ...");
  ASSERT_TRUE(contains(pane, "═ Files ═")) << pane;
  tmux.send_keys({"Down", "Enter"});
  pane = tmux.wait_for_text("═ Save as ... ═");
  ASSERT_TRUE(contains(pane, "═ Save as ... ═")) << pane;
  tmux.send_text("E2E.ALG");
  tmux.send_keys({"Enter"});

  EXPECT_EQ(size_when_present(tmux.dir() / "E2E.ALG", std::chrono::seconds(10)), 50539);

  // Load lists it now.
  tmux.send_keys({"F3"});
  tmux.wait_for_text("═ Files ═");
  tmux.send_keys({"Enter"});
  pane = tmux.wait_for_text("║  E2E.ALG");
  EXPECT_TRUE(contains(pane, "║  E2E.ALG")) << pane;
  tmux.send_keys({"Escape"});
}

}  // namespace
}  // namespace jcalc::e2e
