// kbchr and the scripted key source. The keyboard keeps the shift state word
// itself (only its insert bit matters to the system): INS toggles the bit as
// the PC's keyboard service did, and the editors clear it.

#include "screen/keyboard.h"

#include "text/code_page.h"

namespace jcalc::screen {

ScriptedKeySource& ScriptedKeySource::add(std::initializer_list<key::Word> keys) {
  m_keys.insert(m_keys.end(), keys.begin(), keys.end());
  return *this;
}

ScriptedKeySource& ScriptedKeySource::type(std::string_view utf8_text) {
  for (const char byte : text::cp(utf8_text)) {
    m_keys.push_back(key::for_char(static_cast<unsigned char>(byte)));
  }
  return *this;
}

std::optional<key::Word> ScriptedKeySource::read_key() {
  if (m_next >= m_keys.size()) return std::nullopt;
  return m_keys[m_next++];
}

KeyEvent Keyboard::kbchr() {
  // The user must see the screen as it is now before being asked for a key.
  m_screen->flush();
  KeySource& from = m_replay != nullptr ? *m_replay : *m_source;
  const std::optional<key::Word> key = from.read_key();
  if (!key) throw InputEnded{};
  if (*key == key::kIns) m_shift = static_cast<std::uint16_t>(m_shift ^ key::kInsertBit);
  if (m_recorder != nullptr) m_recorder->record(*key);
  return KeyEvent{*key, m_shift};
}

key::Word Keyboard::raw_read() {
  m_screen->flush();
  const std::optional<key::Word> key = m_source->read_key();
  if (!key) throw InputEnded{};
  // The insert bit is the keyboard's: it toggles on every INS, whoever reads it.
  if (*key == key::kIns) m_shift = static_cast<std::uint16_t>(m_shift ^ key::kInsertBit);
  return *key;
}

}  // namespace jcalc::screen
