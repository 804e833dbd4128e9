/*
 * Plots one expression straight from the command line. The options are gathered in a PlotCommand,
 * prepare() checks and samples the expression in a workspace, and convert_views() turns the
 * samples into the coordinates of a PlotState. The picture, the points file and the table are then
 * made from that one state, in that order. The first failure is written to err and ends the run,
 * so a picture already saved stays on disk when the points file fails after it.
 */
#include "cli/plot_command.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/failure.h"
#include "expr/checker.h"
#include "expr/evaluation_message.h"
#include "expr/expression_workspace.h"
#include "expr/fields.h"
#include "expr/number_text.h"
#include "platform/files.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "plot/sampling.h"
#include "plot/value_table.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

// A larger request is cut to this in prepare(), not refused. The points are one more than the
// subdivisions, so 100 gives 101.
constexpr int kMaxSubdivisions = 100;

enum class PictureFormat { kPng, kPdf, kSvg };

struct VariableValue {
  // Counted from 1, as letter_variable() returns it; 0 stands for no variable and is refused
  // before an entry is made.
  int variable = 0;
  std::string text;  // the value as given
};

// The command after its options are read but before any mathematics. The range and the --set
// values stay as text here and are converted in prepare(), so a bad number there ends with
// kExitFailure and no synopsis, while a malformed option ends with kExitUsage.
struct PlotCommand {
  std::string expression;  // UTF-8, as given
  std::optional<char> argument;
  std::string minimum = "-10";
  std::string maximum = "20";
  int subdivisions = kMaxSubdivisions;
  plot::AxisView view_x = plot::AxisView::kReal;
  plot::AxisView view_y = plot::AxisView::kReal;
  bool complex_plane = false;
  plot::PlotSettings settings{plot::Background::kBlack, 1, 1};
  std::vector<VariableValue> values;
  std::optional<std::string> output;
  PictureFormat format = PictureFormat::kPng;
  bool table = false;
  std::optional<std::string> csv;
  // The picture: a figure (no menu, no readouts) unless --screen; its size
  // from --size (0 x 0: the default).
  bool screen = false;
  int width = 0;
  int height = 0;
};

Failure usage(std::string message) { return usage_failure(std::move(message)); }

std::optional<plot::AxisView> view_named(std::string_view name) {
  if (name == "real") return plot::AxisView::kReal;
  if (name == "imag") return plot::AxisView::kImaginary;
  if (name == "mod") return plot::AxisView::kModulus;
  if (name == "arg") return plot::AxisView::kAngle;
  return std::nullopt;
}

// A whole text read as an integer in [low, high].
std::optional<int> integer_in(std::string_view text, int low, int high) {
  // At most six digits are read, which covers the widest range asked for in this unit, -99999 to
  // 999999.
  const expr::IntegerRead read = expr::read_integer(text, {.low = low, .high = high, .max_digits = 6});
  if (!read.ok()) return std::nullopt;
  return read.value;
}

std::optional<PictureFormat> picture_format(std::string_view path) {
  // The last dot decides, and a slash after it means that the dot belongs to a directory:
  // "out.d/plot" has no extension and is refused, while "out.d/plot.PDF" is a PDF once lowered.
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return std::nullopt;
  std::string ext(path.substr(dot + 1));
  // The cast to unsigned char is needed because tolower() is undefined for negative values, which
  // bytes outside ASCII can have where char is signed.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return PictureFormat::kPng;
  if (ext == "pdf") return PictureFormat::kPdf;
  if (ext == "svg") return PictureFormat::kSvg;
  return std::nullopt;
}

// A variable letter given on the command line (one character), or 0.
int letter_variable(std::string_view text) {
  if (text.size() != 1) return 0;
  return expr::variable_index(static_cast<unsigned char>(text.front()));
}

