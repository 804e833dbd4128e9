#pragma once
// CountPrompt and ValuePrompt: the one-line prompts in which a program asks
// for a count or a single value. The prompt text is shown in a window of its
// own; the value is typed into a field given by its first and last column in
// that text (what the text holds there is offered for editing), with the field
// variant of the field editor (CTRL-C ends the system). A blank field is asked
// for again; a field that does not read (for ValuePrompt also one holding a
// comma) is blanked and asked for again. ESC cancels the prompt.
//
// The readers of the field text are separate, for the tests and for anyone
// who reads such a field without the screen.

#include <optional>
#include <string_view>

#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::package {

// Where the prompt window goes (its frame's top-left corner): over the
// expression's window, so the results below stay in view.
inline constexpr int kPromptColumn = 10;
inline constexpr int kPromptRow = 2;

// The columns of the prompt text the value is typed into.
struct PromptField {
  int first;
  int last;
};

// The field's text read as an integer (blanks around it, an optional sign,
// digits, within 16 bits) or as a real number (blanks around one number of the
// form reader, no comma). nullopt: the text does not read (a blank text
// included).
std::optional<int> read_count_field(std::string_view text);
std::optional<float> read_value_field(std::string_view text);

// prompt_cp: the prompt text in code page bytes; the field's columns may reach
// past its end (they are blank there). nullopt after ESC.
std::optional<int> count_prompt(screen::WindowLayer& layer, screen::Keyboard& keyboard,
                                std::string_view prompt_cp, PromptField field);
std::optional<float> value_prompt(screen::WindowLayer& layer, screen::Keyboard& keyboard,
                                  std::string_view prompt_cp, PromptField field);

}  // namespace jcalc::package
