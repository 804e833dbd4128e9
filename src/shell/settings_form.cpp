#include "shell/settings_form.h"

#include <string>

#include "screen/dialogs/form_editor.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {

PrinterState run_settings_form(ShellContext& context) {
  SettingsTable& settings = context.workbench.settings;
  ShellState& state = context.state();
  const std::string title = text::cp(text::tr(kSettingsFormTitle));
  const std::string label = text::cp(text::tr(kSettingsFormLabel));
  const screen::DialogLayout layout = settings_form_layout(title, label);

  for (;;) {
    int row = state.settings_row;
    const screen::FormResult form =
        screen::form_editor(context.layer, context.keyboard, settings.form_lines(), kSettingsFormRanges, row,
                            layout, screen::KeepOpen::kNo);
    context.workbench.windows.set(WindowSlot::kSettingsForm, form.handle);
    // A form the window layer could not create has shown its error already;
    // opening it again would only fail again, so the lines are taken as they
    // stand (a field that does not read keeps its old value).
    if (form.handle < 0) {
      read_settings_form(settings);
      break;
    }
    state.settings_row = static_cast<std::int16_t>(row);
    if (read_settings_form(settings) == 0) break;
  }

  const PrinterState printer = apply_printer_setting(context.workbench.printer, settings.printer_type);
  take_background(settings);
  return printer;
}

Outcome settings_form(ShellContext& context) {
  run_settings_form(context);
  return Outcome::wait();
}

}  // namespace jcalc::shell
