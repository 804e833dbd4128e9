// ALT-F9 in the real program inside tmux at 80 x 25: the key reaches the
// workbench through the terminal, the complex-plane plot is shown, the curve
// store keys with their modifiers and the keypad "+" arrive, the value table
// replaces the plot until a key, and the text screen comes back after ESC.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "e2e/e2e_fixture.h"

namespace jcalc::e2e {
namespace {

class ComplexPlotE2e : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    if (!ready()) return;
    m_session = start("complexplot", "--graphics symbols");
    ASSERT_TRUE(m_session->started());
  }

  std::unique_ptr<TmuxSession> m_session;
};

TEST_F(ComplexPlotE2e, AltF9DrawsTheImageAndTheStoreAndTableKeysWork) {
  TmuxSession& t = *m_session;
  leave_calculator(t);
  t.send_keys({"F2"});
  t.send_text("z**2");
  t.send_keys({"Enter"});
  const std::string text_screen = t.wait_for_text(" z=0.0000E+00");

  t.send_keys({"M-F9"});
  t.wait_for_text("Funkcijas dalījumu skaits   100");
  // The path z = 1 + jt, t = 0..2: minimum 1, maximum 1+j2.
  t.send_keys({"Down", "Down", "C-k"});
  t.send_text("1");
  t.send_keys({"Down", "C-k"});
  t.send_text("1+j2");
  t.wait_for_text("max= 1+j2");
  t.send_keys({"Enter"});
  // The form's own label holds "ESC": wait for the plot's bottom menu instead.
  const std::string plot = t.wait_for_text("x ass real imag mod arg");
  EXPECT_TRUE(contains(plot, "imag z**2")) << plot;
  EXPECT_TRUE(contains(plot, "real z")) << plot;

  // The store keys with their modifiers: ALT-F1 stores curve 1, Shift-F1
  // shows it, keypad "+" adds it up into curve 2, Ctrl-F2 shows that alone.
  // None of them may end the plot screen or reach the text screen.
  t.send_keys({"M-F1", "S-F1", "KP+", "C-F2"});
  t.send_keys({"w"});
  // The braille display shows the table as text, a line to a row: 5 lines of
  // titles and header and 34 rows of pairs make two pages.
  const std::string first = t.wait_for_text("Lai turpinātu nospiežiet jebkuru taustiņu !");
  EXPECT_TRUE(contains(first, " f(z) = imag (z**2)")) << first;
  EXPECT_TRUE(contains(first, "  arguments  z = real (z)")) << first;
  EXPECT_TRUE(contains(first, "z          f(z)          z          f(z)")) << first;
  EXPECT_FALSE(contains(first, "y ass")) << first;
  t.send_keys({"Enter"});
  const std::string second = t.wait_for_text("-3.000       4.000");
  EXPECT_FALSE(contains(second, "Lai turpinātu")) << second;
  // Every row of pairs is on one of the two pages: 19, then 15.
  const auto value_rows = [](const std::string& page) {
    int rows = 0;
    std::size_t at = 0;
    while (at < page.size()) {
      const std::size_t end = std::min(page.find('\n', at), page.size());
      const std::string line = page.substr(at, end - at);
      int numbers = 0;
      for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == ' ' && (std::isdigit(static_cast<unsigned char>(line[i + 1])) || line[i + 1] == '-'))
          ++numbers;
      }
      if (line.find('=') == std::string::npos && numbers >= 2) ++rows;
      at = end + 1;
    }
    return rows;
  };
  EXPECT_EQ(value_rows(first), 19) << first;
  EXPECT_EQ(value_rows(second), 15) << second;
  t.send_keys({"Enter"});
  const std::string again = t.wait_for_text("y ass");
  EXPECT_TRUE(contains(again, "imag z**2")) << again;

  t.send_keys({"Escape"});
  const std::string back = t.wait_for([&](const std::string& p) { return p == text_screen; });
  EXPECT_EQ(back, text_screen);
}

}  // namespace
}  // namespace jcalc::e2e
