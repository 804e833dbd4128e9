// `jcalc plot`: the real binary writing PNG, PDF and SVG pictures that show
// the curve where the plot screen draws it, the value table on standard
// output, and the messages and exit statuses of bad input; plus how the option
// reader hands the plot options over.

#include "cli/plot_command.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"
#include "cli/command_line.h"
#include "cli/picture_pixels.h"
#include "expr/expression_workspace.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::reddish;
using testing::run_process;

// Most cases start the built program in a child process through jcalc(), name its outputs with
// path() under the fixture's m_dir, and read them back with cairo, as text or with the poppler
// tools. The PNG case also needs a reference, so sine_kit() draws the same curve in this process
// and its world-to-pixel map tells where the curve must be. The exit status is asserted before an
// output is opened, because a failed run may leave nothing to read. The last test starts no
// process and calls read_command_line directly.
class PlotCommand : public testing::BinaryFixture {
 protected:
  // Status, standard output and standard error come back apart, so a test can demand an empty
  // standard error beside a good picture.
  ProcessResult jcalc(const std::vector<std::string>& args) {
    // Under the sanitizers the leak checker would report its font-library
    // suppressions on standard error, which the tests read.
    return run(args, {"JCALC_ADAPTER=", "LSAN_OPTIONS=print_suppressions=0"});
  }
  // Only joins the name to m_dir: nothing is created or checked, so a name in a folder that does
  // not exist is fine, as the unwritable case needs.
  std::string path(const std::string& name) const { return (m_dir / name).string(); }
};

// The kit the plot screen would draw sin(x) on over -10..20 (graph type 1),
// for the world-to-pixel map of the written picture.
plot::GraphicsKit sine_kit() {
  // The argument 7 is also what the reference kit of the program plots test takes; the raster map
  // is usable only after draw_sequence below has seen the points.
  plot::GraphicsKit kit(7);
  plot::PlotState state;
  // Both ends are included: k = 0 gives -10, k = 50 gives 5 and k = 100 gives 20, so 101 points
  // make 100 steps of 0.3.
  for (int k = 0; k < 101; ++k) {
    const float x = -10.0f + 30.0f * static_cast<float>(k) / 100.0f;
    state.xp[static_cast<std::size_t>(k)] = x;
    state.yp[static_cast<std::size_t>(k)] = std::sin(x);
  }
  // Must agree with the number of points filled by the loop above.
  state.point_count = 101;
  plot::DrawRequest request;
  request.settings.graph_type = 1;
  request.expression_text = "sin(x)";
  request.argument_letter = 'x';
  // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and cannot stand in a
  // function that returns a kit. After a failure the kit is still handed back, so later position
  // checks may fail too.
  EXPECT_EQ(plot::draw_sequence(kit, state, request), plot::DrawStatus::kDrawn);
  return kit;
}

