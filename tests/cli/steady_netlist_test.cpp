/*
 * Checks steady circuit runs on netlists: run_steady is called with a SteadyRun built in the test,
 * and its listing is compared with values worked out by hand or with the listing of an equivalent
 * input. Inputs and products such as netlists, CSV tables and pictures live in a Scratch directory
 * that must outlast the runs using it. listed_values turns a listing into a map from label to
 * text, so most comparisons are of printed digits, not of numbers. The sweep is the exception: its
 * CSV is parsed and held against the exact formula. The last test checks how the command line
 * fills the same options.
 */
#include "cli/steady_netlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "scratch_directory.h"

namespace jcalc::cli {
namespace {

namespace fs = std::filesystem;

// A directory of the test's own, removed with everything in it.
class Scratch {
 public:
  // Returns the path, ready for steady_on. The extension in the name matters, because it decides
  // whether the text is taken as a netlist.
  std::string file(const std::string& name, const std::string& text) const {
    const fs::path p = dir() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string path(const std::string& name) const { return (dir() / name).string(); }
  const fs::path& dir() const { return m_scratch.path(); }

 private:
  test_support::ScratchDirectory m_scratch{"jcalc-steady"};
};

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Goes straight to run_steady, so the options are those set on the struct and no command line is
// parsed.
Result run(const SteadyRun& steady) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_steady(steady, out, err);
  return {status, out.str(), err.str()};
}

SteadyRun steady_on(const std::string& file) {
  SteadyRun r;
  r.file = file;
  return r;
}

// The labelled values of a listing: "F1(in)" -> "10.00", a complex value
// with its polar form as written.
std::map<std::string, std::string> listed_values(const std::string& listing) {
  std::map<std::string, std::string> values;
  // A label is letters, digits and perhaps a name in brackets, directly followed by '='. The value
  // runs up to the next such label or the end of the row. The '=' before a polar form has a blank
  // in front of it, so it starts no new label and stays in the value. The two escaped bytes are
  // the UTF-8 form of the letter in "Iīs". Static, so the pattern is compiled once.
  static const std::regex kValue(
      "([A-Za-z\xC4\xAB]+[0-9]*(?:\\([^)]*\\))?)=(.*?)(?= +[A-Za-z\xC4\xAB]+[0-9]*(?:\\([^)]*\\))?=|$)");
  std::istringstream rows(listing);
  for (std::string row; std::getline(rows, row);) {
    // This row needs its own branch because the blank before its '=' keeps the pattern from
    // matching. The prefix is 17 bytes long, so substr(17) leaves the number.
    if (row.rfind(" Jaudu bilance = ", 0) == 0) {
      values["balance"] = row.substr(17);
      continue;
    }
    for (auto it = std::sregex_iterator(row.begin(), row.end(), kValue); it != std::sregex_iterator(); ++it) {
      // A label that occurs again overwrites the earlier value.
      values[(*it)[1]] = (*it)[2];
    }
  }
  return values;
}

// The value of a node potential by the node's name, whatever its number.
std::string potential_of(const std::map<std::string, std::string>& values, const std::string& node) {
  // Looks for F, any number, then the bracketed name at the very end. For node "out" and label
  // "F2(out)" the tail of 3 + 2 characters is "(out)". The size test runs first, so the starting
  // position handed to compare cannot wrap below zero.
  for (const auto& [label, value] : values) {
    if (label.front() == 'F' && label.size() > node.size() + 2 &&
        label.compare(label.size() - node.size() - 2, std::string::npos, "(" + node + ")") == 0) {
      return value;
    }
  }
  // Returned as text instead of throwing, so a failed comparison shows which node was absent.
  return "no node " + node;
}

TEST(SteadyNetlist, ListsNodesAndElementsByName) {
  Scratch s;
  const Result r = run(steady_on(s.file("divider.cir",
                                        "divider\nV1 in 0 DC 10\nR1 in out 1k\nR2 out 0 2k\nI1 0 out 1m\n"
                                        ".op\n.end\n")));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto v = listed_values(r.out);
  // V(out) = (10/1k + 1m) / (1/1k + 1/2k) = 22/3; the source's current from
  // n- to n+ is (10 - 22/3)/1k.
  EXPECT_EQ(v.at("F1(in)"), "10.00");
  EXPECT_EQ(v.at("F2(out)"), "7.333");
  // (10 - 7.333)/1000 = 0.002667. Voltage sources and resistors share one numbering in file order,
  // V1, R1, R2, while the current source I1 is numbered apart, as Sj1.
  EXPECT_EQ(v.at("I1(V1)"), "0.2667E-02");
  EXPECT_EQ(v.at("I3(R2)"), "0.3667E-02");
  // V1 is an ideal source, so the branch has no impedance to drop a voltage.
  EXPECT_EQ(v.at("U1(V1)"), "0.0000E+00");
  EXPECT_EQ(v.at("Se1(V1)"), "0.2667E-01");
  EXPECT_EQ(v.at("Sj1(I1)"), "0.7333E-02");
  // The sum of both sources: 10 * 0.002667 + 7.333 * 0.001 = 0.02667 + 0.00733 = 0.034.
  EXPECT_EQ(v.at("balance"), "0.3400E-01");
  // R1 holds no source, so no source power is listed for it.
  EXPECT_EQ(v.count("Se2(R1)"), 0u);
  // The title and the netlist's lines are echoed under the heading.
  EXPECT_EQ(r.out.rfind(" Elektriskās ķēdes aprēķins\n divider\n V1 in 0 DC 10\n", 0), 0u) << r.out;
}

// The circuit is solved from branch lines, written out as a netlist and solved again from that. An
// impedance such as 10-j5 becomes two elements there, which adds inner nodes and shifts the
// numbers, so potentials are looked up by node name.
TEST(SteadyNetlist, BranchLinesAndTheirNetlistListTheSameNumbers) {
  Scratch s;
  const std::string branches = s.file("circuit.txt",
                                      "branches = 3\nnodes = 3\nsources = 1\nload = 3\nimpedance = 4+j2\n"
                                      "1 0 10-j5 10<30\n1 2 3+j4\n2 0 4+j2\n0 2 1<-45\n");
  SteadyRun to_netlist = steady_on(branches);
  to_netlist.options.to_netlist = s.path("circuit.cir");
  const Result from_lines = run(to_netlist);
  // The second run reads the file this one writes, so nothing further makes sense if it failed.
  ASSERT_EQ(from_lines.status, 0) << from_lines.err;
  const Result from_netlist = run(steady_on(s.path("circuit.cir")));
  ASSERT_EQ(from_netlist.status, 0) << from_netlist.err;
  const auto a = listed_values(from_lines.out);
  const auto b = listed_values(from_netlist.out);
  EXPECT_EQ(a.at("F1"), potential_of(b, "1"));
  EXPECT_EQ(a.at("F2"), potential_of(b, "2"));
  // Branch 1 is R1, C1 and V1 in series; branch 2 R2 and L2; branch 3 R3, L3.
  EXPECT_EQ(a.at("I1"), b.at("I1(R1)"));
  // Elements in series carry one current, so the resistor and the source of branch 1 must both
  // show I1.
  EXPECT_EQ(a.at("I1"), b.at("I3(V1)"));
  EXPECT_EQ(a.at("I2"), b.at("I4(R2)"));
  EXPECT_EQ(a.at("I2"), b.at("I5(L2)"));
  EXPECT_EQ(a.at("I3"), b.at("I6(R3)"));
  EXPECT_EQ(a.at("Se1"), b.at("Se3(V1)"));
  EXPECT_EQ(a.at("Sj1"), b.at("Sj1(I1)"));
  EXPECT_EQ(a.at("balance"), b.at("balance"));
}

TEST(SteadyNetlist, TwoTerminalNetworkOfALoad) {
  Scratch s;
  // Thevenin of V1 = 10 behind R1 = 1k with R2 = 2k across: Ut = 20/3,
  // Zin = 2k/3; seen from R3 = 500 in parallel with the output.
  SteadyRun r = steady_on(s.file("t.cir", "t\nV1 in 0 10\nR1 in out 1k\nR2 out 0 2k\nR3 out 0 500\n.op\n"));
  // Lower case on purpose: the name has to match R3 whatever its case.
  r.options.load = "r3";
  const Result loaded = run(r);
  ASSERT_EQ(loaded.status, 0) << loaded.err;
  const auto v = listed_values(loaded.out);
  EXPECT_EQ(v.at("Zsl4(R3)"), "500.0");
  EXPECT_EQ(v.at("Zin"), "666.7");
  EXPECT_EQ(v.at("Ut"), "6.667");
  // Short-circuit current: Ut/Zin = 6.667/666.7 = 0.01.
  EXPECT_EQ(v.at("Iīs"), "0.1000E-01");
  // The same load named in the netlist's own comment line.
  const Result commented = run(steady_on(
      s.file("c.cir", "t\n*jcalc load = R3\nV1 in 0 10\nR1 in out 1k\nR2 out 0 2k\nR3 out 0 500\n.op\n")));
  EXPECT_EQ(listed_values(commented.out).at("Zin"), "666.7");
}

TEST(SteadyNetlist, FailuresNameTheFileAndTheLine) {
  Scratch s;
  const Result bad_value = run(steady_on(s.file("a.cir", "t\nR1 a 0 1.2.3\n.op\n")));
  EXPECT_EQ(bad_value.status, 1);
  EXPECT_EQ(bad_value.out, "");
  EXPECT_EQ(bad_value.err, s.path("a.cir") + ":2: bad value \"1.2.3\" at column 11\n");
  const Result floating = run(steady_on(s.file("b.cir", "t\nV1 a 0 1\nR1 a 0 1\nR2 b c 1\n.op\n")));
  EXPECT_EQ(floating.status, 1);
  // R2 joins b and c only to each other. The fault lies in the circuit, so no line number follows
  // the file name.
  EXPECT_EQ(floating.err,
            s.path("b.cir") + ": node b is floating: no element joins it to the reference node 0\n");
  // A netlist under another name needs --netlist.
  SteadyRun named = steady_on(s.file("n.txt", "t\nV1 a 0 1\nR1 a 0 2\n.op\n"));
  EXPECT_EQ(run(named).status, 1);
  named.options.netlist = true;
  // The same file passes once the option overrides what its extension says.
  EXPECT_EQ(run(named).status, 0);
  // Netlist options with branch lines.
  SteadyRun lines = steady_on(s.file("l.txt", "branches = 1\nnodes = 2\n1 0 10 10\n"));
  lines.options.load = "R1";
  const Result refused = run(lines);
  // Options that do not suit the input are a usage error, hence 2, although the branch lines
  // themselves are valid.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--load and --csv are for netlists"), std::string::npos) << refused.err;
}

TEST(SteadyNetlist, SweepTableAndCsv) {
  Scratch s;
  // An RC low-pass: H = 1 / (1 + j omega R C), corner at 1 kHz.
  const double r = 1e3;
  // From f = 1/(2 pi R C) with f = 1000 and R = 1000, about 159 nF.
  const double c = 1.0 / (2.0 * std::acos(-1.0) * 1e3 * r);
  std::ostringstream netlist;
  // 17 digits carry a double through text unchanged. The default of 6 would round the capacitor by
  // more than the tolerance used below allows for.
  netlist.precision(17);
  netlist << "RC low-pass\nV1 in 0 AC 1\nR1 in out 1k\nC1 out 0 " << c << "\n.ac dec 5 10 100k\n"
          << ".print ac vm(out) vp(out) vdb(out) v(out) i(C1)\n";
  SteadyRun sweep = steady_on(s.file("rc.cir", netlist.str()));
  sweep.options.csv = s.path("rc.csv");
  const Result table = run(sweep);
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out.rfind(" RC low-pass\n             f       vm(out)       vp(out)      vdb(out)", 0), 0u)
      << table.out;
  const std::string csv = read_whole(s.path("rc.csv"));
  std::istringstream rows(csv);
  std::string head;
  std::getline(rows, head);
  // Complex outputs take two columns, real and imaginary part, so f, three real outputs and two
  // complex ones make 8. Names appear in lower case: i(C1) becomes i(c1).
  EXPECT_EQ(head, "f,vm(out),vp(out),vdb(out),re(v(out)),im(v(out)),re(i(c1)),im(i(c1))");
  int count = 0;
  for (std::string row; std::getline(rows, row); ++count) {
    std::vector<double> fields;
    std::stringstream cells(row);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(std::stod(cell));
    // An assertion, because the rows are indexed up to 7 below.
    ASSERT_EQ(fields.size(), 8u) << row;
    const double f = fields[0];
    const std::complex<double> h = 1.0 / std::complex<double>(1.0, 2.0 * std::acos(-1.0) * f * r * c);
    // Four times 2^-24, the relative rounding error of a float, about 2.4e-7. The bounds below
    // scale it to the size of the quantity: by 90 for a phase between 0 and -90 degrees, and by
    // 1/r for currents.
    const double tol = 4.0 * std::ldexp(1.0, -24);
    EXPECT_NEAR(fields[1], std::abs(h), tol * std::abs(h)) << row;
    EXPECT_NEAR(fields[2], std::arg(h) * 180.0 / std::acos(-1.0), tol * 90.0) << row;
    EXPECT_NEAR(fields[3], 20.0 * std::log10(std::abs(h)), 1e-5) << row;
    EXPECT_NEAR(fields[4], h.real(), tol) << row;
    EXPECT_NEAR(fields[5], h.imag(), tol) << row;
    // The capacitor's current is (1 - H) / R.
    EXPECT_NEAR(fields[6], (1.0 - h).real() / r, tol / r) << row;
    EXPECT_NEAR(fields[7], (1.0 - h).imag() / r, tol / r) << row;
  }
  EXPECT_EQ(count, 21);  // 10 Hz to 100 kHz at 5 points per decade, both ends included
  // Nine significant digits: the corner's magnitude 1/sqrt(2) as a float.
  EXPECT_NE(csv.find("\n1000,0.707106"), std::string::npos) << csv;
}

TEST(SteadyNetlist, PlotsArePictures) {
  Scratch s;
  SteadyRun bode =
      steady_on(s.file("bp.cir",
                       "band-pass\nV1 in 0 AC 1\nR1 in a 50\nL1 a b 10m\nC1 b out 1u\nR2 out 0 1k\n"
                       ".ac dec 10 10 100k\n.print ac vdb(out) i(R1)\n"));
  bode.plot = s.path("bode.png");
  const Result drawn = run(bode);
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  const std::string png = read_whole(s.path("bode.png"));
  ASSERT_GT(png.size(), 8u);
  // A PNG file starts with a byte outside ASCII, followed by these three letters.
  EXPECT_EQ(png.substr(1, 3), "PNG");

  SteadyRun load = steady_on(s.file("l.cir", "t\nV1 in 0 10\nR1 in out 1k\nR2 out 0 2k\n.op\n"));
  load.options.load = "R2";
  load.plot = s.path("load.svg");
  // An operating point can be drawn when a load is named, and the .svg ending gives an SVG
  // picture.
  EXPECT_EQ(run(load).status, 0);
  EXPECT_NE(read_whole(s.path("load.svg")).find("<svg"), std::string::npos);

  SteadyRun none = steady_on(s.file("n.cir", "t\nV1 in 0 10\nR1 in 0 1k\n.op\n"));
  none.plot = s.path("none.png");
  const Result nothing = run(none);
  // With neither a sweep nor a load there is nothing to draw. The run fails and must leave no
  // empty picture behind.
  EXPECT_EQ(nothing.status, 1);
  EXPECT_FALSE(fs::exists(s.path("none.png")));
}

TEST(SteadyNetlist, NetlistWrittenBackReadsAsTheSameCircuit) {
  Scratch s;
  // The sweep has a single point, 2 kHz, so the result is a listing of labelled values rather than
  // a table, which the map needs.
  SteadyRun first =
      steady_on(s.file("in.cir",
                       "round trip\nV1 in 0 DC 1 AC 2 45\nR1 in a 1.5k\nL1 a b 3.3m\nC1 b 0 47n\n"
                       "I1 b 0 AC 1m -30\n.ac lin 1 2k 2k\n"));
  first.options.to_netlist = s.path("out.cir");
  const Result a = run(first);
  ASSERT_EQ(a.status, 0) << a.err;
  const Result b = run(steady_on(s.path("out.cir")));
  ASSERT_EQ(b.status, 0) << b.err;
  const auto va = listed_values(a.out);
  const auto vb = listed_values(b.out);
  EXPECT_EQ(va, vb);
  // Two empty maps would be equal too, so this makes the comparison above mean something.
  EXPECT_FALSE(va.empty());
}

TEST(SteadyNetlist, OptionsBelongToRunSteady) {
  const auto read = [](std::vector<std::string_view> args) { return read_command_line(args); };
  const ReadResult ok =
      read({"run", "steady", "c.cir", "--csv", "o.csv", "--load", "R1", "--to-netlist", "x.cir"});
  // std::get below would throw if the arguments had been refused.
  ASSERT_TRUE(std::holds_alternative<CommandLine>(ok));
  const SteadyOptions& o = std::get<CommandLine>(ok).steady;
  EXPECT_EQ(o.csv, "o.csv");
  EXPECT_EQ(o.load, "R1");
  EXPECT_EQ(o.to_netlist, "x.cir");
  EXPECT_FALSE(o.netlist);
  // The option may also stand before the run command.
  EXPECT_TRUE(std::get<CommandLine>(read({"--netlist", "run", "steady"})).steady.netlist);
  // Both refusals show the options tied to steady: neither another program nor an expression
  // accepts them.
  EXPECT_TRUE(std::holds_alternative<UsageError>(read({"run", "transient", "f", "--csv", "o.csv"})));
  EXPECT_TRUE(std::holds_alternative<UsageError>(read({"-e", "1+1", "--netlist"})));
  // The extension is compared without regard to case. Without a path there is none to judge by, so
  // the answer is false.
  EXPECT_TRUE(takes_netlist_path(std::string("a/b.SPICE"), {}));
  EXPECT_TRUE(takes_netlist_path(std::string("x.net"), {}));
  EXPECT_FALSE(takes_netlist_path(std::string("x.txt"), {}));
  EXPECT_FALSE(takes_netlist_path(std::nullopt, {}));
}

}  // namespace
}  // namespace jcalc::cli
