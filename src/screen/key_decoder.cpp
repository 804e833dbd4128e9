#include "screen/key_decoder.h"

#include <array>
#include <cstdint>

#include "text/code_page.h"

namespace jcalc::screen {
namespace {

constexpr char kEscByte = '\x1b';

// A CSI or SS3 sequence longer than this is no key any terminal sends.
constexpr std::size_t kMaxSequence = 32;

// What decoding the bytes at the front of the buffer gave.
enum class Step { kKey, kSwallow, kIncomplete };

struct Token {
  Step step = Step::kIncomplete;
  std::size_t length = 0;  // bytes consumed (kKey, kSwallow)
  key::Word word = 0;      // kKey only
  bool cut_off = false;    // an overlong sequence whose rest is still to come
};

constexpr Token key_token(std::size_t length, key::Word word) { return {Step::kKey, length, word}; }
constexpr Token swallow(std::size_t length) { return {Step::kSwallow, length, 0}; }
constexpr Token incomplete() { return {Step::kIncomplete, 0, 0}; }
constexpr Token cut_off(std::size_t length) { return {Step::kSwallow, length, 0, true}; }

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// The modifier parameter of CSI and SS3 sequences: 1 + Shift + 2*Alt + 4*Ctrl
// (+ 8*Meta, which the PC keyboard does not have and is taken as Alt).
constexpr Modifiers decode_modifier(int param) {
  const int m = param > 1 ? param - 1 : 0;
  return {(m & 1) != 0, (m & 2) != 0 || (m & 8) != 0, (m & 4) != 0};
}

// A key that has its own PC key words with Shift, Ctrl and Alt.
struct NamedKey {
  key::Word plain, shift, ctrl, alt;
};

// When several modifiers are held, Alt wins over Ctrl and Ctrl over Shift, as
// on the PC keyboard.
constexpr key::Word with_modifiers(const NamedKey& k, Modifiers m) {
  if (m.alt) return k.alt;
  if (m.ctrl) return k.ctrl;
  if (m.shift) return k.shift;
  return k.plain;
}

enum Named : std::uint8_t {
  kNUp,
  kNDown,
  kNRight,
  kNLeft,
  kNHome,
  kNEnd,
  kNPgUp,
  kNPgDn,
  kNIns,
  kNDel,
  kNF1,
  kNF2,
  kNF3,
  kNF4,
  kNF5,
  kNF6,
  kNF7,
  kNF8,
  kNF9,
  kNF10,
  kNF11,
  kNF12,
  kNShiftTab,
  kNamedCount
};

constexpr NamedKey function_key(int n) { return {key::f(n), key::shift_f(n), key::ctrl_f(n), key::alt_f(n)}; }

// The PC enhanced keyboard's words for the cursor block and the function keys.
constexpr std::array<NamedKey, kNamedCount> kNamedKeys = {{
    {key::kUp, key::kUp, 0x8D00, 0x9800},
    {key::kDown, key::kDown, 0x9100, 0xA000},
    {key::kRight, key::kRight, 0x7400, 0x9D00},
    {key::kLeft, key::kLeft, 0x7300, 0x9B00},
    {key::kHome, key::kHome, key::kCtrlHome, 0x9700},
    {key::kEnd, key::kEnd, key::kCtrlEnd, 0x9F00},
    {key::kPgUp, key::kPgUp, 0x8400, 0x9900},
    {key::kPgDn, key::kPgDn, 0x7600, 0xA100},
    {key::kIns, key::kIns, 0x9200, 0xA200},
    {key::kDel, key::kDel, 0x9300, 0xA300},
    function_key(1),
    function_key(2),
    function_key(3),
    function_key(4),
    function_key(5),
    function_key(6),
    function_key(7),
    function_key(8),
    function_key(9),
    function_key(10),
    {0x8500, 0x8700, 0x8900, 0x8B00},
    {0x8600, 0x8800, 0x8A00, 0x8C00},
    {key::kShiftTab, key::kShiftTab, 0x9400, 0xA500},
}};
static_assert(kNamedKeys[kNF9].alt == 0x7000 && kNamedKeys[kNF10].plain == 0x4400);
static_assert(kNamedKeys[kNHome].ctrl == 0x7700 && kNamedKeys[kNEnd].ctrl == 0x7500);
static_assert(kNamedKeys[kNF1].shift == 0x5400 && kNamedKeys[kNF1].ctrl == 0x5E00 &&
              kNamedKeys[kNF1].alt == 0x6800);

// "ESC [ n ~": the number n names the key (vt220 style; 7 and 8 are the Home
// and End of rxvt, 11..14 its F1..F4).
struct TildeKey {
  int number;
  Named key;
};
constexpr std::array<TildeKey, 20> kTildeKeys = {{
    {1, kNHome}, {2, kNIns}, {3, kNDel}, {4, kNEnd},  {5, kNPgUp}, {6, kNPgDn}, {7, kNHome},
    {8, kNEnd},  {11, kNF1}, {12, kNF2}, {13, kNF3},  {14, kNF4},  {15, kNF5},  {17, kNF6},
    {18, kNF7},  {19, kNF8}, {20, kNF9}, {21, kNF10}, {23, kNF11}, {24, kNF12},
}};

// The final letter of "ESC [ 1;m X" and of "ESC O X" for the cursor block,
// F1..F4 and Shift-TAB.
struct LetterKey {
  char final;
  Named key;
};
constexpr std::array<LetterKey, 11> kLetterKeys = {{
    {'A', kNUp},
    {'B', kNDown},
    {'C', kNRight},
    {'D', kNLeft},
    {'H', kNHome},
    {'F', kNEnd},
    {'P', kNF1},
    {'Q', kNF2},
    {'R', kNF3},
    {'S', kNF4},
    {'Z', kNShiftTab},
}};

// The numeric keypad in application mode ("ESC O x"): its characters carry the
// keypad's own scan codes, as on the PC with NumLock on.
struct KeypadKey {
  char final;
  key::Word word;
};
constexpr std::array<KeypadKey, 17> kKeypadKeys = {{
    {'M', key::kKeypadEnter},
    {'k', key::kKeypadPlus},
    {'m', 0x4A2D},
    {'j', 0x372A},
    {'o', 0xE02F},
    {'n', 0x532E},
    {'l', 0x332C},
    {'X', 0x0D3D},
    {'p', 0x5230},
    {'q', 0x4F31},
    {'r', 0x5032},
    {'s', 0x5133},
    {'t', 0x4B34},
    {'u', 0x4C35},
    {'v', 0x4D36},
    {'w', 0x4737},
    {'x', 0x4838},
}};
// '9' separately: the table above stops at '8' to keep the rows short.
constexpr KeypadKey kKeypadNine = {'y', 0x4939};

// The control bytes 00h..1Fh as PC key words: CTRL-letter gives the letter's
// scan code with the control character; BS, TAB and ENTER have their own keys.
// 0Ah is what CTRL-ENTER sends on terminals that distinguish it (and CTRL-J).
constexpr std::array<key::Word, 32> kControlKeys = {
    0x0300, 0x1E01, 0x3002, 0x2E03, 0x2004, 0x1205, 0x2106, 0x2207,  // ^@ ^A..^G
    0x0E08, 0x0F09, 0x1C0A, 0x250B, 0x260C, 0x1C0D, 0x310E, 0x180F,  // BS TAB ^J ^K ^L ENTER ^N ^O
    0x1910, 0x1011, 0x1312, 0x1F13, 0x1414, 0x1615, 0x2F16, 0x1117,  // ^P..^W
    0x2D18, 0x1519, 0x2C1A, 0x011B, 0x2B1C, 0x1B1D, 0x071E, 0x0C1F,  // ^X ^Y ^Z ESC ^\ ^] ^^ ^_
};
static_assert(kControlKeys[0x01] == key::kCtrlA && kControlKeys[0x03] == key::kCtrlC);
static_assert(kControlKeys[0x0B] == key::kCtrlK && kControlKeys[0x0C] == key::kCtrlL);
static_assert(kControlKeys[0x09] == key::kTab && kControlKeys[0x0D] == key::kEnter);
static_assert(kControlKeys[0x08] == key::kBackspace && kControlKeys[0x0A] == key::kCtrlEnter);
static_assert(kControlKeys[0x1B] == key::kEsc);

constexpr bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Alt with a printable ASCII character: the scan code of its key and character
// 0; the digit row (1..0, -, = and their shifted characters) has the separate
// Alt codes 78h..83h.
std::optional<key::Word> alt_of_char(int c) {
  if (c == ' ') return key::Word{0x3920};
  if (c < 0x21 || c > 0x7E) return std::nullopt;
  const int scan = key::scan_code(key::for_char(static_cast<unsigned char>(c)));
  if (scan >= 0x02 && scan <= 0x0D) return key::make(scan + 0x76, 0);
  return key::make(scan, 0);
}

// A key given by its Unicode code point and modifiers (CSI u and xterm's
// modifyOtherKeys report keys this way).
std::optional<key::Word> code_point_key(long code, Modifiers m) {
  switch (code) {
    case 13:
      return m.alt ? 0x1C00 : m.ctrl ? key::kCtrlEnter : key::kEnter;
    case 9:
      return m.alt ? 0xA500 : m.ctrl ? 0x9400 : m.shift ? key::kShiftTab : key::kTab;
    case 27:
      return m.alt ? 0x0100 : key::kEsc;
    case 8:
    case 127:
      return m.alt ? 0x0E00 : m.ctrl ? 0x0E7F : key::kBackspace;
    default:
      break;
  }
  if (code > 0x20 && code < 0x7F) {
    int c = static_cast<int>(code);
    if (m.alt) return alt_of_char(c);
    if (m.ctrl) {
      if (is_letter(c)) return kControlKeys[static_cast<std::size_t>(c & 0x1F)];
      switch (c) {
        case '2':
        case '@':
          return kControlKeys[0x00];
        case '6':
        case '^':
          return kControlKeys[0x1E];
        case '-':
        case '_':
          return kControlKeys[0x1F];
        case '[':
          return kControlKeys[0x1B];
        case '\\':
          return kControlKeys[0x1C];
        case ']':
          return kControlKeys[0x1D];
        default:
          return key::for_char(static_cast<unsigned char>(c));
      }
    }
    if (m.shift && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return key::for_char(static_cast<unsigned char>(c));
  }
  if (code == 0x20) return m.alt ? key::Word{0x3920} : key::for_char(' ');
  if (code > 0x7F && code <= 0x10FFFF) {
    const int byte = text::from_unicode(static_cast<char32_t>(code));
    if (byte > 0) return key::for_char(static_cast<unsigned char>(byte));
  }
  return std::nullopt;
}

// The parameters of a CSI sequence: decimal numbers separated by ';', each
// possibly followed by ':' sub-parameters, which no key here needs.
struct Params {
  std::array<long, 4> value{};
  std::size_t count = 0;
  bool valid = true;

  long get(std::size_t i, long fallback) const { return i < count ? value[i] : fallback; }
};

Params parse_params(std::string_view p) {
  Params out;
  if (p.empty()) return out;
  bool in_sub = false;
  long current = -1;
  const auto finish = [&] {
    if (out.count < out.value.size()) out.value[out.count] = current;
    ++out.count;
    current = -1;
    in_sub = false;
  };
  for (const char c : p) {
    if (c == ';') {
      finish();
    } else if (c == ':') {
      in_sub = true;
    } else if (c >= '0' && c <= '9') {
      if (in_sub || !out.valid) continue;
      current = (current < 0 ? 0 : current) * 10 + (c - '0');
      if (current > 0x10FFFF) out.valid = false;  // no key has such a number; stop before it overflows
    } else {
      out.valid = false;  // a private marker: a report, not a key
    }
  }
  finish();
  if (out.count > out.value.size()) out.valid = false;
  return out;
}

std::optional<Named> letter_key(char final) {
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == final) return k.key;
  }
  return std::nullopt;
}

// The key of a complete CSI sequence, params and final byte given.
std::optional<key::Word> csi_key(std::string_view param_text, std::string_view intermediates, char final) {
  if (!intermediates.empty()) return std::nullopt;
  const Params p = parse_params(param_text);
  if (!p.valid) return std::nullopt;
  if (final == '~') {
    const long number = p.get(0, -1);
    if (number == 27) {  // ESC [ 27 ; modifier ; code ~
      if (p.count < 3) return std::nullopt;
      return code_point_key(p.get(2, -1), decode_modifier(static_cast<int>(p.get(1, 1))));
    }
    for (const TildeKey& k : kTildeKeys) {
      if (k.number == number) {
        return with_modifiers(kNamedKeys[k.key], decode_modifier(static_cast<int>(p.get(1, 1))));
      }
    }
    return std::nullopt;
  }
  if (final == 'u') {  // ESC [ code ; modifier u
    if (p.count < 1 || p.get(0, -1) < 0) return std::nullopt;
    return code_point_key(p.get(0, -1), decode_modifier(static_cast<int>(p.get(1, 1))));
  }
  if (const auto named = letter_key(final)) {
    // ESC [ X, or ESC [ 1 ; m X with the modifier in the second parameter.
    if (p.count > 2) return std::nullopt;
    return with_modifiers(kNamedKeys[*named], decode_modifier(static_cast<int>(p.get(1, 1))));
  }
  return std::nullopt;
}

std::optional<key::Word> ss3_key(std::string_view digits, char final) {
  for (const KeypadKey& k : kKeypadKeys) {
    if (k.final == final) return k.word;
  }
  if (final == kKeypadNine.final) return kKeypadNine.word;
  if (const auto named = letter_key(final)) {
    // Some terminals put the modifier between ESC O and the final byte.
    if (digits.size() > 2) return std::nullopt;
    int modifier = digits.empty() ? 1 : 0;
    for (const char c : digits) modifier = modifier * 10 + (c - '0');
    return with_modifiers(kNamedKeys[*named], decode_modifier(modifier));
  }
  return std::nullopt;
}

constexpr bool is_param_byte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool is_intermediate_byte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
constexpr bool is_final_byte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// "ESC [ ..." starting at s[0] = ESC, s[1] = '['.
Token decode_csi(std::string_view s, bool timed_out) {
  std::size_t i = 2;
  while (i < s.size() && is_param_byte(static_cast<unsigned char>(s[i]))) ++i;
  const std::size_t params_end = i;
  while (i < s.size() && is_intermediate_byte(static_cast<unsigned char>(s[i]))) ++i;
  if (i >= s.size()) {
    if (!timed_out) return i >= kMaxSequence ? cut_off(i) : incomplete();
    // Alt-[ is ESC [ with nothing after it.
    if (i == 2) return key_token(2, *alt_of_char('['));
    return swallow(i);
  }
  const auto b = static_cast<unsigned char>(s[i]);
  if (!is_final_byte(b)) return swallow(i);  // broken off by a byte that is no part of it
  if (b == '[' && params_end == 2 && i == 2) {
    // The Linux console's F1..F5: ESC [ [ A .. ESC [ [ E.
    if (s.size() < 4) return timed_out ? swallow(s.size()) : incomplete();
    const char f = s[3];
    if (f >= 'A' && f <= 'E') return key_token(4, kNamedKeys[kNF1 + (f - 'A')].plain);
    return swallow(is_final_byte(static_cast<unsigned char>(f)) ? 4 : 3);
  }
  const auto word = csi_key(s.substr(2, params_end - 2), s.substr(params_end, i - params_end), s[i]);
  if (word) return key_token(i + 1, *word);
  return swallow(i + 1);
}

// "ESC O ..." starting at s[0] = ESC, s[1] = 'O'.
Token decode_ss3(std::string_view s, bool timed_out) {
  std::size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i >= s.size()) {
    if (!timed_out) return i >= kMaxSequence ? cut_off(i) : incomplete();
    if (i == 2) return key_token(2, *alt_of_char('O'));  // Alt-O (Alt-Shift-o)
    return swallow(i);
  }
  const auto b = static_cast<unsigned char>(s[i]);
  if (!is_final_byte(b)) return swallow(i);
  const auto word = ss3_key(s.substr(2, i - 2), s[i]);
  if (word) return key_token(i + 1, *word);
  return swallow(i + 1);
}

