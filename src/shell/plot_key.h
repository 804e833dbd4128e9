#pragma once
// F9, plot the current expression: the " Plot " form (the expression, the
// argument letter, the range, the number of subdivisions and the two views
// chosen from the PlotTypeMenu), the checks that send the user back to a
// faulty line, the sampling with its beep when the samples are not valid, and
// draw-plot on the graphics screen. The samples travel with the expression:
// after a sampling they are copied into slot currentSlot when that slot holds
// the same expression text.
//
// The form's steps, the sampling step and the failure report are separate so
// that ALT-F9 can run the same form and sampling.
//
// The graphics screen is the context's plot display and kit; without them
// (runs without a terminal) a headless screen and a kit of its own are used.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "expr/complex_value.h"
#include "plot/plot_screen.h"
#include "plot/plot_state.h"
#include "shell/main_loop.h"
#include "shell/settings_table.h"
#include "shell/shell_context.h"
#include "text/catalogue.h"

namespace jcalc::shell {

// Where the form goes and its frame texts (UTF-8).
inline constexpr int kPlotFormColumn = 30;
inline constexpr int kPlotFormRow = 8;
inline constexpr int kPlotFormLines = 7;
inline constexpr std::string_view kPlotFormTitle = text::tr_mark(" Plot ");
inline constexpr std::string_view kPlotFormLabel = text::tr_mark("   ◄─┘  or   ESC   ");
// The PlotTypeMenu runs at its own place, 15 on 2.
inline constexpr int kPlotTypeMenuColumn = 35;
inline constexpr int kPlotTypeMenuRow = 13;

// The form lines and their fields.
inline constexpr int kExpressionLine = 1;
inline constexpr int kArgumentLine = 2;
inline constexpr int kMinimumLine = 3;
inline constexpr int kMaximumLine = 4;
inline constexpr int kSubdivisionsLine = 5;
inline constexpr int kOrdinateLine = 6;
inline constexpr int kAbscissaLine = 7;
inline constexpr int kArgumentColumn = 22;    // line 2
inline constexpr int kRangeLetterColumn = 2;  // lines 3 and 4
inline constexpr int kRangeFirst = 9;         // lines 3 and 4: the value
inline constexpr int kRangeLast = 30;
inline constexpr int kSubdivisionsFirst = 29;  // line 5
inline constexpr int kSubdivisionsLast = 31;
inline constexpr int kMaxSubdivisions = 100;

// Line 1: the expression text up to its first "=" (all of it without one), at
// most 35 characters, then "=". Lines 6 and 7 for the views and the argument
// letter. Each is a 36-byte form line (code page bytes).
std::string expression_form_line(std::string_view expression_text);
std::string ordinate_form_line(plot::AxisView view_y, char letter);
std::string abscissa_form_line(plot::AxisView view_x, char letter);

// The argument letter into lines 2, 3 and 4, lines 6 and 7 rebuilt.
void put_argument_letter(PlotParameters& plot, char letter, plot::AxisView view_x, plot::AxisView view_y);

// A range value from columns 9..30: a complex number with nothing but blanks
// after it; nullopt for anything else (a blank field included).
std::optional<expr::ComplexValue> read_range_field(std::string_view line);
// The subdivisions from columns 29..31: an integer with blanks around it;
// nullopt for anything else.
std::optional<int> read_subdivisions_field(std::string_view line);

enum class PlotFormResult {
  kNothing,    // no variable to plot against: nothing was shown
  kCancelled,  // ESC: the form window is deleted
  kAccepted,   // every field read; the form window stays open
};

// Steps 1 to 6 of F9: the form, shown again on a faulty line until every field
// reads or ESC; the argument, range and point count taken into the workspace,
// the valid-samples flag cleared when one of them changed.
PlotFormResult run_plot_form(ShellContext& context);

// Whether step 7 samples even when the samples are valid (ALT-F9 always does).
enum class Resample { kWhenNeeded, kAlways };

// Step 7: when needed, the beep and the sampling. A failure is shown as an
// evaluation failure and clears the valid-samples flag (false). After a
// sampling the workspace's prefix is copied into slot currentSlot when that
// slot holds the same expression text, and the flag is set.
bool sample_for_plot(ShellContext& context, Resample resample);

// The report of a failure while drawing: "  nevar uzzīmēt grafiku ! " in the
// ErrorWindow, one key, the ResultWindow opened again.
void show_draw_failure(ShellContext& context);

// Deletes the form window run_plot_form left open (kAccepted) and marks the
// PlotForm slot free (-1). Only for a form known to be open: the slot's start
// value 0 is another window's handle.
void delete_plot_form(ShellContext& context);

// The drawing step of a plot key, run on the accepted form's samples.
using PlotDrawing = plot::PlotResult (*)(ShellContext& context);

// The steps F9 and ALT-F9 share: the form, the sampling (resample), the drawing
// and the report of its failure, then the form deleted and the ResultWindow
// opened again. Nothing is drawn when the form is cancelled or has nothing to show.
Outcome plot_with_form(ShellContext& context, Resample resample, PlotDrawing draw);

// F9 and its binding.
Outcome plot_current(ShellContext& context);
void bind_plot_key(HandlerTable& table);

}  // namespace jcalc::shell
