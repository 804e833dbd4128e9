/*
 * Asks for one value in a one-line window: the field is edited inside the prompt text itself until
 * it reads or ESC is pressed. count_prompt() and value_prompt() share that loop and differ only in
 * the reader they pass in. The readers take plain text and return nullopt for what they refuse,
 * which the loop turns into a blanked field and another try.
 */
#include "package/prompts.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>

#include "expr/fields.h"
#include "expr/number_text.h"
#include "package/package_context.h"
#include "package/package_window.h"
#include "screen/field_editor.h"
#include "text/blanks.h"

namespace jcalc::package {
namespace {

bool is_blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// What the field holds: its length for the field editor (up to the last
// non-blank character).
int typed_length(std::string_view field) {
  // Blanks inside the text count, trailing ones do not: "1 2   " has length 3.
  const auto last = field.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : static_cast<int>(last) + 1;
}

// Runs the prompt until the field reads (the value) or ESC (nullopt).
template <typename T>
std::optional<T> run_prompt(screen::WindowLayer& layer, screen::Keyboard& keyboard,
                            std::string_view prompt_cp, PromptField field,
                            const std::function<std::optional<T>(std::string_view)>& read) {
  // The field is forced to hold at least one cell and to start no earlier than column 1, since
  // first - 1 becomes an index below.
  field.first = std::max(field.first, 1);
  field.last = std::max(field.last, field.first);
  std::string text(prompt_cp);
  // A field past the end of the prompt needs real characters behind it: a 25-character prompt with
  // field 30 to 31 grows to 31.
  if (text.size() < static_cast<std::size_t>(field.last))
    text.resize(static_cast<std::size_t>(field.last), ' ');
  const int width = static_cast<int>(text.size());
  PackageWindow window(layer, 1, width, kPromptColumn, kPromptRow, kDialogColours);
  const int h = window.handle();
  const screen::WindowWriter out = window.writer();
  const auto first = static_cast<std::size_t>(field.first - 1);
  const auto size = static_cast<std::size_t>(field.last - field.first + 1);
  // The cells are a view into text, so edits land there directly; text must not be resized from
  // here on.
  const std::span<char> cells(text.data() + first, size);
  auto show_field = [&] {
    out.put(field.first, 1, static_cast<int>(size), std::string_view(cells.data(), cells.size()));
  };
  out.put(1, 1, width, text);
  window.open();

  screen::FieldEditor editor(layer, keyboard);
  screen::FieldEditRequest request;
  request.window = h;
  request.start_column = field.first;
  request.start_row = 1;
  request.fg = out.colours().fg;
  request.bg = out.colours().bg;
  request.variant = screen::FieldVariant::kField;
  for (;;) {
    // Measured on each round, because the last round may have changed or blanked the cells.
    int length = typed_length(std::string_view(cells.data(), cells.size()));
    if (editor.run(request, cells, length) < 0) return std::nullopt;
    const std::string_view typed(cells.data(), cells.size());
    // Tested before read(), so a blank field goes straight back to the editor with no redraw.
    if (is_blank(typed)) continue;
    if (const std::optional<T> value = read(typed)) return value;
    // The refused text is cleared in the buffer first and then on the screen, so both agree when
    // the editor starts again.
    std::fill(cells.begin(), cells.end(), ' ');
    show_field();
  }
}

}  // namespace

std::optional<int> read_count_field(std::string_view text) {
  // The limits are those of 16 bits, so "40000" is refused here and does not wrap when a caller
  // stores it as int16_t.
  const expr::IntegerRead read = expr::read_integer(text, {.low = std::numeric_limits<std::int16_t>::min(),
                                                           .high = std::numeric_limits<std::int16_t>::max(),
                                                           .blanks = expr::IntegerBlanks::kAround});
  if (!read.ok()) return std::nullopt;
  return read.value;
}

std::optional<float> read_value_field(std::string_view text) {
  if (text.find(',') != std::string_view::npos) return std::nullopt;
  // The value the prompt offers may be written with an exponent such as
  // "0.1234E+05"; a formatted read takes its plus sign, the form reader does
  // not, so it is dropped before the read.
  std::string t(text::trim(text));
  // Starts at 1 so that an exponent letter has something before it. In "0.1234E+05" the E is at
  // index 6 and the plus at 7 goes, leaving "0.1234E05".
  for (std::size_t i = 1; i + 1 < t.size(); ++i) {
    if ((t[i] == 'E' || t[i] == 'e') && t[i + 1] == '+') t.erase(i + 1, 1);
  }
  if (t.empty()) return std::nullopt;
  const expr::RealRead read = expr::read_real(t, 1, expr::ReadVariant::kForm);
  // next is a 1-based position, so a number that fills the text ends at size + 1. For "12 5" that
  // would be 5; a read that stops after "12" is refused.
  if (read.status != expr::ReadStatus::kOk || read.next != static_cast<int>(t.size()) + 1)
    return std::nullopt;
  return read.value;
}

std::optional<int> count_prompt(screen::WindowLayer& layer, screen::Keyboard& keyboard,
                                std::string_view prompt_cp, PromptField field) {
  return run_prompt<int>(layer, keyboard, prompt_cp, field, read_count_field);
}

std::optional<float> value_prompt(screen::WindowLayer& layer, screen::Keyboard& keyboard,
                                  std::string_view prompt_cp, PromptField field) {
  return run_prompt<float>(layer, keyboard, prompt_cp, field, read_value_field);
}

}  // namespace jcalc::package