// One plot option's value read into the command.
std::optional<Failure> apply_plot_option(const PlotOption& o, PlotCommand& c) {
  const std::string& v = o.value;
  if (o.name == "--arg") {
    if (letter_variable(v) == 0) return usage("--arg takes a variable letter, not '" + v + "'");
    c.argument = v.front();
  } else if (o.name == "--min") {
    c.minimum = v;
  } else if (o.name == "--max") {
    c.maximum = v;
  } else if (o.name == "--subdivisions") {
    // The range is wider than what can be plotted on purpose of the later checks: 0 or -5 passes
    // here and is refused in prepare() as a failure, and 250 passes and is cut to 100. Only text
    // that is no such whole number is a usage error.
    const std::optional<int> n = integer_in(v, -99999, 999999);
    if (!n) return usage("--subdivisions takes a whole number, not '" + v + "'");
    c.subdivisions = *n;
  } else if (o.name == "--x" || o.name == "--y") {
    const std::optional<plot::AxisView> view = view_named(v);
    if (!view) return usage(o.name + " takes real, imag, mod or arg, not '" + v + "'");
    (o.name == "--x" ? c.view_x : c.view_y) = *view;
  } else if (o.name == "--complex") {
    c.complex_plane = true;
  } else if (o.name == "--graph-type") {
    const std::optional<int> n = integer_in(v, 0, 9);
    if (!n) return usage("--graph-type takes a digit 0 to 9, not '" + v + "'");
    c.settings.graph_type = *n;
  } else if (o.name == "--background") {
    if (v == "black") {
      c.settings.background = plot::Background::kBlack;
    } else if (v == "white") {
      c.settings.background = plot::Background::kWhite;
    } else {
      return usage("--background takes black or white, not '" + v + "'");
    }
  } else if (o.name == "--thickness") {
    const std::optional<int> n = integer_in(v, 1, 9);
    if (!n) return usage("--thickness takes a number from 1 to 9, not '" + v + "'");
    c.settings.line_thickness = *n;
  } else if (o.name == "--set") {
    // The first equals sign splits the text, so "x=2" gives the letter x and the value "2".
    // Without a sign, or with anything but one variable letter before it, k is 0. The value itself
    // is not looked at until prepare().
    const auto eq = v.find('=');
    const int k = eq == std::string::npos ? 0 : letter_variable(std::string_view(v).substr(0, eq));
    if (k == 0) return usage("--set takes LETTER=VALUE, not '" + v + "'");
    c.values.push_back(VariableValue{k, v.substr(eq + 1)});
  } else if (o.name == "-o") {
    const std::optional<PictureFormat> format = picture_format(v);
    if (!format) return usage("-o names a .png, .pdf or .svg file, not '" + v + "'");
    // Path and format are set together, so a second -o replaces both and they cannot disagree.
    c.output = v;
    c.format = *format;
  } else if (o.name == "--table") {
    c.table = true;
  } else if (o.name == "--csv") {
    if (v.empty()) return usage("--csv names a file");
    c.csv = v;
  } else if (o.name == "--screen") {
    c.screen = true;
  } else if (o.name == "--size") {
    const std::optional<std::pair<int, int>> size = picture_size(v);
    if (!size) return usage(picture_size_message(v));
    c.width = size->first;
    c.height = size->second;
  }
  return std::nullopt;
}

std::variant<PlotCommand, Failure> read_plot_command(const CommandLine& line) {
  PlotCommand c;
  if (line.words.empty()) return usage("plot needs an EXPRESSION");
  // An expression typed without quotes arrives as several words: x + 1 makes three, and the
  // message names the "+" as the first one left over.
  if (line.words.size() > 1) {
    return usage("plot takes one EXPRESSION; '" + line.words[1] + "' is left over (quote the expression)");
  }
  c.expression = line.words.front();
  for (const PlotOption& o : line.plot_options) {
    if (auto refused = apply_plot_option(o, c)) return *refused;
  }
  // Tested after the loop, so a malformed option is reported before a missing output. From here on
  // at least one of the three outputs is asked for.
  if (!c.output && !c.table && !c.csv) {
    return usage("plot writes a picture (-o FILE), the value table (--table) or the points (--csv FILE)");
  }
  return c;
}