TEST_F(PlotCommand, PngShowsTheCurveWhereThePlotScreenDrawsIt) {
  const ProcessResult r = jcalc({"plot", "sin(x)", "-o", path("s.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  cairo_surface_t* png = cairo_image_surface_create_from_png(path("s.png").c_str());
  // cairo reports a missing or damaged file through the status of the surface it returns, not
  // through a null pointer, so this must come before the pixels are used.
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  const plot::GraphicsKit kit = sine_kit();
  // 576 x 436 is the unscaled page, the same numbers the PDF test finds in points; the PNG has
  // scale() pixels for each unit.
  EXPECT_EQ(cairo_image_surface_get_width(png), 576 * kit.scale());
  EXPECT_EQ(cairo_image_surface_get_height(png), 436 * kit.scale());
  // cairo asks for a flush before the image data is read directly.
  cairo_surface_flush(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  const auto pixel = [&](int x, int y) { return testing::argb_at(data, stride, x, y); };
  // The samples are spread over -10..20, so a map that is shifted or stretched misses the curve at
  // some of them.
  for (float x : {-8.0f, -3.0f, 0.5f, 4.0f, 11.0f, 17.5f}) {
    const int px = kit.raster_x(x);
    const int py = kit.raster_y(std::sin(x));
    bool found = false;
    // Accepts a curve pixel up to 3 pixels away in each direction, a 7 x 7 window, which leaves
    // room for rounding and antialiasing. Testing found in both conditions ends both loops at the
    // first hit.
    for (int dy = -3; dy <= 3 && !found; ++dy) {
      for (int dx = -3; dx <= 3 && !found; ++dx) found = reddish(pixel(px + dx, py + dy));
    }
    EXPECT_TRUE(found) << "x " << x;
  }
  // Well off the curve (y = 0.9 where sin is near -1): no curve colour.
  const int px = kit.raster_x(-8.0f + 3.14159f / 2);
  // px stands for x of about -6.43, where the sine is about -0.15, so the row of y = -0.9 is far
  // outside the 3-pixel window used above.
  EXPECT_FALSE(reddish(pixel(px, kit.raster_y(-0.9f))));
  cairo_surface_destroy(png);
}

TEST_F(PlotCommand, PdfAndSvgAreValidAndCarryTheCurve) {
  // The capital extension also shows that the file kind is chosen without regard to case.
  const ProcessResult pdf = jcalc({"plot", "sin(x)", "-o", path("s.PDF")});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  // Here -o stands before the expression and the other options after it, so the expression must be
  // found between them.
  const ProcessResult svg =
      jcalc({"plot", "-o", path("s.svg"), "sin(x)", "--min", "-3", "--background", "white"});
  ASSERT_EQ(svg.status, 0) << svg.err;

  std::ifstream svg_in(path("s.svg"));
  std::stringstream svg_text;
  svg_text << svg_in.rdbuf();
  EXPECT_NE(svg_text.str().find("<svg"), std::string::npos);
  EXPECT_NE(svg_text.str().find("stroke=\"#ff5555\""), std::string::npos)
      << "a stroke in the curve colour 12";

  // Stands after the SVG checks so that these still run on a machine without poppler; the skip
  // returns from the test, leaving out only the PDF part.
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  const ProcessResult info = run_process("/bin/sh", {"-c", "pdfinfo '" + path("s.PDF") + "'"});
  ASSERT_EQ(info.status, 0) << info.err;
  // The blanks belong to the match: pdfinfo pads its labels to a column.
  EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Page size:       576 x 436 pts"), std::string::npos) << info.out;
  // At 72 dots per inch one point becomes one pixel, and -singlefile keeps a page number out of
  // the name, so the result is exactly page.png.
  ASSERT_EQ(
      std::system(("pdftoppm -r 72 -png -singlefile '" + path("s.PDF") + "' '" + path("page") + "'").c_str()),
      0);
  cairo_surface_t* page = cairo_image_surface_create_from_png(path("page.png").c_str());
  ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(page);
  // Counts curve-coloured pixels over the whole page instead of looking at places, as the PDF is
  // only asked to contain the curve.
  int red = 0;
  const int w = cairo_image_surface_get_width(page);
  const int h = cairo_image_surface_get_height(page);
  const int stride = cairo_image_surface_get_stride(page);
  const unsigned char* data = cairo_image_surface_get_data(page);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      red += reddish(testing::argb_at(data, stride, x, y)) ? 1 : 0;
    }
  }
  EXPECT_GT(red, 300) << "the curve's pixels on the page";
  cairo_surface_destroy(page);
}

// A file's whole text.
std::string file_text(const std::string& name) {
  // A file that cannot be opened yields an empty string and no error. A check that some text is
  // absent would then pass, so callers assert the run's status first or also look for text that
  // must be present.
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(PlotCommand, FiguresAreNotScreenDumps) {
  // The default figure: tick labels and the title as SVG text elements, no
  // key menu and no readouts; --screen has them.
  ASSERT_EQ(jcalc({"plot", "sin(x)", "-o", path("f.svg")}).status, 0);
  ASSERT_EQ(jcalc({"plot", "sin(x)", "--screen", "-o", path("s.svg")}).status, 0);
  const std::string figure = file_text(path("f.svg"));
  const std::string screen = file_text(path("s.svg"));
  // The leading > and the closing tag pin the whole content of an element, so >15.0</text> cannot
  // match inside a longer number.
  for (const std::string label : {">-5.0</text>", ">15.0</text>", ">20.0</text>", ">real sin(x)</text>"}) {
    EXPECT_NE(figure.find(label), std::string::npos) << label;
    EXPECT_NE(screen.find(label), std::string::npos) << label;
  }
  // These are pieces, not whole elements: a readout such as >x= is followed by a value that the
  // test does not fix.
  for (const std::string screen_only : {">ESC</text>", ">x=", ">y=", "rite"}) {
    EXPECT_EQ(figure.find(screen_only), std::string::npos) << screen_only;
    EXPECT_NE(screen.find(screen_only), std::string::npos) << screen_only;
  }
  // An SVG path's data begins with a move command, M, so this tells a stroked path from other
  // elements in the same colour.
  EXPECT_NE(figure.find("stroke=\"#ff5555\" d=\"M"), std::string::npos) << "the curve is a path";

  // --size: pixels for PNG, points for PDF and SVG.
  ASSERT_EQ(jcalc({"plot", "sin(x)", "--size", "800x300", "-o", path("w.png")}).status, 0);
  cairo_surface_t* png = cairo_image_surface_create_from_png(path("w.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 800);
  EXPECT_EQ(cairo_image_surface_get_height(png), 300);
  cairo_surface_destroy(png);
  ASSERT_EQ(jcalc({"plot", "sin(x)", "--size", "400x500", "-o", path("t.svg")}).status, 0);
  const std::string tall = file_text(path("t.svg"));
  // The size must appear with the unit pt, where the PNG above took its numbers as pixels.
  EXPECT_NE(tall.find("width=\"400pt\" height=\"500pt\""), std::string::npos);

  // On white the light curve colours are darkened for paper, the screen keeps them.
  ASSERT_EQ(jcalc({"plot", "sin(x)", "--background", "white", "-o", path("p.svg")}).status, 0);
  // Passes when the curve colour #ff5555 is still found in the figure on white, as in the default
  // figure above.
  EXPECT_NE(file_text(path("p.svg")).find("stroke=\"#ff5555\""), std::string::npos);
}

TEST_F(PlotCommand, CsvRowsAreTheTablesValuesWithNineDigits) {
  // Both ends are complex, so x runs along a slanted line in the complex plane; --csv and --table
  // in one run let the two listings be compared.
  const ProcessResult r = jcalc({"plot", "exp(x)/3", "--min", "-1+j1", "--max", "2", "--subdivisions", "10",
                                 "--y", "mod", "--csv", path("p.csv"), "--table"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream csv(file_text(path("p.csv")));
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header, "re(x),im(x),real(x),mod(f(x))");
  std::vector<std::array<double, 4>> rows;
  for (std::string line; std::getline(csv, line);) {
    std::array<double, 4> v{};
    // sscanf returns how many fields it converted, so a short or malformed row stops the test here
    // with its text.
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf", &v[0], &v[1], &v[2], &v[3]), 4) << line;
    rows.push_back(v);
  }
  // Ten subdivisions give eleven points, both ends counted.
  ASSERT_EQ(rows.size(), 11u);
  // The path from -1+j1 to 2 in 10 steps, and |exp(z)/3| beside it.
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // The step is (2 - (-1)) / 10 = 0.3 in the real part and (0 - 1) / 10 = -0.1 in the imaginary
    // part; k = 5 is 0.5 + j0.5.
    const double re = -1.0 + 0.3 * static_cast<double>(k);
    const double im = 1.0 - 0.1 * static_cast<double>(k);
    EXPECT_NEAR(rows[k][0], re, 1e-6) << k;
    EXPECT_NEAR(rows[k][1], im, 1e-6) << k;
    EXPECT_NEAR(rows[k][2], re, 1e-6) << k;
    // The imaginary part only turns exp(z), so its modulus is exp(re). The tolerance grows with
    // the value: in the last row exp(2)/3 is about 2.463 and may be off by about 7.4e-6.
    EXPECT_NEAR(rows[k][3], std::exp(re) / 3.0, 1e-6 * std::exp(re)) << k;
  }
  // The table's pairs (4 digits) are the same points.
  std::istringstream table(r.out);
  std::vector<double> pairs;
  bool in_rows = false;
  for (std::string line; std::getline(table, line);) {
    // Finds the column heading. The line that defines f(x) also names it but has an equals sign,
    // which rules it out; numbers are read only after the heading.
    if (line.find("f(x)") != std::string::npos && line.find("x ") != std::string::npos && line[0] == ' ' &&
        line.find('=') == std::string::npos) {
      in_rows = true;
      continue;
    }
    if (!in_rows) continue;
    std::istringstream values(line);
    // Extraction stops at the end of the line, so a row with fewer pairs than the others needs no
    // special case. The values pile up flat: abscissa at 2k, ordinate at 2k + 1.
    for (double v; values >> v;) pairs.push_back(v);
  }
  ASSERT_EQ(pairs.size(), 22u) << r.out;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    // Four significant digits can be off by half a unit in the last place, 0.0005 for a value such
    // as 1.234. The max keeps that as an absolute allowance for values below 1.
    EXPECT_NEAR(pairs[2 * k], rows[k][2], 5e-4 * std::max(1.0, std::fabs(rows[k][2]))) << k;
    EXPECT_NEAR(pairs[2 * k + 1], rows[k][3], 5e-4 * std::max(1.0, std::fabs(rows[k][3]))) << k;
  }
  // Nine significant digits: |exp(-1+j)/3| with all its digits.
  std::istringstream again(file_text(path("p.csv")));
  // Reads the header again only to step past it to the first row.
  std::getline(again, header);
  std::string first;
  std::getline(again, first);
  std::string digits = first.substr(first.rfind(',') + 1);
  // Leading zeros and the point are not significant. The exact value exp(-1)/3 rounds to
  // 0.122626480, which leaves 8 digits if the final zero is dropped, so 8 and 9 are both accepted.
  digits.erase(0, digits.find_first_not_of("0."));
  EXPECT_GE(digits.size(), 8u) << first;
  EXPECT_LE(digits.size(), 9u) << first;
}

TEST_F(PlotCommand, TableOnStandardOutput) {
  // The expression has two letters: --arg lets x run and --set fixes a. The =y is absent from the
  // heading, --digits 3 shows in a=2.00, and the table keeps four digits. Five points fill one
  // line of three pairs and two pairs of the next.
  const ProcessResult r = jcalc({"plot", "a*x**2=y", "--arg", "x", "--set", "a=2", "--min", "0", "--max", "1",
                                 "--subdivisions", "4", "--table", "--digits", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            " f(x) = real (a*x**2)\n"
            "\n"
            "  arguments  x = real (x)\n"
            "\n"
            " a=2.00\n"
            "     x          f(x)          x          f(x)          x          f(x)\n"
            "  0.0000E+00  0.0000E+00   0.2500      0.1250       0.5000      0.5000\n"
            "  0.7500       1.125        1.000       2.000\n");
}

TEST_F(PlotCommand, ComplexPlaneTableListsImagOverReal) {
  // With --complex each pair is the real and the imaginary part of the value, so the left column
  // holds the real part of z**2 and not z itself: (1+j2)^2 gives -3.000 and 4.000.
  const ProcessResult r =
      jcalc({"plot", "z**2", "--min", "1", "--max", "1+j2", "--subdivisions", "2", "--complex", "--table"});
  ASSERT_EQ(r.status, 0) << r.err;
  // z = 1, 1+j, 1+j2: z^2 = 1, j2, -3+j4.
  EXPECT_EQ(r.out,
            " f(z) = imag (z**2)\n"
            "\n"
            "  arguments  z = real (z)\n"
            "\n"
            "     z          f(z)          z          f(z)          z          f(z)\n"
            "   1.000      0.0000E+00   0.0000E+00   2.000       -3.000       4.000\n");
}

TEST_F(PlotCommand, BadInputMessagesAndExitStatuses) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;  // the start of standard error
  };
  // Shared by almost all the cases and expected never to appear, so one check after the loop
  // covers them together.
  const std::string png = path("x.png");
  // Status 1 goes with input that is well formed as a command but cannot be evaluated or drawn,
  // such as 1/x starting at 0; status 2 goes with a wrong command line.
  const Case cases[] = {
      // The screen's own messages.
      {{"plot", "1/x", "--min", "0", "--max", "1", "-o", png}, 1, "jcalc: nekorekta operācija"},
      {{"plot", "x*3e37", "--max", "10", "--graph-type", "0", "-o", png},
       1,
       "jcalc: nevar uzzīmēt grafiku !\n"},
      // Our own where the plot form only opens again.
      {{"plot", "sin(x)", "--min", "1,5", "-o", png}, 1, "jcalc: --min: '1,5' is not a complex number\n"},
      {{"plot", "sin(x)", "--max", "", "-o", png}, 1, "jcalc: --max: '' is not a complex number\n"},
      {{"plot", "sin(x)", "--subdivisions", "0", "-o", png},
       1,
       "jcalc: --subdivisions must be at least 1, not 0\n"},
      {{"plot", "a+sin(x)", "--arg", "q", "-o", png},
       1,
       "jcalc: the expression does not use the argument 'q'\n"},
      {{"plot", "2+3=y", "-o", png}, 1, "jcalc: the expression uses no variable to plot it against\n"},
      {{"plot", "sin(x)", "--set", "a=1+", "-o", png}, 1, "jcalc: --set a: '1+' is not a complex number\n"},
      // Usage errors.
      {{"plot", "sin(x)"},
       2,
       "jcalc: plot writes a picture (-o FILE), the value table (--table) or the points (--csv FILE)\n"},
      {{"plot", "sin(x)", "--size", "800", "-o", png}, 2, "jcalc: --size takes WIDTHxHEIGHT"},
      {{"plot", "sin(x)", "--size", "0x300", "-o", png}, 2, "jcalc: --size takes WIDTHxHEIGHT"},
      {{"plot", "sin(x)", "--size", "800x-3", "-o", png}, 2, "jcalc: --size takes WIDTHxHEIGHT"},
      {{"plot", "sin(x)", "-o", path("x.gif")}, 2, "jcalc: -o names a .png, .pdf or .svg file"},
      {{"plot", "-o", png}, 2, "jcalc: plot needs an EXPRESSION\n"},
      {{"plot", "sin", "(x)", "-o", png}, 2, "jcalc: plot takes one EXPRESSION"},
      {{"plot", "sin(x)", "--x", "phase", "-o", png}, 2, "jcalc: --x takes real, imag, mod or arg"},
      {{"plot", "sin(x)", "--arg", "j", "-o", png}, 2, "jcalc: --arg takes a variable letter"},
      {{"plot", "sin(x)", "--set", "3=1", "-o", png}, 2, "jcalc: --set takes LETTER=VALUE"},
      {{"-e", "1+2", "--min", "3"}, 2, "jcalc: '--min' is an option of 'plot'\n"},
  };
  for (const Case& c : cases) {
    const ProcessResult r = jcalc(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
    // rfind with position 0 can match only at the very start, so this is a prefix test; a message
    // ending in a newline also pins its whole first line.
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << joined << "\n" << r.err;
    EXPECT_EQ(r.out, "") << joined;
  }
  EXPECT_FALSE(std::filesystem::exists(png));
  // A checker message with its column, as the editor reports it.
  const ProcessResult bad = jcalc({"plot", "sin(x", "-o", png});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("jcalc: column ", 0), 0u) << bad.err;
  // Something must follow the column: the text has to be longer than a prefix with a one-digit
  // column, while the checker's wording stays free.
  EXPECT_GT(bad.err.size(), std::string("jcalc: column 6: ").size());
  // A file that cannot be written.
  const ProcessResult unwritable = jcalc({"plot", "sin(x)", "-o", path("no/such/dir.png")});
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err,
            "jcalc: cannot write " + path("no/such/dir.png") + ": No such file or directory\n");
}

// A write that fails part-way (here: past the file size limit, which fails
// a write as a full disk does) leaves no truncated picture and no temporary,
// keeps an older picture whole and names the system's reason.
TEST_F(PlotCommand, AFailedWriteLeavesTheOldPictureAndNamesTheReason) {
  // The temporary stream is destroyed at the end of the statement, so the old picture is complete
  // on disk before the first run.
  std::ofstream(path("old.png"), std::ios::binary) << "the picture before";
  const std::pair<std::string, std::string> writes[] = {
      {"-o", "old.png"}, {"-o", "new.svg"}, {"--csv", "new.csv"}};
  for (const auto& [option, name] : writes) {
    // Ignoring XFSZ makes an oversized write return an error instead of killing the process, and
    // an ignored signal stays ignored across exec. After -c the shell takes the next arguments as
    // $0, the program, and $1, the file; exec makes the status seen here the program's own.
    const std::string script = "trap '' XFSZ; ulimit -f 2; exec \"$0\" plot 'sin(x)' " + option + " \"$1\"";
    const ProcessResult r = run_process("/bin/sh", {"-c", script, testing::jcalc_binary(), path(name)},
                                        {"JCALC_ADAPTER=", "LSAN_OPTIONS=print_suppressions=0"});
    EXPECT_EQ(r.status, 1) << name << "\n" << r.err;
    EXPECT_EQ(r.err, "jcalc: cannot write " + path(name) + ": File too large\n") << name;
  }
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(m_dir))
    left.push_back(e.path().filename().string());
  // One comparison rules out new.svg, new.csv and any leftover temporary. No sorting is needed, as
  // a passing list has a single entry.
  EXPECT_EQ(left, std::vector<std::string>{"old.png"});
  EXPECT_EQ(testing::read_whole(path("old.png")), "the picture before");
}

TEST(PlotCommandLine, PlotOptionsAreReadWhereverTheyStand) {
  // The -10 after --min must be taken as its value although it begins with a dash.
  const std::vector<std::string_view> args = {"--min", "-10",      "plot", "--complex", "x**2", "-o",
                                              "a.png", "--digits", "5",    "--set",     "a=-1"};
  const ReadResult read = read_command_line(args);
  ASSERT_TRUE(std::holds_alternative<CommandLine>(read));
  const CommandLine& line = std::get<CommandLine>(read);
  EXPECT_EQ(line.form, Form::kPlot);
  EXPECT_EQ(line.words, std::vector<std::string>{"x**2"});
  EXPECT_EQ(line.digits, 5);
  // The options keep the order in which they were typed, a switch without a value carries an empty
  // string, and --digits is missing because it goes to line.digits.
  const std::vector<PlotOption> expected = {
      {"--min", "-10"}, {"--complex", ""}, {"-o", "a.png"}, {"--set", "a=-1"}};
  EXPECT_EQ(line.plot_options, expected);
  // An expression that starts with "-" follows "--".
  const std::vector<std::string_view> dashed = {"plot", "--table", "--", "-x"};
  const ReadResult d = read_command_line(dashed);
  ASSERT_TRUE(std::holds_alternative<CommandLine>(d));
  EXPECT_EQ(std::get<CommandLine>(d).words, std::vector<std::string>{"-x"});
}

}  // namespace
}  // namespace jcalc::cli
