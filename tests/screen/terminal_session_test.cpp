/*
 * Runs a real TerminalSession in a forked child on a pseudo-terminal and judges it from outside:
 * by the bytes it writes, by its exit status or signal, and by the terminal modes before, during
 * and after. The usual path is to record the modes, start the child, wait for its marked screen or
 * final message, act on it with keys, signals or a new size, and then collect it with wait_child.
 * Checks inside the child can only reach the test as exit codes, so each child body returns
 * distinct numbers for its failures.
 */
#include "screen/terminal_session.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "screen/pty_harness.h"

namespace jcalc::screen {
namespace {

using testing::ChildEnd;
using testing::Pty;
using testing::spawn_on;
using testing::wait_child;

// In these private mode sequences s saves a mode, h sets it, l resets it and r restores the saved
// value. Both modes are saved before they are changed, so that the restore string can bring back
// whatever the user had.
constexpr std::string_view kXtermStart = "\x1b[?1036s\x1b[?1036h\x1b[?1035s\x1b[?1035l";
constexpr std::string_view kXtermRestore = "\x1b[?1036r\x1b[?1035r";
constexpr std::string_view kNormalScreen = "\x1b[?1049l";
constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
constexpr const char* kStop = "Stop - Program terminated.";

bool contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// Puts known text in the first and the last row. Tests wait for the bottom text and look for the
// top one to tell that the screen was drawn; the top row also holds characters outside ASCII.
Grid marked_screen() {
  Grid g;
  const std::u32string_view top = U"TOP ROW ā ─";
  const std::u32string_view bottom = U"BOTTOM ROW";
  for (std::size_t i = 0; i < top.size(); ++i)
    g.at(static_cast<int>(i) + 1, 1) = Cell{top[i], make_attr(14, 1)};
  for (std::size_t i = 0; i < bottom.size(); ++i) {
    g.at(static_cast<int>(i) + 1, kScreenRows) = Cell{bottom[i], make_attr(7, 1)};
  }
  return g;
}

// The workbench side, run in the child on the pty: starts a session as main
// does (TERM is xterm) and hands it to body.
template <typename Body>
pid_t start_child(const Pty& pty, Body body, const char* term = "xterm-256color") {
  // Capturing by reference works because spawn_on forks and runs the lambda before start_child
  // returns, with the child using its own copy of the stack. LINES and COLUMNS are removed so that
  // inherited values cannot stand in for the size of the pty.
  return spawn_on(pty, [&]() -> int {
    ::setenv("TERM", term, 1);
    ::unsetenv("LINES");
    ::unsetenv("COLUMNS");
    std::string error;
    auto session = TerminalSession::start(error);
    if (!session) {
      std::fprintf(stderr, "start: %s\n", error.c_str());
      // 90 is kept for a failed start, apart from the codes the bodies return.
      return 90;
    }
    session->terminal().present(marked_screen(), CursorState{5, 5, true, CursorShape::kNormal});
    // The session is destroyed when this lambda returns, which is before spawn_on calls _exit;
    // _exit itself would run no destructors.
    return body(*session);
  });
}

// Modes belong to the terminal device and not to a descriptor, so the parent sees through its own
// slave descriptor what the child has changed. Only the local flags are compared, the group that
// holds echo, line input and signal keys.
tcflag_t local_modes(int fd) {
  termios t{};
  ::tcgetattr(fd, &t);
  return t.c_lflag;
}

TEST(TerminalSession, ANormalEndLeavesTheLastScreenVisibleWithTheMessageBelow) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  const tcflag_t before = local_modes(pty.slave());
  const pid_t pid = start_child(pty, [](TerminalSession& session) {
    // The session has to end before the message is printed, or the text would go to the
    // full-screen display. The flush is needed because the child leaves through _exit, which does
    // not write out stdio buffers.
    session.shutdown(ScreenOnExit::kKeep);
    std::printf("%s\n", kStop);
    std::fflush(stdout);
    return 0;
  });
  const std::string out = pty.read_until(kStop);
  const ChildEnd end = wait_child(pid);
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_TRUE(contains(out, kXtermStart));
  EXPECT_TRUE(contains(out, kXtermRestore));
  // Takes the last switch back to the normal screen, so that the rows drawn earlier in full-screen
  // mode are not mistaken for the copy written afterwards.
  const std::size_t left = out.rfind(kNormalScreen);
  ASSERT_NE(left, std::string::npos);
  const std::string after = out.substr(left);
  const std::size_t top = after.find("TOP ROW ā ─");
  const std::size_t bottom = after.find("BOTTOM ROW");
  const std::size_t stop = after.find(kStop);
  ASSERT_NE(top, std::string::npos) << "the screen is written back after leaving the full-screen mode";
  ASSERT_NE(bottom, std::string::npos);
  ASSERT_NE(stop, std::string::npos);
  EXPECT_LT(top, bottom);
  EXPECT_LT(bottom, stop);
  const std::string screen = after.substr(top, stop - top);
  // The slice runs from the top row's text up to the message, so it holds the line ends of rows 1
  // to 25 and no others.
  EXPECT_EQ(std::count(screen.begin(), screen.end(), '\n'), kScreenRows) << "25 rows, then the message";
  EXPECT_EQ(local_modes(pty.slave()), before) << "terminal modes as they were";
}

TEST(TerminalSession, AFatalSignalRestoresTheTerminalAndExitsWithItsNumber) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    const tcflag_t before = local_modes(pty.slave());
    const pid_t pid = start_child(pty, [sig](TerminalSession&) {
      ::raise(sig);
      // Reached only if raise returns, which means the signal did not end the process.
      return 91;
    });
    const std::string out = pty.read_until(kXtermRestore);
    const ChildEnd end = wait_child(pid);
    ASSERT_TRUE(end.ended) << sig;
    // Zero here means the child exited by itself: the handler turns the signal into an ordinary
    // exit status, for example 15 for SIGTERM.
    EXPECT_EQ(end.signal, 0) << "killed by signal " << end.signal;
    EXPECT_EQ(end.exit_status, sig);
    const std::size_t drawn = out.find("TOP ROW");
    ASSERT_NE(drawn, std::string::npos) << sig;
    // Looks only behind the drawn screen, so that sequences sent during the start cannot satisfy
    // the checks.
    const std::string tail = out.substr(drawn);
    for (const std::string_view piece :
         {kNormalScreen, std::string_view("\x1b[?1l\x1b>"), std::string_view("\x1b[?25h"), kXtermRestore}) {
      EXPECT_TRUE(contains(tail, piece)) << "signal " << sig;
    }
    EXPECT_EQ(local_modes(pty.slave()), before) << "signal " << sig;
  }
}