// One UTF-8 character (s[0] >= 80h) as a code page key, or dropped.
Token decode_utf8_char(std::string_view s, bool timed_out) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t need = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
  } else {
    return swallow(1);  // a stray continuation byte or an invalid lead byte
  }
  std::size_t have = 1;
  while (have < need && have < s.size() && (static_cast<unsigned char>(s[have]) & 0xC0) == 0x80) ++have;
  if (have < need) {
    if (have == s.size() && !timed_out) return incomplete();
    return swallow(have);  // broken off, or the rest never came
  }
  std::size_t pos = 0;
  const char32_t code = text::decode_utf8(s.substr(0, need), pos);
  const int byte = text::from_unicode(code);
  if (code == 0xFFFD || byte <= 0) return swallow(need);  // not in the code page: dropped
  return key_token(need, key::for_char(static_cast<unsigned char>(byte)));
}

// ESC followed by at least one byte that is not '[' or 'O': Alt + that key.
Token decode_alt(std::string_view s, bool timed_out) {
  const auto b = static_cast<unsigned char>(s[1]);
  if (b == kEscByte) return key_token(1, key::kEsc);  // ESC ESC: the first is a key of its own
  if (b == '\r') return key_token(2, 0x1C00);
  if (b == '\t') return key_token(2, 0xA500);
  if (b == 0x7F || b == 0x08) return key_token(2, 0x0E00);
  if (b < 0x20) return swallow(2);
  if (b < 0x80) return key_token(2, *alt_of_char(b));
  // Alt with a non-ASCII character has no PC key word: the whole character goes.
  const Token ch = decode_utf8_char(s.substr(1), timed_out);
  if (ch.step == Step::kIncomplete) return ch;
  return swallow(1 + ch.length);
}

