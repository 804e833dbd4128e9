#pragma once
// `jcalc run PROGRAM [FILE]`: one package program run on a file of its input,
// for scripting and reproducible reports. The file holds the lines the user
// would type into the program's editor, one per line, without the editor's
// fixed labels ("F1(p)=", "F2(p)="); lines that start with "#" are comments;
// the values the program asks for in prompts come first, as `name = value`
// lines (`tmax = T` for expansion, where it is optional, and trapezoid, where it
// is required). The count of equations or trapezoids is the number of data
// lines. Standard output receives the program's printed copy (UTF-8); a
// failure goes to standard error as `FILE:LINE: MESSAGE` with the line of the
// file, the message keeping the program's own line and column, or as
// `FILE: MESSAGE` when it belongs to no line of the file (a computation that
// fails on the whole text, a line the file does not have, a missing setting).
//
// Returns the exit status: 0 success, 1 a failed input or computation, 2 a
// usage error (an unknown program).

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "package/core/report.h"

namespace jcalc::cli {

// PROGRAM is linear, roots, harmonic, expansion, trapezoid, or one of the
// circuit programs steady and transient, whose files hold their forms' values
// and editor lines (package/circuits/circuit_run_file.h); FILE, or standard
// input when absent; digits is the digits setting d of the result lines.
// What else is done with the report of a successful run once it is printed
// (the pictures of --plot, cli/program_plots.h): it returns the exit status.
using ReportHook = std::function<int(const package::Report&)>;

// The names of the programs, in their table's order, separated by ", " and
// the last one by last_separator ("linear, roots, ..., steady, transient").
std::string program_list(std::string_view last_separator = ", ");

// Writes the report's printed rows to out as UTF-8, trailing blanks removed.
void print_report(const package::Report& report, std::ostream& out);

int run_program(std::string_view program, const std::optional<std::string>& file, int digits,
                std::ostream& out, std::ostream& err, const ReportHook& after = {});

// The same on an open stream; source_name is what the messages call it.
int run_program(std::string_view program, std::istream& in, std::string_view source_name, int digits,
                std::ostream& out, std::ostream& err, const ReportHook& after = {});

}  // namespace jcalc::cli
