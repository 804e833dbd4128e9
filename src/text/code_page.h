#pragma once
// The system's 8-bit character set. Every text the program keeps in its tables
// (expression text, form lines, file names, messages) is a string of bytes in this
// code page, one byte per screen position, exactly as the saved files hold them.
// It is the Cyrillic DOS layout for box drawing, symbols and Russian letters, with
// the Latvian letters in place of some box-drawing characters. Conversion to and
// from Unicode happens only at the edges: the cell grid (bytes to screen cells),
// the key decoder (typed UTF-8 to bytes), and standard output of the batch forms.
// Source files write their texts in UTF-8 and pass them through cp().

#include <string>
#include <string_view>

namespace jcalc::text {

// The Unicode scalar value a byte shows as on the screen; byte 0 gives 0.
char32_t to_unicode(unsigned char byte);

// The byte that shows as the code point, or -1 when the code page has none.
int from_unicode(char32_t code_point);

// UTF-8 text to code page bytes; a character the code page lacks becomes '?'.
// Malformed UTF-8 bytes are taken one by one as U+FFFD and so become '?' too.
std::string cp(std::string_view utf8_text);

// Code page bytes to UTF-8; byte 0 becomes a blank.
std::string utf8(std::string_view cp_text);

// The same two conversions into a string the caller keeps: cp_into replaces
// out's contents, append_utf8_text appends to it. Once out has grown to the
// longest text, neither touches the heap (the batch forms run a line at a
// time through them).
void cp_into(std::string_view utf8_text, std::string& out);
void append_utf8_text(std::string& out, std::string_view cp_text);

// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t code_point);

// Decodes one UTF-8 sequence at text[pos]; advances pos past it. Malformed or
// truncated input yields U+FFFD and advances by one byte.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

}  // namespace jcalc::text
