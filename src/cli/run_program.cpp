/*
 * Runs a named package program on its input and prints the report. run_program looks the name up
 * in kPrograms, and run_program_on reads the file by that row's rules, calls the row's prepare
 * function, prints, and lastly calls the hook. The numeric programs first have their data rebuilt
 * as the lines of an editor screen, with a map back to file lines so that a message can point into
 * the file. The circuit programs take the split file directly. Each stage returns either its value
 * or a Failure, and the first Failure ends the run.
 */
#include "cli/run_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/failure.h"
#include "cli/run_file.h"
#include "expr/number_text.h"
#include "package/circuits/circuit_run_file.h"
#include "package/core/input_error.h"
#include "package/core/report.h"
#include "package/core/run_input.h"
#include "package/expansion_theorem.h"
#include "package/harmonic_analysis.h"
#include "package/linear_systems.h"
#include "package/polynomial_roots.h"
#include "package/trapezoid_method.h"
#include "text/blanks.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

using package::Outcome;
using package::ProgramError;
using package::Report;
using package::RunFile;
using package::RunFileLine;
using package::RunFileRules;
using package::RunSetting;

// A program's run: its report, or the failure at a line of the file.
using RunResult = std::variant<Report, Failure>;

// --- the five numeric programs ------------------------------------------------

// Whether the program asks for the end time tmax in a prompt.
enum class TmaxUse { kNone, kOptional, kRequired };

// The editor a numeric program's data lines are typed into.
struct EditorLayout {
  std::string_view name;
  int editor_lines;  // lines the editor holds
  int fixed_lines;   // lines the editor always shows (missing ones are blank); 0: as many as typed
  int first_column;  // first editable column (the labels stand before it)
  TmaxUse tmax;
};

// Together with first_column this sets how much a data line may hold: 70 characters from column 1,
// but 64 from column 7, where the expansion program's input starts.
constexpr int kLastEditableColumn = 70;

constexpr EditorLayout kLinear{"linear", package::kMaxEquations, 0, 1, TmaxUse::kNone};
constexpr EditorLayout kRoots{"roots", 1, 1, 1, TmaxUse::kNone};
constexpr EditorLayout kHarmonic{"harmonic", package::kHarmonicLines, package::kHarmonicLines, 1,
                                 TmaxUse::kNone};
constexpr EditorLayout kExpansion{"expansion", 2, 2, package::kImageFirstColumn, TmaxUse::kOptional};
constexpr EditorLayout kTrapezoid{"trapezoid", package::kMaxTrapezoids, 0, 1, TmaxUse::kRequired};

// program_text puts the labels before the typed text, so their length must equal the number of
// columns before the first editable one. Otherwise the text would start in a different column from
// the one the width check assumes.
static_assert(package::kImageFirstColumn - 1 == 6, "the labels F1(p)= and F2(p)= are 6 characters");

constexpr std::array<std::string_view, 2> kImageLabels = {"F1(p)=", "F2(p)="};

// The numeric programs' files: the prompt values first, then the editor's
// lines, blank ones among them.
constexpr RunFileRules kNumericRules{RunFileRules::BlankLines::kDataAfterFirst,
                                     RunFileRules::SettingPlace::kBeforeData,
                                     RunFileRules::SettingNames::kIdentifier};

// The tmax line's value, read as the prompt reads it: one real number, no comma.
std::variant<float, Failure> read_tmax(const RunSetting& setting) {
  const std::string_view value = setting.value;
  const expr::RealRead read = expr::read_real(value, 1, expr::ReadVariant::kForm);
  // read.next is the 1-based column after the number, so for "2.5" it must be 4; a smaller value
  // means text was left over. A comma is refused wherever it stands.
  if (value.empty() || value.find(',') != std::string_view::npos || read.status != expr::ReadStatus::kOk ||
      read.next != static_cast<int>(value.size()) + 1) {
    return failure("tmax needs one number, not \"" + setting.value + "\"", setting.file_line);
  }
  return read.value;
}

// The program's lines and, for each, its line in the file.
struct ProgramText {
  // lines and file_lines run in parallel: entry i of one belongs to entry i of the other. Whatever
  // adds a line must add its file line too, since program_failure looks up positions by this
  // index.
  std::vector<std::string> lines;
  std::vector<int> file_lines;  // kNoLine for the blank lines the editor shows where the file has none
  std::optional<float> tmax;
};