Token decode_escape(std::string_view s, bool timed_out) {
  if (s.size() == 1) return timed_out ? key_token(1, key::kEsc) : incomplete();
  if (s[1] == '[') return decode_csi(s, timed_out);
  if (s[1] == 'O') return decode_ss3(s, timed_out);
  return decode_alt(s, timed_out);
}

Token decode_one(std::string_view s, bool timed_out) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == kEscByte) return decode_escape(s, timed_out);
  if (b < 0x20) return key_token(1, kControlKeys[b]);
  if (b == 0x7F) return key_token(1, key::kBackspace);
  if (b < 0x80) return key_token(1, key::for_char(b));
  return decode_utf8_char(s, timed_out);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) { m_bytes.append(bytes); }

void KeyDecoder::clear() {
  m_bytes.clear();
  m_pos = 0;
  m_skipping_sequence = false;
}

std::optional<key::Word> KeyDecoder::next(bool timed_out) {
  std::optional<key::Word> result;
  while (m_pos < m_bytes.size()) {
    if (m_skipping_sequence) {
      const auto b = static_cast<unsigned char>(m_bytes[m_pos]);
      if (is_param_byte(b) || is_intermediate_byte(b)) {
        ++m_pos;
        continue;
      }
      m_skipping_sequence = false;
      if (is_final_byte(b)) {
        ++m_pos;
        continue;
      }
    }
    const std::string_view rest = std::string_view(m_bytes).substr(m_pos);
    const Token t = decode_one(rest, timed_out);
    if (t.step == Step::kIncomplete) break;
    m_pos += t.length;
    if (t.cut_off) m_skipping_sequence = true;
    if (t.step == Step::kKey) {
      result = t.word;
      break;
    }
  }
  if (timed_out && m_pos >= m_bytes.size()) m_skipping_sequence = false;
  if (m_pos >= m_bytes.size()) {
    m_bytes.clear();
    m_pos = 0;
  } else if (m_pos > 4096) {
    m_bytes.erase(0, m_pos);
    m_pos = 0;
  }
  return result;
}

}  // namespace jcalc::screen
