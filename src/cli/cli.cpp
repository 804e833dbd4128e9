#include "cli/cli.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/batch_calculator.h"
#include "cli/command_line.h"
#include "cli/run_program.h"
#include "cli/version.h"
#include "cli/workbench_session.h"
#include "platform/system_exit.h"
#include "screen/terminal_session.h"

namespace jcalc::cli {
namespace {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

void write(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

int usage_error(const std::string& message) {
  std::fprintf(stderr, "jcalc: %s\n", message.c_str());
  write(stderr, usage_text());
  return kExitUsage;
}

int not_available(std::string_view what) {
  std::fprintf(stderr, "jcalc: %.*s not yet available\n", static_cast<int>(what.size()),
               what.data());
  return kExitUsage;
}

// The workbench on the real terminal. It ends when the user ends the system
// (the last screen stays, the stop message below it), when the terminal's input
// ends, or on an internal failure; the terminal is given back in every case.
int run_workbench(const shell::StartupOptions& options) {
  std::string error;
  std::unique_ptr<screen::TerminalSession> terminal = screen::TerminalSession::start(error);
  if (!terminal) {
    std::fprintf(stderr, "jcalc: %s\n", error.c_str());
    return kExitFailure;
  }
  WorkbenchSession session(terminal->terminal(), terminal->keys());
  try {
    session.run(options);
  } catch (const platform::SystemExit& e) {
    session.show_screen();
    terminal->shutdown(screen::ScreenOnExit::kKeep);
    std::FILE* out = e.status == 0 ? stdout : stderr;
    std::fprintf(out, "%s\n", e.message.c_str());
    std::fflush(out);
    return e.status;
  } catch (const screen::InputEnded&) {
    session.show_screen();
    terminal->shutdown(screen::ScreenOnExit::kKeep);
    std::fputs("jcalc: the terminal's input has ended\n", stderr);
    return kExitFailure;
  } catch (const std::exception& e) {
    session.show_screen();
    terminal->shutdown(screen::ScreenOnExit::kKeep);
    std::fprintf(stderr, "jcalc: internal error: %s\n", e.what());
    return kExitFailure;
  }
}

// The batch calculator over -e lines, a file or standard input.
int run_batch(const CommandLine& line) {
  const BatchOptions options{line.digits.value_or(4)};
  if (!line.expressions.empty()) return run_batch_lines(line.expressions, options, std::cout, std::cerr);
  if (line.words.empty()) return run_batch_stream(std::cin, options, std::cout, std::cerr);
  std::ifstream file(line.words.front(), std::ios::binary);
  if (!file) {
    std::cerr << "jcalc: cannot open '" << line.words.front() << "'\n";
    return kExitFailure;
  }
  return run_batch_stream(file, options, std::cout, std::cerr);
}

}  // namespace

int main_entry(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ReadResult read = read_command_line(args);
  if (const UsageError* e = std::get_if<UsageError>(&read)) return usage_error(e->message);
  const CommandLine& line = std::get<CommandLine>(read);

  if (line.help) {
    write(stdout, usage_text());
    return 0;
  }
  if (line.version) {
    std::printf("jcalc %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
    return 0;
  }
  switch (line.form) {
    case Form::kRun: {
      if (line.words.empty() || line.words.size() > 2) {
        return usage_error("run takes a PROGRAM and at most one FILE");
      }
      const std::optional<std::string> file =
          line.words.size() == 2 ? std::optional<std::string>(line.words[1]) : std::nullopt;
      return run_program(line.words[0], file, line.digits.value_or(4), std::cout, std::cerr);
    }
    case Form::kPlot:
      return not_available("'plot' is");
    case Form::kBatch:
      return run_batch(line);
    case Form::kKeystrokes:
      return not_available("keystroke recording and replay (T FILE, F FILE) are");
    case Form::kWorkbench:
      break;
  }
  const auto adapter = choose_adapter(line, std::getenv("JCALC_ADAPTER"));
  if (const UsageError* e = std::get_if<UsageError>(&adapter)) return usage_error(e->message);
  return run_workbench(shell::StartupOptions{std::get<shell::AdapterKind>(adapter)});
}

}  // namespace jcalc::cli
