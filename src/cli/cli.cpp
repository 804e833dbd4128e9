/*
 * Starts the program: the arguments become a CommandLine, the language is set, and control goes to
 * the chosen form, whose result is the exit status. The run, plot and batch forms work on the
 * standard streams and return directly. The keystroke and workbench forms share one more stage
 * that settles adapter, printer and graphics, and both end in run_workbench. Choices that can be
 * refused as usage errors are checked there before the terminal is taken over, so their messages
 * appear on an ordinary screen.
 */
#include "cli/cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
#include "cli/failure.h"
#include "cli/keystroke_session.h"
#include "cli/plot_command.h"
#include "cli/program_plots.h"
#include "cli/run_program.h"
#include "cli/steady_netlist.h"
#include "cli/version.h"
#include "cli/workbench_session.h"
#include "platform/printer_channel.h"
#include "platform/system_exit.h"
#include "plot/display/display_detection.h"
#include "plot/display/terminal_display.h"
#include "plot/display/terminal_probe.h"
#include "screen/key_recording.h"
#include "screen/terminal_session.h"
#include "text/catalogue.h"

namespace jcalc::cli {
namespace {

// Writes by length, so the view needs no terminating zero.
void write(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

int usage_error(const std::string& message) { return write_failure(std::cerr, usage_failure(message)); }

// A failure of the workbench or the batch calculator: "jcalc: MESSAGE".
int fail(const std::string& message) { return write_failure(std::cerr, failure(message)); }

// The workbench on the real terminal. It ends when the user ends the system
// (the last screen stays, the stop message below it), when the terminal's input
// ends, or on an internal failure; the terminal is given back in every case.
int run_workbench(const shell::StartupOptions& options, const platform::PrinterDestination& printer,
                  KeystrokeSession* keystrokes, std::optional<plot::DisplayMeans> graphics) {
  std::string error;
  // How plots are shown is settled before the screen starts: the terminal's
  // answers to the queries must not mix with typed keys.
  plot::DisplaySetup display_setup;
  // Fills display_setup by reference when start calls it, so display_setup is read only after
  // start has returned.
  const auto settle_display = [&] {
    display_setup = plot::prepare_display(
        STDIN_FILENO, STDOUT_FILENO,
        plot::terminal_environment(std::getenv("TERM"), std::getenv("KITTY_WINDOW_ID"), std::getenv("TMUX")),
        graphics);
  };
  std::unique_ptr<screen::TerminalSession> terminal = screen::TerminalSession::start(error, settle_display);
  if (!terminal) {
    return fail(error);
  }
  // The order of these declarations matters: locals are destroyed in reverse, so the session goes
  // before the plot display it points to, and both go before the terminal.
  plot::TerminalPlotDisplay plot_display(terminal->terminal(), display_setup);
  WorkbenchSession session(terminal->terminal(), terminal->keys());
  session.set_plot_display(&plot_display);
  session.workbench().printer.set_destination(printer);
  // Must happen before session.run, so that recording or replay covers the first key. A null
  // pointer means the plain workbench.
  if (keystrokes != nullptr) keystrokes->attach(session.keyboard(), terminal->keys());
  try {
    session.run(options);
  } catch (const platform::SystemExit& e) {
    // The handlers here share one order: bring the screen up to date, give the terminal back with
    // that screen kept, then print the message. Printed earlier, the text would go to a terminal
    // still in the session's hands.
    session.show_screen();
    terminal->shutdown(screen::ScreenOnExit::kKeep);
    // An ordinary end (status 0) reports on standard output, any other status on standard error.
    std::FILE* out = e.status == 0 ? stdout : stderr;
    std::fprintf(out, "%s\n", e.message.c_str());
    std::fflush(out);
    return e.status;
  } catch (const screen::InputEnded&) {
    session.show_screen();
    terminal->shutdown(screen::ScreenOnExit::kKeep);
    return fail("the terminal's input has ended");
  } catch (const std::exception& e) {
    session.show_screen();
    terminal->shutdown(screen::ScreenOnExit::kKeep);
    return fail(std::string("internal error: ") + e.what());
  }
}

// The workbench with keystroke recording (T FILE) or replay (F FILE). The file
// name is settled and the file opened before the screen starts; a name that
// is never given or a file that cannot be opened ends jcalc here.
int run_keystrokes(const CommandLine& line, const shell::StartupOptions& options,
                   const platform::PrinterDestination& printer, std::optional<plot::DisplayMeans> graphics) {
  const std::optional<std::string> name = keystroke_file_name(line.words, std::cin, std::cout);
  if (!name) {
    return fail("no file name was given for the keystroke recording");
  }
  // Declared outside the try block and before the session that receives it, so it outlives the
  // session.
  screen::SteadyKeyClock clock;
  try {
    const KeystrokeMode mode = line.recording ? KeystrokeMode::kRecord : KeystrokeMode::kReplay;
    const screen::ReplayPace pace =
        line.replay_fast ? screen::ReplayPace::kFast : screen::ReplayPace::kRecorded;
    KeystrokeSession keystrokes(mode, *name, clock, pace);
    return run_workbench(options, printer, &keystrokes, graphics);
  } catch (const platform::SystemExit& e) {
    // run_workbench handles a SystemExit raised while its session runs, so one that arrives here
    // comes from the set-up, such as opening the keystroke file. A status of 0 is turned into
    // kExitFailure, because the workbench has not done its work.
    write_failure(std::cerr, failure(e.message));
    return e.status != 0 ? e.status : kExitFailure;
  }
}

// The batch calculator over -e lines, a file or standard input.
int run_batch(const CommandLine& line) {
  const BatchOptions options{line.digits.value_or(4)};
  // The reader refuses -e together with --batch, so when there are expressions no file name is
  // lost by returning here.
  if (!line.expressions.empty()) {
    return run_batch_arguments(line.expressions, options, STDOUT_FILENO, STDERR_FILENO);
  }
  if (line.words.empty()) {
    return run_batch_input(STDIN_FILENO, "standard input", options, STDOUT_FILENO, STDERR_FILENO);
  }
  const std::string& name = line.words.front();
  // O_CLOEXEC keeps the descriptor from being inherited by a program started later through exec.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return fail(name + ": " + std::strerror(errno));
  }
  // The status is held so that the descriptor opened here can be closed before returning; the
  // standard input case above leaves its descriptor open.
  const int status = run_batch_input(fd, name, options, STDOUT_FILENO, STDERR_FILENO);
  ::close(fd);
  return status;
}

}  // namespace

int main_entry(int argc, char** argv) {
  // Skips the program name. With argc 0 both ends of the range are argv, which gives an empty
  // list. The views point into argv and copy nothing.
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ReadResult read = read_command_line(args);
  if (const UsageError* e = std::get_if<UsageError>(&read)) return usage_error(e->message);
  const CommandLine& line = std::get<CommandLine>(read);
  // Settled before --help and --version are looked at, so an unknown JCALC_LANG is refused even
  // with those, unless --lang overrides it.
  const auto language = choose_language(line, std::getenv("JCALC_LANG"));
  if (const UsageError* e = std::get_if<UsageError>(&language)) return usage_error(e->message);
  text::set_language(std::get<text::Language>(language));

  if (line.help) {
    write(stdout, usage_text());
    return kExitSuccess;
  }
  if (line.version) {
    // A string_view need not end in a zero, so the length is passed as the precision of %s.
    std::printf("jcalc %.*s\n", static_cast<int>(kVersion.size()), kVersion.data());
    return kExitSuccess;
  }
  switch (line.form) {
    case Form::kRun: {
      // The word "run" has already been removed, so words[0] is the program and words[1], if
      // there, its input file.
      if (line.words.empty() || line.words.size() > 2) {
        return usage_error("run takes a PROGRAM and at most one FILE");
      }
      const std::optional<std::string> file =
          line.words.size() == 2 ? std::optional<std::string>(line.words[1]) : std::nullopt;
      // Stays empty without --plot. The adapter is consulted only with --plot, so a bad
      // JCALC_ADAPTER does not stop a run that draws nothing.
      ReportHook pictures;
      int graphics_code = 0;
      if (line.program_plots) {
        if (!picture_kind(*line.program_plots)) {
          return usage_error("--plot names a .png, .pdf or .svg file, not '" + *line.program_plots + "'");
        }
        const auto kind = choose_adapter(line, std::getenv("JCALC_ADAPTER"));
        if (const UsageError* e = std::get_if<UsageError>(&kind)) return usage_error(e->message);
        graphics_code =
            shell::graphics_driver_for(shell::adapter_code(std::get<shell::AdapterKind>(kind))).graphics_code;
        // Captures copies of the name, code and shape, so the hook does not depend on these locals
        // when it is called later.
        pictures = [file = *line.program_plots, graphics_code,
                    shape = line.program_pictures](const package::Report& report) {
          return write_program_plots(report, file, graphics_code, shape, std::cerr);
        };
      }
      // Only steady input recognised as a netlist leaves the common path. It takes the plot file
      // and graphics code in its own structure instead of the hook; other steady input goes to
      // run_program below.
      if (line.words[0] == "steady" && takes_netlist_path(file, line.steady)) {
        const SteadyRun steady{file,
                               line.steady,
                               line.program_plots,
                               graphics_code,
                               line.digits.value_or(4),
                               line.program_pictures};
        return run_steady(steady, std::cout, std::cerr);
      }
      return run_program(line.words[0], file, line.digits.value_or(4), std::cout, std::cerr, pictures);
    }
    case Form::kPlot: {
      const auto kind = choose_adapter(line, std::getenv("JCALC_ADAPTER"));
      if (const UsageError* e = std::get_if<UsageError>(&kind)) return usage_error(e->message);
      return run_plot_command(line, std::get<shell::AdapterKind>(kind), std::cout, std::cerr);
    }
    case Form::kBatch:
      return run_batch(line);
    case Form::kKeystrokes:
    case Form::kWorkbench:
      // Both forms leave the switch for the set-up they share below.
      break;
  }
  const auto adapter = choose_adapter(line, std::getenv("JCALC_ADAPTER"));
  if (const UsageError* e = std::get_if<UsageError>(&adapter)) return usage_error(e->message);
  const shell::StartupOptions options{std::get<shell::AdapterKind>(adapter)};
  const platform::PrinterDestination printer =
      platform::choose_printer_destination(line.printer, std::getenv("JCALC_PRINTER"), std::getenv("PATH"));
  const auto graphics = plot::graphics_choice(line.graphics, std::getenv("JCALC_GRAPHICS"));
  if (const auto* e = std::get_if<plot::GraphicsChoiceError>(&graphics)) return usage_error(e->message);
  // Two layers: the variant held no error, and the optional inside may still be empty, which means
  // that no display means was forced and prepare_display is left to choose.
  const std::optional<plot::DisplayMeans> means = std::get<std::optional<plot::DisplayMeans>>(graphics);
  // Recording and replay open their file first and then enter the same run_workbench, which gets a
  // null session in the plain case.
  if (line.form == Form::kKeystrokes) return run_keystrokes(line, options, printer, means);
  return run_workbench(options, printer, nullptr, means);
}

}  // namespace jcalc::cli
