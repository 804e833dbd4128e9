/*
 * Checks run_program from input text to listing or message for the linear, roots, harmonic,
 * expansion and trapezoid programs, with a few limits tried on the circuit programs too. The
 * fixture's run writes the text to a scratch file and passes its path, while other tests hand over
 * a stream and the name that messages should use. Status 0 goes with a listing, 1 with input that
 * cannot be read or solved, and 2 with an unknown program. Failure cases also check that nothing
 * reached the output stream, so a listing is not left half written.
 */
#include "cli/run_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "scratch_directory.h"

namespace jcalc::cli {
namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Gives a test its own scratch directory. Tests that need a path without a readable file behind it
// build it from m_dir directly.
class RunProgram : public ::testing::Test {
 protected:
  // Writes the file and runs the program on it, as `jcalc run PROGRAM FILE`.
  RunResult run(std::string_view program, const std::string& content, int digits = 4) {
    const std::string path = (m_dir / "input.txt").string();
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before run_program opens it. Binary mode keeps CR LF pairs and tabs as the test
    // wrote them.
    std::ofstream(path, std::ios::binary) << content;
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_program(program, std::optional<std::string>(path), digits, out, err);
    std::string message = err.str();
    // Messages name the file; the tests compare them without the directory.
    if (message.rfind(path, 0) == 0) message.replace(0, path.size(), "input.txt");
    return {status, out.str(), message};
  }