// A whole text read as a complex number (blanks around it allowed).
std::optional<expr::ComplexValue> complex_text(std::string_view utf8) {
  const std::string text = text::cp(utf8);
  const expr::ComplexRead read = expr::read_complex_number(text, 1);
  // read.next counts from 1, so one is taken off to make it an index, and max() keeps that index
  // from going below 0. Only blanks may follow it: in "5 7" a next of 2 gives index 1, the search
  // finds the 7 and the whole text is refused.
  if (read.status != expr::ReadStatus::kOk) return std::nullopt;
  const auto next = static_cast<std::size_t>(std::max(read.next, 1) - 1);
  if (next < text.size() && text.find_first_not_of(' ', next) != std::string::npos) return std::nullopt;
  return read.value;
}

// k must be at least 1: a 0 would become -1 and wrap to a huge index.
char letter_of(int k) { return expr::kLetterTable[static_cast<std::size_t>(k - 1)]; }

// The expression checked, the variables set, the argument, range and point
// count taken, the path sampled: the workspace as F9 leaves it before drawing.
std::optional<Failure> prepare(const PlotCommand& c, expr::ExpressionWorkspace& ws,
                               std::array<expr::ComplexValue, expr::kSampleCount>& arguments) {
  const std::string text = text::cp(c.expression);
  // The length is taken after the conversion from UTF-8, so it is the converted text that must fit
  // the workspace, not the bytes as typed.
  if (text.size() > static_cast<std::size_t>(expr::kTextCapacity)) {
    return failure("the expression is longer than " + std::to_string(expr::kTextCapacity) + " characters");
  }
  expr::set_text(ws, text);
  const std::int16_t target = expr::assignment_target_in(text);
  const expr::CheckOutcome check = expr::check_expression(ws, target, expr::initial_used_variables(target));
  if (!check.accepted()) {
    return failure("column " + std::to_string(check.position) + ": " +
                   text::utf8(text::trim(check.message.text())));
  }
  // Values are stored in the order given, so the last --set of a letter holds. A letter the
  // expression does not use is accepted too.
  for (const VariableValue& v : c.values) {
    const std::optional<expr::ComplexValue> value = complex_text(v.text);
    if (!value)
      return failure("--set " + std::string(1, letter_of(v.variable)) + ": '" + v.text +
                     "' is not a complex number");
    ws.variables[static_cast<std::size_t>(v.variable - 1)] = *value;
  }

  const std::span<const std::int16_t> used = expr::used_entries(ws);
  // An assignment's target takes up an entry of the used list itself, so y=x needs two entries
  // where a plain x needs one. The test also ensures that the list is not empty when used.back()
  // is read below.
  const std::size_t needed = ws.assignment_target != 0 ? 2 : 1;
  if (used.size() < needed) return failure("the expression uses no variable to plot it against");
  const int k = c.argument ? expr::variable_index(static_cast<unsigned char>(*c.argument)) : used.back();
  // Without --arg, k comes from the list itself and is found, so this branch is reached only when
  // c.argument holds a letter and reading it in the message is valid.
  if (std::find(used.begin(), used.end(), k) == used.end()) {
    return failure("the expression does not use the argument '" + std::string(1, *c.argument) + "'");
  }
  ws.function_argument = static_cast<std::int16_t>(k);

  const std::optional<expr::ComplexValue> minimum = complex_text(c.minimum);
  if (!minimum) return failure("--min: '" + c.minimum + "' is not a complex number");
  const std::optional<expr::ComplexValue> maximum = complex_text(c.maximum);
  if (!maximum) return failure("--max: '" + c.maximum + "' is not a complex number");
  if (c.subdivisions < 1)
    return failure("--subdivisions must be at least 1, not " + std::to_string(c.subdivisions));
  ws.sample_range = {*minimum, *maximum};
  // 10 subdivisions give 11 points and 250 give 101. With the test for less than 1 above, the
  // count lies between 2 and 101.
  ws.point_count = static_cast<std::int16_t>(std::min(c.subdivisions, kMaxSubdivisions) + 1);

  const plot::SampleOutcome outcome = plot::sample_function(ws);
  if (outcome.failed()) {
    return failure(text::utf8(
        text::trim(expr::evaluation_failure_message(outcome.failure.operation, outcome.failure.operand))));
  }
  // The complex-plane plot: the function values across as well as up.
  arguments = ws.sample_arguments;
  // Overwriting the arguments makes the view conversion take both coordinates from the function
  // values. The copy must come first, because the points file still lists the true arguments.
  if (c.complex_plane) ws.sample_arguments = ws.sample_values;
  return std::nullopt;
}

