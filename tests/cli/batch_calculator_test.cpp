/*
 * Checks the batch calculator in two ways: with lines passed as strings and output caught in
 * string streams, and with real descriptors, mostly pipes, for timing, long input and system
 * errors. A rejected line must not stop the run, but it makes the status 1. Where timing matters
 * or the input could fill a pipe, the batch runs in its own thread and closes its outputs when
 * done, so that the readers see the end.
 */
#include "cli/batch_calculator.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace jcalc::cli {
namespace {

struct BatchRun {
  int status;
  std::string out;
  std::string err;
};

BatchRun run(const std::vector<std::string>& lines, int digits = 4) {
  std::ostringstream out, err;
  const int status = run_batch_lines(lines, BatchOptions{digits}, out, err);
  return {status, out.str(), err.str()};
}

TEST(BatchCalculator, WritesTheTapeLine) {
  struct Case {
    std::vector<std::string> lines;
    int digits;
    std::string out;
  } cases[] = {
      {{"2+3"}, 4, "2+3 =5.000\n"},
      {{"(3+j4)**0.5"}, 4, "(3+j4)**0.5 =2.000 +j1.000 = 2.236 < 26.57\n"},
      {{"5=a", "a*2"}, 4, "5=a =5.000\na*2 =10.00\n"},  // variables persist from line to line
      {{"", "   ", "1/3"}, 7, "1/3 =0.3333333\n"},      // empty lines are skipped
      {{"b+1"}, 4, "b+1 =1.000\n"},                     // variables start at 0
      {{"2+3\r"}, 4, "2+3 =5.000\n"},                   // a line from a DOS file
  };
  for (const Case& c : cases) {
    const BatchRun r = run(c.lines, c.digits);
    EXPECT_EQ(r.status, 0) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(BatchCalculator, ReportsRejectedAndFailedLinesAndGoesOn) {
  const BatchRun r = run({"2+", "1/0", "sinus(0)+1", "7=c", "c"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "sinus(0)+1 =1.000\n7=c =7.000\nc =7.000\n");
  std::istringstream err(r.err);
  std::string first, second;
  std::getline(err, first);
  std::getline(err, second);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(first.rfind("line 1: column ", 0), 0u) << first;
  EXPECT_NE(first.find("nenobeigta izteiksme"), std::string::npos) << first;
  EXPECT_EQ(second.rfind("line 2: nekorekta operācija", 0), 0u) << second;
  EXPECT_NE(second.find(" / "), std::string::npos) << second;
}

TEST(BatchCalculator, AFailedAssignmentLeavesTheVariable) {
  const BatchRun r = run({"4=d", "1/0=d", "d"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "4=d =4.000\nd =4.000\n");
}

TEST(BatchCalculator, OverlongLineIsRefused) {
  const BatchRun r = run({std::string(161, '1')});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("line 1:"), std::string::npos);
}

TEST(BatchCalculator, NulInsideALineIsRefusedAtItsColumn) {
  // The explicit length 6 keeps the bytes after the NUL; built from the bare literal, the string
  // would end after "a" and be a valid line.
  const BatchRun r = run({"5=a", std::string("a\0+100", 6)});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "5=a =5.000\n");
  EXPECT_EQ(r.err.rfind("line 2: column 2: ", 0), 0u) << r.err;
}

// Both ends of a pipe, closed when the test ends, also when it fails.
struct Pipe {
  int read_end = -1;
  int write_end = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read_end >= 0) ::close(read_end);
    // -1 marks a closed end, so the destructor cannot close a number the system may since have
    // given to another file.
    read_end = -1;
  }
  void close_write() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
};

void put(int fd, std::string_view text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// What arrives on fd within a few seconds, up to `wanted` bytes.
std::string take(int fd, std::size_t wanted) {
  std::string got;
  char buffer[4096];
  while (got.size() < wanted) {
    pollfd p{fd, POLLIN, 0};
    // The 5 seconds apply to each wait, not to the whole call. A timeout, the end of input or an
    // error ends the loop with what has arrived, so a missing result fails the comparison instead
    // of hanging the test.
    if (::poll(&p, 1, 5000) <= 0) break;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    // One read may bring more than wanted, which sets when to stop and is no cap: take(fd, 45)
    // returns a 48-byte message whole if it comes in one read.
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Everything until the writer closes.
std::string take_all(int fd) { return take(fd, static_cast<std::size_t>(-1)); }

TEST(BatchStream, EachResultIsWrittenBeforeTheNextLineIsRead) {
  Pipe in, out, err;
  ASSERT_GE(in.read_end, 0);
  int status = -1;
  std::thread batch([&] {
    status = run_batch_input(in.read_end, "standard input", BatchOptions{}, out.write_end, err.write_end);
    out.close_write();
    err.close_write();
  });
  put(in.write_end, "2+3\n");
  // The input stays open: the result must come now, not at its end.
  const std::string first = take(out.read_end, 11);
  // Sent only after the wait for the first result; a batch that held its output until the end of
  // input would have left first empty.
  put(in.write_end, "3+4\n1/0\n");
  in.close_write();
  // The batch thread writes status, so it may be read only after the join.
  batch.join();
  EXPECT_EQ(first, "2+3 =5.000\n");
  EXPECT_EQ(take_all(out.read_end), "3+4 =7.000\n");
  EXPECT_EQ(take_all(err.read_end).rfind("line 3: ", 0), 0u);
  EXPECT_EQ(status, 1);
}

TEST(BatchStream, AnOverlongLineIsRefusedAndTheRunGoesOn) {
  Pipe in, out, err;
  int status = -1;
  std::thread batch([&] {
    status = run_batch_input(in.read_end, "standard input", BatchOptions{}, out.write_end, err.write_end);
    out.close_write();
    err.close_write();
  });
  // 200000 characters are more than a pipe holds by default on Linux, so the write blocks until
  // the batch reads; a separate thread leaves this one free to drain the results.
  std::thread feed([&] {
    put(in.write_end, std::string(200000, '1') + "\n" + "1+1\n" + "2*2");  // no line end at the end
    in.close_write();
  });
  const std::string results = take_all(out.read_end);
  const std::string messages = take_all(err.read_end);
  feed.join();
  batch.join();
  EXPECT_EQ(results, "1+1 =2.000\n2*2 =4.000\n");
  EXPECT_EQ(messages, "line 1: the line is longer than 160 characters\n");
  EXPECT_EQ(status, 1);
}

TEST(BatchStream, ReadAndWriteFailuresAreReportedAndEndTheRun) {
  Pipe err;
  {  // a full device
    Pipe in;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) GTEST_SKIP() << "no /dev/full";
    put(in.write_end, "2+3\n");
    in.close_write();
    EXPECT_EQ(run_batch_input(in.read_end, "standard input", BatchOptions{}, full, err.write_end), 1);
    ::close(full);
    EXPECT_EQ(take(err.read_end, 45), "jcalc: standard output: No space left on device\n");
    EXPECT_EQ(run_batch_arguments({"2+3"}, BatchOptions{}, -1, err.write_end), 1);
    EXPECT_EQ(take(err.read_end, 40), "jcalc: standard output: Bad file descriptor\n");
  }
  {  // input that cannot be read
    Pipe out;
    // A folder can be opened for reading, but read() on it fails with EISDIR.
    const int folder = ::open(".", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_EQ(run_batch_input(folder, "here", BatchOptions{}, out.write_end, err.write_end), 1);
    ::close(folder);
    EXPECT_EQ(take(err.read_end, 26), "jcalc: here: Is a directory\n");
  }
  {  // a reader that went away: quietly, with the failure status
    Pipe in, out;
    // With no reader left, write() fails with EPIPE, and SIGPIPE would end the whole test process
    // unless it is ignored or blocked.
    out.close_read();
    put(in.write_end, "2+3\n");
    in.close_write();
    EXPECT_EQ(run_batch_input(in.read_end, "standard input", BatchOptions{}, out.write_end, err.write_end),
              1);
  }
  err.close_write();
  // The earlier cases have taken their messages out, so an empty rest shows that the lost reader
  // caused none.
  EXPECT_EQ(take_all(err.read_end), "");
}

}  // namespace
}  // namespace jcalc::cli
