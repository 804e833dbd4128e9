#pragma once
// The batch calculator: calculator lines read from the command line, a file or
// a pipe, one after another over one set of variables, each written to
// standard output as the calculator tape shows it ("2+3 =5.000"). A rejected
// or failed line is reported on the error stream with its line number and the
// run goes on.
//
// The forms stream: each line is read, run and its result written before the
// next one is read, so memory does not grow with the input. Output is gathered
// and handed on whenever the next read would wait (and when much has piled
// up), so a reader at the other end of a pipe sees each result at once while
// plentiful input costs no write per line. The calculator itself reuses its
// buffers: a line in the steady state allocates nothing.

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jcalc::expr {
struct ExpressionWorkspace;
}

namespace jcalc::cli {

struct BatchOptions {
  int digits = 4;
};

// One calculator over one workspace and one set of variables.
class BatchCalculator {
 public:
  explicit BatchCalculator(BatchOptions options);
  ~BatchCalculator();
  BatchCalculator(const BatchCalculator&) = delete;
  BatchCalculator& operator=(const BatchCalculator&) = delete;

  // Runs line `number` (UTF-8, without its line end; a trailing CR is
  // dropped, a line of blanks and tabs is passed over). Appends the tape line
  // to out or the message to err; false when the line was refused or failed.
  bool run_line(int number, std::string_view utf8_line, std::string& out, std::string& err);

 private:
  BatchOptions m_options;
  std::unique_ptr<expr::ExpressionWorkspace> m_ws;  // large (the plot samples): off the stack
  std::string m_line;                               // the line in the code page
  std::string m_tape;                               // the result part of the tape line
};

// Runs the lines (UTF-8); returns 0 when every line succeeded, else 1.
int run_batch_lines(const std::vector<std::string>& lines, const BatchOptions& options, std::ostream& out,
                    std::ostream& err);

// The streaming forms on file descriptors: the -e lines, each result written
// before the next line runs; and the lines of in_fd (named in_name in
// messages) as they arrive. Return 0 when every line succeeded, else 1. A read
// or write failure is reported on err_fd as "jcalc: NAME: reason" and ends the
// run with 1; a closed output pipe ends it with 1 and no message.
int run_batch_arguments(const std::vector<std::string>& lines, const BatchOptions& options, int out_fd,
                        int err_fd);
int run_batch_input(int in_fd, std::string_view in_name, const BatchOptions& options, int out_fd, int err_fd);

}  // namespace jcalc::cli
