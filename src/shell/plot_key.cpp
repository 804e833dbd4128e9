/*
 * Plots the current expression in three stages: an input form, the sampling of the function and
 * the drawing. plot_with_form drives them and takes the drawing step as a function pointer. The
 * form's text lines live in the settings; the values read from them go into the workspace, where
 * the sampling finds the argument, the range and the point count. The valid_samples flag links the
 * stages: a change to one of those values clears it and a successful sampling sets it, so
 * unchanged input can be drawn without sampling again.
 */
#include "shell/plot_key.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "expr/evaluation_message.h"
#include "expr/fields.h"
#include "expr/number_text.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/sampling.h"
#include "screen/dialogs/dialog_frame.h"
#include "screen/dialogs/form_editor.h"
#include "screen/dialogs/menu_window.h"
#include "shell/plot_screen_services.h"
#include "shell/result_output.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

constexpr screen::DialogColours kFormColours{15, 5, 14};
constexpr screen::DialogColours kMenuColours{15, 2, 14};
constexpr int kPlotTypeItems = 4;
constexpr std::size_t kFormHeadLength = 35;

// A form line: the text, blanks to position 35, the terminator in position 36
// (unless the text itself reaches it).
std::string form_line(std::string_view text) {
  // Over-long text is cut first, so the result has exactly kPlotLineLength bytes whatever comes
  // in. The fixed length matters because at() and the field columns index into these lines by
  // position.
  std::string line(text.substr(0, kPlotLineLength));
  if (line.size() < static_cast<std::size_t>(kPlotLineLength - 1)) {
    line.resize(static_cast<std::size_t>(kPlotLineLength - 1), ' ');
  }
  if (line.size() < static_cast<std::size_t>(kPlotLineLength)) line.push_back('\0');
  return line;
}

// Positions count from 1, so column 22 is index 21. There is no bounds check: the caller must pass
// a line that reaches the position.
char& at(std::string& line, int position) { return line[static_cast<std::size_t>(position - 1)]; }

// Both ends are 1-based and inclusive: 9 to 30 gives 22 characters from index 8. A line that ends
// inside the field gives a shorter view, and one that ends before it gives an empty view, since
// substr would throw for a start beyond the end.
std::string_view field(std::string_view line, int first, int last) {
  const auto begin = static_cast<std::size_t>(first - 1);
  if (begin >= line.size()) return {};
  return line.substr(begin, static_cast<std::size_t>(last - first + 1));
}

bool only_blanks(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\0'; });
}

std::string& plot_line(ShellContext& context, int line) {
  return context.workbench.settings.plot.lines[static_cast<std::size_t>(line - 1)];
}

char letter_of(int variable) { return expr::kLetterTable[static_cast<std::size_t>(variable - 1)]; }

// F9 needs a variable besides the assignment target.
bool has_plot_variable(const expr::ExpressionWorkspace& ws) {
  if (ws.text_length == 0) return false;
  // The assignment target is itself an entry of the used list, so an expression with a target
  // needs a second entry. With a target and one entry there is nothing to plot against.
  const std::size_t needed = ws.assignment_target != 0 ? 2 : 1;
  return expr::used_entries(ws).size() >= needed;
}

// The letter of line 2 as an argument: a variable letter the expression uses.
std::optional<int> argument_in_form(ShellContext& context) {
  const int k = expr::variable_index(
      static_cast<unsigned char>(at(plot_line(context, kArgumentLine), kArgumentColumn)));
  if (k == 0 || !expr::uses_variable(context.workbench.workspace, k)) return std::nullopt;
  return k;
}

void take_argument(ShellContext& context, int k) {
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  // The comparison must come before the store, or a change of argument would go unnoticed and
  // samples taken over the old variable would be drawn. The form lines are rewritten afterwards so
  // that every letter shown follows the new argument.
  if (ws.function_argument != k) context.state().valid_samples = false;
  ws.function_argument = static_cast<std::int16_t>(k);
  const plot::PlotState& plot = context.workbench.plot;
  put_argument_letter(context.workbench.settings.plot, letter_of(k), plot.chosen_view_x, plot.chosen_view_y);
}

void take_range_end(ShellContext& context, int end, expr::ComplexValue value) {
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  // Index 0 is the minimum and 1 the maximum. The value is kept twice, in the workspace for the
  // sampling and in the settings with the form, and both copies must change together.
  expr::ComplexValue& stored = ws.sample_range[static_cast<std::size_t>(end)];
  if (!(stored == value)) context.state().valid_samples = false;
  stored = value;
  PlotParameters& parameters = context.workbench.settings.plot;
  (end == 0 ? parameters.minimum : parameters.maximum) = value;
}

