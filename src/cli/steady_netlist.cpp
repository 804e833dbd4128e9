/*
 * Runs the steady circuit program on a file or standard input and returns the exit status.
 * run_steady reads all the lines, then hands them to run_netlist or run_branch_lines, chosen by
 * the option or the file's name. Both write the --to-netlist file before they solve, so it stays
 * even when the solution fails, then print the report and draw the plots last. The first failure
 * ends the run.
 */
#include "cli/steady_netlist.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <span>
#include <vector>

#include "cli/bode_plot.h"
#include "cli/failure.h"
#include "cli/program_plots.h"
#include "cli/run_program.h"
#include "package/circuits/circuit_run_file.h"
#include "package/circuits/netlist_reader.h"
#include "package/circuits/netlist_run_file.h"
#include "package/circuits/netlist_writer.h"
#include "package/core/run_input.h"
#include "platform/files.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

namespace circuits = package::circuits;

std::vector<circuits::RunFileLine> read_lines(std::istream& in) {
  std::vector<std::string> raw;
  // getline erases the moved-from string before filling it, so the same variable can be used for
  // the next line.
  for (std::string line; std::getline(in, line);) raw.push_back(std::move(line));
  return package::run_file_lines(raw);
}

// Inside the unnamed namespace this overload hides those of cli, so calls to them are written with
// cli::.
int write_failure(std::ostream& err, std::string_view source, const circuits::RunFileFailure& f) {
  return cli::write_failure(err, failure(f.message, f.file_line), source);
}

// A file is written as the expression files are: a temporary file renamed into
// place, so a failed write leaves no truncated file and an old one whole.
bool write_file(const std::string& path, const std::string& text, std::string_view option,
                std::ostream& err) {
  // The local name hides the function cli::failure, hence the qualified call below.
  platform::FileError failure;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (platform::save_file_atomically(path, std::span(bytes, text.size()), &failure)) return true;
  cli::write_failure(err,
                     cli::failure(std::string(option) + ": cannot write " + path + ": " + failure.reason));
  return false;
}

int run_branch_lines(const SteadyRun& run, const std::vector<circuits::RunFileLine>& lines,
                     std::string_view source, std::ostream& out, std::ostream& err) {
  // These options are refused before anything is parsed or written, as a usage error rather than a
  // fault in the file.
  if (run.options.load || run.options.csv) {
    return cli::write_failure(err,
                              usage_failure("--load and --csv are for netlists; " + std::string(source) +
                                            " holds branch lines (name it .cir or give --netlist)"),
                              {}, Synopsis::kLeftOut);
  }
  const package::RunFile file = package::split_run_file(lines, circuits::kCircuitRunRules);
  // The circuit read here serves only the conversion; run_steady_file below is given the split
  // file, not this circuit.
  if (run.options.to_netlist) {
    auto circuit = circuits::read_steady_circuit(file);
    if (const auto* f = std::get_if<circuits::RunFileFailure>(&circuit))
      return write_failure(err, source, *f);
    const std::string text =
        circuits::netlist_from_branch_lines(std::get<package::circuits::SteadyCircuit>(circuit));
    if (!write_file(*run.options.to_netlist, text, "--to-netlist", err)) return kExitFailure;
  }
  const circuits::RunFileResult result = circuits::run_steady_file(file, run.digits);
  if (const auto* f = std::get_if<circuits::RunFileFailure>(&result)) return write_failure(err, source, *f);
  print_report(std::get<package::Report>(result), out);
  if (run.plot)
    return write_program_plots(std::get<package::Report>(result), *run.plot, run.graphics_code, run.pictures,
                               err);
  return 0;
}

int run_netlist(const SteadyRun& run, const std::vector<circuits::RunFileLine>& lines,
                std::string_view source, std::ostream& out, std::ostream& err) {
  circuits::NetlistRunOptions options;
  options.digits = run.digits;
  if (run.options.load) options.load = *run.options.load;
  if (run.options.to_netlist) {
    const circuits::NetlistRead read = circuits::read_netlist(lines);
    if (const auto* f = std::get_if<circuits::RunFileFailure>(&read)) return write_failure(err, source, *f);
    const std::string text = circuits::netlist_text(std::get<circuits::Netlist>(read));
    if (!write_file(*run.options.to_netlist, text, "--to-netlist", err)) return kExitFailure;
  }
  const circuits::NetlistRunResult result = circuits::run_steady_netlist(lines, options);
  if (const auto* f = std::get_if<circuits::RunFileFailure>(&result)) return write_failure(err, source, *f);
  const circuits::NetlistRun& solved = std::get<circuits::NetlistRun>(result);
  print_report(solved.report, out);
  // The report is already printed at this point, so a failed CSV write keeps the listing but still
  // returns a failure, and no plot is drawn.
  if (run.options.csv && !write_file(*run.options.csv, circuits::sweep_csv(solved.table), "--csv", err)) {
    return kExitFailure;
  }
  if (!run.plot) return 0;
  // More than one row means a sweep: 2 rows give a Bode plot, 1 row the plots of the report. Only
  // the latter use run.pictures.
  if (solved.table.rows.size() > 1) return write_bode_plot(solved.table, *run.plot, run.graphics_code, err);
  return write_program_plots(solved.report, *run.plot, run.graphics_code, run.pictures, err);
}

}  // namespace

// With options given, standard input or a file without a netlist name comes this way too;
// run_steady then decides how to read the lines.
bool takes_netlist_path(const std::optional<std::string>& file, const SteadyOptions& options) {
  return options.given() || (file && circuits::is_netlist_name(*file));
}

int run_steady(const SteadyRun& run, std::ostream& out, std::ostream& err) {
  std::vector<circuits::RunFileLine> lines;
  std::string source = "<stdin>";
  if (run.file) {
    std::ifstream in(*run.file, std::ios::binary);
    if (!in) {
      return cli::write_failure(err, failure("cannot open the file"), *run.file);
    }
    lines = read_lines(in);
    source = *run.file;
  } else {
    lines = read_lines(std::cin);
  }
  // Standard input has no name to judge by, so it is read as a netlist only with --netlist.
  const bool netlist = run.options.netlist || (run.file && circuits::is_netlist_name(*run.file));
  return netlist ? run_netlist(run, lines, source, out, err) : run_branch_lines(run, lines, source, out, err);
}

}  // namespace jcalc::cli
