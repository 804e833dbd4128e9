// The real program with --lang en: the help, the F10 form and the end of the
// work in English, y answering the question.

#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_fixture.h"

namespace jcalc::e2e {
namespace {

class EnglishWorkbench : public E2eTest {};

TEST_F(EnglishWorkbench, HelpSettingsAndYesEndTheWork) {
  if (!ready()) return;
  const auto t = start("EnglishWorkbench", "--lang en");
  ASSERT_TRUE(t->started());
  leave_calculator(*t);

  t->send_keys({"F1"});
  // The help is drawn line by line: wait until the whole of it shows.
  std::string pane = t->wait_for([](const std::string& p) {
    return contains(p, "Help: the keys of the main window") && contains(p, "ESC   - end the program");
  });
  EXPECT_TRUE(contains(pane, "ESC   - end the program")) << pane;
  EXPECT_FALSE(contains(pane, "Palīdzība")) << pane;
  t->send_keys({"q"});
  t->wait_for([](const std::string& p) { return !contains(p, "Help: the keys"); });

  t->send_keys({"F10"});
  pane = t->wait_for([](const std::string& p) {
    return contains(p, "Number format     4  digits") && contains(p, "Plot line thickness    1");
  });
  EXPECT_TRUE(contains(pane, "Plot line thickness    1")) << pane;
  t->send_keys({"Enter"});
  t->wait_for([](const std::string& p) { return !contains(p, "Number format"); });

  t->send_keys({"Escape"});
  pane = t->wait_for_text("Do you really want to stop the work ?  y/n");
  EXPECT_TRUE(contains(pane, "Do you really want to stop the work ?  y/n")) << pane;
  t->send_keys({"y"});
  pane = t->wait_for_text("EXIT=0");
  EXPECT_TRUE(contains(pane, "EXIT=0")) << pane;
}

}  // namespace
}  // namespace jcalc::e2e
