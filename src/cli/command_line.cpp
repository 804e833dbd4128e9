#include "cli/command_line.h"

#include <array>

#include "plot/display/display_detection.h"

namespace jcalc::cli {
namespace {

enum class OptionId {
  kHelp, kVersion, kAdapter, kDigits, kExpression, kBatch, kPrinter, kReplayFast, kGraphics,
  kPlotOption, kProgramPlots
};

struct OptionSpec {
  std::string_view name;
  OptionId id;
  bool takes_value;
};

// Every option the reader knows. An option with a value consumes the next
// argument, whatever it looks like ("--adapter --help" names an adapter).
constexpr std::array<OptionSpec, 26> kOptions = {{
    {"--help", OptionId::kHelp, false},
    {"--version", OptionId::kVersion, false},
    {"--adapter", OptionId::kAdapter, true},
    {"--digits", OptionId::kDigits, true},
    {"-e", OptionId::kExpression, true},
    {"--batch", OptionId::kBatch, false},
    {"--printer", OptionId::kPrinter, true},
    {"--replay-fast", OptionId::kReplayFast, false},
    {"--graphics", OptionId::kGraphics, true},
    // The plot form's own.
    {"--arg", OptionId::kPlotOption, true},
    {"--min", OptionId::kPlotOption, true},
    {"--max", OptionId::kPlotOption, true},
    {"--subdivisions", OptionId::kPlotOption, true},
    {"--x", OptionId::kPlotOption, true},
    {"--y", OptionId::kPlotOption, true},
    {"--complex", OptionId::kPlotOption, false},
    {"--graph-type", OptionId::kPlotOption, true},
    {"--background", OptionId::kPlotOption, true},
    {"--thickness", OptionId::kPlotOption, true},
    {"--set", OptionId::kPlotOption, true},
    {"-o", OptionId::kPlotOption, true},
    {"--table", OptionId::kPlotOption, false},
    {"--csv", OptionId::kPlotOption, true},
    {"--size", OptionId::kPlotOption, true},
    {"--screen", OptionId::kPlotOption, false},
    // The run form's.
    {"--plot", OptionId::kProgramPlots, true},
}};

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

std::string adapter_names() {
  std::string out;
  for (const shell::AdapterInfo& a : shell::kAdapters) {
    if (!out.empty()) out += ", ";
    out += a.name;
  }
  return out;
}

UsageError unknown_adapter(std::string_view where, std::string_view value) {
  return UsageError{std::string(where) + ": unknown adapter kind '" + std::string(value) +
                    "' (one of " + adapter_names() + ")"};
}

constexpr std::string_view kUsage =
    "usage: jcalc [OPTIONS]             the workbench\n"
    "       jcalc [OPTIONS] T FILE      the workbench, recording keystrokes into FILE\n"
    "       jcalc [OPTIONS] F FILE      the workbench, replaying the keystrokes of FILE\n"
    "       jcalc [OPTIONS] -e LINE [-e LINE ...]   calculator lines, results on standard output\n"
    "       jcalc [OPTIONS] --batch [FILE]          calculator lines from FILE or standard input\n"
    "       jcalc [OPTIONS] run PROGRAM [FILE]      a package program on its input lines\n"
    "                   (PROGRAM: linear, roots, harmonic, expansion, trapezoid)\n"
    "                   --plot FILE writes the program's plots: FILE, NAME-2.EXT, ...\n"
    "       jcalc [OPTIONS] plot EXPRESSION [PLOT-OPTIONS] -o FILE | --table\n"
    "                   the plot the plot screen shows, written as PNG, PDF or SVG by FILE's\n"
    "                   extension, or its value table on standard output\n"
    "options (read first, wherever they stand; -- ends them):\n"
    "  --adapter KIND   display adapter for plots: cga, ega, mcga (default), hercules, vga;\n"
    "                   also taken from the JCALC_ADAPTER environment variable\n"
    "  --digits N       significant digits of the results, 0 to 7 (default 4)\n"
    "  -e LINE          one calculator line (repeatable)\n"
    "  --batch          read calculator lines from FILE, or standard input without one\n"
    "  --printer DEST   where printed output goes: a file (appended to) or |COMMAND;\n"
    "                   else the JCALC_PRINTER environment variable, else |lp when lp is installed\n"
    "  --replay-fast    replay F FILE without the recorded pauses (no effect with T)\n"
    "  --graphics MEANS how plots are shown: sixel, kitty or symbols (braille characters);\n"
    "                   else the JCALC_GRAPHICS environment variable, else what the terminal can do\n"
    "  --help           this text\n"
    "  --version        the version of jcalc\n"
    "plot options:\n"
    "  --arg LETTER     the argument (default: the last variable the expression uses)\n"
    "  --min Z, --max Z the ends of the argument's path (default -10 and 20)\n"
    "  --subdivisions N the number of subdivisions, 1 to 100 (default 100; more become 100)\n"
    "  --x VIEW, --y VIEW  what the axes show: real, imag, mod or arg (default real)\n"
    "  --complex        the complex-plane plot: imag f over real f\n"
    "  --graph-type N   1 (default): the ranges include the origin; other values: they start\n"
    "                   at the first point\n"
    "  --background black|white  --thickness N (1 to 9)   the picture's background and line\n"
    "  --set L=Z        the value of another variable (repeatable)\n"
    "  -o FILE          the picture's file: .png, .pdf or .svg, a figure without the key menu\n"
    "                   and the readouts\n"
    "  --size WxH       the picture's size: pixels for PNG (default 1152x872), points for PDF\n"
    "                   and SVG (default 576x436)\n"
    "  --screen         the picture as the plot screen shows it, key menu and readouts included\n"
    "  --table          the value table on standard output\n"
    "  --csv FILE       the points: the argument's real and imaginary parts and the two values\n"
    "                   plotted, 9 significant digits, under a header row\n";

}  // namespace

std::string_view usage_text() { return kUsage; }

std::optional<bool> read_logical(std::string_view word) {
  // Only the first five characters take part, as a five-character field.
  const std::string_view field = word.substr(0, 5);
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  if (i < field.size() && field[i] == '.') ++i;
  if (i >= field.size()) return std::nullopt;
  switch (field[i]) {
    case 'T':
    case 't':
      return true;
    case 'F':
    case 'f':
      return false;
    default:
      return std::nullopt;
  }
}

ReadResult read_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  std::vector<std::string_view> words;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (options_ended || arg.empty() || arg.front() != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const OptionSpec* option = find_option(arg);
    if (option == nullptr) return UsageError{"unknown option '" + std::string(arg) + "'"};
    std::string_view value;
    if (option->takes_value) {
      if (i + 1 >= args.size()) {
        return UsageError{"option '" + std::string(arg) + "' needs a value"};
      }
      value = args[++i];
    }
    switch (option->id) {
      case OptionId::kHelp:
        line.help = true;
        break;
      case OptionId::kVersion:
        line.version = true;
        break;
      case OptionId::kAdapter: {
        const std::optional<shell::AdapterKind> kind = shell::adapter_kind_from_name(value);
        if (!kind) return unknown_adapter("--adapter", value);
        line.adapter = kind;
        break;
      }
      case OptionId::kDigits: {
        if (value.size() != 1 || value[0] < '0' || value[0] > '7') {
          return UsageError{"--digits takes a number from 0 to 7, not '" + std::string(value) + "'"};
        }
        line.digits = value[0] - '0';
        break;
      }
      case OptionId::kExpression:
        line.expressions.emplace_back(value);
        break;
      case OptionId::kBatch:
        line.batch = true;
        break;
      case OptionId::kPrinter:
        line.printer = std::string(value);
        break;
      case OptionId::kReplayFast:
        line.replay_fast = true;
        break;
      case OptionId::kGraphics: {
        const auto choice = plot::graphics_choice(std::string(value), nullptr);
        if (const auto* e = std::get_if<plot::GraphicsChoiceError>(&choice)) return UsageError{e->message};
        line.graphics = std::string(value);
        break;
      }
      case OptionId::kPlotOption:
        line.plot_options.push_back(PlotOption{std::string(arg), std::string(value)});
        break;
      case OptionId::kProgramPlots:
        line.program_plots = std::string(value);
        break;
    }
  }

