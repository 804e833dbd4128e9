/*
 * Shared entry, count and exit steps, with the re-entry flag and cursor kept in PackageState.
 */
#include "package/program_frame.h"

#include "package/core/input_error.h"
#include "package/error_exit.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {

// Typed text is kept; just column 72 and the cursor are reset.
void start_fresh(PackageState& state, std::span<TextLine> lines) {
  put_terminators(lines);
  state.cursor = EditorCursor{1, 1};
}

ProgramEnd finish(PackageState& state, ProgramEnd end) {
  state.reentry = 0;
  return end;
}

CountReply ask_count(PackageContext& context, std::string_view prompt_utf8, PromptField field,
                     int max_count) {
  const std::string prompt = text::cp(text::tr(prompt_utf8));
  for (;;) {
    const std::optional<int> count = count_prompt(context.layer, context.keyboard, prompt, field);
    if (!count) return CountReply{CountAnswer::kEsc, 0};
    // Tested before the range, so -1 leaves as kNegative, while 0 or, with max_count 20, 21 brings
    // the message and another prompt.
    if (*count < 0) return CountReply{CountAnswer::kNegative, *count};
    if (*count >= 1 && *count <= max_count) return CountReply{CountAnswer::kCount, *count};
    show_message(context.layer, context.keyboard, text::cp(text::tr(kBadCount)));
  }
}

}  // namespace jcalc::package
