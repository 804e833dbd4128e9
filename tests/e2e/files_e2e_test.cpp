// The Files menu in a real terminal: jcalc in tmux at 80 x 25 saves the
// expression memory under a typed name into its current directory, and Load
// lists the file afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "e2e/e2e_fixture.h"

namespace jcalc::e2e {
namespace {

namespace fs = std::filesystem;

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

class FilesE2e : public E2eTest {};

TEST_F(FilesE2e, SaveAsWritesTheMemoryUnderTheTypedName) {
  const auto session = start("files", "", "");
  ASSERT_TRUE(session->started());
  TmuxSession& tmux = *session;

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
