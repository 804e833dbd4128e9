#pragma once
// The circuit programs on the screen, items 6 and 7 of the package menu.
//
// Item 6, the steady state: the five-item count form, the branch and
// current-source lines in the line editor behind their "k. zars " and
// "m. J    " prefixes, the node-potential solution listed page by page in the
// ResultWindow, the printed copy, and with a load branch the plot of the
// load current against the load impedance.
//
// Item 7, the transient process: the two-item count form, the branch lines
// in the line editor, then the sources form "AVOTI", to which every action
// returns: ESC leaves, TAB goes back to the branch editor, F2 moves t_max and
// the end values into the start values, and ENTER acts by the line it was
// pressed on (the source plots, carrying the state over to t_max, the forced
// mode, or the transient of the computed branch with its report, roots
// table, end-time prompt, printed copy and plots).
//
// Both show exactly the listings `jcalc run steady|transient` prints for the
// same input. Input errors take the package's error exit; forms reopen on
// the offending item.

#include <string_view>

#include "package/package_context.h"
#include "package/program_frame.h"
#include "text/catalogue.h"

namespace jcalc::package {

// The editor titles and the forms' hints (UTF-8, translated where shown).
inline constexpr std::string_view kSteadyEditorTitle =
    text::tr_mark("Zaru parametri: no mezgla...  uz mezglu... Pretestība & EDS  vai  J ");
inline constexpr std::string_view kTransientEditorTitle =
    text::tr_mark("Zaru parametri: no mezgla...  uz mezglu... R   L   C   ");
inline constexpr std::string_view kCountFormHint = "  ENTER ESC ";
// TRANSLATORS: width: any (the title is centred in the frame of the 45-column form, which it never widens)
inline constexpr std::string_view kSourcesFormTitle = text::tr_mark("AVOTI");
inline constexpr std::string_view kSourcesFormHint = "  ENTER TAB ESC ";

// Where the forms' frames stand (top-left corner).
inline constexpr int kCountFormColumn = 24;
inline constexpr int kCountFormRow = 8;
inline constexpr int kSourcesFormColumn = 16;
inline constexpr int kSourcesFormRow = 2;

ProgramEnd run_steady_state(PackageContext& context);  // item 6
ProgramEnd run_transient(PackageContext& context);     // item 7

}  // namespace jcalc::package