// The PlotTypeMenu for line 6 (the ordinate's view) or 7 (the abscissa's).
void choose_view(ShellContext& context, int line) {
  ShellState& state = context.state();
  const int h = context.window(WindowSlot::kPlotTypeMenu);
  const int result =
      screen::menu_window_run(context.layer, context.keyboard, h, state.plot_type_item, kPlotTypeMenuColumn,
                              kPlotTypeMenuRow, kPlotTypeItems, screen::KeepOpen::kNo, kMenuColours);
  // A result from kMenuHelpBase up changes nothing. Below that the magnitude is remembered as the
  // menu item, but only a positive result chooses a view: -3 leaves the menu on item 3 and the
  // views as they were.
  if (result >= screen::kMenuHelpBase) return;
  state.plot_type_item = static_cast<std::int16_t>(std::abs(result));
  if (result <= 0) return;
  const std::optional<plot::AxisView> view = plot::axis_view(result);
  if (!view) return;
  plot::PlotState& plot = context.workbench.plot;
  (line == kOrdinateLine ? plot.chosen_view_y : plot.chosen_view_x) = *view;
  const int k = context.workbench.workspace.function_argument;
  // The argument may not be set yet, and letter_of indexes a table without a check, so a value
  // outside 1..kVariableCount becomes a blank.
  const char letter = k >= 1 && k <= expr::kVariableCount ? letter_of(k) : ' ';
  put_argument_letter(context.workbench.settings.plot, letter, plot.chosen_view_x, plot.chosen_view_y);
}

// Reads lines 3, 4 and 5 into the workspace; the first line that does not
// read, or 0.
int take_range_and_points(ShellContext& context) {
  for (int line : {kMinimumLine, kMaximumLine}) {
    const std::optional<expr::ComplexValue> value = read_range_field(plot_line(context, line));
    if (!value) return line;
    take_range_end(context, line - kMinimumLine, *value);
  }
  std::optional<int> subdivisions = read_subdivisions_field(plot_line(context, kSubdivisionsLine));
  if (!subdivisions || *subdivisions < 1) return kSubdivisionsLine;
  // Too large a number is reduced rather than refused, and the field is overwritten so the form
  // shows the value in use. An entry of 250 becomes 100 in both places; the three digits fill
  // columns 29 to 31 exactly.
  if (*subdivisions > kMaxSubdivisions) {
    subdivisions = kMaxSubdivisions;
    std::string& line = plot_line(context, kSubdivisionsLine);
    line.replace(static_cast<std::size_t>(kSubdivisionsFirst - 1), 3, "100");
  }
  context.workbench.settings.plot.subdivisions = static_cast<std::int16_t>(*subdivisions);
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  // The points include both ends of the range, so there is one more than there are subdivisions:
  // 100 subdivisions need 101 points.
  const auto n = static_cast<std::int16_t>(*subdivisions + 1);
  if (ws.point_count != n) context.state().valid_samples = false;
  ws.point_count = n;
  return 0;
}

