/*
 * Feeds bytes into a pipe and checks the key words TerminalKeySource makes of them: decoding and
 * order, the lone ESC, pending keys, the end of input, and its dealings with a KeyWaitHost.
 * Everything runs in one thread, so the bytes a read_key call needs must already be in the pipe or
 * be written by the host during the call.
 */
#include "screen/terminal_key_source.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <string_view>
#include <vector>

#include "screen/signal_channel.h"

namespace jcalc::screen {
namespace {

// A pipe standing in for the terminal's input.
class Pipe {
 public:
  Pipe() {
    if (::pipe(m_fds) != 0) m_fds[0] = m_fds[1] = -1;
  }
  ~Pipe() {
    close_write();
    if (m_fds[0] >= 0) ::close(m_fds[0]);
  }
  int read_end() const { return m_fds[0]; }
  void write(std::string_view bytes) const {
    ASSERT_EQ(::write(m_fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void close_write() {
    if (m_fds[1] >= 0) ::close(m_fds[1]);
    // A test may close the write end early to mark the end of input; the -1 keeps the destructor
    // from closing that descriptor again.
    m_fds[1] = -1;
  }
  bool readable() const {
    pollfd fd{m_fds[0], POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0;
  }

 private:
  int m_fds[2];
};

TEST(TerminalKeySource, KeysComeDecodedInTheOrderTyped) {
  Pipe pipe;
  TerminalKeySource keys(pipe.read_end(), -1, nullptr);
  // The two UTF-8 bytes C4 81 become the one code page byte C6h, ESC directly before q gives
  // Alt+Q, and modifier 3 in the last sequence means Alt.
  pipe.write("a\x1b[A\xC4\x81\x1bq\x1b[20;3~");
  const std::vector<key::Word> expected = {0x1E61, key::kUp, 0x00C6, key::kAltQ, 0x7000};
  for (const key::Word w : expected) EXPECT_EQ(keys.read_key(), w);
}

TEST(TerminalKeySource, ALoneEscIsDeliveredAfterTheEscapeDelay) {
  Pipe pipe;
  TerminalKeySource keys(pipe.read_end(), -1, nullptr);
  pipe.write("\x1b");
  // q is not in the pipe yet, so only the passing of the delay can settle that this ESC starts no
  // sequence.
  EXPECT_EQ(keys.read_key(), key::kEsc);
  // What is typed after it is a key of its own, not Alt + key.
  pipe.write("q");
  EXPECT_EQ(keys.read_key(), key::Word{0x1071});
}

TEST(TerminalKeySource, KeyPendingSeesDecodedAndUnreadBytes) {
  Pipe pipe;
  TerminalKeySource keys(pipe.read_end(), -1, nullptr);
  EXPECT_FALSE(keys.key_pending());
  pipe.write("ab");
  EXPECT_TRUE(keys.key_pending()) << "unread bytes";
  EXPECT_EQ(keys.read_key(), key::Word{0x1E61});
  EXPECT_TRUE(keys.key_pending()) << "a decoded key waits";
  EXPECT_EQ(keys.read_key(), key::Word{0x3062});
  EXPECT_FALSE(keys.key_pending());
}

TEST(TerminalKeySource, TheEndOfInputEndsTheKeysAfterTheLastCompleteOnes) {
  Pipe pipe;
  TerminalKeySource keys(pipe.read_end(), -1, nullptr);
  pipe.write("x\x1b");
  pipe.close_write();
  EXPECT_EQ(keys.read_key(), key::Word{0x2D78});
  // The closed pipe settles the unfinished ESC as a key; after it, read_key keeps answering
  // nullopt.
  EXPECT_EQ(keys.read_key(), key::kEsc);
  EXPECT_EQ(keys.read_key(), std::nullopt);
  EXPECT_EQ(keys.read_key(), std::nullopt);
  EXPECT_FALSE(keys.key_pending());
}

// Records the signals it is told about; keys are wanted unless switched off.
class RecordingHost : public KeyWaitHost {
 public:
  void on_signal(int s) override { signals.push_back(s); }
  bool keys_wanted() override { return wanted; }
  std::vector<int> signals;
  bool wanted = true;
};

TEST(TerminalKeySource, SignalsAreAnsweredBeforeTheKeysTypedAfterThem) {
  Pipe pipe;
  SignalChannel channel({SIGUSR1});
  RecordingHost host;
  TerminalKeySource keys(pipe.read_end(), channel.fd(), &host);
  ::raise(SIGUSR1);
  pipe.write("k");
  EXPECT_EQ(keys.read_key(), key::Word{0x256B});
  EXPECT_EQ(host.signals, std::vector<int>{SIGUSR1});
}

// Does not want keys until the bytes typed meanwhile have been read; then
// types one more key and wants keys again.
class ShrunkTerminalHost : public KeyWaitHost {
 public:
  explicit ShrunkTerminalHost(const Pipe& pipe) : m_pipe(pipe) {}
  void on_signal(int) override {}
  bool keys_wanted() override {
    if (m_wanted) return true;
    // The call that types b still answers false; later calls answer true.
    if (!m_pipe.readable()) {  // the bytes typed while small have been read
      m_pipe.write("b");
      m_wanted = true;
    }
    return false;
  }

 private:
  const Pipe& m_pipe;
  bool m_wanted = false;
};

TEST(TerminalKeySource, KeysTypedWhileTheyAreNotWantedAreDropped) {
  Pipe pipe;
  ShrunkTerminalHost host(pipe);
  TerminalKeySource keys(pipe.read_end(), -1, &host);
  pipe.write("a\x1b[A");
  // The a and the Up key were dropped, so the host's b is the first key returned.
  EXPECT_EQ(keys.read_key(), key::Word{0x3062});
}

}  // namespace
}  // namespace jcalc::screen
