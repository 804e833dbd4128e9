/*
 * Settles how plots will be shown by exchanging escape sequences with the terminal.
 * prepare_display takes the user's choice or the environment's verdict without any traffic, and
 * only otherwise sends a query through ask_terminal. A sixel result outside tmux leads to a second
 * exchange for the size limit. Failures surface as an empty or partial reply, not as an error.
 */
#include "plot/display/terminal_probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace jcalc::plot {
namespace {

constexpr const char* kDeviceAttributesQuery = "\x1b[c";
constexpr const char* kSixelGeometryQuery = "\x1b[?2;1;0S";

// Resumes after short writes and interrupted calls; any other failure drops the rest silently, so
// the caller notices only through the reply.
void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string ask_terminal(int in_fd, int out_fd, const std::string& queries,
                         std::chrono::milliseconds timeout) {
  std::string replies;
  termios saved{};
  if (::tcgetattr(in_fd, &saved) != 0) return replies;
  termios raw = saved;
  // Without ICANON the reply can be read although no newline ends it, and without ECHO it does not
  // appear on the screen.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL);
  // With both zero, read returns at once; the waiting is left to poll.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(in_fd, TCSANOW, &raw) != 0) return replies;

  write_all(out_fd, queries);
  // One fixed deadline covers all rounds: with 300 ms, a fragment arriving after 120 leaves 180
  // for the rest.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!device_attributes(replies)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{in_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(in_fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    replies.append(buffer, static_cast<std::size_t>(n));
    if (replies.size() > 4096) break;  // not a terminal answering queries
  }
  ::tcsetattr(in_fd, TCSANOW, &saved);
  return replies;
}

DisplaySetup prepare_display(int in_fd, int out_fd, const TerminalEnvironment& env,
                             std::optional<DisplayMeans> choice, std::chrono::milliseconds timeout) {
  DisplaySetup setup;
  if (choice) {
    setup.means = *choice;
  } else if (environment_decides(env)) {
    setup.means = detect_means(env, std::nullopt);
  } else {
    const std::string reply = ask_terminal(in_fd, out_fd, kDeviceAttributesQuery, timeout);
    // Bytes without a complete attributes reply count as no answer.
    setup.means =
        detect_means(env, device_attributes(reply) ? std::optional<std::string>(reply) : std::nullopt);
  }
  if (setup.means == DisplayMeans::kSixel && !env.tmux) {
    const std::string reply =
        ask_terminal(in_fd, out_fd, std::string(kSixelGeometryQuery) + kDeviceAttributesQuery, timeout);
    setup.sixel_limit = sixel_geometry(reply);
  }
  return setup;
}

}  // namespace jcalc::plot
