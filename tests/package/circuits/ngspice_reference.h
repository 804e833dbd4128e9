#pragma once
// Reference numbers from the circuit simulator: a netlist body run through
// `ngspice -b` in a temporary directory of its own (removed again, whatever
// happens), with the vectors asked for written by wrdata and read back. Tests
// that need it skip when ngspice is not installed.

#include <unistd.h>

#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace jcalc::package::circuits::testing {

// The simulator on the PATH, or "" when there is none.
inline std::string ngspice_program() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / "ngspice";
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "jcalc-ngspice-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// One row of wrdata's output per analysis point: the scale (the frequency),
// then each vector (complex for .ac, real for .op).
struct ReferenceRow {
  double scale = 0.0;
  std::vector<std::complex<double>> values;
};

// body: the netlist without .end (title first); vectors: "v(out) i(vam)".
// nullopt when the simulator fails or writes nothing.
inline std::optional<std::vector<ReferenceRow>> ngspice_reference(const std::string& body,
                                                                  const std::string& vectors,
                                                                  bool complex_values) {
  const std::string program = ngspice_program();
  TemporaryDirectory dir;
  if (program.empty() || dir.path().empty()) return std::nullopt;
  const std::filesystem::path netlist = dir.path() / "circuit.cir";
  const std::filesystem::path data = dir.path() / "data.txt";
  {
    std::ofstream out(netlist);
    out << body << "\n.control\nset wr_singlescale\nset wr_vecnames\noption numdgt=15\nrun\n"
        << "wrdata " << data.string() << " " << vectors << "\n.endc\n.end\n";
  }
  const std::string command =
      "'" + program + "' -b '" + netlist.string() + "' >'" + (dir.path() / "log.txt").string() + "' 2>&1";
  // The exit status says nothing here (the simulator ends an .ac run with 1);
  // the data file does.
  (void)std::system(command.c_str());
  std::ifstream in(data);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;  // the head row
  std::vector<ReferenceRow> rows;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    ReferenceRow row;
    if (!(fields >> row.scale)) continue;
    double re = 0.0;
    double im = 0.0;
    while (fields >> re) {
      if (complex_values && !(fields >> im)) return std::nullopt;
      row.values.emplace_back(re, complex_values ? im : 0.0);
    }
    rows.push_back(std::move(row));
  }
  if (rows.empty()) return std::nullopt;
  return rows;
}

}  // namespace jcalc::package::circuits::testing
