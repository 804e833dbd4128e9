/*
 * Reads the arguments into a CommandLine or a UsageError without printing anything or ending the
 * program. read_command_line separates options from plain words in one pass, and apply_option
 * stores each option as it is met. What depends on the form waits until all words are known:
 * check_form_options rejects options given to the wrong form, and settle_form then picks the form
 * and its words. The choose functions are called later by the program's entry to combine an option
 * with its environment variable and a default. The help and usage texts are built here too.
 */
#include "cli/command_line.h"

#include <array>

#include "cli/run_program.h"
#include "plot/display/display_detection.h"
#include "text/catalogue.h"

namespace jcalc::cli {
namespace {

// Several names may share one id: the plot form's options are all kPlotOption, because they are
// only collected here with their names and values.
enum class OptionId {
  kHelp,
  kVersion,
  kAdapter,
  kDigits,
  kExpression,
  kBatch,
  kPrinter,
  kReplayFast,
  kGraphics,
  kPlotOption,
  kProgramPlots,
  kNetlist,
  kLoad,
  kCsv,
  kToNetlist,
  kLang
};

// A row of the option table. takes_value decides whether read_command_line consumes the following
// argument, so a wrong entry would shift the reading of all that follows.
struct OptionSpec {
  std::string_view name;
  OptionId id;
  bool takes_value;
};

// Every option the reader knows. An option with a value consumes the next
// argument, whatever it looks like ("--adapter --help" names an adapter).
constexpr std::array<OptionSpec, 30> kOptions = {{
    {"--help", OptionId::kHelp, false},
    {"--version", OptionId::kVersion, false},
    {"--adapter", OptionId::kAdapter, true},
    {"--digits", OptionId::kDigits, true},
    {"-e", OptionId::kExpression, true},
    {"--batch", OptionId::kBatch, false},
    {"--printer", OptionId::kPrinter, true},
    {"--replay-fast", OptionId::kReplayFast, false},
    {"--graphics", OptionId::kGraphics, true},
    {"--lang", OptionId::kLang, true},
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
    {"--size", OptionId::kPlotOption, true},
    {"--screen", OptionId::kPlotOption, false},
    // The run form's.
    {"--plot", OptionId::kProgramPlots, true},
    // run steady's; --csv belongs to plot too.
    {"--netlist", OptionId::kNetlist, false},
    {"--load", OptionId::kLoad, true},
    {"--csv", OptionId::kCsv, true},
    {"--to-netlist", OptionId::kToNetlist, true},
}};

// Names must match exactly: neither a shortened "--dig" nor a joined "--digits=4" is found. The
// pointer refers to the constant table and stays valid; null means unknown.
const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& o : kOptions) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

// Built from the adapter table, so an adapter added there appears in the error message without a
// change here.
std::string adapter_names() {
  std::string out;
  for (const shell::AdapterInfo& a : shell::kAdapters) {
    if (!out.empty()) out += ", ";
    out += a.name;
  }
  return out;
}

// where names the source of the value, the option or the environment variable, so the user knows
// which one to correct. Unlike the adapters, the languages are spelled out here, so a new one
// needs this text changed as well.
UsageError unknown_language(std::string_view where, std::string_view value) {
  return usage_failure(std::string(where) + ": unknown language '" + std::string(value) +
                       "' (one of lv, en)");
}

UsageError unknown_adapter(std::string_view where, std::string_view value) {
  return usage_failure(std::string(where) + ": unknown adapter kind '" + std::string(value) + "' (one of " +
                       adapter_names() + ")");
}

constexpr std::string_view kUsageLine =
    "usage: jcalc [OPTIONS] [T|F FILE | -e LINE ... | --batch [FILE] | run PROGRAM [FILE] | "
    "plot EXPRESSION ...]\n";
constexpr std::string_view kMoreHelp = "Try 'jcalc --help' for more.\n";

// The help text before the list of the run form's programs, and after it.
constexpr std::string_view kUsageHead =
    "usage: jcalc [OPTIONS]             the workbench\n"
    "       jcalc [OPTIONS] T FILE      the workbench, recording keystrokes into FILE\n"
    "       jcalc [OPTIONS] F FILE      the workbench, replaying the keystrokes of FILE\n"
    "       jcalc [OPTIONS] -e LINE [-e LINE ...]   calculator lines, results on standard output\n"
    "       jcalc [OPTIONS] --batch [FILE]          calculator lines from FILE or standard input\n"
    "       jcalc [OPTIONS] run PROGRAM [FILE]      a package program on its input lines\n";
constexpr std::string_view kUsageTail =
    "                   --plot FILE writes the program's plots: FILE, NAME-2.EXT, ...\n"
    "                   (--size WxH and --screen shape them as for plot -o)\n"
    "       jcalc [OPTIONS] run steady FILE [--netlist] [--load NAME] [--csv OUT] [--to-netlist OUT]\n"
    "                   a SPICE netlist (FILE.cir .net .sp .spice, or --netlist) at one frequency\n"
    "                   or swept; --to-netlist OUT writes any steady input as a netlist\n"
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
    "  --lang lv|en     the language of the interface: Latvian (default) or English;\n"
    "                   else the JCALC_LANG environment variable (never the locale)\n"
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

// "PROGRAM: " and the names, in lines of at most 79 characters from column 20.
std::string program_lines() {
  constexpr std::size_t kIndent = 19;
  constexpr std::size_t kWidth = 79;
  // A named string rather than a temporary, because the views taken in the loop below point into
  // it.
  const std::string words = "PROGRAM: " + program_list();
  std::string out;
  std::string line(kIndent, ' ');
  std::size_t start = 0;
  while (start < words.size()) {
    std::size_t end = words.find(' ', start);
    if (end == std::string::npos) end = words.size();
    const std::string_view word = std::string_view(words).substr(start, end - start);
    // The 1 stands for the blank before the word: at 70 characters a word of 8 still fits (79),
    // while one of 9 starts a new line.
    if (line.size() > kIndent && line.size() + 1 + word.size() > kWidth) {
      out += line + '\n';
      // The extra 9 is the length of "PROGRAM: ". The word is then appended without a further
      // blank, since this branch skips the one below.
      line = std::string(kIndent + 9, ' ');  // under the first name
    } else if (line.size() > kIndent) {
      line += ' ';
    }
    line += word;
    // Steps over the blank. After the last word, end is the size of the text, so start passes it
    // and the loop ends.
    start = end + 1;
  }
  return out + line + '\n';
}

}  // namespace