// Call it only when c.output is set and after the drawing has succeeded, since it saves what the
// kit already holds.
std::optional<Failure> write_picture(const PlotCommand& c, const plot::GraphicsKit& kit) {
  std::string error;
  bool written = false;
  plot::ExportOptions options;
  options.width = c.width;
  options.height = c.height;
  // The screen's light curve colours fade on white paper; the screen picture
  // keeps them.
  options.paper_colours = !c.screen && c.settings.background == plot::Background::kWhite;
  switch (c.format) {
    case PictureFormat::kPng:
      written = kit.write_png(*c.output, &error, options);
      break;
    case PictureFormat::kPdf:
      written = kit.write_pdf(*c.output, &error, options);
      break;
    case PictureFormat::kSvg:
      written = kit.write_svg(*c.output, &error, options);
      break;
  }
  if (written) return std::nullopt;
  // The kit's message names the file.
  return failure(error.empty() ? "cannot write " + *c.output : error);
}

// One number of a points file: 9 significant digits.
std::string csv_number(float v) {
  char buffer[32];
  // Nine significant digits are enough to read the same float back. The longest results, such as
  // -1.17549435e-38, take 15 characters, well within the buffer.
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  return buffer;
}

// A view's name as the plot form shows it, blanks trimmed ("real(", " mod(").
std::string view_label(plot::AxisView view) { return std::string(text::trim(plot::form_label(view))); }

// The sampled points, one row each: the argument's real and imaginary parts,
// then the two values plotted, under a header row naming them.
std::optional<Failure> write_points(const std::string& path, std::span<const expr::ComplexValue> arguments,
                                    const plot::PlotState& state, char letter) {
  std::ostringstream out;
  const std::string l(1, letter);
  // view_label() ends in an open bracket, which is closed here. With both views real and the
  // letter x the row reads re(x),im(x),real(x),real(f(x)).
  out << "re(" << l << "),im(" << l << ")," << view_label(state.view_x) << l << "),"
      << view_label(state.view_y) << "f(" << l << "))\n";
  // Clamped so that the loop cannot index past the sample arrays, nor a negative count turn into a
  // huge unsigned one.
  const auto n = static_cast<std::size_t>(std::clamp(state.point_count, 0, expr::kSampleCount));
  for (std::size_t k = 0; k < n; ++k) {
    out << csv_number(arguments[k].re) << ',' << csv_number(arguments[k].im) << ',' << csv_number(state.xp[k])
        << ',' << csv_number(state.yp[k]) << '\n';
  }
  // Written as the pictures are: a temporary file renamed into place.
  const std::string text = out.str();
  platform::FileError error;
  if (!platform::save_file_atomically(
          path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), &error)) {
    return failure("cannot write " + path + ": " + error.reason);
  }
  return std::nullopt;
}

// No source is passed, so a failure reads "jcalc: MESSAGE" and a usage error gets the synopsis as
// well.
int report(const Failure& p, std::ostream& err) { return write_failure(err, p); }

}  // namespace

std::optional<std::pair<int, int>> picture_size(std::string_view v) {
  const auto x = v.find_first_of("xX");
  if (v.empty() || x == std::string_view::npos) return std::nullopt;
  const std::optional<int> w = integer_in(v.substr(0, x), 1, kMaxPictureSide);
  const std::optional<int> h = integer_in(v.substr(x + 1), 1, kMaxPictureSide);
  // Signs are refused even when the number is in range. The length test stands before v[x + 1] is
  // read: in "800x" x is 3, and index 4 is already the end of the text.
  if (!w || !h || v.front() == '+' || v.front() == '-' || x + 1 >= v.size() || v[x + 1] == '+' ||
      v[x + 1] == '-') {
    return std::nullopt;
  }
  return std::pair{*w, *h};
}

