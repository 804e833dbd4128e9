#pragma once
// The keyboard of the real terminal: reads the bytes of the input descriptor
// with poll/read, decodes them into key words (KeyDecoder) and hands a lone
// ESC over once the input has been silent for the escape delay. While it
// waits it also watches a signal descriptor (SignalChannel) and lets its host
// answer those signals (resize, stop, continue), and it drops the keys typed
// while the host does not want them (the terminal is too small to show the
// screen).

#include <chrono>
#include <optional>

#include "screen/key_decoder.h"
#include "screen/keyboard.h"

namespace jcalc::screen {

// What the key source asks of its owner while it waits for a key.
class KeyWaitHost {
 public:
  virtual ~KeyWaitHost() = default;
  // A signal came on the signal descriptor.
  virtual void on_signal(int signal_number) = 0;
  // False while typed keys cannot be used: they are read and dropped.
  virtual bool keys_wanted() = 0;
};

class TerminalKeySource final : public KeySource {
 public:
  // How long the input must be silent before a pending ESC is the ESC key.
  static constexpr std::chrono::milliseconds kEscapeDelay{25};

  // input_fd is read, never closed. signal_fd (or -1) is a SignalChannel's
  // descriptor; host (or nullptr) answers its signals and says whether keys
  // are wanted.
  TerminalKeySource(int input_fd, int signal_fd, KeyWaitHost* host,
                    std::chrono::milliseconds escape_delay = kEscapeDelay);

  // Waits for the next key; nullopt once the input has ended (end of file or
  // a read error such as a hang-up), after the keys that were complete.
  std::optional<key::Word> read_key() override;
  // True when bytes wait, decoded or still unread.
  bool key_pending() override;

  // Stops watching the signal descriptor and asking the host (both are going
  // away); keys are still read from the input.
  void detach() {
    m_signal_fd = -1;
    m_host = nullptr;
  }

 private:
  enum class Wait { kInput, kSignal, kTimeout, kInterrupted };
  Wait wait(int timeout_ms) const;
  void read_input();
  void answer_signal();
  bool keys_wanted() const { return m_host == nullptr || m_host->keys_wanted(); }

  int m_fd;
  int m_signal_fd;
  KeyWaitHost* m_host;
  int m_delay_ms;
  KeyDecoder m_decoder;
  bool m_ended = false;
};

}  // namespace jcalc::screen
