#pragma once
// What the two circuit programs' editors have in common: the numbered prefix
// that occupies columns 1 to 9 of every line ("k. zars " and the like), the
// first data column 10, and the scanning of the typed data token by token
// (node numbers, commas, blank lines). Positions are 1-based columns of the
// whole line, prefix included; the error messages count columns from the
// first data column (see data_error).

#include <string>
#include <string_view>

#include "package/core/input_error.h"
#include "text/blanks.h"

namespace jcalc::package::circuits {

inline constexpr int kFirstDataColumn = 10;
// The parsers look at a line's first 71 characters (column 72 holds the
// editor's terminator).
inline constexpr int kExaminedColumns = 71;
inline constexpr int kLastEditableColumn = 70;
inline constexpr int kMaxIntegerTokenLength = 9;

// "k. zars " with k right-aligned in two columns (9 characters).
std::string branch_line_prefix(int k);
// "m. J    " with m right-aligned in two columns (9 characters).
std::string source_line_prefix(int m);
// The line with columns 1 to 9 overwritten by the prefix (a shorter line is
// padded with blanks first); the data stays from column 10 on.
std::string with_prefix(std::string_view prefix, std::string_view line);

// The first 71 characters.
std::string_view examined_part(std::string_view line);

// A bad number at a column of line k: the cursor goes to the column, the
// message shows it counted from the first data column.
ProgramError data_error(int line, int column);

// A token: its first column and the column after its last character; first is
// past the end of the line when no token is left.
struct Token {
  int first = 0;
  int end = 0;
  bool found() const { return end > first; }
};

// The next token from a column on: blanks are passed over, the token ends
// before the next blank.
Token next_token(std::string_view line, int column);

// The column of the first non-blank character from a column on, or
// line.size() + 1.
using text::skip_blanks;

// The column of the first comma, 0 when there is none.
int comma_column(std::string_view line);

// Nothing but blanks from the first data column on.
bool blank_data(std::string_view line);

// A node number: optional sign and decimal digits, at most nine characters,
// within 0..highest. Fails (nullopt) otherwise.
bool read_node(std::string_view line, Token token, int highest, int& node);

}  // namespace jcalc::package::circuits