TEST(TerminalSession, AStopGivesTheTerminalBackAndContinuingRedrawsIt) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  const tcflag_t before = local_modes(pty.slave());
  const pid_t pid = start_child(pty, [](TerminalSession& session) {
    // The child waits here through the stop and the continue; status 0 shows that the q typed
    // afterwards still arrived as the first key.
    const auto key = session.keys().read_key();
    session.shutdown(ScreenOnExit::kClear);
    return key == key::Word{0x1071} ? 0 : 3;
  });
  // Waiting for the bottom row makes sure the session is running before the stop signal is sent.
  ASSERT_TRUE(contains(pty.read_until("BOTTOM ROW"), kAlternateScreen));
  EXPECT_NE(local_modes(pty.slave()), before) << "raw mode while running";

  ::kill(pid, SIGTSTP);
  const ChildEnd stopped = wait_child(pid);
  ASSERT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.signal, SIGTSTP);
  // The child is stopped by now, so its output is complete. Draining it also means that the bottom
  // row awaited after SIGCONT can only come from a redraw.
  const std::string suspended = pty.drain();
  EXPECT_TRUE(contains(suspended, kNormalScreen));
  EXPECT_TRUE(contains(suspended, kXtermRestore));
  EXPECT_EQ(local_modes(pty.slave()), before) << "the shell's modes while stopped";

  ::kill(pid, SIGCONT);
  const std::string resumed = pty.read_until("BOTTOM ROW");
  EXPECT_TRUE(contains(resumed, kAlternateScreen));
  EXPECT_TRUE(contains(resumed, kXtermStart));
  EXPECT_TRUE(contains(resumed, "\x1b[?1h\x1b=")) << "keypad transmit mode again";
  EXPECT_TRUE(contains(resumed, "TOP ROW"));
  EXPECT_NE(local_modes(pty.slave()), before) << "raw mode again";

  pty.type("q");
  const ChildEnd end = wait_child(pid);
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(local_modes(pty.slave()), before);
}

TEST(TerminalSession, KeysAreReadRawFromTheTerminal) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  const pid_t pid = start_child(pty, [](TerminalSession& session) {
    const key::Word expected[] = {0x00C6,      0x7000,           key::kCtrlC, 0x2C1A,
                                  key::kEnter, key::kKeypadPlus, key::kEsc};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
      // The status gives the position of the first wrong key: 12 would mean that Ctrl-C, at index
      // 2, came out wrong.
      if (session.keys().read_key() != expected[i]) return 10 + static_cast<int>(i);
    }
    return 0;
  });
  pty.read_until("BOTTOM ROW");
  // CTRL-C and CTRL-Z are keys, not signals; ENTER stays 0Dh; the lone ESC
  // at the end comes after the escape delay.
  pty.type("\xC4\x81\x1b[20;3~\x03\x1a\r\x1bOk\x1b");
  const ChildEnd end = wait_child(pid);
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(end.exit_status, 0) << "the key that came wrong, from 10 on";
}

