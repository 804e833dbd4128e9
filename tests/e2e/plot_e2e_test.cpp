// F9 in the real program inside tmux at 80 x 25: the plot shown in braille
// symbols with its texts as characters, the cursor readout moving with the
// arrow keys, and the text screen back as it was after ESC.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/e2e_fixture.h"

namespace jcalc::e2e {
namespace {

class PlotE2e : public E2eTest {
 protected:
  void SetUp() override {
    E2eTest::SetUp();
    if (!ready()) return;
    m_session = start("plot", "--graphics symbols");
    ASSERT_TRUE(m_session->started());
  }

  std::unique_ptr<TmuxSession> m_session;
};

TEST_F(PlotE2e, F9OnSineShowsThePlotMovesTheReadoutAndGivesTheScreenBack) {
  TmuxSession& t = *m_session;
  leave_calculator(t);
  t.send_keys({"F2"});
  t.send_text("sin(x)");
  t.send_keys({"Enter"});
  const std::string text_screen = t.wait_for_text(" x=0.0000E+00");

  t.send_keys({"F9"});
  t.wait_for_text("Funkcijas dalījumu skaits   100");
  t.send_keys({"Enter"});
  // The form's own label holds "ESC": wait for the plot's bottom menu instead.
  const std::string plot = t.wait_for_text("x ass real imag mod arg");
  EXPECT_TRUE(contains(plot, "real sin(x)")) << plot;
  EXPECT_TRUE(contains(plot, "y ass real imag mod arg  x ass real imag mod arg  write  print  linear  ESC"))
      << plot;
  EXPECT_TRUE(contains(plot, "x=  0.0000E")) << plot;
  EXPECT_FALSE(contains(plot, "Edit")) << plot;

  // One Right moves the cursor by a pixel, ux/4 = 30/576 of the x range.
  t.send_keys({"Right"});
  const std::string moved = t.wait_for_text("x=  0.5208E");
  EXPECT_TRUE(contains(moved, "x=  0.5208E")) << moved;
  t.send_keys({"Up"});
  const std::string up = t.wait_for_text("y=  0.4587E-02");
  EXPECT_TRUE(contains(up, "y=  0.4587E-02")) << up;

  t.send_keys({"Escape"});
  const std::string back = t.wait_for([&](const std::string& p) { return p == text_screen; });
  EXPECT_EQ(back, text_screen);
}

}  // namespace
}  // namespace jcalc::e2e
