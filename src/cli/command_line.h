#pragma once
// The option reader of the command line. Arguments that start with "-" are
// jcalc's options and are read first, wherever they stand; an option that takes
// a value consumes the next argument whatever it is; "--" ends the options. Of
// the words that remain, "run" and "plot" select their forms; otherwise they are
// the original command line, whose first word is a logical value (T records
// keystrokes into the file named by the second word, F replays them).
//
// The plot form's options (--arg, --min, -o, ...) are known to the reader like
// the others, so they too may stand anywhere; it keeps them as given and the
// plot form reads their values (cli/plot_command.h). They belong to that form
// only: given with another form they are a usage error.
//
// This unit only reads; what is done with the result (and what is refused
// because it is not available yet) is cli.cpp's.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/failure.h"
#include "shell/startup.h"
#include "text/catalogue.h"

namespace jcalc::cli {

enum class Form {
  kWorkbench,   // no words
  kKeystrokes,  // T FILE or F FILE
  kRun,         // run PROGRAM [FILE]
  kPlot,        // plot EXPRESSION [PLOT-OPTIONS]
  kBatch,       // -e LINE ... or --batch [FILE]: the batch calculator
};

// An option of the plot form (`jcalc plot`), kept as given for the plot form
// to read: its name ("--min", "-o", ...) and its value ("" for a flag).
struct PlotOption {
  std::string name;
  std::string value;
  friend bool operator==(const PlotOption&, const PlotOption&) = default;
};

// The options of `run steady` (cli/steady_netlist.h).
struct SteadyOptions {
  bool netlist = false;                   // --netlist: the input is a netlist whatever its name
  std::optional<std::string> load;        // --load NAME
  std::optional<std::string> csv;         // --csv FILE
  std::optional<std::string> to_netlist;  // --to-netlist FILE
  bool given() const { return netlist || load || csv || to_netlist; }
  friend bool operator==(const SteadyOptions&, const SteadyOptions&) = default;
};

// How `jcalc run --plot` writes its pictures: at --size WxH (0 x 0: the
// default size), as figures, or as the plot screen shows them with --screen.
struct ProgramPictures {
  int width = 0;
  int height = 0;
  bool screen = false;
  friend bool operator==(const ProgramPictures&, const ProgramPictures&) = default;
};

// "WIDTHxHEIGHT", each 1 to kMaxPictureSide, no signs; nullopt otherwise.
inline constexpr int kMaxPictureSide = 16384;
std::optional<std::pair<int, int>> picture_size(std::string_view text);
// The usage message of a size picture_size() refuses.
std::string picture_size_message(std::string_view text);

struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<shell::AdapterKind> adapter;  // --adapter KIND
  std::optional<int> digits;                  // --digits N (0..7)
  std::vector<std::string> expressions;       // -e LINE, in order
  bool batch = false;                         // --batch
  std::optional<std::string> printer;         // --printer DEST: a file path or |command
  bool replay_fast = false;                   // --replay-fast: F FILE replays without waiting
  std::optional<std::string> graphics;        // --graphics MEANS: sixel, kitty or symbols
  std::optional<text::Language> language;     // --lang lv|en
  std::vector<PlotOption> plot_options;       // the plot form's options, in order
  std::optional<std::string> program_plots;   // --plot FILE (run): the program's plots as pictures
  ProgramPictures program_pictures;           // --size and --screen with run --plot
  SteadyOptions steady;                       // run steady's netlist options
  Form form = Form::kWorkbench;
  bool recording = false;          // kKeystrokes: T (true) records, F replays
  std::vector<std::string> words;  // the words after the form's first word
  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// A wrong command line: a Failure with status kExitUsage (cli/failure.h).
using UsageError = Failure;

using ReadResult = std::variant<CommandLine, UsageError>;

// Reads the arguments after the program name.
ReadResult read_command_line(std::span<const std::string_view> args);

// A word read as a logical value: the first five characters, optional blanks and
// an optional point, then T or F in either case, the rest ignored ("T",
// ".true.", "false" all read). nullopt when the word does not read.
std::optional<bool> read_logical(std::string_view word);

// The adapter to use: the option's when given, else JCALC_ADAPTER's (env_value,
// null when the variable is not set), else the default.
std::variant<shell::AdapterKind, UsageError> choose_adapter(const CommandLine& line, const char* env_value);

// The interface's language: the option's when given, else JCALC_LANG's
// (env_value, null when the variable is not set), else Latvian. The locale
// and LANGUAGE are never asked: the Latvian texts are the default whatever
// they say.
std::variant<text::Language, UsageError> choose_language(const CommandLine& line, const char* env_value);

// The help text of --help, the run form's programs listed from their table
// (ends with a line break).
std::string_view usage_text();

// What a usage error writes to standard error: "jcalc: MESSAGE", the one-line
// synopsis of the forms and where to find more (ends with a line break).
std::string usage_error_text(std::string_view message);

}  // namespace jcalc::cli