  test_support::ScratchDirectory m_scratch{"jcalc-run-program"};
  // Initialised from m_scratch, which therefore has to be declared before it.
  const std::filesystem::path m_dir = m_scratch.path();
};

TEST_F(RunProgram, LinearListingCountsTheDataLines) {
  const RunResult r = run("linear",
                          "# the example of the help text\n"
                          "2 3-j3 0 100-j50\n"
                          "-j5 -20 3 0\n"
                          "0 1 -5-j6 30<-150\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The last root line is cut off here and compared on its own below, up to its modulus, so its
  // angle is not pinned down. The comment line of the input is neither counted in the heading's 3
  // nor echoed.
  EXPECT_EQ(r.out.substr(0, r.out.find(" x3=")),
            "   3 vienādojumu sistēmas matrica un tās atrisinājums\n"
            "2 3-j3 0 100-j50\n"
            "-j5 -20 3 0\n"
            "0 1 -5-j6 30<-150\n"
            " x1=76.01 +j7.406 = 76.37 < 5.565\n"
            " x2=2.131 -j19.47 = 19.59 < -83.75\n");
  // The 25 characters end right after the modulus 3.645.
  EXPECT_EQ(r.out.substr(r.out.find(" x3="), 25), " x3=1.864 -j3.132 = 3.645");
  EXPECT_EQ(r.out.back(), '\n');
}

// Coefficients start with the constant term: 2 - 3p + p^2 = (p - 1)(p - 2), which gives the roots
// 1 and 2. The heading states the degree, one less than the number of coefficients.
TEST_F(RunProgram, RootsListing) {
  const RunResult r = run("roots", "# 2 - 3p + p^2\n2 -3 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "   2-ās pakāpes polinoma koefficienti un tā saknes\n"
            "2 -3 1\n"
            " p1=1.000 p2=2.000\n");
}

// The five ordinates 1 to 5 come from two lines, and the two editor lines left unused are listed
// as blank. Row 0 holds the mean, 15/5 = 3. In row 1, Bk belongs to the sine and Ck to the cosine:
// Ak = sqrt(1.376^2 + 1^2) = 1.701, and the angle of the point (-1.376, -1) is -144 degrees.
TEST_F(RunProgram, HarmonicListingShowsTheFourEditorLines) {
  const RunResult r = run("harmonic", "1 2 3\n4 5\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "   5  daļās sadalītas līknes oordinatas un iegūtās harmonikas\n"
            "1 2 3\n"
            "4 5\n"
            "\n"
            "\n"
            "   k       Bk            Ck              Ak           PSIk\n"
            "   0      3.000         0.0000E+00      3.000         0.00\n"
            "   1     -1.376         -1.000          1.701      -144.00\n");
}

// F2 = 1 + p has the single root -1 and F2' = 1, so the coefficient F1/F2' is 1 and the default
// end time comes out as 5. The blank line ahead of the data is skipped, otherwise it would have
// been taken for F1.
TEST_F(RunProgram, ExpansionListingWithTheDefaultOrAGivenTmax) {
  const RunResult r = run("expansion", "# 1/(1 + p)\n\n1\n1 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            " Skaitītāja un saucēja polinoma koeficienti sākot ar brīvo locekli\n"
            "F1(p)=1\n"
            "F2(p)=1 1\n"
            "           p(k)                    F1(pk)/F2'(pk)\n"
            " p1 = -1.000                     1.000\n"
            "  tmax= 5.000 sec\n");
  const RunResult given = run("expansion", "tmax = 2.5\n1\n1 1\n");
  // A given tmax replaces the default in the listing.
  EXPECT_EQ(given.status, 0) << given.err;
  EXPECT_NE(given.out.find("\n  tmax= 2.500 sec\n"), std::string::npos) << given.out;
  // 1/(1 + p^2) has no decay, hence no default end time.
  const RunResult none = run("expansion", "1\n1 0 1\n");
  // The roots of 1 + p^2 are j and -j, with a zero real part. The message has to point to the
  // setting that helps, "tmax = T".
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_TRUE(none.err.starts_with("input.txt: the image has no default tmax")) << none.err;
  EXPECT_NE(none.err.find("tmax = T"), std::string::npos) << none.err;
}

TEST_F(RunProgram, TrapezoidListingAndTable) {
  const RunResult r = run("trapezoid", "tmax = 10\n# g0 w0 dw0\n1 1 1\n");
  EXPECT_EQ(r.status, 0) << r.err;
  std::istringstream rows(r.out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  // A heading, one data row, the table's head and 17 rows. Times run from 0 to 10 in steps of 0.2,
  // which is 51 points, and three fit on a row. The assertion stops the test before the fixed
  // indexes below could run past the end.
  ASSERT_EQ(lines.size(), 1u + 1 + 1 + 17);
  EXPECT_EQ(lines[0], "   1  trapeču parametri  g0  w0  dw0");
  EXPECT_EQ(lines[1], "1  1 1 1");
  EXPECT_EQ(lines[2], "     t         f(t)           t         f(t)           t         f(t)");
  // For the parameters 1 1 1 the values follow (2/pi) * (sin t / t)^2: 2/pi = 0.6366 at t = 0 and
  // 0.6366 * 0.9867 = 0.6282 at t = 0.2.
  EXPECT_EQ(lines[3], "  0.0000E+00  0.6366       0.2000      0.6282       0.4000      0.6034");
  // Index 19 is the seventeenth table row, with points 48 to 50. At t = 10 the formula gives
  // 0.6366 * 0.0544^2 = 0.001884.
  EXPECT_EQ(lines[19], "   9.600      0.2099E-03    9.800      0.8903E-03    10.00      0.1884E-02");
}

// The setting counts significant digits, not decimals: 6 turns 1.000 into 1.00000.
TEST_F(RunProgram, DigitsSettingShapesTheResultLines) {
  const RunResult r = run("roots", "2 -3 1\n", 6);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" p1=1.00000 p2=2.00000\n"), std::string::npos) << r.out;
}

// Two positions meet in these messages. In "# comment\n\n2 -3,1" the comma is the fifth character
// of the program's first line, which is the third line of the file. A value missing at the end is
// reported one column past the text: "4 5" fails at column 4. Where the mathematics fails, as with
// the double root of 1 + 2p + p^2 = (1 + p)^2, only the file is named.
TEST_F(RunProgram, ProgramFailuresNameTheLineOfTheFile) {
  struct Case {
    const char* program;
    const char* content;
    const char* err;
  } cases[] = {
      // The message keeps the program's own line and column; FILE:LINE is the file's.
      {"roots", "# comment\n\n2 -3,1\n", "input.txt:3:  kļūda 1.rindā  5.kolonā\n"},
      {"linear", "1 2 3\n# comment\n4 5\n", "input.txt:3:  kļūda 2.rindā  4.kolonā\n"},
      // A failure of the whole text belongs to no line.
      {"linear", "1 2 3\n2 4 6\n", "input.txt:   vienādojumu sistēmai nav atrisinājuma !\n"},
      {"harmonic", "1 2\n# comment\n3 x\n", "input.txt:3:  kļūda 2.rindā  3.kolonā\n"},
      // Columns of an image line count from its first editable column, as typed here.
      {"expansion", "1\n1 1  x\n", "input.txt:2:  kļūda 2.rindā  6.kolonā\n"},
      {"trapezoid", "tmax = 1\n1 1 1\n\n# the blank line above is a data line\n2 2 2\n",
       "input.txt:3:  kļūda 2.rindā  1.kolonā\n"},
      {"trapezoid", "tmax = 1\n1 2\n", "input.txt:2:  kļūda 1.rindā  4.kolonā\n"},
      {"roots", "5\n", "input.txt:   nevar dabūt saknes !\n"},
      {"expansion", "1\n1 2 1\n", "input.txt:   saucējam ir vairākkārtēja sakne !\n"},
      // The editor's lines the file does not have are no lines of the file.
      {"roots", "# nothing typed\n", "input.txt:  kļūda 1.rindā  1.kolonā\n"},
      {"harmonic", "\n", "input.txt:   nevar sadalīt harmonikās !\n"},
  };
  // Messages are compared whole, so spacing and the padded column numbers count as well.
  for (const Case& c : cases) {
    const RunResult r = run(c.program, c.content);
    EXPECT_EQ(r.status, 1) << c.program << ": " << c.content;
    EXPECT_EQ(r.out, "") << c.program << ": " << c.content;
    EXPECT_EQ(r.err, c.err) << c.program << ": " << c.content;
  }
}

// These errors concern the layout of the file, such as settings, the number of data lines and
// their length, and are worded in English, unlike the programs' own messages.
TEST_F(RunProgram, FileStructureErrors) {
  struct Case {
    const char* program;
    const char* content;
    const char* err_start;
  } cases[] = {
      {"trapezoid", "1 1 1\n", "input.txt:1: trapezoid needs a \"tmax = T\" line"},
      {"trapezoid", "tmax = 1\n", "input.txt: no data lines"},
      {"trapezoid", "tmax = 1,5\n1 1 1\n", "input.txt:1: tmax needs one number"},
      {"trapezoid", "tmax = 1\ntmax = 2\n1 1 1\n", "input.txt:2: tmax is given twice"},
      {"roots", "tmax = 1\n2 -3 1\n", "input.txt:1: unknown setting \"tmax\""},
      {"expansion", "t = 1\n1\n1 1\n", "input.txt:1: unknown setting \"t\""},
      {"roots", "2 -3 1\n1 1\n", "input.txt:2: roots takes at most 1 data line"},
      {"expansion", "1\n1 1\n1\n", "input.txt:3: expansion takes at most 2 data lines"},
      {"harmonic", "1\n2\n3\n4\n5\n", "input.txt:5: harmonic takes at most 4 data lines"},
      {"linear", "# nothing\n", "input.txt: no data lines"},
      {"roots",
       "# long\n"
       "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n",
       "input.txt:2: the line is longer than the 70 columns"},
      {"expansion", "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n1 1\n",
       "input.txt:1: the line is longer than the 64 columns"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.program, c.content);
    EXPECT_EQ(r.status, 1) << c.content;
    EXPECT_EQ(r.out, "") << c.content;
    // Only the start is compared: rfind with position 0 can match nowhere but at the beginning, so
    // the wording after it may change freely.
    EXPECT_EQ(r.err.rfind(c.err_start, 0), 0u) << "got: " << r.err;
  }
  // Trailing blanks and blank lines at the end, tabs and CR LF line ends are harmless.
  const RunResult crlf = run("roots", "2\t-3 1   \r\n\r\n\n");
  // Roots takes one data line, so the run would fail if the blank lines at the end counted as
  // data. The tab is echoed as a blank.
  EXPECT_EQ(crlf.status, 0) << crlf.err;
  EXPECT_NE(crlf.out.find("\n2 -3 1\n"), std::string::npos) << crlf.out;
}

// Status 2 tells a wrong command from a failed run, which gives 1.
TEST_F(RunProgram, UnknownProgramIsAUsageErrorAndAMissingFileAFailure) {
  std::ostringstream out;
  std::ostringstream err;
  // The complaint is about the name alone, although no file "whatever" was prepared.
  EXPECT_EQ(run_program("plot", std::optional<std::string>("whatever"), 4, out, err), 2);
  EXPECT_EQ(err.str(),
            "jcalc: unknown program 'plot' for run (PROGRAM is linear, roots, harmonic, expansion, "
            "trapezoid, steady or transient)\n"
            "usage: jcalc [OPTIONS] [T|F FILE | -e LINE ... | --batch [FILE] | run PROGRAM [FILE] | "
            "plot EXPRESSION ...]\n"
            "Try 'jcalc --help' for more.\n");
  EXPECT_EQ(out.str(), "");
  std::ostringstream err2;
  const std::string missing = (m_dir / "no-such-file").string();
  // The same out is passed again, since the first call has been shown to leave it empty.
  EXPECT_EQ(run_program("roots", std::optional<std::string>(missing), 4, out, err2), 1);
  EXPECT_EQ(err2.str(), missing + ": cannot open the file: No such file or directory\n");
}

// The input is refused at the first line no program can take, so a huge input
// is neither held in memory nor read to its end; an input that cannot be read
// is a failure with the system's reason, not an empty file.
TEST_F(RunProgram, InputBeyondWhatAnyProgramTakesIsRefusedWhereItStarts) {
  struct Case {
    const char* program;
    std::string input;
    std::string err;
  } cases[] = {
      {"steady", std::string("branches = 1\n") + std::string(2000000, '1') + "\n",
       "in.txt:2: the line is longer than 1024 characters\n"},
      {"linear",
       [] {
         std::string many;
         for (int i = 0; i < 100000; ++i) many += "1 2 3\n";
         return many;
       }(),
       "in.txt:1001: more than 1000 lines\n"},
      {"transient", std::string(1000, '\n') + "x", "in.txt:1001: more than 1000 lines\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_program(c.program, in, "in.txt", 4, out, err), 1) << c.program;
    EXPECT_EQ(err.str(), c.err) << c.program;
    EXPECT_EQ(out.str(), "") << c.program;
    // Reading stopped near the refused line, long before the end of the input.
    if (c.input.size() > 100000) {
      // Checked beside the position because tellg gives -1 on a stream that ran to its end, and -1
      // would pass the comparison below.
      EXPECT_FALSE(in.eof()) << c.program;
      EXPECT_LT(in.tellg(), static_cast<std::streamoff>(c.input.size() / 2)) << c.program;
    }
  }
  std::filesystem::create_directories(m_dir / "folder");
  std::ostringstream out;
  std::ostringstream err;
  const std::string folder = (m_dir / "folder").string();
  // A directory exists but cannot be read as a file, so this reaches a different failure from the
  // missing file above.
  EXPECT_EQ(run_program("linear", std::optional<std::string>(folder), 4, out, err), 1);
  EXPECT_EQ(err.str(), folder + ": Is a directory\n");
}

// The name handed in with the stream takes the place of a path. In "2 -3 x" the x is the sixth
// character.
TEST_F(RunProgram, StandardInputIsNamedInMessages) {
  struct Case {
    const char* input;
    const char* err;
  } cases[] = {
      {"2 -3 x\n", "<stdin>:1:  kļūda 1.rindā  6.kolonā\n"},
      // One blank line: the polynomial's line is not in the input, and there is no line 2.
      {"\n", "<stdin>:  kļūda 1.rindā  1.kolonā\n"},
      {"", "<stdin>:  kļūda 1.rindā  1.kolonā\n"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(run_program("roots", in, "<stdin>", 4, out, err), 1) << c.input;
    EXPECT_EQ(err.str(), c.err) << c.input;
  }
}

}  // namespace
}  // namespace jcalc::cli