// The settings: tmax, where the program asks for it, and nothing else.
std::optional<Failure> read_settings(const EditorLayout& program, const RunFile& file, ProgramText& text) {
  for (const RunSetting& setting : file.settings) {
    // A program without a tmax prompt refuses even a setting called tmax, so text.tmax stays empty
    // for it.
    if (program.tmax == TmaxUse::kNone || setting.name != "tmax") {
      const std::string takes = program.tmax == TmaxUse::kNone ? "takes no settings" : "takes only tmax";
      return failure(
          "unknown setting \"" + setting.name + "\" (" + std::string(program.name) + " " + takes + ")",
          setting.file_line);
    }
    if (text.tmax) return failure("tmax is given twice", setting.file_line);
    std::variant<float, Failure> tmax = read_tmax(setting);
    if (auto* f = std::get_if<Failure>(&tmax)) return *f;
    text.tmax = std::get<float>(tmax);
  }
  return std::nullopt;
}

// The data lines as the editor holds them: code page text within its columns.
std::optional<Failure> read_editor_lines(const EditorLayout& program, const RunFile& file,
                                         ProgramText& text) {
  const int width = kLastEditableColumn - (program.first_column - 1);
  for (std::size_t i = 0; i < file.data.size(); ++i) {
    const RunFileLine& line = file.data[i];
    // This index is the first one past the editor's capacity, so the message points to the first
    // surplus line. With room for two lines, that is the third entry, at index 2.
    if (static_cast<int>(i) == program.editor_lines) {
      return failure(std::string(program.name) + " takes at most " + std::to_string(program.editor_lines) +
                         (program.editor_lines == 1 ? " data line" : " data lines"),
                     line.file_line);
    }
    // Trailing blanks are cut before the width check, so they cannot make a line too long. The
    // length is that of the code page text, not of the bytes in the file.
    std::string typed(text::trim_right(text::cp(line.text)));
    if (static_cast<int>(typed.size()) > width) {
      return failure(
          "the line is longer than the " + std::to_string(width) + " columns of the program's editor",
          line.file_line);
    }
    text.lines.push_back(std::move(typed));
    text.file_lines.push_back(line.file_line);
  }
  return std::nullopt;
}

std::variant<ProgramText, Failure> program_text(const EditorLayout& program, const RunFile& file) {
  ProgramText text;
  if (auto f = read_settings(program, file, text)) return *f;
  if (auto f = read_editor_lines(program, file, text)) return *f;
  // Only programs that show as many lines as were typed need at least one here; the others get
  // blank lines below. Past this point lines.front() exists for every program, which run_roots and
  // the tmax message depend on.
  if (program.fixed_lines == 0 && text.lines.empty()) return failure("no data lines");
  while (static_cast<int>(text.lines.size()) < program.fixed_lines) {
    text.lines.emplace_back();
    // An added line has no place in the file, so a message about it carries no line number.
    text.file_lines.push_back(kNoLine);
  }
  if (program.tmax == TmaxUse::kRequired && !text.tmax) {
    return failure(std::string(program.name) + " needs a \"tmax = T\" line before its data",
                   text.file_lines.front());
  }
  // The labels go in after the width check, which covers the typed part only. The index stays
  // within kImageLabels because this program has exactly two lines by now: more were refused and
  // missing ones were added. A file with one data line therefore gets "F2(p)=" alone as its
  // second.
  if (program.name == kExpansion.name) {
    for (std::size_t i = 0; i < text.lines.size(); ++i) text.lines[i].insert(0, kImageLabels[i]);
  }
  return text;
}

// The failure of a program, at the line of the file the message points to; a
// message without a position belongs to no line.
Failure program_failure(const ProgramError& error, const ProgramText& text) {
  int file_line = kNoLine;
  if (error.has_position() && error.line <= static_cast<int>(text.file_lines.size())) {
    file_line = text.file_lines[static_cast<std::size_t>(error.line - 1)];
  }
  return failure(text::utf8(error.message), file_line);
}

// Parsing and solving fail separately, and either message is mapped back to the file by
// program_failure. The report is given the typed lines as well as the solution, and digits matters
// only there.
RunResult run_linear(const ProgramText& text, int digits) {
  const std::span<const std::string> lines = text.lines;
  const Outcome<package::TypedSystem> system = package::parse_system(lines);
  if (!system.ok()) return program_failure(system.error(), text);
  const auto solution = package::solve_typed_system(system.value());
  if (!solution.ok()) return program_failure(solution.error(), text);
  return package::linear_report(lines, solution.value(), digits);
}

