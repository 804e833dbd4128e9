#include "cli/run_program.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fstream>
#include <iostream>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "expr/number_text.h"
#include "package/circuits/circuit_run_file.h"
#include "package/expansion_theorem.h"
#include "package/harmonic_analysis.h"
#include "package/core/input_error.h"
#include "package/linear_systems.h"
#include "package/polynomial_roots.h"
#include "package/core/report.h"
#include "package/trapezoid_method.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

using package::Outcome;
using package::ProgramError;
using package::Report;

enum class Program { kLinear, kRoots, kHarmonic, kExpansion, kTrapezoid, kSteady, kTransient };

// Whether the program asks for the end time tmax in a prompt.
enum class TmaxUse { kNone, kOptional, kRequired };

struct ProgramInfo {
  std::string_view name;
  Program program;
  int editor_lines;  // lines the editor holds
  int fixed_lines;   // lines the editor always shows (missing ones are blank); 0: as many as typed
  int first_column;  // first editable column (the labels stand before it)
  TmaxUse tmax;
};

constexpr int kLastEditableColumn = 70;

// Every program `jcalc run` knows, in the order the usage text lists them. The
// circuit programs read their files in a way of their own
// (package/circuits/circuit_run_file.h): their other fields are not used.
constexpr std::array<ProgramInfo, 7> kPrograms = {{
    {"linear", Program::kLinear, package::kMaxEquations, 0, 1, TmaxUse::kNone},
    {"roots", Program::kRoots, 1, 1, 1, TmaxUse::kNone},
    {"harmonic", Program::kHarmonic, package::kHarmonicLines, package::kHarmonicLines, 1,
     TmaxUse::kNone},
    {"expansion", Program::kExpansion, 2, 2, package::kImageFirstColumn, TmaxUse::kOptional},
    {"trapezoid", Program::kTrapezoid, package::kMaxTrapezoids, 0, 1, TmaxUse::kRequired},
    {"steady", Program::kSteady, 0, 0, 1, TmaxUse::kNone},
    {"transient", Program::kTransient, 0, 0, 1, TmaxUse::kNone},
}};

bool is_circuit_program(const ProgramInfo& info) {
  return info.program == Program::kSteady || info.program == Program::kTransient;
}
static_assert(package::kImageFirstColumn - 1 == 6, "the labels F1(p)= and F2(p)= are 6 characters");

constexpr std::array<std::string_view, 2> kImageLabels = {"F1(p)=", "F2(p)="};

// A failure that belongs to no line of the file: a line the file does not
// have, or a computation that failed on the whole text (a singular system).
constexpr int kNoLine = 0;

// A message for standard error at a line of the file, or at none.
struct Failure {
  int file_line = kNoLine;
  std::string message;  // UTF-8
};

// The file's content once comments are dropped: the prompt values, then the
// lines typed into the editor, each with its line in the file.
struct Setting {
  std::string name;
  std::string value;
  int file_line = 0;
};

struct DataLine {
  std::string text;  // code page bytes, trailing blanks removed
  int file_line = 0;
};

struct Input {
  std::vector<Setting> settings;
  std::vector<DataLine> data;
};

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_name_char(char c) { return is_letter(c) || (c >= '0' && c <= '9') || c == '_'; }

std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

std::string trim_right(std::string s) {
  const auto last = s.find_last_not_of(' ');
  s.resize(last == std::string::npos ? 0 : last + 1);
  return s;
}

// `name = value`: a name of letters, digits and "_" that starts with a letter.
std::optional<Setting> read_setting(std::string_view line, int file_line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size() || !is_letter(line[i])) return std::nullopt;
  const std::size_t name_start = i;
  while (i < line.size() && is_name_char(line[i])) ++i;
  const std::string_view name = line.substr(name_start, i - name_start);
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size() || line[i] != '=') return std::nullopt;
  return Setting{std::string(name), std::string(trim(line.substr(i + 1))), file_line};
}

// The input is read line by line and refused at the first line no program can
// take, so a huge or endless input costs neither memory nor time: no program
// reads more lines than kMostLines (comments included) or a line longer than
// kLongestLine bytes.
constexpr int kMostLines = 1000;
constexpr std::size_t kLongestLine = 1024;

// Reads up to `size` bytes into `buffer`: the count, 0 at the end, or -errno.
using ReadSome = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

