#pragma once
// The one course every program screen of the package takes, with the
// program's own pieces filled in by a subclass: the program marked visited;
// on a fresh start (the ReentryFlag clear) its opening step, such as a count
// prompt or form, and the lines in use prepared; the line editor on those
// lines under the program's title, where ESC leaves for the main key loop;
// then the typed text read and computed into the listing, where a failure
// takes the error exit and the editor reopens on the kept text. On success
// the editor closes, the listing is written into the ResultWindow, completed
// where the program asks for more (an end time), echoed to the printer (a
// failed echo ends the program) and followed by the program's plot. Every
// way out clears the ReentryFlag. A program whose work after the editor is
// not a listing (the sources form of the transient process) puts its own
// work there instead.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "package/core/input_error.h"
#include "package/core/report.h"
#include "package/error_exit.h"
#include "package/line_editor.h"
#include "package/package_context.h"
#include "package/package_state.h"
#include "package/program_frame.h"
#include "package/prompts.h"
#include "package/result_writer.h"

namespace jcalc::package {

// The count prompt's field of the counted programs.
inline constexpr PromptField kCountField{30, 31};

// Where a step of a program leads.
enum class ScreenStep {
  kGoOn,       // the next step
  kEditAgain,  // the editor again on the kept text (re-entered: no opening step)
  kFinish,     // the program ends for the main key loop
};

// What names a program's screen: its item, the buffer whose first editable
// column the editor keeps to, and its editor title (UTF-8).
struct ProgramLook {
  ProgramItem item;
  TextBuffer buffer;
  std::string_view title_utf8;
};

// The opening step's answer: how many lines of the buffer are in use this
// time, or the end when the program is left there.
using Opening = std::variant<ProgramEnd, std::size_t>;

class ProgramScreen {
 public:
  ProgramScreen(PackageContext& context, const ProgramLook& look) : m_context(context), m_look(look) {}
  virtual ~ProgramScreen() = default;
  ProgramScreen(const ProgramScreen&) = delete;
  ProgramScreen& operator=(const ProgramScreen&) = delete;

  // The whole program, from its entry to where it hands over.
  ProgramEnd run();

 protected:
  // The opening step of a fresh start (a count prompt or form); by default
  // none, the whole buffer in use. The lines in use then get their
  // terminators, the cursor goes to row 1, column 1, and prefill() runs.
  virtual Opening opening();
  virtual void prefill(std::span<TextLine> lines);
  // How many lines of the buffer are in use; by default all of them.
  virtual std::size_t lines_in_use() const;
  // The editor's title, code page bytes; by default the look's title.
  virtual std::string title() const;

  // After the editor's ENTER, the typed text in hand: the program's work.
  // kEditAgain when the editor is to reopen on the kept text.
  virtual ScreenStep after_editor(LineEditor& editor, const std::vector<std::string>& typed) = 0;

  PackageContext& context() const { return m_context; }
  PackageState& state() const { return m_context.state; }
  int digits() const { return m_context.settings.digits; }
  // The error exit when the outcome failed; true when it holds a result.
  template <typename T>
  bool held(const Outcome<T>& outcome) {
    if (!outcome.ok()) error_exit(m_context, outcome.error());
    return outcome.ok();
  }

 private:
  PackageContext& m_context;
  ProgramLook m_look;
};

// A listing made in two stages, either of which can fail: the typed text
// read, the reading computed, the result listed.
template <typename Parsed, typename Compute, typename List>
Outcome<Report> in_two_stages(const Outcome<Parsed>& parsed, Compute compute, List list) {
  if (!parsed.ok()) return parsed.error();
  const auto computed = compute(parsed.value());
  if (!computed.ok()) return computed.error();
  return list(computed.value());
}

// A program whose work after the editor is a listing: the typed text read
// and computed into it (a failure takes the error exit), the editor closed,
// the listing written, completed, echoed and followed by the plot.
class ListingScreen : public ProgramScreen {
 public:
  using ProgramScreen::ProgramScreen;

 protected:
  ScreenStep after_editor(LineEditor& editor, const std::vector<std::string>& typed) override;

  // The typed text read and computed into the listing, or the error exit's message.
  virtual Outcome<Report> prepare(const std::vector<std::string>& typed) = 0;
  // Whether there is a listing to write and echo; a program that only plots has none.
  virtual bool lists() const { return true; }
  // The listing written into the ResultWindow as far as it goes.
  virtual void write(const Report& report);
  // The listing written again with what was added to it; the next step.
  ScreenStep rewrite(const Report& report);
  // The end-time prompt: the value accepted kept as the package's tmax; an
  // ESC sets the ReentryFlag and gives nullopt (back to the editor, the text
  // as it was).
  std::optional<float> ask_end_time(const std::string& prompt, PromptField field);
  // Between the first writing and the echo: the steps that add to the listing.
  virtual ScreenStep complete(Report& report);
  // After the echo: the program's plot.
  virtual ScreenStep plot(const Report& report);

 private:
  // The writer of this pass's listing, made at its first use.
  ResultWriter& writer();

  std::optional<ResultWriter> m_writer;
};

// A program whose fresh start asks for the count of its lines (equations,
// trapezoids): ESC in the prompt leaves for the main key loop, a negative
// count for the package menu; the count is kept in the package state.
class CountedScreen : public ListingScreen {
 public:
  struct Count {
    std::string_view prompt_utf8;
    int max;
    std::int16_t PackageState::*kept;
  };
  CountedScreen(PackageContext& context, const ProgramLook& look, Count count)
      : ListingScreen(context, look), m_count(count) {}

 protected:
  Opening opening() override;
  std::size_t lines_in_use() const override;

 private:
  Count m_count;
};

}  // namespace jcalc::package