std::string_view usage_text() {
  // Built on the first call and kept for the life of the program, which is what allows a view of
  // it to be returned.
  static const std::string text = std::string(kUsageHead) + program_lines() + std::string(kUsageTail);
  return text;
}

std::string usage_error_text(std::string_view message) {
  return "jcalc: " + std::string(message) + "\n" + std::string(kUsageLine) + std::string(kMoreHelp);
}

// Leading blanks and one point are skipped and the next letter alone decides: "T", "true" and
// ".TRUE." all give true. What follows that letter is ignored, so any word starting with f reads
// as false. Five leading blanks use up the field and give no value.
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

namespace {

// One option's effect on the command line; --csv is kept apart until the form
// is known.
std::optional<UsageError> apply_option(OptionId id, std::string_view arg, std::string_view value,
                                       CommandLine& line, std::optional<std::string>& csv) {
  // Options that hold one value overwrite it when repeated, so the last one counts; -e lines and
  // plot options are appended in the order given. Returning a UsageError stops the reading at that
  // option.
  switch (id) {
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
    case OptionId::kLang: {
      const std::optional<text::Language> language = text::language_named(value);
      if (!language) return unknown_language("--lang", value);
      line.language = language;
      break;
    }
    case OptionId::kDigits: {
      // Exactly one character is accepted, so an empty value, "07" and "8" are all refused and the
      // subtraction below yields 0 to 7.
      if (value.size() != 1 || value[0] < '0' || value[0] > '7') {
        return usage_failure("--digits takes a number from 0 to 7, not '" + std::string(value) + "'");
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
      // Called here just to check the value, with no environment value, so that a bad one is
      // reported while reading. The text itself is stored, and main_entry makes the choice again
      // with JCALC_GRAPHICS at hand.
      const auto choice = plot::graphics_choice(std::string(value), nullptr);
      if (const auto* e = std::get_if<plot::GraphicsChoiceError>(&choice)) return usage_failure(e->message);
      line.graphics = std::string(value);
      break;
    }
    case OptionId::kPlotOption:
      // Keeps the name as well as the value, since the shared id no longer tells the options
      // apart. For a flag such as --table the value is empty.
      line.plot_options.push_back(PlotOption{std::string(arg), std::string(value)});
      break;
    case OptionId::kProgramPlots:
      line.program_plots = std::string(value);
      break;
    case OptionId::kNetlist:
      line.steady.netlist = true;
      break;
    case OptionId::kLoad:
      line.steady.load = std::string(value);
      break;
    case OptionId::kCsv:
      // Held outside the CommandLine because at this point the word that selects plot or run may
      // still be to come.
      csv = std::string(value);
      break;
    case OptionId::kToNetlist:
      line.steady.to_netlist = std::string(value);
      break;
  }
  return std::nullopt;
}

// The options that belong to one form only, given with another.
std::optional<UsageError> check_form_options(CommandLine& line, std::span<const std::string_view> words,
                                             const std::optional<std::string>& csv) {
  // The plot form's options with any other form.
  const bool plot_form = !line.batch && line.expressions.empty() && !words.empty() && words.front() == "plot";
  // --csv writes the plot's points, or the table of a steady-state sweep.
  if (csv && plot_form) {
    // From here on --csv is treated like any other plot option; it comes last in the list wherever
    // it was typed.
    line.plot_options.push_back(PlotOption{"--csv", *csv});
  } else if (csv) {
    // Stored for steady even when the form is something else; the check on the steady options
    // further down then refuses it.
    line.steady.csv = csv;
  }
  // With --batch or -e the words do not name a form, so "--batch run" means a file called run and
  // not the run form.
  const bool run_form = !line.batch && line.expressions.empty() && !words.empty() && words.front() == "run";
  if (line.program_plots && !run_form) return usage_failure("'--plot' is an option of 'run'");
  if (run_form && line.program_plots) {
    // --size and --screen also shape the pictures of run --plot.
    std::vector<PlotOption> others;
    // Takes --size and --screen out of the list and leaves the rest, so the check below still
    // catches strays: with "run P --plot a.png --size 800x600 --table" the size is used and
    // --table is refused.
    for (const PlotOption& o : line.plot_options) {
      if (o.name == "--screen") {
        line.program_pictures.screen = true;
      } else if (o.name == "--size") {
        // The first number of the pair is the width, the second the height. A repeated --size
        // replaces the earlier one.
        const std::optional<std::pair<int, int>> size = picture_size(o.value);
        if (!size) return usage_failure(picture_size_message(o.value));
        line.program_pictures.width = size->first;
        line.program_pictures.height = size->second;
      } else {
        others.push_back(o);
      }
    }
    line.plot_options = std::move(others);
  }
  // Must come after the loop above has removed the options that run --plot accepts. Without --plot
  // nothing is removed, so "run P --size 800x600" is refused here, with the message that names
  // both uses.
  if (!line.plot_options.empty() && !plot_form) {
    const std::string& name = line.plot_options.front().name;
    if (name == "--size" || name == "--screen") {
      return usage_failure("'" + name + "' is an option of 'plot' and of 'run --plot'");
    }
    return usage_failure("'" + name + "' is an option of 'plot'");
  }
  // These words still begin with "run", so the program is words[1]; in line.words, filled later by
  // settle_form, it is the first.
  const bool steady_form = run_form && words.size() > 1 && words[1] == "steady";
  if (line.steady.given() && !steady_form) {
    // With --csv alone the user may have meant plot, so the message names both forms. Once another
    // steady option is present, the general message fits better.
    if (csv && !line.steady.netlist && !line.steady.load && !line.steady.to_netlist) {
      return usage_failure("'--csv' is an option of 'plot' and of 'run steady'");
    }
    return usage_failure("'--netlist', '--load', '--csv' and '--to-netlist' are options of 'run steady'");
  }
  return std::nullopt;
}

// The form the words select, and its words.
ReadResult settle_form(CommandLine line, std::span<const std::string_view> words) {
  // Batch work is decided by the options, before any word is looked at as the name of a form.
  if (line.batch || !line.expressions.empty()) {
    if (line.batch && !line.expressions.empty()) {
      return usage_failure("-e and --batch do not go together");
    }
    // Usually a sign of a line whose quotes are missing: "-e 2 + 3" takes "2" as the line and
    // leaves "+" and "3" as words.
    if (!line.expressions.empty() && !words.empty()) {
      return usage_failure("-e takes its lines as option values; '" + std::string(words.front()) +
                           "' is left over");
    }
    if (words.size() > 1) return usage_failure("--batch reads at most one FILE");
    line.form = Form::kBatch;
    for (const std::string_view w : words) line.words.emplace_back(w);
    return line;
  }

  // No words at all leaves the form at CommandLine's default.
  if (words.empty()) return line;
  const std::string_view first = words.front();
  // The selecting word is dropped: "run P in.txt" leaves P and in.txt. For T or F the rest is the
  // file name, which may be absent here and is settled by run_keystrokes.
  for (std::size_t i = 1; i < words.size(); ++i) line.words.emplace_back(words[i]);
  if (first == "run") {
    line.form = Form::kRun;
  } else if (first == "plot") {
    // The exact words run and plot are tested before the logical value, which looks at one letter
    // and accepts much more.
    line.form = Form::kPlot;
  } else if (const std::optional<bool> logical = read_logical(first)) {
    line.form = Form::kKeystrokes;
    line.recording = *logical;
  } else {
    return usage_failure("'" + std::string(first) +
                         "' is not a logical value (T records keystrokes, F replays them)");
  }
  return line;
}

}  // namespace

// Options are recognised wherever they stand, also after the form's words. The first problem in
// argument order is returned; conflicts between options and form are found only after the whole
// list has been read. The resulting CommandLine holds its own strings, while the list of words
// here refers to the caller's arguments.
ReadResult read_command_line(std::span<const std::string_view> args) {
  CommandLine line;
  std::vector<std::string_view> words;
  std::optional<std::string> csv;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // An empty argument counts as a word, which also keeps front() from being called on it. A word
    // that begins with a minus, such as "-x+1", must follow "--", or it is looked up as an option.
    if (options_ended || arg.empty() || arg.front() != '-') {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const OptionSpec* option = find_option(arg);
    if (option == nullptr) return usage_failure("unknown option '" + std::string(arg) + "'");
    std::string_view value;
    if (option->takes_value) {
      if (i + 1 >= args.size()) {
        return usage_failure("option '" + std::string(arg) + "' needs a value");
      }
      // Moves past the value, so it is not examined as an option itself; this is why "--min -10"
      // works.
      value = args[++i];
    }
    if (auto refused = apply_option(option->id, arg, value, line, csv)) return *refused;
  }
  // Runs before settle_form because it still needs the word that selects the form, and because it
  // may move --csv, --size and --screen to their places in line.
  if (auto refused = check_form_options(line, words, csv)) return *refused;
  return settle_form(std::move(line), words);
}

// The option wins, then the environment variable, then the default. The option was checked when it
// was read, so a failure here concerns the variable, and with --adapter given a bad variable is
// not even looked at. A variable set to nothing counts as unset.
std::variant<shell::AdapterKind, UsageError> choose_adapter(const CommandLine& line, const char* env_value) {
  if (line.adapter) return *line.adapter;
  if (env_value == nullptr || *env_value == '\0') return shell::kDefaultAdapter;
  const std::optional<shell::AdapterKind> kind = shell::adapter_kind_from_name(env_value);
  if (!kind) return unknown_adapter("JCALC_ADAPTER", env_value);
  return *kind;
}

// Follows the same order as choose_adapter, with Latvian as the default. The system's locale takes
// no part.
std::variant<text::Language, UsageError> choose_language(const CommandLine& line, const char* env_value) {
  if (line.language) return *line.language;
  if (env_value == nullptr || *env_value == '\0') return text::Language::kLatvian;
  const std::optional<text::Language> language = text::language_named(env_value);
  if (!language) return unknown_language("JCALC_LANG", env_value);
  return *language;
}

}  // namespace jcalc::cli
