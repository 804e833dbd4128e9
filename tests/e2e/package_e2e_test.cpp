// The engineering package in the real program: jcalc run by a shell inside
// tmux at 80 x 25, F4 and the polynomial roots typed in with send-keys, the
// results read back with capture-pane.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "e2e/tmux_session.h"

namespace jcalc::e2e {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class PackageInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_available()) GTEST_SKIP() << "tmux is not installed";
    const char* binary = std::getenv("JCALC_BINARY");
    ASSERT_NE(binary, nullptr) << "JCALC_BINARY names the jcalc program (CTest sets it)";
    m_binary = binary;
  }

  std::unique_ptr<TmuxSession> start(const std::string& name) {
    auto session = std::make_unique<TmuxSession>(name, shell_quote(m_binary) + "; echo EXIT=$?; exec sleep 600");
    EXPECT_TRUE(session->started()) << "tmux did not start a session";
    return session;
  }

  std::string m_binary;
};

TEST_F(PackageInTerminal, F4PolynomialRootsOfTwoMinusThreeOneShowsTheRootsOneAndTwo) {
  auto t = start("roots");
  t->wait_for_text("Calculator");
  t->send_keys({"Escape"});
  t->wait_for([](const std::string& p) { return !contains(p, "Calculator"); });
  t->send_keys({"F4"});
  const std::string menu = t->wait_for_text("Programas");
  ASSERT_TRUE(contains(menu, "Polinoma saknes")) << menu;
  t->send_keys({"Down", "Down", "Enter"});
  const std::string editor = t->wait_for_text("Ievadiet visus  polinoma koefficientus");
  ASSERT_TRUE(contains(editor, "ENTER - solve")) << editor;
  t->send_text("2 -3 1");
  t->send_keys({"Enter"});
  const std::string pane = t->wait_for_text("p2=");
  EXPECT_TRUE(contains(pane, "2-ās pakāpes polinoma koefficienti un tā saknes")) << pane;
  EXPECT_TRUE(contains(pane, " p1=1.000 p2=2.000")) << pane;
  // The editor and the menu are gone; the results stay with the main loop's frame.
  EXPECT_FALSE(contains(pane, "Programas")) << pane;
  EXPECT_FALSE(contains(pane, "ENTER - solve")) << pane;
  EXPECT_TRUE(contains(pane, "F4 program")) << pane;
}

}  // namespace
}  // namespace jcalc::e2e