// The layout fixes this program at one line, so front() is the whole input; an empty file arrives
// here as one blank line.
RunResult run_roots(const ProgramText& text, int digits) {
  const std::string& line = text.lines.front();
  const Outcome<std::vector<double>> coefficients = package::parse_coefficients(line);
  if (!coefficients.ok()) return program_failure(coefficients.error(), text);
  const auto roots = package::polynomial_roots(coefficients.value());
  if (!roots.ok()) return program_failure(roots.error(), text);
  return package::roots_report(line, roots.value(), digits);
}

RunResult run_harmonic(const ProgramText& text, int digits) {
  const std::span<const std::string> lines = text.lines;
  const Outcome<package::HarmonicAnalysis> analysis = package::analyse_harmonics(lines);
  if (!analysis.ok()) return program_failure(analysis.error(), text);
  return package::harmonic_report(lines, analysis.value(), digits);
}

RunResult run_expansion(const ProgramText& text, int digits) {
  const std::span<const std::string> lines = text.lines;
  const Outcome<package::ImageCoefficients> image = package::parse_image(lines);
  if (!image.ok()) return program_failure(image.error(), text);
  const auto expansion = package::expansion_coefficients(image.value());
  if (!expansion.ok()) return program_failure(expansion.error(), text);
  const package::Expansion& result = expansion.value();
  Report report = package::expansion_listing(lines, result, digits);
  // A tmax from the file wins; otherwise end_time derives one from the expansion.
  const float tmax = text.tmax ? *text.tmax : package::end_time(0.0f, result);
  // Zero from end_time means that no default exists. A zero given in the file is not caught here,
  // because the test first asks whether tmax was left out.
  if (!text.tmax && tmax == 0.0f) {
    return failure(
        "the image has no default tmax (no root of F2 with a non-zero real part); "
        "give a \"tmax = T\" line");
  }
  package::add_tmax_line(report, tmax);
  // The curve the screen then plots, for --plot.
  const auto curve = package::expansion_curve(result, tmax, 0.0f, 0.0f);
  // A curve that cannot be computed does not fail the run: the listing and the tmax line are still
  // returned, and no plot is added here.
  if (curve.ok()) report.add_plot(curve.value());
  return report;
}

// tmax is dereferenced without a test, which holds because kTrapezoid marks it as required and
// program_text refuses a file without it. The digits parameter is there only to fit the signature
// run_numeric calls.
RunResult run_trapezoid(const ProgramText& text, int /*digits*/) {
  const std::span<const std::string> lines = text.lines;
  const Outcome<std::vector<package::Trapezoid>> trapezoids = package::parse_trapezoids(lines);
  if (!trapezoids.ok()) return program_failure(trapezoids.error(), text);
  Report report = package::trapezoid_listing(lines);
  const auto points = package::trapezoid_points(trapezoids.value(), *text.tmax);
  if (!points.ok()) return program_failure(points.error(), text);
  package::add_trapezoid_table(report, points.value());
  return report;
}

// A numeric program on its file: the editor's text, then the computation.
RunResult run_numeric(const EditorLayout& program, const RunFile& file, int digits,
                      RunResult (*compute)(const ProgramText&, int)) {
  // compute sees only text that has passed the editor's limits, so the run functions need no
  // checks of their own on line count or width.
  std::variant<ProgramText, Failure> text = program_text(program, file);
  if (auto* f = std::get_if<Failure>(&text)) return *f;
  return compute(std::get<ProgramText>(text), digits);
}

// --- the circuit programs -------------------------------------------------------

RunResult circuit_result(package::circuits::RunFileResult result) {
  // The circuit programs report file lines themselves, so the number goes through unmapped. The
  // result is taken by value so that its report can be moved out.
  if (auto* f = std::get_if<package::circuits::RunFileFailure>(&result)) {
    return failure(f->message, f->file_line);
  }
  return std::move(std::get<Report>(result));
}

// circuit_result passes file_line on as it is, so both sides must use the same number for "no
// line".
static_assert(package::kNoFileLine == kNoLine);

// --- the table ------------------------------------------------------------------

struct ProgramRow {
  std::string_view name;
  RunFileRules rules;
  // A plain function pointer: the table's lambdas capture nothing, so they convert to it and the
  // table can be constexpr.
  RunResult (*prepare)(const RunFile& file, int digits);
};