  // The plot form's options with any other form.
  const bool plot_form = !line.batch && line.expressions.empty() && !words.empty() && words.front() == "plot";
  if (!line.plot_options.empty() && !plot_form) {
    return UsageError{"'" + line.plot_options.front().name + "' is an option of 'plot'"};
  }
  const bool run_form = !line.batch && line.expressions.empty() && !words.empty() && words.front() == "run";
  if (line.program_plots && !run_form) return UsageError{"'--plot' is an option of 'run'"};

  if (line.batch || !line.expressions.empty()) {
    if (line.batch && !line.expressions.empty()) {
      return UsageError{"-e and --batch do not go together"};
    }
    if (!line.expressions.empty() && !words.empty()) {
      return UsageError{"-e takes its lines as option values; '" + std::string(words.front()) +
                        "' is left over"};
    }
    if (words.size() > 1) return UsageError{"--batch reads at most one FILE"};
    line.form = Form::kBatch;
    for (const std::string_view w : words) line.words.emplace_back(w);
    return line;
  }

  if (words.empty()) return line;
  const std::string_view first = words.front();
  for (std::size_t i = 1; i < words.size(); ++i) line.words.emplace_back(words[i]);
  if (first == "run") {
    line.form = Form::kRun;
  } else if (first == "plot") {
    line.form = Form::kPlot;
  } else if (const std::optional<bool> logical = read_logical(first)) {
    line.form = Form::kKeystrokes;
    line.recording = *logical;
  } else {
    return UsageError{"'" + std::string(first) +
                      "' is not a logical value (T records keystrokes, F replays them)"};
  }
  return line;
}

std::variant<shell::AdapterKind, UsageError> choose_adapter(const CommandLine& line,
                                                            const char* env_value) {
  if (line.adapter) return *line.adapter;
  if (env_value == nullptr || *env_value == '\0') return shell::kDefaultAdapter;
  const std::optional<shell::AdapterKind> kind = shell::adapter_kind_from_name(env_value);
  if (!kind) return unknown_adapter("JCALC_ADAPTER", env_value);
  return *kind;
}

}  // namespace jcalc::cli
