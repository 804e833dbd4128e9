#pragma once
// The input of a `jcalc run` program read from a file or standard input: its
// lines, refused at the first line no program can take, then split into
// settings and data lines by the program's rules (package/core/run_input.h).
// A huge or endless input costs neither memory nor time: no program reads
// more than kMostRunLines lines (comments included) or a line longer than
// kLongestRunLine bytes.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "cli/failure.h"
#include "package/core/run_input.h"

namespace jcalc::cli {

inline constexpr int kMostRunLines = 1000;
inline constexpr std::size_t kLongestRunLine = 1024;

// Reads up to `size` bytes into `buffer`: the count, 0 at the end, or -errno.
using ReadSome = std::function<std::ptrdiff_t(char* buffer, std::size_t size)>;

ReadSome from_stream(std::istream& in);
ReadSome from_descriptor(int fd);

// The lines of the input, without their line ends, or the failure at the
// first line too many or too long (or of the read itself).
std::variant<std::vector<std::string>, Failure> read_run_lines(const ReadSome& read_some);

// The input's settings and data lines under the program's rules.
std::variant<package::RunFile, Failure> read_run_file(const ReadSome& read_some,
                                                      const package::RunFileRules& rules);

}  // namespace jcalc::cli