std::string picture_size_message(std::string_view v) {
  return "--size takes WIDTHxHEIGHT (1 to " + std::to_string(kMaxPictureSide) + " each), not '" +
         std::string(v) + "'";
}

int run_plot_command(const CommandLine& line, shell::AdapterKind adapter, std::ostream& out,
                     std::ostream& err) {
  const auto read = read_plot_command(line);
  if (const Failure* p = std::get_if<Failure>(&read)) return report(*p, err);
  const PlotCommand& c = std::get<PlotCommand>(read);

  // The workspace is large (the plot samples); keep it off the stack.
  auto ws = std::make_unique<expr::ExpressionWorkspace>();
  std::array<expr::ComplexValue, expr::kSampleCount> arguments{};
  if (const std::optional<Failure> p = prepare(c, *ws, arguments)) return report(*p, err);

  const int graphics_code = shell::graphics_driver_for(shell::adapter_code(adapter)).graphics_code;
  auto state = std::make_unique<plot::PlotState>();
  // --complex overrides --x and --y: the plot then shows the real part across and the imaginary
  // part up.
  state->view_x = c.complex_plane ? plot::AxisView::kReal : c.view_x;
  state->view_y = c.complex_plane ? plot::AxisView::kImaginary : c.view_y;
  state->complex_plane = c.complex_plane;
  state->point_count = ws->point_count;
  const Failure draw_failure = failure(std::string(text::trim(text::tr(plot::kDrawFailureMessage))));
  // The views and the point count must be in the state before this call, and each output below
  // needs its result.
  if (!plot::convert_views(*state, *ws)) return report(draw_failure, err);

  const std::string_view text = expr::expression_text(*ws);
  const char letter = letter_of(ws->function_argument);
  if (c.output) {
    plot::GraphicsKit kit(graphics_code);
    plot::DrawRequest request;
    request.graphics_code = graphics_code;
    request.layout = c.screen ? plot::Layout::kScreen : plot::Layout::kFigure;
    request.settings = c.settings;
    request.expression_text = text;
    request.argument_letter = letter;
    // Drawing only fills the kit; the file is written by write_picture() afterwards, so a plot
    // that could not be drawn leaves no new picture.
    switch (plot::draw_sequence(kit, *state, request)) {
      case plot::DrawStatus::kDrawn:
        break;
      case plot::DrawStatus::kNothingToDraw:
        return report(failure("nothing to draw: every abscissa of the plot is 0"), err);
      case plot::DrawStatus::kFailed:
        return report(draw_failure, err);
    }
    if (const std::optional<Failure> p = write_picture(c, kit)) return report(*p, err);
  }

  if (c.csv) {
    if (const std::optional<Failure> p = write_points(*c.csv, arguments, *state, letter))
      return report(*p, err);
  }

  if (c.table) {
    const auto n = static_cast<std::size_t>(state->point_count);
    const plot::ValueTable table = plot::value_table(text, letter, state->view_x, state->view_y,
                                                     std::span<const float>(state->xp.data(), n),
                                                     std::span<const float>(state->yp.data(), n));
    std::vector<std::string> lines = plot::printed_value_table(
        table, plot::variable_lines(*ws, line.digits.value_or(4)), plot::FormFeed::kNo);
    // The paper's closing empty lines are left out.
    while (!lines.empty() && text::trim(lines.back()).empty()) lines.pop_back();
    for (const std::string& l : lines) {
      std::string utf8 = text::utf8(l);
      // For a line of blanks the search gives npos, and adding 1 wraps to 0, so the whole line is
      // erased and prints as an empty one.
      utf8.erase(utf8.find_last_not_of(' ') + 1);
      out << utf8 << '\n';
    }
    out.flush();
  }
  return 0;
}

}  // namespace jcalc::cli