std::variant<std::vector<std::string>, Failure> read_lines(const ReadSome& read_some) {
  std::vector<std::string> lines;
  std::string line;
  char buffer[4096];
  bool ended_with_newline = true;
  for (;;) {
    const std::ptrdiff_t n = read_some(buffer, sizeof buffer);
    if (n < 0) return Failure{kNoLine, std::strerror(static_cast<int>(-n))};
    if (n == 0) break;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      ended_with_newline = c == '\n';
      if (c != '\n') {
        if (line.size() == kLongestLine) {
          return Failure{static_cast<int>(lines.size()) + 1,
                         "the line is longer than " + std::to_string(kLongestLine) + " characters"};
        }
        line.push_back(c);
        continue;
      }
      if (static_cast<int>(lines.size()) == kMostLines) {
        return Failure{kMostLines + 1, "more than " + std::to_string(kMostLines) + " lines"};
      }
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!ended_with_newline) {
    if (static_cast<int>(lines.size()) == kMostLines) {
      return Failure{kMostLines + 1, "more than " + std::to_string(kMostLines) + " lines"};
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

ReadSome from_stream(std::istream& in) {
  return [&in](char* buffer, std::size_t size) -> std::ptrdiff_t {
    in.read(buffer, static_cast<std::streamsize>(size));
    const std::streamsize got = in.gcount();
    if (got == 0 && in.bad()) return -EIO;
    return got;
  };
}

ReadSome from_descriptor(int fd) {
  return [fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
    for (;;) {
      const ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return n;
      if (errno != EINTR) return -errno;
    }
  };
}

Input read_input(const std::vector<std::string>& file_lines) {
  Input input;
  int number = 0;
  for (std::string raw : file_lines) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (!raw.empty() && raw.front() == '#') continue;
    // A tab is one character of the line, shown as a blank.
    for (char& c : raw) {
      if (c == '\t') c = ' ';
    }
    if (input.data.empty()) {
      if (trim(raw).empty()) continue;
      if (auto setting = read_setting(raw, number)) {
        input.settings.push_back(std::move(*setting));
        continue;
      }
    }
    input.data.push_back(DataLine{trim_right(text::cp(raw)), number});
  }
  while (!input.data.empty() && input.data.back().text.empty()) input.data.pop_back();
  return input;
}

const ProgramInfo* find_program(std::string_view name) {
  for (const ProgramInfo& info : kPrograms) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

// The tmax line's value, read as the prompt reads it: one real number, no comma.
std::variant<float, Failure> read_tmax(const Setting& setting) {
  const std::string_view value = setting.value;
  const expr::RealRead read = expr::read_real(value, 1, expr::ReadVariant::kForm);
  if (value.empty() || value.find(',') != std::string_view::npos ||
      read.status != expr::ReadStatus::kOk || read.next != static_cast<int>(value.size()) + 1) {
    return Failure{setting.file_line, "tmax needs one number, not \"" + setting.value + "\""};
  }
  return read.value;
}

// The program's lines and, for each, its line in the file.
struct ProgramText {
  std::vector<std::string> lines;
  std::vector<int> file_lines;  // kNoLine for the blank lines the editor shows where the file has none
  std::optional<float> tmax;
};

std::variant<ProgramText, Failure> prepare(const ProgramInfo& info, const Input& input) {
  ProgramText prepared;
  for (const Setting& setting : input.settings) {
    if (info.tmax == TmaxUse::kNone || setting.name != "tmax") {
      const std::string takes =
          info.tmax == TmaxUse::kNone ? "takes no settings" : "takes only tmax";
      return Failure{setting.file_line, "unknown setting \"" + setting.name + "\" (" +
                                            std::string(info.name) + " " + takes + ")"};
    }
    if (prepared.tmax) return Failure{setting.file_line, "tmax is given twice"};
    std::variant<float, Failure> tmax = read_tmax(setting);
    if (auto* failure = std::get_if<Failure>(&tmax)) return *failure;
    prepared.tmax = std::get<float>(tmax);
  }
  const int width = kLastEditableColumn - (info.first_column - 1);
  for (std::size_t i = 0; i < input.data.size(); ++i) {
    const DataLine& line = input.data[i];
    if (static_cast<int>(i) == info.editor_lines) {
      return Failure{line.file_line, std::string(info.name) + " takes at most " +
                                         std::to_string(info.editor_lines) +
                                         (info.editor_lines == 1 ? " data line" : " data lines")};
    }
    if (static_cast<int>(line.text.size()) > width) {
      return Failure{line.file_line, "the line is longer than the " + std::to_string(width) +
                                         " columns of the program's editor"};
    }
    prepared.lines.push_back(line.text);
    prepared.file_lines.push_back(line.file_line);
  }
  if (info.fixed_lines == 0 && prepared.lines.empty())
    return Failure{kNoLine, "no data lines"};
  while (static_cast<int>(prepared.lines.size()) < info.fixed_lines) {
    prepared.lines.emplace_back();
    prepared.file_lines.push_back(kNoLine);
  }
  if (info.tmax == TmaxUse::kRequired && !prepared.tmax) {
    return Failure{prepared.file_lines.front(),
                   std::string(info.name) + " needs a \"tmax = T\" line before its data"};
  }
  if (info.program == Program::kExpansion) {
    for (std::size_t i = 0; i < prepared.lines.size(); ++i) {
      prepared.lines[i].insert(0, kImageLabels[i]);
    }
  }
  return prepared;
}

// The failure of a program, at the line of the file the message points to; a
// message without a position belongs to no line.
Failure program_failure(const ProgramError& error, const ProgramText& text) {
  int file_line = kNoLine;
  if (error.has_position() && error.line <= static_cast<int>(text.file_lines.size())) {
    file_line = text.file_lines[static_cast<std::size_t>(error.line - 1)];
  }
  return Failure{file_line, text::utf8(error.message)};
}

template <typename T>
const ProgramError* error_of(const Outcome<T>& outcome) {
  return std::get_if<ProgramError>(&outcome);
}

std::variant<Report, Failure> run(const ProgramInfo& info, const ProgramText& text, int digits) {
  const std::span<const std::string> lines = text.lines;
  switch (info.program) {
    case Program::kLinear: {
      const Outcome<package::TypedSystem> system = package::parse_system(lines);
      if (const auto* e = error_of(system)) return program_failure(*e, text);
      const auto solution = package::solve_typed_system(std::get<package::TypedSystem>(system));
      if (const auto* e = error_of(solution)) return program_failure(*e, text);
      return package::linear_report(lines, std::get<std::vector<expr::ComplexValue>>(solution),
                                    digits);
    }
    case Program::kRoots: {
      const Outcome<std::vector<double>> coefficients = package::parse_coefficients(lines.front());
      if (const auto* e = error_of(coefficients)) return program_failure(*e, text);
      const auto roots = package::polynomial_roots(std::get<std::vector<double>>(coefficients));
      if (const auto* e = error_of(roots)) return program_failure(*e, text);
      return package::roots_report(lines.front(), std::get<std::vector<expr::ComplexValue>>(roots),
                                   digits);
    }
    case Program::kHarmonic: {
      const Outcome<package::HarmonicAnalysis> analysis = package::analyse_harmonics(lines);
      if (const auto* e = error_of(analysis)) return program_failure(*e, text);
      return package::harmonic_report(lines, std::get<package::HarmonicAnalysis>(analysis), digits);
    }
    case Program::kExpansion: {
      const Outcome<package::ImageCoefficients> image = package::parse_image(lines);
      if (const auto* e = error_of(image)) return program_failure(*e, text);
      const auto expansion =
          package::expansion_coefficients(std::get<package::ImageCoefficients>(image));
      if (const auto* e = error_of(expansion)) return program_failure(*e, text);
      const auto& result = std::get<package::Expansion>(expansion);
      Report report = package::expansion_listing(lines, result, digits);
      const float tmax = text.tmax ? *text.tmax : package::end_time(0.0f, result);
      if (!text.tmax && tmax == 0.0f) {
        return Failure{kNoLine,
                       "the image has no default tmax (no root of F2 with a non-zero real part); "
                       "give a \"tmax = T\" line"};
      }
      package::add_tmax_line(report, tmax);
      // The curve the screen then plots, for --plot.
      const auto curve = package::expansion_curve(result, tmax, 0.0f, 0.0f);
      if (const auto* c = std::get_if<package::PlotCurve>(&curve)) report.add_plot(*c);
      return report;
    }
    case Program::kTrapezoid: {
      const Outcome<std::vector<package::Trapezoid>> trapezoids = package::parse_trapezoids(lines);
      if (const auto* e = error_of(trapezoids)) return program_failure(*e, text);
      Report report = package::trapezoid_listing(lines);
      const auto points = package::trapezoid_points(
          std::get<std::vector<package::Trapezoid>>(trapezoids), *text.tmax);
      if (const auto* e = error_of(points)) return program_failure(*e, text);
      package::add_trapezoid_table(report, std::get<package::TimeFunction>(points));
      return report;
    }
    case Program::kSteady:
    case Program::kTransient:
      break;  // run_circuit_program's
  }
  return Failure{kNoLine, "unknown program"};
}

// `FILE:LINE: MESSAGE`, or `FILE: MESSAGE` for a failure of no line.
void write_failure(std::ostream& err, std::string_view source_name, int file_line,
                   std::string_view message) {
  err << source_name << ':';
  if (file_line != kNoLine) err << file_line << ':';
  err << ' ' << message << '\n';
}
void write_failure(std::ostream& err, std::string_view source_name, const Failure& failure) {
  write_failure(err, source_name, failure.file_line, failure.message);
}

int usage_error(std::ostream& err, std::string_view program) {
  err << usage_error_text("unknown program '" + std::string(program) + "' for run (PROGRAM is " +
                          program_list(" or ") + ")");
  return 2;
}

// The circuit programs read their form values and editor lines in an order of
// their own (package/circuits/circuit_run_file.h): every line goes to them.
int run_circuit_program(const ProgramInfo& info, const std::vector<std::string>& file_lines,
                        std::string_view source_name, int digits, std::ostream& out, std::ostream& err,
                        const ReportHook& after) {
  std::vector<package::circuits::RunFileLine> lines;
  int number = 0;
  for (std::string raw : file_lines) {
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    for (char& c : raw) {
      if (c == '\t') c = ' ';
    }
    lines.push_back({raw, number});
  }
  const package::circuits::RunFileResult result =
      info.program == Program::kSteady ? package::circuits::run_steady_file(lines, digits)
                                       : package::circuits::run_transient_file(lines, digits);
  if (const auto* failure = std::get_if<package::circuits::RunFileFailure>(&result)) {
    static_assert(package::circuits::kNoFileLine == kNoLine);
    write_failure(err, source_name, failure->file_line, failure->message);
    return 1;
  }
  for (const std::string& row : std::get<Report>(result).printed_rows()) {
    out << trim_right(text::utf8(row)) << '\n';
  }
  out.flush();
  return after ? after(std::get<Report>(result)) : 0;
}

}  // namespace

std::string program_list(std::string_view last_separator) {
  std::string list;
  for (std::size_t i = 0; i < kPrograms.size(); ++i) {
    if (i > 0) list += i + 1 == kPrograms.size() ? last_separator : std::string_view(", ");
    list += kPrograms[i].name;
  }
  return list;
}

namespace {

int run_program_on(std::string_view program, const ReadSome& read_some, std::string_view source_name,
                   int digits, std::ostream& out, std::ostream& err, const ReportHook& after) {
  const ProgramInfo* info = find_program(program);
  if (info == nullptr) return usage_error(err, program);
  std::variant<std::vector<std::string>, Failure> file_lines = read_lines(read_some);
  if (const auto* failure = std::get_if<Failure>(&file_lines)) {
    write_failure(err, source_name, *failure);
    return 1;
  }
  const std::vector<std::string>& lines = std::get<std::vector<std::string>>(file_lines);
  if (is_circuit_program(*info)) {
    return run_circuit_program(*info, lines, source_name, digits, out, err, after);
  }
  const Input input = read_input(lines);
  std::variant<ProgramText, Failure> prepared = prepare(*info, input);
  if (const auto* failure = std::get_if<Failure>(&prepared)) {
    write_failure(err, source_name, *failure);
    return 1;
  }
  std::variant<Report, Failure> result = run(*info, std::get<ProgramText>(prepared), digits);
  if (const auto* failure = std::get_if<Failure>(&result)) {
    write_failure(err, source_name, *failure);
    return 1;
  }
  for (const std::string& row : std::get<Report>(result).printed_rows()) {
    out << trim_right(text::utf8(row)) << '\n';
  }
  out.flush();
  return after ? after(std::get<Report>(result)) : 0;
}

}  // namespace

int run_program(std::string_view program, std::istream& in, std::string_view source_name,
                int digits, std::ostream& out, std::ostream& err, const ReportHook& after) {
  return run_program_on(program, from_stream(in), source_name, digits, out, err, after);
}

int run_program(std::string_view program, const std::optional<std::string>& file, int digits,
                std::ostream& out, std::ostream& err, const ReportHook& after) {
  if (find_program(program) == nullptr) return usage_error(err, program);
  if (!file) return run_program_on(program, from_descriptor(STDIN_FILENO), "<stdin>", digits, out, err, after);
  const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err << *file << ": cannot open the file: " << std::strerror(errno) << '\n';
    return 1;
  }
  const int status = run_program_on(program, from_descriptor(fd), *file, digits, out, err, after);
  ::close(fd);
  return status;
}

}  // namespace jcalc::cli
