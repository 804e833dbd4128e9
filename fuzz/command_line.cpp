// Feeds arbitrary argument lists (the arguments separated by NUL bytes, which
// no argument can hold) to the command line reader. Whatever the arguments,
// the reader gives a command line or a usage message, never a crash; what it
// gives holds together: plot options only with the plot form, a digit count
// 0 to 7, the words of the original command line only after a logical first
// word, and the same answer when read again. The logical-value reader is held
// to its one rule on every argument: a true is a T, a false an F among the
// first characters.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/command_line.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool has_letter_within(std::string_view word, char upper, std::size_t first) {
  word = word.substr(0, first);
  return word.find(upper) != std::string_view::npos ||
         word.find(static_cast<char>(upper - 'A' + 'a')) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  if (size > 0) {
    for (std::size_t at = 0;;) {
      const std::size_t nul = all.find('\0', at);
      args.push_back(all.substr(at, nul == std::string_view::npos ? std::string_view::npos : nul - at));
      if (nul == std::string_view::npos) break;
      at = nul + 1;
    }
  }
  for (const std::string_view a : args) {
    if (const std::optional<bool> v = jcalc::cli::read_logical(a)) {
      require(has_letter_within(a, *v ? 'T' : 'F', 7));
    }
  }

  const jcalc::cli::ReadResult result = jcalc::cli::read_command_line(args);
  require(result == jcalc::cli::read_command_line(args));
  if (const auto* error = std::get_if<jcalc::cli::UsageError>(&result)) {
    require(!error->message.empty());
    return 0;
  }
  const auto& line = std::get<jcalc::cli::CommandLine>(result);
  if (line.form != jcalc::cli::Form::kPlot) require(line.plot_options.empty());
  if (line.digits) require(*line.digits >= 0 && *line.digits <= 7);
  if (line.form == jcalc::cli::Form::kWorkbench || line.form == jcalc::cli::Form::kBatch) {
    require(line.words.empty() || line.form == jcalc::cli::Form::kBatch);
  }
  if (line.form == jcalc::cli::Form::kBatch) {
    require(line.batch != !line.expressions.empty());
    require(line.words.size() <= (line.batch ? 1u : 0u));
  }
  if (line.program_plots) require(line.form == jcalc::cli::Form::kRun);
  (void)jcalc::cli::choose_adapter(line, nullptr);
  (void)jcalc::cli::choose_adapter(line, "vga");
  return 0;
}