// Every program `jcalc run` knows, in the order the usage text lists them.
constexpr std::array<ProgramRow, 7> kPrograms = {{
    {kLinear.name, kNumericRules,
     [](const RunFile& f, int d) { return run_numeric(kLinear, f, d, run_linear); }},
    {kRoots.name, kNumericRules,
     [](const RunFile& f, int d) { return run_numeric(kRoots, f, d, run_roots); }},
    {kHarmonic.name, kNumericRules,
     [](const RunFile& f, int d) { return run_numeric(kHarmonic, f, d, run_harmonic); }},
    {kExpansion.name, kNumericRules,
     [](const RunFile& f, int d) { return run_numeric(kExpansion, f, d, run_expansion); }},
    {kTrapezoid.name, kNumericRules,
     [](const RunFile& f, int d) { return run_numeric(kTrapezoid, f, d, run_trapezoid); }},
    {"steady", package::circuits::kCircuitRunRules,
     [](const RunFile& f, int d) { return circuit_result(package::circuits::run_steady_file(f, d)); }},
    {"transient", package::circuits::kCircuitRunRules,
     [](const RunFile& f, int d) { return circuit_result(package::circuits::run_transient_file(f, d)); }},
}};

// The match is exact, including case. The pointer leads into the constant table, so it stays valid
// for the whole run; nullptr means no such program.
const ProgramRow* find_program(std::string_view name) {
  for (const ProgramRow& row : kPrograms) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

int unknown_program(std::ostream& err, std::string_view program) {
  return write_failure(err, usage_failure("unknown program '" + std::string(program) +
                                          "' for run (PROGRAM is " + program_list(" or ") + ")"));
}

// Nothing is printed until reading and computing have both succeeded, so a failure from either
// leaves out untouched. The hook runs after the report is printed, and its result becomes the exit
// status, so a run can print its report and still fail.
int run_program_on(const ProgramRow& program, const ReadSome& read_some, std::string_view source_name,
                   int digits, std::ostream& out, std::ostream& err, const ReportHook& after) {
  std::variant<RunFile, Failure> file = read_run_file(read_some, program.rules);
  if (auto* f = std::get_if<Failure>(&file)) return write_failure(err, *f, source_name);
  RunResult result = program.prepare(std::get<RunFile>(file), digits);
  if (auto* f = std::get_if<Failure>(&result)) return write_failure(err, *f, source_name);
  print_report(std::get<Report>(result), out);
  return after ? after(std::get<Report>(result)) : kExitSuccess;
}

}  // namespace

std::string program_list(std::string_view last_separator) {
  std::string list;
  for (std::size_t i = 0; i < kPrograms.size(); ++i) {
    // The last separator comes only before the final name: with " or " the list ends in "steady or
    // transient", and the earlier names are joined by commas.
    if (i > 0) list += i + 1 == kPrograms.size() ? last_separator : std::string_view(", ");
    list += kPrograms[i].name;
  }
  return list;
}

void print_report(const Report& report, std::ostream& out) {
  for (const std::string& row : report.printed_rows()) {
    // Trimmed after the conversion to UTF-8, so the blanks that pad a row are not printed.
    out << text::trim_right(text::utf8(row)) << '\n';
  }
  // Flushed here so that the report is out before the hook writes anything of its own.
  out.flush();
}

int run_program(std::string_view program, std::istream& in, std::string_view source_name, int digits,
                std::ostream& out, std::ostream& err, const ReportHook& after) {
  // The name is checked before any input is read, so a wrong one is reported without waiting on
  // the stream.
  const ProgramRow* row = find_program(program);
  if (row == nullptr) return unknown_program(err, program);
  return run_program_on(*row, from_stream(in), source_name, digits, out, err, after);
}

int run_program(std::string_view program, const std::optional<std::string>& file, int digits,
                std::ostream& out, std::ostream& err, const ReportHook& after) {
  const ProgramRow* row = find_program(program);
  if (row == nullptr) return unknown_program(err, program);
  if (!file) {
    // Standard input is only borrowed here and is not closed, unlike the descriptor opened below.
    return run_program_on(*row, from_descriptor(STDIN_FILENO), "<stdin>", digits, out, err, after);
  }
  const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return write_failure(err, failure(std::string("cannot open the file: ") + std::strerror(errno)), *file);
  }
  // The status is held in a variable so that the descriptor can be closed after the run, whether
  // it succeeded or returned a failure. The reader only borrows fd and does not close it.
  const int status = run_program_on(*row, from_descriptor(fd), *file, digits, out, err, after);
  ::close(fd);
  return status;
}

}  // namespace jcalc::cli
