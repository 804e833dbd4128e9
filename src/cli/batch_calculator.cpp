#include "cli/batch_calculator.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ostream>

#include "cli/failure.h"
#include "expr/checker.h"
#include "expr/evaluation_message.h"
#include "expr/evaluator.h"
#include "expr/expression_workspace.h"
#include "expr/number_text.h"
#include "text/blanks.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

// The widest tape result: a complex value with its polar part at 7 digits.
constexpr std::size_t kTapeWidth = 80;

// Output gathered before it is handed on regardless of the input.
constexpr std::size_t kOutputBatch = 64 * 1024;

// Input read at a time, and the longest line kept: a line longer than this
// holds more than 160 characters in any encoding and is refused unread.
constexpr std::size_t kInputBlock = 64 * 1024;
constexpr std::size_t kLongestLine = 1024;

void append_number(std::string& out, long long n) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, written.ptr);
}

// The message of a line that does not fit the expression text.
void append_line_too_long(std::string& err, int number) {
  err += "line ";
  append_number(err, number);
  err += ": the line is longer than ";
  append_number(err, expr::kTextCapacity);
  err += " characters\n";
}

// A file descriptor with a buffer in front of it. The first failure is kept:
// later writes are dropped, and the caller ends the run on it.
class Output {
 public:
  explicit Output(int fd) : m_fd(fd) { m_pending.reserve(kOutputBatch + 1024); }

  std::string& pending() { return m_pending; }
  bool failed() const { return m_error != 0; }
  int error() const { return m_error; }

  void flush() {
    std::size_t done = 0;
    while (m_error == 0 && done < m_pending.size()) {
      const ssize_t n = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        m_error = n < 0 ? errno : EIO;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    m_pending.clear();
  }

 private:
  int m_fd;
  std::string m_pending;
  int m_error = 0;
};

// The two streams of a run and its status.
class BatchRun {
 public:
  BatchRun(const BatchOptions& options, int out_fd, int err_fd)
      : m_calculator(options), m_out(out_fd), m_err(err_fd) {
    // A closed output pipe is a write error (EPIPE) ended quietly, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
  }

  void run(int number, std::string_view line) {
    if (!m_calculator.run_line(number, line, m_out.pending(), m_err.pending())) m_status = kExitFailure;
    if (!m_err.pending().empty()) {  // keep messages in step with the results
      m_out.flush();
      m_err.flush();
    } else if (m_out.pending().size() >= kOutputBatch) {
      m_out.flush();
    }
  }

  void refuse_long_line(int number) {
    append_line_too_long(m_err.pending(), number);
    m_status = kExitFailure;
    m_out.flush();
    m_err.flush();
  }

  Output& out() { return m_out; }

  // The end of the run: everything written, a failure named.
  int finish(int read_error, std::string_view in_name) {
    m_out.flush();
    std::string& err = m_err.pending();
    if (read_error != 0) {
      err += "jcalc: ";
      err += in_name;
      err += ": ";
      err += std::strerror(read_error);
      err += '\n';
    } else if (m_out.failed() && m_out.error() != EPIPE) {
      err += "jcalc: standard output: ";
      err += std::strerror(m_out.error());
      err += '\n';
    }
    m_err.flush();
    return read_error != 0 || m_out.failed() ? 1 : m_status;
  }

