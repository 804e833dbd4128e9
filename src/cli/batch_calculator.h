#pragma once
// The batch calculator: calculator lines read from the command line or a file,
// one after another over one set of variables, each written to standard output
// as the calculator tape shows it ("2+3 =5.000"). A rejected or failed line is
// reported on the error stream with its line number and the run goes on.

#include <iosfwd>
#include <string>
#include <vector>

namespace jcalc::cli {

struct BatchOptions {
  int digits = 4;
};

// Runs the lines (UTF-8); returns 0 when every line succeeded, else 1.
int run_batch_lines(const std::vector<std::string>& lines, const BatchOptions& options,
                    std::ostream& out, std::ostream& err);

// Reads every line of in, then runs them.
int run_batch_stream(std::istream& in, const BatchOptions& options, std::ostream& out,
                     std::ostream& err);

}  // namespace jcalc::cli
