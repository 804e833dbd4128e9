#pragma once
// The FieldEditor: the one-line text editor of the system, used for the
// expression (in the EditWindow and on the calculator tape) and for single input
// fields. It edits a caller-owned buffer of code page bytes in place inside one
// window's virtual screen; the text wraps at the window's visible width, so a
// long expression runs over several display rows. Keys come from kbchr; the
// insert/overwrite choice is bit 7 of the shift state returned with each key.
// The text steps are the EditCore's (a counted text, screen/edit_core.h).
//
// Two variants: the expression variant calls the caller's help on F1; the field
// variant ends the system on CTRL-C (it throws platform::SystemExit). What ESC
// undoes is the caller's business: the buffer and the length keep every edit.

#include <functional>
#include <span>

#include "screen/keyboard.h"
#include "screen/window_layer.h"

namespace jcalc::screen {

enum class FieldVariant {
  kExpression,  // F1 calls the help callback with the help selector
  kField,       // CTRL-C ends the system
};

// Called on F1 in the expression variant with the request's help selector.
using FieldHelp = std::function<void(int help_selector)>;

struct FieldEditRequest {
  int window = 0;        // handle
  int vs = 0;            // virtual-screen index (always 0)
  int start_column = 0;  // 0: start at the virtual screen's cursor (row too)
  int start_row = 0;
  int fg = 7;
  int bg = 1;
  FieldVariant variant = FieldVariant::kField;
  int help_selector = 0;
  FieldHelp help;          // expression variant; empty: F1 is ignored
  int start_position = 0;  // expression variant: P > 0 puts the cursor at text position P
};

class FieldEditor {
 public:
  FieldEditor(WindowLayer& layer, Keyboard& keyboard) : m_layer(&layer), m_keyboard(&keyboard) {}

  // Edits text in place. text.size() is the capacity N (160 for the expression;
  // no terminator or spare byte is needed). length is L, read on entry and
  // updated with every edit; the editor never touches bytes past N.
  // Returns L after ENTER and -1 after ESC. Throws platform::SystemExit on
  // CTRL-C in the field variant, and InputEnded when the key source runs dry.
  int run(const FieldEditRequest& request, std::span<char> text, int& length);

  // The virtual-screen column and row where the last run started (the calculator
  // puts the cursor back there after an error).
  int started_column() const { return m_start_column; }
  int started_row() const { return m_start_row; }

 private:
  WindowLayer* m_layer;
  Keyboard* m_keyboard;
  int m_start_column = 1;
  int m_start_row = 1;
};

}  // namespace jcalc::screen