// Whether the slot holds exactly the workspace's expression text.
bool slot_holds_text(const expr::SavedPrefix& slot, std::string_view text) {
  // The length is stored in two bytes, low byte first: 44 followed by 1 reads as 44 + 256 = 300.
  // Comparing lengths first also keeps std::equal within the slot's stored text.
  const int length =
      slot[expr::prefix_offset::kTextLength] | (slot[expr::prefix_offset::kTextLength + 1] << 8);
  if (length != static_cast<int>(text.size())) return false;
  return std::equal(text.begin(), text.end(),
                    slot.begin() + static_cast<std::ptrdiff_t>(expr::prefix_offset::kText),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Shows a code page message as an evaluation failure is shown: the ErrorWindow
// (cleared, so the message stands on blanks), one key, the status code 0, the
// ResultWindow opened again.
void show_failure(ShellContext& context, const std::string& message) {
  const int h = context.window(WindowSlot::kErrorWindow);
  show_in_error_window(context.layer, h, message);
  // Holds the message on the screen until a key is pressed; closing the window before this would
  // remove the text unread.
  context.keyboard.kbchr();
  context.workbench.workspace.status_code = 0;
  context.layer.wn_closew(h);
  context.layer.wn_openw(context.window(WindowSlot::kResultWindow));
}

plot::PlotSettings plot_settings(const SettingsTable& settings) {
  plot::PlotSettings s;
  s.background = settings.background == '1' ? plot::Background::kWhite : plot::Background::kBlack;
  s.line_thickness = settings.line_thickness;
  s.graph_type = settings.graph_type;
  return s;
}

// Step 8: draw-plot with the chosen views on the context's graphics screen.
plot::PlotResult draw_current(ShellContext& context) {
  Workbench& workbench = context.workbench;
  plot::PlotState& plot = workbench.plot;
  plot::DrawPlotRequest request;
  request.view_x = plot.chosen_view_x;
  request.view_y = plot.chosen_view_y;
  request.graphics_code = workbench.state.graphics_code;
  request.settings = plot_settings(workbench.settings);
  const plot::PlotResult result = run_plot_screen(context, request);
  // The views are F9's own: what the plot-screen keys made of them stays.
  plot.chosen_view_x = plot.view_x;
  // Both views are copied back whatever the result, so a failed drawing updates them too.
  plot.chosen_view_y = plot.view_y;
  return result;
}

}  // namespace

std::string expression_form_line(std::string_view expression_text) {
  // find gives npos when there is no "=", and substr then takes the whole text. For "y=x+1" the
  // line starts "y=", while a text of 35 or more characters before any "=" fills all 36 bytes and
  // leaves no room for the terminator.
  std::string text(expression_text.substr(0, expression_text.find('=')).substr(0, kFormHeadLength));
  text += '=';
  return form_line(text);
}

std::string ordinate_form_line(plot::AxisView view_y, char letter) {
  std::string text = text::cp(text::tr("Grafika ordināte  "));
  text += plot::form_label(view_y);
  text += "f(";
  text += letter;
  text += "))";
  return form_line(text);
}

std::string abscissa_form_line(plot::AxisView view_x, char letter) {
  std::string text = text::cp(text::tr("Grafika abscisa    "));
  text += plot::form_label(view_x);
  text += letter;
  text += ')';
  return form_line(text);
}

void put_argument_letter(PlotParameters& plot, char letter, plot::AxisView view_x, plot::AxisView view_y) {
  at(plot.lines[kArgumentLine - 1], kArgumentColumn) = letter;
  at(plot.lines[kMinimumLine - 1], kRangeLetterColumn) = letter;
  at(plot.lines[kMaximumLine - 1], kRangeLetterColumn) = letter;
  plot.lines[kOrdinateLine - 1] = ordinate_form_line(view_y, letter);
  plot.lines[kAbscissaLine - 1] = abscissa_form_line(view_x, letter);
}

std::optional<expr::ComplexValue> read_range_field(std::string_view line) {
  const std::string_view text = field(line, kRangeFirst, kRangeLast);
  const expr::ComplexRead read = expr::read_complex_number(text, 1);
  if (read.status != expr::ReadStatus::kOk) return std::nullopt;
  // "-10,5" is bad text, not -10.
  const auto next = static_cast<std::size_t>(std::max(read.next, 1) - 1);
  // read.next is a 1-based position, so it is lowered by one to index the field. If reading
  // "-10,5" stops at the comma, position 4 becomes index 3 and the remaining ",5" rejects the
  // field.
  if (next < text.size() && !only_blanks(text.substr(next))) return std::nullopt;
  return read.value;
}

std::optional<int> read_subdivisions_field(std::string_view line) {
  std::string_view text = field(line, kSubdivisionsFirst, kSubdivisionsLast);
  // The terminator may stand in the field after the number, as a blank does.
  const auto last = text.find_last_not_of(std::string_view(" \0", 2));
  // The length 2 above is needed because a plain literal would end at its zero byte. Only the tail
  // is trimmed, so "50" followed by a terminator becomes "50", and a field of blanks becomes empty
  // text.
  text = text.substr(0, last == std::string_view::npos ? 0 : last + 1);
  const expr::IntegerRead read = expr::read_integer(text, {.blanks = expr::IntegerBlanks::kAround});
  if (!read.ok()) return std::nullopt;
  return read.value;
}

PlotFormResult run_plot_form(ShellContext& context) {
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  if (!has_plot_variable(ws)) return PlotFormResult::kNothing;
  plot::PlotState& plot = context.workbench.plot;

  plot_line(context, kExpressionLine) = expression_form_line(expr::expression_text(ws));
  if (ws.function_argument < 1 || ws.function_argument > expr::kVariableCount) {
    const std::int16_t last = expr::used_entries(ws).back();
    if (last < 1 || last > expr::kVariableCount) return PlotFormResult::kNothing;  // not a variable
    ws.function_argument = last;
  }
  put_argument_letter(context.workbench.settings.plot, letter_of(ws.function_argument), plot.chosen_view_x,
                      plot.chosen_view_y);

  const std::string title = text::cp(text::tr(kPlotFormTitle));
  const std::string label = text::cp(text::tr(kPlotFormLabel));
  const screen::DialogLayout layout{kPlotFormColumn, kPlotFormRow, kFormColours, title, label};
  // The editor works on the settings' own strings, not on copies, which is why the checks below
  // read their input through plot_line and why the texts are there at the next showing.
  const std::span<std::string> lines(context.workbench.settings.plot.lines.data(), kPlotFormLines);
  const std::span<const screen::ColumnRange> ranges(kPlotFormRanges.data(), kPlotFormLines);

  // The remembered line is forced into 1..7, so an unset or outdated value still starts on an
  // existing line.
  int line = std::clamp(plot.form_line, 1, kPlotFormLines);
  bool form_open = false;
  for (;;) {
    // Each showing makes a new window; the one of the last showing goes first.
    if (form_open) delete_plot_form(context);
    const screen::FormResult shown = screen::form_editor(context.layer, context.keyboard, lines, ranges, line,
                                                         layout, screen::KeepOpen::kYes);
    context.workbench.windows.set(WindowSlot::kPlotForm, shown.handle);
    form_open = shown.handle >= 0;
    if (shown.exit_key == screen::kFormExitEsc) {
      if (form_open) delete_plot_form(context);
      return PlotFormResult::kCancelled;
    }
    if (line == kArgumentLine) {
      if (const std::optional<int> k = argument_in_form(context)) take_argument(context, *k);
      continue;
    }
    if (line == kOrdinateLine || line == kAbscissaLine) {
      choose_view(context, line);
      continue;
    }
    plot.form_line = line;
    const std::optional<int> k = argument_in_form(context);
    if (!k) {
      line = kArgumentLine;
      continue;
    }
    take_argument(context, *k);
    const int faulty = take_range_and_points(context);
    if (faulty != 0) {
      line = faulty;
      continue;
    }
    return PlotFormResult::kAccepted;
  }
}

bool sample_for_plot(ShellContext& context, Resample resample) {
  Workbench& workbench = context.workbench;
  ShellState& state = workbench.state;
  // While evaluating_all is set, valid samples are not reused and the function is sampled again.
  if (resample == Resample::kWhenNeeded && state.valid_samples && !state.evaluating_all) return true;
  // The beep that announces the sampling.
  context.keyboard.screen().bell();
  context.keyboard.screen().flush();
  expr::ExpressionWorkspace& ws = workbench.workspace;
  const plot::SampleOutcome outcome = plot::sample_function(ws);
  if (outcome.failed()) {
    state.valid_samples = false;
    show_failure(context,
                 expr::evaluation_failure_message(outcome.failure.operation, outcome.failure.operand));
    return false;
  }
  // Slots are numbered from 1 to kUserSlots, and a current slot outside that range is left alone.
  // The text comparison keeps the samples of an edited expression from overwriting a slot that
  // still holds the earlier one.
  const int slot = state.current_slot;
  if (slot >= 1 && slot <= kUserSlots &&
      slot_holds_text(workbench.memory.slot(slot), expr::expression_text(ws))) {
    expr::write_saved_prefix(ws, workbench.memory.slot(slot));
  }
  state.valid_samples = true;
  return true;
}

void show_draw_failure(ShellContext& context) {
  show_failure(context, text::cp(text::tr(plot::kDrawFailureMessage)));
}

void delete_plot_form(ShellContext& context) {
  // Storing -1 afterwards makes a second call harmless, since a negative handle is skipped.
  const int h = context.window(WindowSlot::kPlotForm);
  if (h >= 0) context.layer.wn_delw(h);
  context.workbench.windows.set(WindowSlot::kPlotForm, -1);
}

Outcome plot_with_form(ShellContext& context, Resample resample, PlotDrawing draw) {
  switch (run_plot_form(context)) {
    case PlotFormResult::kNothing:
    case PlotFormResult::kCancelled:
      return Outcome::wait();
    case PlotFormResult::kAccepted:
      break;
  }
  // Each accepted form passes through the same ending: a failed sampling skips the drawing, yet
  // the form is still deleted and the ResultWindow reopened. The early returns above must not
  // delete, because no form is open there.
  if (sample_for_plot(context, resample)) {
    if (draw(context) == plot::PlotResult::kFailed) show_draw_failure(context);
  }
  delete_plot_form(context);
  context.layer.wn_openw(context.window(WindowSlot::kResultWindow));
  return Outcome::wait();
}

Outcome plot_current(ShellContext& context) {
  return plot_with_form(context, Resample::kWhenNeeded, draw_current);
}

void bind_plot_key(HandlerTable& table) { bind_handler(table, Action::kPlotCurrent, plot_current); }

}  // namespace jcalc::shell
