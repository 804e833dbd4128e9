#pragma once
// `jcalc run PROGRAM` on a text in memory, as a file named in.txt: its exit
// status and both output streams, for the tables of run's cases.

#include <sstream>
#include <string>
#include <string_view>

#include "cli/run_program.h"

namespace jcalc::cli::testing {

struct RunTextResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline RunTextResult run_text(std::string_view program, const std::string& content) {
  std::istringstream in(content);
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_program(program, in, "in.txt", 4, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace jcalc::cli::testing
