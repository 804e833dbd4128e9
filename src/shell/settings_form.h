#pragma once
// F10, the settings form: the seven shown lines of the SettingsTable edited in
// the " Utilities " FormEditor at row 8, column 10, starting on settingsRow.
// Whatever key ends the form, the edited lines are taken; when a field does not
// read (a letter where a digit belongs, a precision that is not a number) the
// form opens again on the line the user left, with the lines as edited, until
// every field reads. Then the printer channel is opened when the printer type
// is not 0 (a LaserJet receives its start sequence), and the PrinterParameters
// are rebuilt with the background character.
//
// The reading rules, the printer step and the texts belong to
// shell/settings_table.h; this unit runs them on the screen.

#include "shell/main_loop.h"
#include "shell/settings_table.h"

namespace jcalc::shell {

// The whole F10 flow. Returns what became of the printer.
PrinterState run_settings_form(ShellContext& context);

// The main loop's action for F10 (and for the chain from ALT-0, which sets
// settingsRow first): the flow, then wait for the next key.
Outcome settings_form(ShellContext& context);

}  // namespace jcalc::shell
