#include "cli/steady_netlist.h"

#include <cstdint>
#include <fstream>
#include <span>
#include <iostream>
#include <vector>

#include "cli/bode_plot.h"
#include "cli/program_plots.h"
#include "package/circuits/circuit_run_file.h"
#include "package/circuits/netlist_reader.h"
#include "package/circuits/netlist_run_file.h"
#include "package/circuits/netlist_writer.h"
#include "platform/files.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

namespace circuits = package::circuits;

std::vector<circuits::RunFileLine> read_lines(std::istream& in) {
  std::vector<circuits::RunFileLine> lines;
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    for (char& c : raw) {
      if (c == '\t') c = ' ';
    }
    lines.push_back({raw, number});
  }
  return lines;
}

void write_failure(std::ostream& err, std::string_view source, const circuits::RunFileFailure& f) {
  err << source;
  if (f.file_line > 0) err << ':' << f.file_line;
  err << ": " << f.message << '\n';
}

// A file is written as the expression files are: a temporary file renamed into
// place, so a failed write leaves no truncated file and an old one whole.
bool write_file(const std::string& path, const std::string& text, std::string_view option,
                std::ostream& err) {
  platform::FileError failure;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (platform::save_file_atomically(path, std::span(bytes, text.size()), &failure)) return true;
  err << "jcalc: " << option << ": cannot write " << path << ": " << failure.reason << '\n';
  return false;
}

void print_report(const package::Report& report, std::ostream& out) {
  for (const std::string& row : report.printed_rows()) {
    std::string text = text::utf8(row);
    const auto last = text.find_last_not_of(' ');
    text.resize(last == std::string::npos ? 0 : last + 1);
    out << text << '\n';
  }
  out.flush();
}

int run_branch_lines(const SteadyRun& run, const std::vector<circuits::RunFileLine>& lines,
                     std::string_view source, std::ostream& out, std::ostream& err) {
  if (run.options.load || run.options.csv) {
    err << "jcalc: --load and --csv are for netlists; " << source
        << " holds branch lines (name it .cir or give --netlist)\n";
    return 2;
  }
  if (run.options.to_netlist) {
    auto circuit = circuits::read_steady_circuit(lines);
    if (const auto* f = std::get_if<circuits::RunFileFailure>(&circuit)) {
      write_failure(err, source, *f);
      return 1;
    }
    const std::string text =
        circuits::netlist_from_branch_lines(std::get<package::circuits::SteadyCircuit>(circuit));
    if (!write_file(*run.options.to_netlist, text, "--to-netlist", err)) return 1;
  }
  const circuits::RunFileResult result = circuits::run_steady_file(lines, run.digits);
  if (const auto* f = std::get_if<circuits::RunFileFailure>(&result)) {
    write_failure(err, source, *f);
    return 1;
  }
  print_report(std::get<package::Report>(result), out);
  if (run.plot) return write_program_plots(std::get<package::Report>(result), *run.plot, run.graphics_code, err);
  return 0;
}

int run_netlist(const SteadyRun& run, const std::vector<circuits::RunFileLine>& lines,
                std::string_view source, std::ostream& out, std::ostream& err) {
  circuits::NetlistRunOptions options;
  options.digits = run.digits;
  if (run.options.load) options.load = *run.options.load;
  if (run.options.to_netlist) {
    const circuits::NetlistRead read = circuits::read_netlist(lines);
    if (const auto* f = std::get_if<circuits::RunFileFailure>(&read)) {
      write_failure(err, source, *f);
      return 1;
    }
    const std::string text = circuits::netlist_text(std::get<circuits::Netlist>(read));
    if (!write_file(*run.options.to_netlist, text, "--to-netlist", err)) return 1;
  }
  const circuits::NetlistRunResult result = circuits::run_steady_netlist(lines, options);
  if (const auto* f = std::get_if<circuits::RunFileFailure>(&result)) {
    write_failure(err, source, *f);
    return 1;
  }
  const circuits::NetlistRun& solved = std::get<circuits::NetlistRun>(result);
  print_report(solved.report, out);
  if (run.options.csv && !write_file(*run.options.csv, circuits::sweep_csv(solved.table), "--csv", err)) {
    return 1;
  }
  if (!run.plot) return 0;
  if (solved.table.rows.size() > 1) return write_bode_plot(solved.table, *run.plot, run.graphics_code, err);
  return write_program_plots(solved.report, *run.plot, run.graphics_code, err);
}

}  // namespace

bool takes_netlist_path(const std::optional<std::string>& file, const SteadyOptions& options) {
  return options.given() || (file && circuits::is_netlist_name(*file));
}

int run_steady(const SteadyRun& run, std::ostream& out, std::ostream& err) {
  std::vector<circuits::RunFileLine> lines;
  std::string source = "<stdin>";
  if (run.file) {
    std::ifstream in(*run.file, std::ios::binary);
    if (!in) {
      err << *run.file << ": cannot open the file\n";
      return 1;
    }
    lines = read_lines(in);
    source = *run.file;
  } else {
    lines = read_lines(std::cin);
  }
  const bool netlist = run.options.netlist || (run.file && circuits::is_netlist_name(*run.file));
  return netlist ? run_netlist(run, lines, source, out, err)
                 : run_branch_lines(run, lines, source, out, err);
}

}  // namespace jcalc::cli
