#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "package/circuits/netlist_analysis.h"
#include "package/circuits/netlist_reader.h"
#include "package/circuits/netlist_run_file.h"
#include "package/circuits/run_file_text.h"
#include "package/circuits/spice_value.h"

namespace jcalc::package::circuits {
namespace {

using testing::lines_of;

// Case does not count in a scale factor, so M is milli just like m and mega has to be written meg;
// 1MHz therefore reads as 1e-3. Letters after the factor are taken as a unit and dropped (10kOhm =
// 1e4), and so are letters that are no factor at all (10V = 10).
TEST(SpiceValue, NumbersWithScaleFactorsAndUnitLetters) {
  struct Case {
    const char* text;
    double value;
  };
  // An exponent and a factor multiply: 1.5e3k = 1500 * 1000 = 1.5e6. An e with no digits after it
  // is no exponent but a letter to drop, so 1e is 1. The factor mil, 25.4e-6, must win over its
  // first letter: 5mil is 127e-6, not 5e-3.
  const Case cases[] = {
      {"1k", 1e3},      {"1K", 1e3},   {"1meg", 1e6},    {"1MEG", 1e6},     {"1Meg", 1e6},
      {"1m", 1e-3},     {"1M", 1e-3},  {"2.2u", 2.2e-6}, {"10kOhm", 1e4},   {"4.7uF", 4.7e-6},
      {"1e-3", 1e-3},   {"1E3", 1e3},  {"5mil", 127e-6}, {"1MHz", 1e-3},    {"3n", 3e-9},
      {"3p", 3e-12},    {"2f", 2e-15}, {"1t", 1e12},     {"1g", 1e9},       {".5", 0.5},
      {"-2.5k", -2500}, {"+4", 4},     {"10V", 10},      {"1.5e3k", 1.5e6}, {"7.", 7},
      {"0", 0},         {"1e", 1},     {"2ohm", 2},
  };
  for (const Case& c : cases) {
    const SpiceValueRead read = read_spice_value(c.text);
    // Must be an ASSERT: the next check dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(read.value.has_value()) << c.text;
    // The tolerance is relative, a few units in a double's last place, so 2e-15 is held as tightly
    // as 1e12. For the value 0 it shrinks to 0 and the match must be exact.
    EXPECT_NEAR(*read.value, c.value, std::fabs(c.value) * 1e-15) << c.text;
  }
}

TEST(SpiceValue, BadValuesPointAtTheFirstCharacterThatDoesNotFit) {
  struct Case {
    const char* text;
    int offset;
  };
  // Offsets count from 0. In 1k5 the digit after the factor is at 2; a lone minus sign gives 1,
  // one past its end, because a digit was expected there; a lone point gives 0, since without
  // digits it starts no number.
  const Case cases[] = {
      {"1.2.3", 3}, {"1k5", 2},  {"x", 0},     {"", 0},    {"-", 1},  {".", 0},
      {"1e3.5", 3}, {"10k-", 3}, {"1_000", 1}, {"(5)", 0}, {"5%", 1},
  };
  for (const Case& c : cases) {
    const SpiceValueRead read = read_spice_value(c.text);
    EXPECT_FALSE(read.value.has_value()) << c.text;
    EXPECT_EQ(read.bad_offset, c.offset) << c.text;
  }
}

TEST(NetlistReader, ReadsTheSubset) {
  const NetlistRead read =
      read_netlist(lines_of("R1 title line that looks like an element\n"
                            "* a comment\n"
                            "\n"
                            "v1 IN gnd dc 5 ac 2 -90 ; source\n"
                            "R1 in Mid 1k $ the first resistor\n"
                            "l1 mid\n"
                            "+ OUT 10m\n"
                            "C1 out 0 1uF\n"
                            "I1 out 0 AC 1m\n"
                            "Iz 0 mid\n"
                            "*JCALC LOAD = c1\n"
                            ".AC dec 10 10 100k\n"
                            ".print ac vm(out) vp(out) v(in, mid) i(L1) vdb(out) vr(mid) vi(mid) v(out)\n"
                            ".end\n"
                            "R9 this line is never read\n"));
  // The streamed text is evaluated only when the assertion fails, which is when the variant holds
  // the failure, so this std::get does not throw on success.
  ASSERT_TRUE(std::holds_alternative<Netlist>(read)) << std::get<RunFileFailure>(read).message;
  const Netlist& n = std::get<Netlist>(read);
  EXPECT_EQ(n.title, "R1 title line that looks like an element");
  // Nodes are lower-cased and listed in order of first use. The reference is left out, whether
  // written 0 or gnd, so node numbers start at 1: in = 1, mid = 2, out = 3.
  EXPECT_EQ(n.nodes, (std::vector<std::string>{"in", "mid", "out"}));
  ASSERT_EQ(n.elements.size(), 6u);
  const NetlistElement& v = n.elements[0];
  EXPECT_EQ(v.kind, ElementKind::kVoltageSource);
  EXPECT_EQ(v.first, 1);
  EXPECT_EQ(v.second, 0);
  EXPECT_EQ(v.dc, 5.0);
  // Magnitude 2 at -90 degrees is 2 cos(-90) + j 2 sin(-90) = -j2. The cosine of a rounded pi/2 is
  // not exactly 0, hence the tolerance on the real part.
  EXPECT_NEAR(v.ac.real(), 0.0, 1e-15);
  EXPECT_NEAR(v.ac.imag(), -2.0, 1e-15);
  EXPECT_EQ(n.elements[2].name, "l1");
  EXPECT_EQ(n.elements[2].kind, ElementKind::kInductor);
  EXPECT_EQ(n.elements[2].second, 3);  // from the continuation line
  EXPECT_DOUBLE_EQ(n.elements[2].value, 10e-3);
  EXPECT_DOUBLE_EQ(n.elements[3].value, 1e-6);
  EXPECT_EQ(n.elements[4].ac, std::complex<double>(1e-3, 0.0));
  EXPECT_EQ(n.elements[5].ac, std::complex<double>(0.0, 0.0));  // no AC: 0
  // The load line starts with an asterisk like a comment but is still read. The load's name is
  // stored in lower case, whereas an element keeps the spelling of its own line.
  EXPECT_EQ(n.load, "c1");
  EXPECT_EQ(n.analysis, Analysis::kAc);
  EXPECT_EQ(n.sweep.kind, SweepKind::kDecade);
  EXPECT_EQ(n.sweep.points, 10);
  // The entry v(in, mid) counts once, although it has a blank inside its brackets.
  ASSERT_EQ(n.prints.size(), 8u);
  EXPECT_EQ(n.prints[2].kind, PrintKind::kVoltage);
  EXPECT_EQ(n.prints[2].node, 1);
  EXPECT_EQ(n.prints[2].other, 2);
  EXPECT_EQ(n.prints[3].kind, PrintKind::kCurrent);
  // Elements are indexed from 0, unlike nodes: 2 is the third element, l1, found although the
  // .print line spells it L1.
  EXPECT_EQ(n.prints[3].element, 2);
  EXPECT_EQ(n.prints[4].kind, PrintKind::kDecibel);
}

TEST(NetlistReader, RefusesWhatItDoesNotTakeAtItsLine) {
  struct Case {
    const char* body;  // lines 2 on; line 1 is the title
    int line;
    const char* message;
  };
  // Lines are those of the file, with the title as 1 and blank and comment lines counted, so K1
  // after a gap is at 5. A bad value on a continuation is placed on that physical line: in "+ 0
  // 1k5" the value starts at column 5 and its offset 2 gives column 7. What is missing from the
  // whole netlist, an analysis or any element, is reported one past the last line of text.
  const Case cases[] = {
      {"E1 a 0 b 0 2\n.op\n", 2, "E1: voltage-controlled voltage sources (E) are not supported"},
      {"R1 a 0 1\nF1 a 0 V1 2\n.op\n", 3, "F1: current-controlled current sources (F) are not supported"},
      {"G1 a 0 b 0 1m\n", 2, "G1: voltage-controlled current sources (G) are not supported"},
      {"H1 a 0 V1 1k\n", 2, "H1: current-controlled voltage sources (H) are not supported"},
      {"R1 a 0 1\n\n* gap\nK1 L1 L2 0.9\n", 5, "K1: coupled inductors (K) are not supported"},
      {"D1 a 0 dmod\n", 2, "D1: diodes (D) are not supported"},
      {"Q1 c b e npn\n", 2, "Q1: bipolar transistors (Q) are not supported"},
      {"M1 d g s b nmos\n", 2, "M1: MOS transistors (M) are not supported"},
      {"J1 d g s jmod\n", 2, "J1: junction field-effect transistors (J) are not supported"},
      {"X1 a b sub\n", 2, "X1: subcircuit instances (X) are not supported"},
      {"R1 a 0 1\n.tran 1n 1u\n", 3, "the command .tran is not supported"},
      {".model dmod d\n", 2, "the command .model is not supported"},
      {".subckt sub a b\n", 2, "the command .subckt is not supported"},
      {".param r=1k\n", 2, "the command .param is not supported"},
      {"R1 a 0 {r}\n", 2, "expressions in braces are not supported"},
      {"R1 a 0 1k 2\n", 2, "R1: \"2\" is not supported on a resistor line"},
      {"C1 a 0 1u ic=0\n", 2, "C1: \"ic=0\" is not supported on a capacitor line"},
      {"V1 a 0 SIN(0 1 1k)\n", 2, "V1: \"SIN(0\" is not supported on a source line"},
      {"V1 a 0 DC 1 AC 1 0 7\n", 2, "V1: \"7\" is not supported on a source line"},
      {"V1 a 0 DC\n", 2, "V1: DC needs a value"},
      {"R1 a 0 1.2.3\n", 2, "bad value \"1.2.3\" at column 11"},
      {"R1 a 0 1\nR2 a\n+ 0 1k5\n", 4, "bad value \"1k5\" at column 7"},
      {"R1 a 0\n", 2, "R1 needs a value after its nodes"},
      {"R1 a 0 1\nr1 a 0 2\n", 3, "r1 is defined twice (first at line 2)"},
      {"R1 a 0 1\n.ac log 10 1 10\n", 3, ".ac log: the sweep is lin, dec or oct"},
      {"R1 a 0 1\n.ac dec 10 0 10\n", 3, ".ac: the frequencies need 0 < fstart <= fstop"},
      {"R1 a 0 1\n.ac lin 2.5 1 10\n", 3, ".ac: the number of points is a whole number"},
      {"R1 a 0 1\n.op\n.ac lin 1 1 1\n", 4, "a second analysis"},
      {"R1 a 0 1\n.print tran v(a)\n.op\n", 3, "only .print ac is supported"},
      {"R1 a 0 1\n.ac lin 1 1 1\n.print ac v(b)\n", 4, ".print ac: v(b) names no node"},
      {"R1 a 0 1\n.ac lin 1 1 1\n.print ac i(R2)\n", 4, ".print ac: i(r2) names no element"},
      {"R1 a 0 1\n.ac lin 1 1 1\n.print ac vx(a)\n", 4, ".print ac: vx(a) is not supported"},
      {"R1 a 0 1\n*jcalc load = R7\n.op\n", 3, "the load r7 is no element of the netlist"},
      {"R1 a 0 1\n", 3, "the netlist asks for no analysis (.op or .ac)"},
      {".op\n", 3, "the netlist has no elements"},
      {"+ R1 a 0 1\n", 2, "a continuation line (+) with no line before it"},
      {"R1 a 0 1\n.control\n", 3, "the command .control is not supported"},
  };
  for (const Case& c : cases) {
    const NetlistRead read = read_netlist(lines_of(std::string("title\n") + c.body));
    ASSERT_TRUE(std::holds_alternative<RunFileFailure>(read)) << c.body;
    const RunFileFailure& f = std::get<RunFileFailure>(read);
    EXPECT_EQ(f.file_line, c.line) << c.body;
    // Finding the text at position 0 makes this a prefix test, so a row may give just the start of
    // a longer message.
    EXPECT_EQ(f.message.rfind(c.message, 0), 0u) << c.body << " gave: " << f.message;
  }
}

TEST(NetlistReader, ElementAndNodeLimits) {
  std::string many = "title\n";
  // The bound is inclusive, so this writes one element too many. The node names repeat after 400,
  // which keeps the node count under its own limit and leaves the element limit as the one that is
  // hit.
  for (std::size_t k = 0; k <= kMaxNetlistElements; ++k) {
    many += "R" + std::to_string(k) + " n" + std::to_string(k % 400) + " 0 1\n";
  }
  many += ".op\n";
  const NetlistRead elements = read_netlist(lines_of(many));
  ASSERT_TRUE(std::holds_alternative<RunFileFailure>(elements));
  // The element over the limit is number kMaxNetlistElements + 1, and the title line before it
  // adds one more.
  EXPECT_EQ(std::get<RunFileFailure>(elements).file_line, static_cast<int>(kMaxNetlistElements) + 2);
  EXPECT_EQ(std::get<RunFileFailure>(elements).message, "more than 1000 elements");

  std::string nodes = "title\n";
  // Here each resistor brings a new node, so the node limit is passed while the element count is
  // still well below its own.
  for (std::size_t k = 0; k <= kMaxNetlistNodes; ++k) {
    nodes += "R" + std::to_string(k) + " n" + std::to_string(k) + " 0 1\n";
  }
  const NetlistRead too_many = read_netlist(lines_of(nodes + ".op\n"));
  ASSERT_TRUE(std::holds_alternative<RunFileFailure>(too_many));
  EXPECT_EQ(std::get<RunFileFailure>(too_many).file_line, static_cast<int>(kMaxNetlistNodes) + 2);

  // Exactly at the limits: 1000 elements over 500 nodes are solved.
  std::string full = "title\nI0 0 n1 1\n";
  // Starts at 1 because I0 already counts as an element. For k = 1 to 499 the resistors chain n1
  // to n500; for k = 500 to 999 each goes to the reference, first from n500, then from n1 to n499.
  // That gives every node a path to 0, without which the run would refuse the circuit as floating.
  for (std::size_t k = 1; k < kMaxNetlistElements; ++k) {
    const std::size_t node = (k - 1) % kMaxNetlistNodes + 1;
    const std::string next = k < kMaxNetlistNodes ? "n" + std::to_string(node + 1) : "0";
    full += "R" + std::to_string(k) + " n" + std::to_string(node) + " " + next + " 1\n";
  }
  const NetlistRunResult run = run_steady_netlist(lines_of(full + ".op\n"), {});
  ASSERT_TRUE(std::holds_alternative<NetlistRun>(run)) << std::get<RunFileFailure>(run).message;
  EXPECT_EQ(std::get<NetlistRun>(run).netlist.nodes.size(), kMaxNetlistNodes);
}

TEST(NetlistSweep, FrequenciesOfLinDecAndOct) {
  // The points include both ends, so the step is (20 - 10) / (5 - 1) = 2.5. A single point has no
  // step and gives the start alone, whatever the stop.
  const std::vector<double> lin = sweep_frequencies({SweepKind::kLinear, 5, 10.0, 20.0});
  EXPECT_EQ(lin, (std::vector<double>{10.0, 12.5, 15.0, 17.5, 20.0}));
  EXPECT_EQ(sweep_frequencies({SweepKind::kLinear, 1, 50.0, 80.0}), std::vector<double>{50.0});

  // Four decades at 10 points each, plus the start, make 41. Index 10 is one full decade up, at
  // 100 Hz.
  const std::vector<double> dec = sweep_frequencies({SweepKind::kDecade, 10, 10.0, 100e3});
  ASSERT_EQ(dec.size(), 41u);  // the end on the grid is included
  EXPECT_DOUBLE_EQ(dec.front(), 10.0);
  EXPECT_NEAR(dec[10], 100.0, 1e-10);
  EXPECT_NEAR(dec.back(), 100e3, 1e-7);
  // An end off the grid: the last point below it.
  const std::vector<double> off = sweep_frequencies({SweepKind::kDecade, 2, 1.0, 50.0});
  // Two points a decade from 1 give 1, 3.16, 10 and 31.6; the next, 100, lies beyond 50. The last
  // is 10^1.5, the square root of 1000.
  ASSERT_EQ(off.size(), 4u);
  EXPECT_NEAR(off.back(), std::sqrt(1000.0), 1e-12);

  // One point an octave doubles each time: 100, 200, 400, 800.
  const std::vector<double> oct = sweep_frequencies({SweepKind::kOctave, 1, 100.0, 800.0});
  ASSERT_EQ(oct.size(), 4u);
  EXPECT_DOUBLE_EQ(oct.back(), 800.0);
}

TEST(NetlistFaults, CircuitFaultsAreReportedWithoutALine) {
  struct Case {
    const char* body;
    const char* message;
  };
  // In a loop the blame falls on the element that completes it in file order, so V2 or L2 is named
  // and not V1. The DC hints matter because the same netlist can be sound under .ac: a capacitor
  // is open and an inductor a short only at 0 Hz. In the resonance row the angular frequency is 1,
  // so with L = C = 1 the two admittances, -j and +j, cancel and node a is left with none.
  const Case cases[] = {
      {"V1 a 0 1\nR1 a 0 1k\nR2 b c 1k\n.op\n",
       "node b is floating: no element joins it to the reference node 0"},
      {"V1 a 0 1\nR1 a b 1k\nC1 b c 1u\nR2 c d 1k\n.op\n",
       "node c is floating: no element joins it to the reference node 0 (capacitors are open at DC)"},
      {"V1 a 0 1\nV2 a 0 2\n.op\n", "V2 closes a loop of voltage sources and zero-impedance elements"},
      {"V1 a 0 1\nR1 a b 0\nV2 b 0 1 AC 1\n.ac lin 1 50 50\n",
       "V2 closes a loop of voltage sources and zero-impedance elements"},
      {"V1 a 0 AC 1\nL1 a b 1m\nL2 b 0 1m\nR1 a 0 1\n.op\n",
       "L2 closes a loop of voltage sources and zero-impedance elements (inductors are shorts at DC)"},
      {"V1 a a 1\nR1 a 0 1\n.op\n", "V1 closes a loop"},
      {"I1 0 a 1m\nR1 a b 1k\nI2 b 0 1m\nR2 c 0 1\n.op\n",
       "the current sources I1 and I2 form a cut-set: node a has no other path to the reference node 0"},
      {"R1 a 0 1k\nI1 a b 1m\nC1 b 0 1u\n.op\n",
       "the current source I1 forms a cut-set: node b has no other path to the reference node 0 "
       "(capacitors are open at DC)"},
      // A parallel LC at resonance and nothing else at its node: the
      // equations are singular for these values only.
      {"I1 0 a AC 1\nL1 a 0 1\nC1 a 0 1\n.ac lin 1 0.159154943091895 0.159154943091895\n",
       "the circuit equations have no solution at 0.159154943 Hz"},
      {"V1 a 0 1\nR1 a 0 1\n*jcalc load = V1\n.op\n", "the load V1 is a source; it must be an R, L or C"},
      {"V1 a 0 1\nR1 a b 1\nC1 b 0 1\n*jcalc load = C1\n.op\n",
       "the load C1 is open (an infinite impedance)"},
      {"V1 a 0 1\nR1 a b 1\nL1 b 0 1\n*jcalc load = L1\n.op\n", "the load L1 has an impedance of 0"},
      {"V1 a 0 1\nR1 a b 1\nR2 b 0 1\n*jcalc load = r2\n.ac dec 1 1 100\n",
       "a load's two-terminal network is worked out at one frequency"},
  };
  for (const Case& c : cases) {
    // These netlists read without complaint, so the faults show only when the whole run is made.
    const NetlistRunResult run = run_steady_netlist(lines_of(std::string("title\n") + c.body), {});
    ASSERT_TRUE(std::holds_alternative<RunFileFailure>(run)) << c.body;
    const RunFileFailure& f = std::get<RunFileFailure>(run);
    // No single line is at fault, and 0 stands for that, since file lines count from 1.
    EXPECT_EQ(f.file_line, 0) << c.body;
    EXPECT_EQ(f.message.rfind(c.message, 0), 0u) << c.body << " gave: " << f.message;
  }
}

}  // namespace
}  // namespace jcalc::package::circuits
