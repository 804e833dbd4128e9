/*
 * Drives one program from entry to end: an opening step on a fresh start, then a loop of line
 * editor and computation. The typed text, the cursor, the line counts and the reentry flag live in
 * the shared package state, not in the screen object, so a failed pass can reopen the editor on
 * what was typed. run() fixes the order of the steps, and the subclasses supply them through the
 * virtual methods.
 */
#include "package/program_screen.h"

#include <algorithm>

#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {

ProgramEnd ProgramScreen::run() {
  PackageState& kept = state();
  kept.set_visited(m_look.item);
  const std::span<TextLine> buffer = kept.text(m_look.item);
  // Only the first pass of a fresh start opens the program; every later pass
  // (after the error exit, an ESC in a later prompt, a way back from a form)
  // re-enters on the kept text.
  bool fresh = kept.reentry == 0;
  for (;;) {
    if (fresh) {
      const Opening opened = opening();
      if (const auto* end = std::get_if<ProgramEnd>(&opened)) return finish(kept, *end);
      const std::span<TextLine> fresh_lines = buffer.first(std::get<std::size_t>(opened));
      // Must come before prefill(), which puts its text into lines that are already prepared.
      start_fresh(kept, fresh_lines);
      prefill(fresh_lines);
      fresh = false;
    }
    // Asked again on each pass, because a re-entry skips opening() and has only the kept state to
    // tell how many lines count.
    const std::span<TextLine> lines = buffer.first(lines_in_use());
    const std::string heading = title();
    LineEditor editor(m_context.layer, m_context.keyboard, lines, kept.cursor, heading,
                      buffer_info(m_look.buffer).first_editable_column);
    if (editor.run() == EditorExit::kEsc) return finish(kept, ProgramEnd::kMainLoop);

    const std::vector<std::string> typed = line_texts(lines);
    // Anything but kEditAgain ends the program here, kGoOn included.
    if (after_editor(editor, typed) != ScreenStep::kEditAgain) return finish(kept, ProgramEnd::kMainLoop);
  }
}

Opening ProgramScreen::opening() { return lines_in_use(); }

void ProgramScreen::prefill(std::span<TextLine>) {}

std::size_t ProgramScreen::lines_in_use() const { return state().text(m_look.item).size(); }

std::string ProgramScreen::title() const { return text::cp(text::tr(m_look.title_utf8)); }

ScreenStep ListingScreen::after_editor(LineEditor& editor, const std::vector<std::string>& typed) {
  // Each pass writes its listing afresh.
  m_writer.reset();
  Outcome<Report> prepared = prepare(typed);
  // held() has already taken the error exit when this returns, and the editor is not closed on
  // this path.
  if (!held(prepared)) return ScreenStep::kEditAgain;
  editor.close();
  Report& report = prepared.value();
  if (lists()) {
    write(report);
    const ScreenStep completed = complete(report);
    // A step that stops here skips both the echo and the plot, so an unfinished listing is not
    // printed.
    if (completed != ScreenStep::kGoOn) return completed;
    if (echo_report(context(), report) == EchoResult::kFailed) return ScreenStep::kFinish;
  }
  return plot(report);
}

void ListingScreen::write(const Report& report) { writer().write(report); }

ScreenStep ListingScreen::rewrite(const Report& report) {
  write(report);
  return ScreenStep::kGoOn;
}

std::optional<float> ListingScreen::ask_end_time(const std::string& prompt, PromptField field) {
  const std::optional<float> tmax = value_prompt(context().layer, context().keyboard, prompt, field);
  if (tmax) {
    state().tmax = *tmax;
  } else {
    state().reentry = 1;
  }
  return tmax;
}

ScreenStep ListingScreen::complete(Report&) { return ScreenStep::kGoOn; }

ScreenStep ListingScreen::plot(const Report&) { return ScreenStep::kFinish; }

ResultWriter& ListingScreen::writer() {
  // Made once per pass, so write() and a later rewrite() share one writer and its count of items
  // already written.
  if (!m_writer) m_writer.emplace(context().layer, context().keyboard, context().result_window());
  return *m_writer;
}

Opening CountedScreen::opening() {
  const CountReply reply = ask_count(context(), m_count.prompt_utf8, kCountField, m_count.max);
  if (reply.answer == CountAnswer::kEsc) return ProgramEnd::kMainLoop;
  if (reply.answer == CountAnswer::kNegative) return ProgramEnd::kMenu;
  // Stored before returning, since lines_in_use() reads the count back from the state on this pass
  // and on later entries.
  state().*m_count.kept = static_cast<std::int16_t>(reply.count);
  return static_cast<std::size_t>(reply.count);
}

std::size_t CountedScreen::lines_in_use() const {
  // A kept count out of range is pulled to the nearer bound: with a max of 6, a kept 8 gives 6.
  return static_cast<std::size_t>(std::clamp<int>(state().*m_count.kept, 1, m_count.max));
}

}  // namespace jcalc::package
