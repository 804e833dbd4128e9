#pragma once
// One showing of a circuit program's form with the FormEditor: the package's
// dialog colours, a title and a hint in the frame, the lines edited in place
// and the line the user left written back. The exit key comes back as a
// value; a form whose window cannot be made counts as ESC, so a caller that
// shows its form again after other keys never loops without reading a key.

#include <span>
#include <string>
#include <string_view>

#include "package/package_context.h"
#include "screen/dialogs/form_editor.h"

namespace jcalc::package {

enum class FormExit { kEnter, kEsc, kF2, kTab };

struct FormPlace {
  int column = 1;
  int row = 1;
  std::string_view title_utf8;
  std::string_view hint_utf8;
};

FormExit run_circuit_form(PackageContext& context, std::span<std::string> lines,
                          std::span<const screen::ColumnRange> ranges, int& line, const FormPlace& place);

}  // namespace jcalc::package
