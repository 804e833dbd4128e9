#pragma once
// How every form of the command line ends when it fails: the exit status and
// the message for standard error, written by one writer. A usage error (2)
// is "jcalc: MESSAGE" followed by the short synopsis; a failure that belongs
// to an input (a run file, a netlist) is "SOURCE:LINE: MESSAGE", or
// "SOURCE: MESSAGE" when no line of it is at fault; any other failure is
// "jcalc: MESSAGE".

#include <iosfwd>
#include <string>
#include <string_view>

namespace jcalc::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // a failed input, computation or file
inline constexpr int kExitUsage = 2;    // the command line itself is wrong

// The line of a failure that belongs to no line of its input.
inline constexpr int kNoLine = 0;

struct Failure {
  int status = kExitFailure;
  int line = kNoLine;
  std::string message;  // UTF-8
  friend bool operator==(const Failure&, const Failure&) = default;
};

inline Failure usage_failure(std::string message) { return Failure{kExitUsage, kNoLine, std::move(message)}; }
inline Failure failure(std::string message, int line = kNoLine) {
  return Failure{kExitFailure, line, std::move(message)};
}

// Whether a usage error is followed by the synopsis: it is, but for a usage
// that is wrong only for the input it names (an option a branch-line file
// does not take).
enum class Synopsis { kShown, kLeftOut };

// Writes the failure's message to err, at source (a file's name, "<stdin>")
// when it belongs to an input, and returns its exit status.
int write_failure(std::ostream& err, const Failure& failure, std::string_view source = {},
                  Synopsis synopsis = Synopsis::kShown);

}  // namespace jcalc::cli
