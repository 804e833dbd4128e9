// The steady-state circuit program in the real program: jcalc run by a shell
// inside tmux at 80 x 25, F4, item 6, the count form and the two-branch
// example typed in with send-keys, the listing read back with capture-pane.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/e2e_fixture.h"

namespace jcalc::e2e {
namespace {

class CircuitsInTerminal : public E2eTest {};

TEST_F(CircuitsInTerminal, F4SteadyStateOfTheTwoBranchExampleShowsThePowerBalance) {
  const auto session = start("steady");
  ASSERT_TRUE(session->started());
  TmuxSession& t = *session;
  leave_calculator(t);

  t.send_keys({"F4"});
  const std::string menu = t.wait_for_text("Programas");
  ASSERT_TRUE(contains(menu, "Stacionāra elektriskā ķēde")) << menu;
  // The menu opens on item 1 at the first use.
  t.send_keys({"Down", "Down", "Down", "Down", "Down", "Enter"});
  const std::string form = t.wait_for_text("ENTER ESC");
  ASSERT_TRUE(contains(form, "Divpola slodzes zars")) << form;
  t.send_text(" 2");
  t.send_keys({"Down"});
  t.send_text(" 2");
  t.send_keys({"Enter"});
  const std::string editor = t.wait_for_text("ENTER - solve");
  ASSERT_TRUE(contains(editor, "Pretestība & EDS  vai  J")) << editor;
  ASSERT_TRUE(contains(editor, " 2. zars")) << editor;
  t.send_text("1 0 10 10");
  t.send_keys({"Down"});
  t.send_text("1 0 10");
  t.send_keys({"Enter"});

  // The listing pauses whenever a value would start on the window's last row.
  std::string pane;
  for (int page = 0; page < 4; ++page) {
    pane = t.wait_for([](const std::string& p) {
      return contains(p, " Jaudu bilance = ") || contains(p, "Lai turpinātu nospiežiet jebkuru taustiņu !");
    });
    if (contains(pane, " Jaudu bilance = ")) break;
    t.send_keys({"Space"});
    t.wait_for([&](const std::string& p) { return p != pane; });
  }
  EXPECT_TRUE(contains(pane, " Jaudu bilance = 5.000")) << pane;
  // Back in the main loop: the form, the editor and the menu are gone.
  EXPECT_FALSE(contains(pane, "ENTER - solve")) << pane;
  EXPECT_FALSE(contains(pane, "Programas")) << pane;
  EXPECT_TRUE(contains(pane, "F4 program")) << pane;
}

}  // namespace
}  // namespace jcalc::e2e
