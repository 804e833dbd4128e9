/*
 * Converts text between UTF-8 and the one-byte code page, with a single 256-entry table serving
 * both directions. Towards the code page, each non-ASCII character is decoded to a code point and
 * then looked up by a search through the table; towards UTF-8, the byte indexes the table and the
 * code point is encoded. Both directions copy plain ASCII runs without touching the table. Nothing
 * here reports an error: malformed or unmappable input becomes a question mark in the code page
 * text.
 */
#include "text/code_page.h"

#include <array>
#include <cstdint>

namespace jcalc::text {
namespace {

// Byte 00h..FFh to Unicode. 01h..1Fh and 7Fh are the PC's graphic symbols;
// C6h, D2h, F1h, D6h, D8h, F3h, F5h, B7h, FDh, DDh, F7h and D0h hold the
// Latvian letters ā č ē ģ ī ķ ļ ņ š ū ž Š.
constexpr std::array<char32_t, 256> kToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x0146,  // B0  B7 ņ
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0101, 0x255F,  // C0  C6 ā
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x0160, 0x2564, 0x010D, 0x2559, 0x2558, 0x2552, 0x0123, 0x256B,  // D0  D0 Š, D2 č, D6 ģ
    0x012B, 0x2518, 0x250C, 0x2588, 0x2584, 0x016B, 0x2590, 0x2580,  //     D8 ī, DD ū
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0113, 0x0404, 0x0137, 0x0407, 0x013C, 0x040E, 0x017E,  // F0  F1 ē, F3 ķ, F5 ļ, F7 ž
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x0161, 0x25A0, 0x00A0,  //     FD š
};

}  // namespace

char32_t to_unicode(unsigned char byte) { return kToUnicode[byte]; }

// Gives the byte for a code point, or -1 when the table has none: ā is found at C6h, but capital Ā
// has no entry and gives -1.
int from_unicode(char32_t code_point) {
  // ASCII is returned before any search, so control codes keep their values: a line feed stays
  // 0Ah, although the table shows that byte as a symbol.
  if (code_point < 0x80) return static_cast<int>(code_point);
  for (int b = 0x80; b < 256; ++b) {
    if (kToUnicode[static_cast<std::size_t>(b)] == code_point) return b;
  }
  // The graphic symbols of 01h to 1Fh are reachable only by their own code points, such as U+2665
  // for 03h.
  for (int b = 1; b < 0x20; ++b) {
    if (kToUnicode[static_cast<std::size_t>(b)] == code_point) return b;
  }
  // 7Fh lies outside both searched ranges, so its symbol needs a test of its own.
  if (code_point == 0x2302) return 0x7F;
  return -1;
}

// The lead byte carries the length mark and top bits, each following byte six more. For ņ, U+0146,
// that gives C5h (C0h | 5) and 86h (80h | 6).
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Needs pos inside the text. A valid sequence moves pos past all its bytes; a malformed one gives
// U+FFFD and moves it by one byte only, so a caller's loop always advances and resumes at the next
// byte.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  int extra = 0;
  char32_t c = 0;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // The last continuation byte sits at pos + extra, so this must be tested before the loop reads
  // it.
  if (pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(pos + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Overlong forms and surrogates are malformed.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  // kMin is indexed by the number of continuation bytes: C0h 80h decodes to 0, below 80h, and is
  // refused. The upper limit also catches leads F5h to F7h, which pass the mask test above.
  if (c < kMin[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
    ++pos;
    return 0xFFFD;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return c;
}

// Replaces what out held, so utf8_text must not be a view into out.
void cp_into(std::string_view utf8_text, std::string& out) {
  out.clear();
  std::size_t pos = 0;
  while (pos < utf8_text.size()) {
    // A run of ASCII stands for itself.
    std::size_t run = pos;
    while (run < utf8_text.size() && static_cast<unsigned char>(utf8_text[run]) < 0x80) ++run;
    if (run > pos) {
      out.append(utf8_text.data() + pos, run - pos);
      pos = run;
      continue;
    }
    const char32_t c = decode_utf8(utf8_text, pos);
    const int b = from_unicode(c);
    // U+FFFD is not in the table either, so each malformed byte shows as its own question mark.
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
}

std::string cp(std::string_view utf8_text) {
  std::string out;
  // Enough for the whole result, as every character takes at least one input byte and yields
  // exactly one.
  out.reserve(utf8_text.size());
  cp_into(utf8_text, out);
  return out;
}

// Appends to out without clearing it, unlike cp_into.
void append_utf8_text(std::string& out, std::string_view cp_text) {
  std::size_t pos = 0;
  while (pos < cp_text.size()) {
    // A run of printable ASCII stands for itself.
    std::size_t run = pos;
    // Control bytes and 7Fh end the run because they must go through the table to become symbols.
    while (run < cp_text.size() && static_cast<unsigned char>(cp_text[run]) >= 0x20 &&
           static_cast<unsigned char>(cp_text[run]) < 0x7F) {
      ++run;
    }
    if (run > pos) {
      out.append(cp_text.data() + pos, run - pos);
      pos = run;
      continue;
    }
    const char32_t c = to_unicode(static_cast<unsigned char>(cp_text[pos++]));
    // Byte 00h maps to U+0000 and is written as a blank, which keeps NUL out of the result;
    // converting back therefore gives 20h.
    append_utf8(out, c == 0 ? U' ' : c);
  }
}

std::string utf8(std::string_view cp_text) {
  std::string out;
  out.reserve(cp_text.size());
  append_utf8_text(out, cp_text);
  return out;
}

}  // namespace jcalc::text
