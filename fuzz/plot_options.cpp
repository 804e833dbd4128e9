// Feeds arbitrary `jcalc plot` command lines (the arguments separated by NUL
// bytes) through the command line reader to the plot form, which reads the
// plot options' values, checks the expression, sets the variables, samples
// the path and writes the value table. A picture or points option is turned
// into the table, so that nothing is written to disk. Whatever the options, the form
// ends with 0 and a table on standard output, or with 1 or 2 and one message
// on standard error and nothing on standard output.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "cli/plot_command.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args{"plot"};
  if (size > 0) {
    for (std::size_t at = 0;;) {
      const std::size_t nul = all.find('\0', at);
      args.push_back(all.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at));
      if (nul == std::string_view::npos) break;
      at = nul + 1;
    }
  }
  jcalc::cli::ReadResult result = jcalc::cli::read_command_line(args);
  auto* line = std::get_if<jcalc::cli::CommandLine>(&result);
  if (line == nullptr || line->form != jcalc::cli::Form::kPlot) return 0;
  for (jcalc::cli::PlotOption& o : line->plot_options) {
    if (o.name == "-o" || o.name == "--csv") o = {"--table", ""};
  }
  std::ostringstream out;
  std::ostringstream err;
  const int status = jcalc::cli::run_plot_command(*line, jcalc::shell::AdapterKind::kMcga, out, err);
  if (status == 0) {
    require(!out.str().empty() && err.str().empty());
  } else {
    require(status == 1 || status == 2);
    require(out.str().empty());
    require(err.str().rfind("jcalc: ", 0) == 0);
  }
  return 0;
}
