/*
 * Settles the name of a keystroke file, opens a recorder or a replay on it, and later joins that
 * one to the keyboard. The constructor fills one of the two optionals by mode. attach() must
 * follow, since m_terminal gives a recorder no keys before then.
 */
#include "cli/keystroke_session.h"

#include <istream>
#include <ostream>

namespace jcalc::cli {
namespace {

bool blank(std::string_view text) { return text.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

std::optional<std::string> keystroke_file_name(std::span<const std::string> words, std::istream& in,
                                               std::ostream& out) {
  if (!words.empty() && !blank(words.front())) return words.front();
  for (;;) {
    out << kFileNamePrompt << '\n' << std::flush;
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // A typed name is blank-padded like any text read from the console: the
    // blanks around it are not part of it.
    if (blank(line)) continue;
    // The blank test above ensures that both searches succeed. For "  log " first is 2, last is 4
    // and the length is 3.
    const auto first = line.find_first_not_of(" \t\r");
    const auto last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
  }
}

std::optional<screen::key::Word> KeystrokeSession::PendingKeys::read_key() {
  if (m_keys == nullptr) return std::nullopt;
  return m_keys->read_key();
}

KeystrokeSession::KeystrokeSession(KeystrokeMode mode, const std::filesystem::path& file,
                                   screen::KeyClock& clock, screen::ReplayPace pace)
    : m_mode(mode) {
  if (mode == KeystrokeMode::kRecord) {
    m_recorder.emplace(file, m_terminal, clock);
  } else {
    m_replay.emplace(screen::KeyReplay::from_file(file, clock, pace));
  }
}

void KeystrokeSession::attach(screen::Keyboard& keyboard, screen::KeySource& terminal_keys) {
  // Connected before the recorder is attached, so that it has a key source from the start.
  m_terminal.connect(terminal_keys);
  if (m_recorder) m_recorder->attach(keyboard);
  if (m_replay) m_replay->attach(keyboard);
}

}  // namespace jcalc::cli
