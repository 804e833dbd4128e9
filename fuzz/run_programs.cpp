// Feeds arbitrary input files to `jcalc run` for each of the seven programs:
// the first byte chooses the program, the rest is the file (the prompt values
// as `name = value` lines, the editor lines, the circuit forms). Whatever it
// holds, a run ends with status 0 and a listing on standard output and
// nothing on standard error, or with status 1, no listing and one message
// naming the file, and never reads or writes outside its tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "cli/run_program.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr std::array<std::string_view, 7> kPrograms = {"linear",    "roots",  "harmonic", "expansion",
                                                       "trapezoid", "steady", "transient"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view program = kPrograms[data[0] % kPrograms.size()];
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  std::ostringstream out;
  std::ostringstream err;
  const int status = jcalc::cli::run_program(program, in, "in.txt", 4, out, err);
  const std::string listing = out.str();
  const std::string message = err.str();
  if (status == 0) {
    require(!listing.empty() && listing.back() == '\n');
    require(message.empty());
  } else {
    require(status == 1);
    require(message.rfind("in.txt", 0) == 0 && !message.empty() && message.back() == '\n');
  }
  return 0;
}
