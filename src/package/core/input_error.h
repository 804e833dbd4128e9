#pragma once
// The message of a program's error exit, as data: the text the message box
// shows and, for a bad number, the line and column of the typed text where the
// editor puts its cursor when it reopens. The parsers and computations return
// it; the package frame shows it, `jcalc run` writes it to standard error.

#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "expr/single_complex.h"
#include "text/catalogue.h"

namespace jcalc::package {

struct ProgramError {
  std::string message;  // code page bytes, as the message box shows it
  int line = 0;         // 1-based line of the program's text for the cursor; 0: no position
  int column = 0;       // 1-based column of the cursor on that line

  bool has_position() const { return line > 0; }
  friend bool operator==(const ProgramError&, const ProgramError&) = default;
};

// What a parser or computation gives back: its result or the error exit's
// message. Both convert to it implicitly, so `return value;` and
// `return error;` both work, and an error passes up with
// `if (!r.ok()) return r.error();`. The variant underneath is private: ok(),
// value() and error() are the only way to look inside.
template <typename T>
class Outcome : private std::variant<T, ProgramError> {
  using Base = std::variant<T, ProgramError>;

 public:
  using Base::Base;

  bool ok() const { return base().index() == 0; }
  // The result; only when ok().
  T& value() & { return *std::get_if<0>(&base()); }
  const T& value() const& { return *std::get_if<0>(&base()); }
  T&& value() && { return std::move(*std::get_if<0>(&base())); }
  // The error exit's message; only when !ok().
  const ProgramError& error() const { return *std::get_if<1>(&base()); }

 private:
  Base& base() { return *this; }
  const Base& base() const { return *this; }
};

// " kļūda" + line right-aligned in 2 + ".rindā " + column right-aligned in 2 +
// ".kolonā" (code page bytes), or its translation with the numbers in the same
// form. Numbers wider than 2 are written in full.
std::string bad_number_text(int line, int column);

// A bad number at (line, column); the message shows shown_column, which differs
// from the cursor's column where a line starts with a fixed label.
ProgramError bad_number(int line, int column, int shown_column);
inline ProgramError bad_number(int line, int column) { return bad_number(line, column, column); }

// The end of a value read from an editor line, 1-based columns. A value ends
// at a blank, at a sign that starts the next value, or at the end of the line;
// any other character right after it (a semicolon, a letter, a NUL byte) makes
// it a bad number at that character's column, so that "5O" or "1;5" is never
// read as 5 or 1 with the rest dropped. Returns that column, 0 when the value
// ends properly.
int glued_text_column(std::string_view line, int next);

// Text after the last value a line needs is a bad number at its first
// non-blank column; returns that column, 0 when only blanks follow.
int trailing_text_column(std::string_view line, int column);

// A program's fixed message (UTF-8 in, translated, code page bytes kept), no
// cursor position.
ProgramError program_message(std::string_view utf8_text);

// The programs' fixed messages (UTF-8). Each stands on a line of its own, in
// the 50-character message box or on the standard error of `jcalc run`.
// TRANSLATORS: width: any (a message on a line of its own: the message box pads it)
inline constexpr std::string_view kNoSolution = text::tr_mark("  vienādojumu sistēmai nav atrisinājuma !");
// TRANSLATORS: width: any (a message on a line of its own: the message box pads it)
inline constexpr std::string_view kNoRoots = text::tr_mark("  nevar dabūt saknes !");
// TRANSLATORS: width: any (a message on a line of its own: the message box pads it)
inline constexpr std::string_view kNoHarmonics = text::tr_mark("  nevar sadalīt harmonikās !");
// TRANSLATORS: width: any (a message on a line of its own: the message box pads it)
inline constexpr std::string_view kNoMemory = text::tr_mark("  nav atmiņas !");
// A count of equations or trapezoids outside the 20 lines of the text buffer.
// TRANSLATORS: width: any (a message on a line of its own: the message box pads it)
inline constexpr std::string_view kBadCount = text::tr_mark("  skaitam jābūt no 1 līdz 20 !");
// The denominator of an image has a repeated root, where the expansion
// theorem's formula F1(pk)/F2'(pk) does not hold.
inline constexpr std::string_view kRepeatedRoot = text::tr_mark("  saucējam ir vairākkārtēja sakne !");

// An arithmetic failure inside a program's computation: the shell's
// "  nekorekta operācija   " followed by the 4-character name of the operation
// (" +  ", " *  ", " /  ", "exp ", ...), or its translation.
ProgramError arithmetic_failure(std::string_view operation_name);

// Whether the message is an arithmetic failure's, in the current language.
bool is_arithmetic_failure_message(const ProgramError& error);

// The programs compute in single precision: each result is worked out in double
// and rounded to float when it is stored. The guard is the complex kernel's
// keep-the-first-failure policy, so that a computation can finish its loop and
// then report the failure instead of putting an infinity or NaN into a listing
// or a plot; error() is that report.
class ArithmeticGuard : public expr::single::KeepFirstFailure {
 public:
  ProgramError error() const { return arithmetic_failure(failed_operation()); }
};

}  // namespace jcalc::package
