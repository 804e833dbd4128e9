/*
 * Reads a program's input in blocks through a ReadSome, which hides whether the bytes come from a
 * stream or a descriptor. read_run_lines cuts the blocks into lines and stops at the first limit
 * broken, and read_run_file hands the lines on to be split by the program's rules.
 */
#include "cli/run_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>

namespace jcalc::cli {
namespace {

Failure too_many_lines() {
  return failure("more than " + std::to_string(kMostRunLines) + " lines", kMostRunLines + 1);
}

}  // namespace

ReadSome from_stream(std::istream& in) {
  return [&in](char* buffer, std::size_t size) -> std::ptrdiff_t {
    in.read(buffer, static_cast<std::streamsize>(size));
    const std::streamsize got = in.gcount();
    // Bytes read before an error are delivered first; the next call then gets none and reports the
    // failure. A plain end of input gives 0.
    if (got == 0 && in.bad()) return -EIO;
    return got;
  };
}

ReadSome from_descriptor(int fd) {
  return [fd](char* buffer, std::size_t size) -> std::ptrdiff_t {
    for (;;) {
      const ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return n;
      // A read interrupted by a signal has failed for no lasting reason, so it is tried again.
      if (errno != EINTR) return -errno;
    }
  };
}

std::variant<std::vector<std::string>, Failure> read_run_lines(const ReadSome& read_some) {
  std::vector<std::string> lines;
  std::string line;
  char buffer[4096];
  bool ended_with_newline = true;
  for (;;) {
    const std::ptrdiff_t n = read_some(buffer, sizeof buffer);
    if (n < 0) return failure(std::strerror(static_cast<int>(-n)));
    if (n == 0) break;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      ended_with_newline = c == '\n';
      if (c != '\n') {
        // A line of exactly 1024 bytes passes; the next byte that is not a newline is refused at
        // once, without waiting for the line's end.
        if (line.size() == kLongestRunLine) {
          return failure("the line is longer than " + std::to_string(kLongestRunLine) + " characters",
                         static_cast<int>(lines.size()) + 1);
        }
        line.push_back(c);
        continue;
      }
      if (static_cast<int>(lines.size()) == kMostRunLines) return too_many_lines();
      lines.push_back(std::move(line));
      // A moved-from string has an unspecified value, so it must be emptied before the next line
      // is collected.
      line.clear();
    }
  }
  // Text after the last newline is a line too: "a\nb" gives two lines, "a\n" one, and empty input
  // none.
  if (!ended_with_newline) {
    if (static_cast<int>(lines.size()) == kMostRunLines) return too_many_lines();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::variant<package::RunFile, Failure> read_run_file(const ReadSome& read_some,
                                                      const package::RunFileRules& rules) {
  auto lines = read_run_lines(read_some);
  if (auto* f = std::get_if<Failure>(&lines)) return *f;
  return package::split_run_file(package::run_file_lines(std::get<std::vector<std::string>>(lines)), rules);
}

}  // namespace jcalc::cli
