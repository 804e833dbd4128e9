/*
 * Prints a Failure to the error stream and returns its status, so a caller can do both in one
 * statement; a usage error with its synopsis shown ignores source.
 */
#include "cli/failure.h"

#include <ostream>

#include "cli/command_line.h"

namespace jcalc::cli {

int write_failure(std::ostream& err, const Failure& failure, std::string_view source, Synopsis synopsis) {
  if (failure.status == kExitUsage && synopsis == Synopsis::kShown) {
    err << usage_error_text(failure.message);
  } else if (source.empty()) {
    err << "jcalc: " << failure.message << '\n';
  } else {
    err << source << ':';
    if (failure.line != kNoLine) err << failure.line << ':';
    err << ' ' << failure.message << '\n';
  }
  err.flush();
  return failure.status;
}

}  // namespace jcalc::cli
