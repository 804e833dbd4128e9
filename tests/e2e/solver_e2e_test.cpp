// ALT-0, F10's printer and keystroke recording and replay in the real program:
// jcalc run by a shell inside tmux at 80 x 25, driven with send-keys and read
// back with capture-pane.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_fixture.h"

namespace jcalc::e2e {
namespace {

class RealTerminal : public E2eTest {
 protected:
  // From the first screen (calculator mode) to the main key loop with x**2-2
  // accepted and x = 1.
  static void enter_expression_and_x(TmuxSession& t) {
    leave_calculator(t);
    t.send_keys({"F2"});
    t.send_text("x**2-2");
    t.send_keys({"Enter"});
    t.wait_for_text(" x=");
    t.send_text("x");
    t.send_text("1");
    t.send_keys({"Enter"});
  }
};

TEST_F(RealTerminal, AltZeroSolvesXSquaredMinusTwoFromOne) {
  auto t = start("altzero", "");
  enter_expression_and_x(*t);
  t->send_keys({"M-0"});
  const std::string pane = t->wait_for_text("x=1.414");
  EXPECT_TRUE(contains(pane, "x=1.414")) << pane;
}

TEST_F(RealTerminal, F10SendsTheLaserJetSequenceToThePrinterOption) {
  auto t = start("printer", "--printer printer.out");
  leave_calculator(*t);
  t->send_keys({"F10"});
  t->wait_for_text("Utilities");
  t->send_keys({"Down", "Down", "Down"});
  t->send_text("2");
  t->send_keys({"Enter"});
  t->wait_for([](const std::string& p) { return !contains(p, "Utilities"); });
  const std::filesystem::path out = t->dir() / "printer.out";
  const std::string expected = "\x1B&l0o26a6d1l1E\x1B(&a0L\x1B(1L\x1B(s10h12v0s0b1Q\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (file_contents(out) != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(file_contents(out), expected);
}

TEST_F(RealTerminal, ARecordingReplaysToTheSameScreen) {
  std::string recorded_screen;
  std::filesystem::path recording;
  const std::filesystem::path kept =
      std::filesystem::temp_directory_path() / ("jcalc-e2e-recording-" + std::to_string(::getpid()));
  // Removed however the test ends.
  const struct Removal {
    std::filesystem::path path;
    ~Removal() {
      std::error_code ec;
      std::filesystem::remove(path, ec);
    }
  } removal{kept};
  {
    auto t = start("record", "T run.key");
    enter_expression_and_x(*t);
    t->send_keys({"M-0"});
    t->wait_for_text("x=1.414");
    t->send_keys({"F10"});
    t->wait_for_text("Utilities");
    t->send_text("2");
    t->send_keys({"Enter"});
    recorded_screen = t->wait_for([](const std::string& p) { return !contains(p, "Utilities"); });
    // The recording is on disk key by key: it is complete while jcalc still runs.
    std::filesystem::copy_file(t->dir() / "run.key", kept, std::filesystem::copy_options::overwrite_existing);
  }
  ASSERT_GT(std::filesystem::file_size(kept), 1u);

  auto t = start("replay", "--replay-fast F " + shell_quote(kept.string()));
  const std::string all =
      t->wait_for([](const std::string& p) { return contains(p, "EXIT="); }, std::chrono::seconds(15),
                  /*with_history=*/true);
  const std::vector<std::string> lines = lines_of(all);
  std::size_t message = 0;
  while (message < lines.size() && !contains(lines[message], "end of the recording")) ++message;
  ASSERT_LT(message, lines.size()) << all;
  ASSERT_GE(message, 25u) << all;
  // The 25 rows above the message are the screen the recording ended on.
  std::string last_screen;
  for (std::size_t i = message - 25; i < message; ++i) last_screen += lines[i] + "\n";
  const std::vector<std::string> recorded_lines = lines_of(recorded_screen);
  std::string want;
  for (std::size_t i = 0; i < 25 && i < recorded_lines.size(); ++i) want += recorded_lines[i] + "\n";
  EXPECT_EQ(last_screen, want);
  EXPECT_TRUE(contains(all, "EXIT=1")) << all;
}

}  // namespace
}  // namespace jcalc::e2e