 private:
  BatchCalculator m_calculator;
  Output m_out;
  Output m_err;
  int m_status = kExitSuccess;
};

// True when a read of fd would wait for more input now.
bool input_would_wait(int fd) {
  pollfd p{fd, POLLIN, 0};
  int ready = 0;
  do {
    ready = ::poll(&p, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready == 0;
}

}  // namespace

BatchCalculator::BatchCalculator(BatchOptions options)
    : m_options(options), m_ws(std::make_unique<expr::ExpressionWorkspace>()), m_tape(kTapeWidth, ' ') {
  m_line.reserve(kLongestLine);
}

BatchCalculator::~BatchCalculator() = default;

bool BatchCalculator::run_line(int number, std::string_view utf8_line, std::string& out, std::string& err) {
  if (!utf8_line.empty() && utf8_line.back() == '\r') utf8_line.remove_suffix(1);
  if (utf8_line.find_first_not_of(" \t") == std::string_view::npos) return true;
  text::cp_into(utf8_line, m_line);
  // The workspace text ends at a NUL; inside a line it is a character the
  // checker refuses at its column, like any other it has no use for.
  for (char& ch : m_line) {
    if (ch == '\0') ch = '?';
  }
  if (m_line.size() > static_cast<std::size_t>(expr::kTextCapacity)) {
    append_line_too_long(err, number);
    return false;
  }
  expr::ExpressionWorkspace& ws = *m_ws;
  expr::set_text(ws, m_line);
  const std::int16_t target = expr::assignment_target_in(m_line);
  const expr::CheckOutcome check = expr::check_expression(ws, target, expr::initial_used_variables(target));
  if (!check.accepted()) {
    err += "line ";
    append_number(err, number);
    err += ": column ";
    append_number(err, check.position);
    err += ": ";
    text::append_utf8_text(err, text::trim(check.message.text()));
    err += '\n';
    return false;
  }
  if (expr::evaluate(ws).failed()) {
    err += "line ";
    append_number(err, number);
    err += ": ";
    text::append_utf8_text(err, text::trim(expr::evaluation_failure_message(ws)));
    err += '\n';
    ws.status_code = 0;
    return false;
  }
  const int end = expr::format_complex(7, m_options.digits, " =", ws.result, "", m_tape);
  text::append_utf8_text(out, m_line);
  text::append_utf8_text(out, std::string_view(m_tape).substr(0, static_cast<std::size_t>(end - 1)));
  out += '\n';
  return true;
}

int run_batch_lines(const std::vector<std::string>& lines, const BatchOptions& options, std::ostream& out,
                    std::ostream& err) {
  BatchCalculator calculator(options);
  int status = kExitSuccess;
  int number = 0;
  std::string out_text, err_text;
  for (const std::string& line : lines) {
    out_text.clear();
    err_text.clear();
    if (!calculator.run_line(++number, line, out_text, err_text)) status = kExitFailure;
    out << out_text;
    err << err_text;
  }
  return status;
}

int run_batch_arguments(const std::vector<std::string>& lines, const BatchOptions& options, int out_fd,
                        int err_fd) {
  BatchRun run(options, out_fd, err_fd);
  int number = 0;
  for (const std::string& line : lines) {
    run.run(++number, line);
    run.out().flush();
    if (run.out().failed()) break;
  }
  return run.finish(0, {});
}

int run_batch_input(int in_fd, std::string_view in_name, const BatchOptions& options, int out_fd,
                    int err_fd) {
  BatchRun run(options, out_fd, err_fd);
  std::string buffer(kInputBlock, '\0');
  std::size_t begin = 0, end = 0;  // the unread bytes
  int number = 0;
  bool skipping = false;  // inside a line already refused as too long
  int read_error = 0;
  bool at_end = false;
  while (!run.out().failed()) {
    const char* base = buffer.data();
    const void* nl = std::memchr(base + begin, '\n', end - begin);
    if (nl != nullptr || (at_end && begin < end)) {
      const std::size_t stop =
          nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : end;
      if (!skipping) run.run(++number, std::string_view(base + begin, stop - begin));
      skipping = false;
      begin = nl != nullptr ? stop + 1 : end;
      continue;
    }
    if (at_end) break;
    // A partial line: keep it at the front, and refuse a line that cannot fit.
    if (end - begin > kLongestLine) {
      if (!skipping) run.refuse_long_line(++number);
      skipping = true;
      begin = end;
    }
    if (begin > 0) {
      std::memmove(buffer.data(), buffer.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    }
    if (!run.out().pending().empty() && input_would_wait(in_fd)) run.out().flush();
    const ssize_t n = ::read(in_fd, buffer.data() + end, buffer.size() - end);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      read_error = errno;
      break;
    }
    if (n == 0) {
      at_end = true;
      continue;
    }
    end += static_cast<std::size_t>(n);
  }
  return run.finish(read_error, in_name);
}

}  // namespace jcalc::cli
