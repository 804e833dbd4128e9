/*
 * Shows a circuit form in the dialog colours at the caller's place, lets the lines be edited, and
 * reduces the outcome to one of four exits. The title and hint are translated first and then
 * converted to code page bytes.
 */
#include "package/screens/circuit_form_screen.h"

#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {

FormExit run_circuit_form(PackageContext& context, std::span<std::string> lines,
                          std::span<const screen::ColumnRange> ranges, int& line, const FormPlace& place) {
  const std::string title = text::cp(text::tr(place.title_utf8));
  const std::string hint = text::cp(text::tr(place.hint_utf8));
  const screen::DialogLayout layout{
      place.column, place.row, screen::DialogColours{kDialogColours.fg, kDialogColours.bg, kDialogHighlight},
      title, hint};
  const screen::FormResult result = screen::form_editor(context.layer, context.keyboard, lines, ranges, line,
                                                        layout, screen::KeepOpen::kNo);
  // Checked before exit_key: a negative handle already means the form was left by ESC.
  if (result.handle < 0) return FormExit::kEsc;
  switch (result.exit_key) {
    case screen::kFormExitEnter:
      return FormExit::kEnter;
    case screen::kFormExitF2:
      return FormExit::kF2;
    case screen::kFormExitTab:
      return FormExit::kTab;
    // An exit key without a case of its own is treated as leaving the form, so a new key needs a
    // case above.
    default:
      return FormExit::kEsc;
  }
}

}  // namespace jcalc::package
