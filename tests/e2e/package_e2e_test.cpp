// The engineering package in the real program: jcalc run by a shell inside
// tmux at 80 x 25, F4 and the polynomial roots typed in with send-keys, the
// results read back with capture-pane.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/e2e_fixture.h"

namespace jcalc::e2e {
namespace {

class PackageInTerminal : public E2eTest {};

TEST_F(PackageInTerminal, F4PolynomialRootsOfTwoMinusThreeOneShowsTheRootsOneAndTwo) {
  auto t = start("roots");
  leave_calculator(*t);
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

// Whether a process runs: it exists and is not a zombie (an ended command
// whose new parent has not reaped it yet).
bool running(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A print command that has not finished (a queue that does not answer)
// holds up nothing: the results are on the screen at once, and jcalc ends at
// once with the print job still waiting; the command then finishes the job on
// its own. The command waits while the file "hold" exists in the session's
// folder, which goes with the session, so it never outlives the test.
TEST_F(PackageInTerminal, ASlowPrintCommandNeverHoldsUpTheWorkbench) {
  auto t = start("slowprinter",
                 "--printer '|echo $$ >>pids; while [ -e hold ]; do sleep 0.02; done; cat >>paper'");
  std::ofstream(t->dir() / "hold") << "";
  leave_calculator(*t);
  t->send_keys({"F10"});
  t->wait_for_text("Utilities");
  t->send_keys({"Down", "Down", "Down"});
  t->send_text("2");  // LaserJet
  t->send_keys({"Enter"});
  t->wait_for([](const std::string& p) { return !contains(p, "Utilities"); });
  t->send_keys({"F4"});
  t->wait_for_text("Programas");
  t->send_keys({"Down", "Down", "Enter"});
  t->wait_for_text("Ievadiet visus  polinoma koefficientus");
  t->send_text("2 -3 1");
  t->send_keys({"Enter"});
  // The bound is only what the test waits: the printer holds for good.
  const std::string pane = t->wait_for_text(" p1=1.000 p2=2.000", std::chrono::milliseconds(500));
  ASSERT_TRUE(contains(pane, " p1=1.000 p2=2.000")) << "the result waited for the print command\n" << pane;
  t->send_keys({"Escape"});
  t->wait_for_text("pārtraukt darbu", std::chrono::milliseconds(500));
  t->send_keys({"j"});
  const std::string end = t->wait_for_text("EXIT=", std::chrono::seconds(2));
  ASSERT_TRUE(contains(end, "EXIT=0")) << "jcalc did not end at once\n" << end;

  // The command still waits; released, it prints the whole job.
  pid_t pid = 0;
  std::ifstream(t->dir() / "pids") >> pid;
  ASSERT_GT(pid, 1) << "the print command did not start";
  EXPECT_TRUE(running(pid));
  EXPECT_EQ(file_contents(t->dir() / "paper"), "");
  std::filesystem::remove(t->dir() / "hold");
  EXPECT_TRUE(eventually([&] { return !running(pid); }, std::chrono::seconds(5)))
      << "the print command did not end";
  const std::string paper = file_contents(t->dir() / "paper");
  EXPECT_EQ(paper.rfind("\x1B&l0o26a6d1l1E", 0), 0u) << paper;  // the LaserJet start opens the job
  EXPECT_TRUE(contains(paper, "p1=1.000") && contains(paper, "p2=2.000")) << paper;
}

}  // namespace
}  // namespace jcalc::e2e
