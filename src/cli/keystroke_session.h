#pragma once
// Keystroke recording and replay as the command line switches them on: "T FILE"
// records every key the run reads into FILE, "F FILE" replays FILE in place of
// the terminal. Both are set up before the screen starts, so that a name the
// user must still type is asked for on the console, and a file that cannot be
// opened ends jcalc with a clear message while the terminal is still the
// user's. The recorder reads the user's keys from the terminal's key source,
// which exists only once the screen is up; attach() connects the two.
//
// The record format, the delays and the replay pace are screen/key_recording.h's.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "screen/key_recording.h"
#include "screen/keyboard.h"

namespace jcalc::cli {

// The console's question when FILE is missing or blank.
inline constexpr std::string_view kFileNamePrompt = "File name missing or blank - please enter file name";

// The recording's file name: words[0] when it is there and not blank, else
// asked for on the console (the prompt on out, one line read from in) until a
// name that is not blank is given. The name is taken whole. nullopt when the
// console's input ends first.
std::optional<std::string> keystroke_file_name(std::span<const std::string> words, std::istream& in,
                                               std::ostream& out);

enum class KeystrokeMode { kRecord, kReplay };

class KeystrokeSession {
 public:
  // Opens the file: recording creates it (or empties an existing one), replay
  // reads it (creating a missing one, which then holds no keys). Throws
  // platform::SystemExit with a clear message when the file cannot be opened,
  // or is not a keystroke recording.
  KeystrokeSession(KeystrokeMode mode, const std::filesystem::path& file, screen::KeyClock& clock,
                   screen::ReplayPace pace);
  KeystrokeSession(const KeystrokeSession&) = delete;
  KeystrokeSession& operator=(const KeystrokeSession&) = delete;

  // Installs recording or replay on the run's keyboard; terminal_keys are the
  // keys the user types (what a recording records).
  void attach(screen::Keyboard& keyboard, screen::KeySource& terminal_keys);

  KeystrokeMode mode() const { return m_mode; }

 private:
  // Stands in for the terminal's key source until attach() names it.
  class PendingKeys final : public screen::KeySource {
   public:
    void connect(screen::KeySource& keys) { m_keys = &keys; }
    // No keys before the terminal is connected.
    std::optional<screen::key::Word> read_key() override;
    bool key_pending() override { return m_keys != nullptr && m_keys->key_pending(); }

   private:
    screen::KeySource* m_keys = nullptr;
  };

  KeystrokeMode m_mode;
  PendingKeys m_terminal;
  std::optional<screen::KeyRecorder> m_recorder;
  std::optional<screen::KeyReplay> m_replay;
};

}  // namespace jcalc::cli