TEST(TerminalSession, ShrinkingAsksForALargerTerminalAndGrowingRedraws) {
  Pty pty(25, 80);
  ASSERT_TRUE(pty.ok());
  const pid_t pid = start_child(
      pty, [](TerminalSession& session) { return session.keys().read_key() == key::Word{0x2D78} ? 0 : 3; });
  pty.read_until("BOTTOM ROW");
  // spawn_on does not make the pty the child's controlling terminal, so a resize alone does not
  // signal the child. The test sends SIGWINCH itself, after the new size is in place.
  pty.set_size(20, 70);
  ::kill(pid, SIGWINCH);
  EXPECT_TRUE(contains(pty.read_until("(now 70 × 20)"), "Please enlarge the terminal"));
  pty.set_size(30, 90);
  ::kill(pid, SIGWINCH);
  EXPECT_TRUE(contains(pty.read_until("BOTTOM ROW"), "TOP ROW"));
  pty.type("x");
  const ChildEnd end = wait_child(pid);
  ASSERT_TRUE(end.ended);
  EXPECT_EQ(end.exit_status, 0);
}

TEST(TerminalSession, RefusesToStartWhereItCannotRunAndChangesNothing) {
  struct Case {
    const char* what;
    bool terminal_input;
    const char* term;
    const char* reason;
  } cases[] = {
      {"input not a terminal", false, "xterm-256color", "needs a terminal"},
      {"unknown terminal type", true, "no-such-terminal", "unknown terminal type"},
  };
  for (const Case& c : cases) {
    Pty pty(25, 80);
    ASSERT_TRUE(pty.ok());
    const tcflag_t before = local_modes(pty.slave());
    // The child reports 1 if the session started after all, 2 for a wrong reason, 3 for a changed
    // signal handler and 4 for a signal left blocked.
    const pid_t pid = spawn_on(pty, [&]() -> int {
      ::setenv("TERM", c.term, 1);
      if (!c.terminal_input) {
        // Only the input is replaced; the output stays on the pty, so the word refused still
        // reaches the test.
        std::FILE* null = std::fopen("/dev/null", "r");
        ::dup2(fileno(null), STDIN_FILENO);
      }
      struct sigaction term_before {
      }, winch_before{};
      ::sigaction(SIGTERM, nullptr, &term_before);
      ::sigaction(SIGWINCH, nullptr, &winch_before);
      std::string error;
      if (TerminalSession::start(error) != nullptr) return 1;
      if (error.find(c.reason) == std::string::npos) return 2;
      struct sigaction term_now {
      }, winch_now{};
      ::sigaction(SIGTERM, nullptr, &term_now);
      ::sigaction(SIGWINCH, nullptr, &winch_now);
      if (term_now.sa_handler != term_before.sa_handler) return 3;
      if (winch_now.sa_handler != winch_before.sa_handler) return 3;
      sigset_t mask;
      ::sigprocmask(SIG_BLOCK, nullptr, &mask);
      if (sigismember(&mask, SIGWINCH) || sigismember(&mask, SIGTERM)) return 4;
      std::printf("refused\n");
      std::fflush(stdout);
      return 0;
    });
    pty.read_until("refused");
    const ChildEnd end = wait_child(pid);
    ASSERT_TRUE(end.ended) << c.what;
    EXPECT_EQ(end.exit_status, 0) << c.what;
    EXPECT_EQ(local_modes(pty.slave()), before) << c.what;
  }
}

TEST(Utf8Locale, APlainCLocaleFallsBackToCUtf8) {
  const char* had = std::getenv("LC_ALL");
  // Copied because the setenv below may invalidate the pointer from getenv. The pointer is still
  // used to tell an unset variable from an empty one when the environment is put back.
  const std::string saved = had != nullptr ? had : "";
  ::setenv("LC_ALL", "C", 1);
  const bool ok = use_utf8_locale();
  const auto max_bytes = MB_CUR_MAX;
  if (had != nullptr) {
    ::setenv("LC_ALL", saved.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
  EXPECT_TRUE(ok);
  EXPECT_GT(max_bytes, 1u) << "multibyte characters";
}

}  // namespace
}  // namespace jcalc::screen
