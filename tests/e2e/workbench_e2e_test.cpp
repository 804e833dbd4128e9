// The real program in a real terminal: jcalc run by a shell inside tmux at
// 80 x 25, driven with send-keys and read back with capture-pane.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e/e2e_fixture.h"
#include "shell/calculator_screen.h"
#include "shell/first_screen.h"

namespace jcalc::e2e {
namespace {

std::string golden(std::string g) {
  g.erase(0, 1);  // the raw string's leading line break
  while (!g.empty() && g.back() == '\n') g.pop_back();
  return g;
}

// The main key loop's screen, as the user sees it after leaving the calculator.
std::string golden_screen() { return golden(shell::testing::kFirstScreen); }

// The pane without its trailing empty lines.
std::string trimmed(std::string pane) {
  while (!pane.empty() && (pane.back() == '\n' || pane.back() == ' ')) pane.pop_back();
  return pane;
}

class Workbench : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    if (!ready()) return;
    // The shell reports jcalc's exit status and the terminal modes it left.
    m_tmux = start(::testing::UnitTest::GetInstance()->current_test_info()->name(), "",
                   "echo EXIT=$?; stty -a; echo STTY-DONE");
    ASSERT_TRUE(m_tmux->started());
  }

  // Waits for a screen and checks it whole.
  void expect_screen(const std::string& want) {
    const std::string pane = m_tmux->wait_for([&](const std::string& p) { return trimmed(p) == want; });
    EXPECT_EQ(trimmed(pane), want);
  }

  // The workbench starts in calculator mode; ESC there leaves it for the main
  // key loop, whose screen is then checked whole.
  void expect_first_screen() {
    expect_screen(golden(shell::testing::kCalculatorScreen));
    m_tmux->send_keys({"Escape"});
    expect_screen(golden_screen());
  }

  // Waits until the pane's cursor is at want ("x,y", from 0); returns where it is.
  std::string cursor_at(const std::string& want) {
    const auto where = [&] { return m_tmux->display("#{cursor_x},#{cursor_y}"); };
    m_tmux->wait_for([&](const std::string&) { return where() == want; }, std::chrono::seconds(5));
    return where();
  }

  std::unique_ptr<TmuxSession> m_tmux;
};

constexpr const char* kQuestionRow =
    "│        │ Jūs tiešām vēlaties pārtraukt darbu ?  j/n        │                 │";

TEST_F(Workbench, StartsInCalculatorModeWithTheFixedWindowsAndTheirLegends) {
  expect_screen(golden(shell::testing::kCalculatorScreen));
  // The tape starts on the ResultWindow's second row (tmux counts from 0).
  EXPECT_EQ(cursor_at("1,6"), "1,6");
  m_tmux->send_keys({"Escape"});
  expect_screen(golden_screen());
  EXPECT_EQ(cursor_at("1,7"), "1,7");
}

TEST_F(Workbench, CalculatorWritesTheResultBehindTheLine) {
  expect_screen(golden(shell::testing::kCalculatorScreen));
  m_tmux->send_text("2+3");
  m_tmux->send_keys({"Enter"});
  const std::string pane = m_tmux->wait_for_text("2+3 =5.000");
  const std::vector<std::string> rows = lines_of(pane);
  ASSERT_GE(rows.size(), 7u) << pane;
  EXPECT_EQ(rows[6], "│2+3 =5.000                                                                    │");
  // The cursor waits right behind the result for the next line.
  EXPECT_EQ(cursor_at("11,6"), "11,6");
}

TEST_F(Workbench, EscAsksAndNGoesBack) {
  expect_first_screen();
  m_tmux->send_keys({"Escape"});
  const std::string asking = m_tmux->wait_for_text("pārtraukt darbu");
  const std::vector<std::string> rows = lines_of(asking);
  ASSERT_GE(rows.size(), 4u) << asking;
  EXPECT_EQ(rows[2], kQuestionRow);
  EXPECT_EQ(rows[1], "│        ┌───────────────────────────────────────────────────┐                 │");
  m_tmux->send_keys({"n"});
  const std::string want = golden_screen();
  const std::string pane = m_tmux->wait_for([&](const std::string& p) { return trimmed(p) == want; });
  EXPECT_EQ(trimmed(pane), want);
}

TEST_F(Workbench, EnterMovesDownAndAltQReturnsToTheFirstRow) {
  expect_first_screen();
  m_tmux->send_keys({"Enter", "Enter"});
  EXPECT_EQ(cursor_at("1,9"), "1,9");
  m_tmux->send_keys({"M-q"});
  EXPECT_EQ(cursor_at("1,5"), "1,5");
  // Nothing but the cursor moved.
  EXPECT_EQ(trimmed(m_tmux->capture()), golden_screen());
}

TEST_F(Workbench, EscJEndsWithTheStopMessageBelowTheLastScreen) {
  expect_first_screen();
  m_tmux->send_keys({"Escape"});
  m_tmux->wait_for_text("pārtraukt darbu");
  m_tmux->send_keys({"j"});
  const std::string all =
      m_tmux->wait_for([](const std::string& p) { return p.find("STTY-DONE") != std::string::npos; },
                       std::chrono::seconds(10), /*with_history=*/true);
  const std::vector<std::string> lines = lines_of(all);
  std::size_t stop = 0;
  while (stop < lines.size() && lines[stop] != "Stop - Program terminated.") ++stop;
  ASSERT_LT(stop, lines.size()) << all;
  // The 25 rows above the message are the last screen, the question gone.
  ASSERT_GE(stop, 25u) << all;
  std::string last_screen;
  for (std::size_t i = stop - 25; i < stop; ++i) {
    last_screen += lines[i];
    if (i + 1 < stop) last_screen += '\n';
  }
  EXPECT_EQ(last_screen, golden_screen());
  ASSERT_GT(lines.size(), stop + 1);
  EXPECT_EQ(lines[stop + 1], "EXIT=0");

  // The terminal is back in its normal modes.
  std::string stty;
  for (std::size_t i = stop + 2; i < lines.size(); ++i) stty += " " + lines[i] + " ";
  for (const char* mode : {" icanon ", " echo ", " isig ", " icrnl ", " opost ", " onlcr "}) {
    EXPECT_NE(stty.find(mode), std::string::npos) << mode << " in" << stty;
  }
  // Normal screen, cursor shown, keypad and cursor keys back in normal mode.
  EXPECT_EQ(m_tmux->display("#{alternate_on}#{cursor_flag}#{keypad_flag}#{keypad_cursor_flag}"), "0100");
}

}  // namespace
}  // namespace jcalc::e2e
