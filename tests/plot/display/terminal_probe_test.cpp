/*
 * Checks how prepare_display picks a display means, by running it against a simulated terminal on
 * a pty. A background thread plays the terminal: it reads what arrives on the master side, logs it
 * and types back the canned replies, while the test thread calls prepare_display on the slave
 * side. The two threads share the log, under a mutex, and an atomic stop flag. Each table row then
 * compares the setup, whether anything was sent, and the terminal modes before and after.
 */
#include "plot/display/terminal_probe.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "screen/pty_harness.h"

namespace jcalc::plot {
namespace {

using screen::testing::Pty;

// A terminal on the master side of a pty that answers the queries it is sent
// with the given replies (empty: it answers nothing), and keeps what it got.
class AnsweringTerminal {
 public:
  AnsweringTerminal(std::string attributes_reply, std::string geometry_reply)
      : m_pty(25, 80), m_attributes(std::move(attributes_reply)), m_geometry(std::move(geometry_reply)) {
    // Started in the body, not the initialiser list, so that every member the thread uses is
    // already constructed.
    m_thread = std::thread([this] {
      std::string pending;
      while (!m_stop) {
        const std::string got = m_pty.drain();
        if (got.empty()) continue;
        {
          // Held only for the append, so received() is not kept waiting while a reply is typed.
          const std::lock_guard<std::mutex> lock(m_mutex);
          m_received += got;
        }
        // Kept across reads, so a query split between two drains is still recognised once its rest
        // arrives.
        pending += got;
        std::size_t at;
        while ((at = pending.find("\x1b[?2;1;0S")) != std::string::npos) {
          // The geometry query is 9 bytes long, the attributes query below 3; removing it keeps
          // one query from being answered twice.
          pending.erase(at, 9);
          m_pty.type(m_geometry);
        }
        while ((at = pending.find("\x1b[c")) != std::string::npos) {
          pending.erase(at, 3);
          m_pty.type(m_attributes);
        }
      }
    });
  }
  ~AnsweringTerminal() {
    // Must precede the join, which would otherwise wait forever on the loop.
    m_stop = true;
    m_thread.join();
  }
  int fd() const { return m_pty.slave(); }
  std::string received() {
    // Gives the thread time to log bytes still in transit, so that an empty result means nothing
    // was sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
  }

 private:
  Pty m_pty;
  std::string m_attributes;
  std::string m_geometry;
  std::mutex m_mutex;
  std::string m_received;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TEST(TerminalProbe, AsksOnlyWhatTheEnvironmentLeavesOpen) {
  struct Case {
    const char* what;
    std::string attributes;
    std::string geometry;
    TerminalEnvironment env;
    std::optional<DisplayMeans> choice;
    DisplayMeans means;
    std::optional<PixelSize> limit;
    bool asked;
  };
  // A 4 in the attributes reply marks sixel support: "63;1;4" gives kSixel, "65;1;9" gives
  // kSymbols. The tmux and chosen symbols rows offer a 4 that must go unasked; chosen sixel lacks
  // it, yet still asks and takes the 1000 by 1000 limit.
  const Case cases[] = {
      {"sixel terminal", "\x1b[?63;1;4c", "\x1b[?2;0;800;600S",
       terminal_environment("xterm", nullptr, nullptr), std::nullopt, DisplayMeans::kSixel,
       PixelSize{800, 600}, true},
      {"sixel, no limit reported", "\x1b[?62;4c", "", terminal_environment("foot", nullptr, nullptr),
       std::nullopt, DisplayMeans::kSixel, std::nullopt, true},
      {"plain xterm", "\x1b[?65;1;9c", "", terminal_environment("xterm", nullptr, nullptr), std::nullopt,
       DisplayMeans::kSymbols, std::nullopt, true},
      {"silent terminal", "", "", terminal_environment("vt100", nullptr, nullptr), std::nullopt,
       DisplayMeans::kSymbols, std::nullopt, true},
      {"tmux", "\x1b[?62;4c", "", terminal_environment("tmux-256color", nullptr, "tmux-socket,1,0"),
       std::nullopt, DisplayMeans::kSymbols, std::nullopt, false},
      {"kitty", "", "", terminal_environment("xterm-kitty", "1", nullptr), std::nullopt, DisplayMeans::kKitty,
       std::nullopt, false},
      {"chosen symbols", "\x1b[?62;4c", "", terminal_environment("xterm", nullptr, nullptr),
       DisplayMeans::kSymbols, DisplayMeans::kSymbols, std::nullopt, false},
      {"chosen sixel", "\x1b[?65;1c", "\x1b[?2;0;1000;1000S", terminal_environment("xterm", nullptr, nullptr),
       DisplayMeans::kSixel, DisplayMeans::kSixel, PixelSize{1000, 1000}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh terminal for each row keeps one row's log out of the next.
    AnsweringTerminal terminal(c.attributes, c.geometry);
    termios before{};
    ASSERT_EQ(::tcgetattr(terminal.fd(), &before), 0);
    const DisplaySetup setup =
        prepare_display(terminal.fd(), terminal.fd(), c.env, c.choice, std::chrono::milliseconds(150));
    EXPECT_EQ(setup.means, c.means);
    EXPECT_EQ(setup.sixel_limit, c.limit);
    EXPECT_EQ(!terminal.received().empty(), c.asked);
    termios after{};
    ASSERT_EQ(::tcgetattr(terminal.fd(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);  // the modes are given back
    EXPECT_EQ(after.c_iflag, before.c_iflag);
  }
}

}  // namespace
}  // namespace jcalc::plot
