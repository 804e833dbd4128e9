#pragma once
// The steps every package program shares around its own work: the program's
// entry (its VisitedFlag set; on a fresh start the terminators put into the
// lines in use and the EditorCursor on row 1, column 1), the count prompt with
// its answers (a count, ESC, a negative count), and the program's end (the
// ReentryFlag cleared).

#include <span>
#include <string_view>
#include <variant>

#include "package/core/input_error.h"
#include "package/package_context.h"
#include "package/package_state.h"
#include "package/prompts.h"

namespace jcalc::package {

// Where a program hands over when it ends.
enum class ProgramEnd {
  kMainLoop,  // ESC in a prompt or the editor, or the program finished
  kMenu,      // a negative count: back to the package menu
};

// A fresh start of a program on the lines in use.
void start_fresh(PackageState& state, std::span<TextLine> lines);

// Clears the ReentryFlag and passes the end on.
ProgramEnd finish(PackageState& state, ProgramEnd end);

enum class CountAnswer { kCount, kEsc, kNegative };
struct CountReply {
  CountAnswer answer = CountAnswer::kEsc;
  int count = 0;
};

// CountPrompt with the UTF-8 prompt text and field. A count of 0 or above
// max_count (the lines of the program's buffer) is refused with
// "  skaitam jābūt no 1 līdz 20 !" in the message box and asked again.
CountReply ask_count(PackageContext& context, std::string_view prompt_utf8, PromptField field, int max_count);

}  // namespace jcalc::package
