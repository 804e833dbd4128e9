#pragma once
// The printed copy a program's core makes of an input, computed in process:
// the input as a `jcalc run` file holds it (settings as `name = value` lines,
// then the data lines), the core's report, and its rows written the way the
// printer echo and standard output write them (UTF-8, trailing blanks removed,
// one line feed a row). The screen tests compare the printer's paper with it;
// the command-line tests check that the program's `run` prints the same text,
// so the two stay one listing. The inputs both use are here too.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "package/circuits/circuit_run_file.h"
#include "package/core/input_error.h"
#include "package/core/report.h"
#include "package/expansion_theorem.h"
#include "package/harmonic_analysis.h"
#include "package/linear_systems.h"
#include "package/polynomial_roots.h"
#include "package/trapezoid_method.h"
#include "text/blanks.h"
#include "text/code_page.h"

namespace jcalc::package::testing {

// The inputs, as `jcalc run` files.
namespace run_input {
inline const std::string kLinear = "2 3-j3 0 100-j50\n-j5 -20 3 0\n0 1 -5-j6 30<-150\n";
inline const std::string kHarmonic = "0 1 0 -1 0.5\n";
inline const std::string kRoots = "2 -3 1\n";
inline const std::string kExpansion = "tmax = 8\n1\n1 3 2\n";
inline const std::string kTrapezoid = "tmax = 10\n1 1 1\n2 0.5 0.25\n";
inline const std::string kSteadyTwoBranches = "branches = 2\nnodes = 2\n1 0 10 10\n1 0 10\n";
inline const std::string kSteadyAcWithASourceAndALoad =
    "branches = 3\nnodes = 3\nsources = 1\nload = 3\nimpedance = 5+j5\n"
    "1 0 10-j30 -100<30\n1 2 j20\n2 0 15\n2 1 j.5\n";
inline const std::string kSteadyNoSourcesTypedAsZero =
    "branches = 2\nnodes = 2\nsources = 0\n1 0 10 10\n1 0 10\n";
inline const std::string kTransientRc =
    "branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\nbranch = 1\nsource branches = 1\nEo = 1\nt_max = 5\n";
}  // namespace run_input

// The rows of a report as printed.
inline std::string printed_copy(const Report& report) {
  std::string out;
  for (const std::string& row : report.printed_rows()) {
    out += text::trim_right(text::utf8(row));
    out += '\n';
  }
  return out;
}

// What a file destination of the printer received, byte for byte.
inline std::string paper_text(const std::filesystem::path& paper) {
  std::ifstream in(paper, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The core's copy, or what went wrong (UTF-8) with an empty text.
struct CoreCopy {
  std::string text;
  std::string error;
};

namespace detail {

inline std::vector<std::string> input_lines(const std::string& input) {
  std::vector<std::string> lines;
  std::istringstream in(input);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline CoreCopy failed(const ProgramError& e) { return {"", text::utf8(e.message)}; }

// The five programs of typed lines: the tmax setting apart, the rest data lines.
inline CoreCopy numeric_copy(std::string_view program, const std::string& input, int digits) {
  std::vector<std::string> lines;
  std::optional<float> tmax;
  for (const std::string& line : input_lines(input)) {
    if (line.starts_with("tmax = ")) {
      tmax = std::stof(line.substr(7));
    } else {
      lines.push_back(line);
    }
  }
  // The lines as the editors hold them: the harmonic analysis always has all
  // of its lines, the image's two stand behind their labels.
  if (program == "harmonic") lines.resize(static_cast<std::size_t>(kHarmonicLines));
  if (program == "expansion" && lines.size() == 2) {
    lines[0].insert(0, "F1(p)=");
    lines[1].insert(0, "F2(p)=");
  }
  if (program == "linear") {
    const auto system = parse_system(lines);
    if (!system.ok()) return failed(system.error());
    const auto solution = solve_typed_system(system.value());
    if (!solution.ok()) return failed(solution.error());
    return {printed_copy(linear_report(lines, solution.value(), digits)), ""};
  }
  if (program == "roots") {
    const auto coefficients = parse_coefficients(lines.front());
    if (!coefficients.ok()) return failed(coefficients.error());
    const auto roots = polynomial_roots(coefficients.value());
    if (!roots.ok()) return failed(roots.error());
    return {printed_copy(roots_report(lines.front(), roots.value(), digits)), ""};
  }
  if (program == "harmonic") {
    const auto analysis = analyse_harmonics(std::span<const std::string>(lines));
    if (!analysis.ok()) return failed(analysis.error());
    return {printed_copy(harmonic_report(lines, analysis.value(), digits)), ""};
  }
  if (program == "expansion") {
    const auto image = parse_image(lines);
    if (!image.ok()) return failed(image.error());
    const auto expansion = expansion_coefficients(image.value());
    if (!expansion.ok()) return failed(expansion.error());
    Report report = expansion_listing(lines, expansion.value(), digits);
    add_tmax_line(report, tmax ? *tmax : end_time(0.0f, expansion.value()));
    return {printed_copy(report), ""};
  }
  if (program == "trapezoid" && tmax) {
    const auto trapezoids = parse_trapezoids(lines);
    if (!trapezoids.ok()) return failed(trapezoids.error());
    Report report = trapezoid_listing(lines);
    const auto points = trapezoid_points(trapezoids.value(), *tmax);
    if (!points.ok()) return failed(points.error());
    add_trapezoid_table(report, points.value());
    return {printed_copy(report), ""};
  }
  return {"", "no such program of typed lines: " + std::string(program)};
}

inline CoreCopy circuit_copy(std::string_view program, const std::string& input, int digits) {
  std::vector<circuits::RunFileLine> lines;
  for (const std::string& line : input_lines(input)) {
    lines.push_back({line, static_cast<int>(lines.size()) + 1});
  }
  const circuits::RunFileResult result = program == "steady" ? circuits::run_steady_file(lines, digits)
                                                             : circuits::run_transient_file(lines, digits);
  if (const auto* failure = std::get_if<circuits::RunFileFailure>(&result)) return {"", failure->message};
  return {printed_copy(std::get<Report>(result)), ""};
}

}  // namespace detail

// PROGRAM as `jcalc run` names it; digits as its --digits (4 unless given).
inline CoreCopy core_copy(std::string_view program, const std::string& input, int digits = 4) {
  if (program == "steady" || program == "transient") return detail::circuit_copy(program, input, digits);
  return detail::numeric_copy(program, input, digits);
}

}  // namespace jcalc::package::testing
