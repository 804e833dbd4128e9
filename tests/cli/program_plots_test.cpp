// `jcalc run PROGRAM --plot FILE`: the numbering of the pictures, a curve
// drawn where the plot screen would put it, and the real binary writing the
// transient program's three plots beside its unchanged listing.

#include "cli/program_plots.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/binary_fixture.h"
#include "cli/picture_pixels.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "scratch_directory.h"

namespace jcalc::cli {
namespace {

using testing::ProcessResult;
using testing::reddish;
using testing::run_process;

// Tests the pictures of a run at three depths: the naming functions alone, write_program_plots
// called with reports built by hand, and the built program as a child process. Plot 1 takes the
// file name as given and plot n gets -n before the extension, so a test proves the number of
// pictures by finding the last name and not the next. Tests that write files use their own scratch
// directory, and the curve test draws a second copy of its points to learn where they belong.
TEST(ProgramPlots, PictureNamesAndKinds) {
  struct Name {
    const char* file;
    int n;
    const char* name;
  };
  // The number goes before the last extension of the last path component. The dot in the folder
  // a.b does not count, and a name that only starts with a dot, such as .svg, has no extension, so
  // its number goes at the end.
  const Name names[] = {
      {"out/i.png", 1, "out/i.png"}, {"out/i.png", 3, "out/i-3.png"}, {"x.PDF", 2, "x-2.PDF"},
      {"a.b/c", 2, "a.b/c-2"},       {"dir/.svg", 2, "dir/.svg-2"},   {"a.tar.svg", 10, "a.tar-10.svg"},
  };
  for (const Name& c : names) EXPECT_EQ(numbered_picture(c.file, c.n), c.name) << c.file << " " << c.n;
  struct Kind {
    const char* file;
    std::optional<PictureKind> kind;
  };
  // Case is ignored, but a real extension is needed: a bare png, a folder named d.png and the dot
  // file .png all give no kind.
  const Kind kinds[] = {
      {"a.png", PictureKind::kPng}, {"a.Pdf", PictureKind::kPdf}, {"d.x/a.svg", PictureKind::kSvg},
      {"a.gif", std::nullopt},      {"png", std::nullopt},        {"d.png/a", std::nullopt},
      {".png", std::nullopt}};
  for (const Kind& c : kinds) EXPECT_EQ(picture_kind(c.file), c.kind) << c.file;
}

TEST(ProgramPlots, EachCurveIsDrawnAsItsPlotScreenShowsIt) {
  const test_support::ScratchDirectory dir("jcalc-run-plot");
  package::Report report;
  package::PlotCurve square{'t', "t**2", {}, {}};
  package::PlotCurve line{'t', "2*t", {}, {}};
  // 41 points from t = 0 to 2 in steps of 0.05. Both curves end at 4 and meet only at t = 0 and t
  // = 2, so between these a pixel tells them apart.
  for (int k = 0; k <= 40; ++k) {
    const float t = 0.05f * static_cast<float>(k);
    square.abscissa.push_back({t, 0});
    square.ordinate.push_back({t * t, 0});
    line.abscissa.push_back({t, 0});
    line.ordinate.push_back({2 * t, 0});
  }
  // The order of the calls decides the numbering: the square goes to c.png and the line to
  // c-2.png.
  report.add_plot(square);
  report.add_plot(line);
  std::ostringstream err;
  const std::string file = (dir.path() / "c.png").string();
  ASSERT_EQ(write_program_plots(report, file, 7, {}, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  ASSERT_TRUE(std::filesystem::exists(dir.path() / "c-2.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "c-3.png"));

  // The first picture against the drawing of its points with both views 5.
  plot::GraphicsKit kit(7);
  plot::PlotState state;
  state.view_x = state.view_y = plot::AxisView::kRealUnnamed;
  // Only the real parts are copied, as the imaginary parts were all filled with 0.
  for (std::size_t k = 0; k < square.abscissa.size(); ++k) {
    state.xp[k] = square.abscissa[k].re;
    state.yp[k] = square.ordinate[k].re;
  }
  state.point_count = static_cast<int>(square.abscissa.size());
  plot::DrawRequest request;
  request.settings.graph_type = 1;
  request.expression_text = "t**2";
  request.argument_letter = 't';
  // Must run before raster_x and raster_y are used, since the map depends on the points drawn;
  // without a drawing the comparison has no meaning.
  ASSERT_EQ(plot::draw_sequence(kit, state, request), plot::DrawStatus::kDrawn);
  cairo_surface_t* png = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  // Looks for the curve colour within 3 pixels of a world point. It reads the surface's own
  // memory, so it may be called only until png is destroyed.
  const auto curve_at = [&](float x, float y) {
    const int px = kit.raster_x(x);
    const int py = kit.raster_y(y);
    for (int dy = -3; dy <= 3; ++dy) {
      for (int dx = -3; dx <= 3; ++dx) {
        if (reddish(testing::argb_at(data, stride, px + dx, py + dy))) return true;
      }
    }
    return false;
  };
  // The curves are 0.51 apart at t = 0.3 (0.09 and 0.6) and at t = 1.7 (2.89 and 3.4), and further
  // at t = 1, so the small window cannot reach from one to the other.
  for (float t : {0.3f, 1.0f, 1.7f}) {
    EXPECT_TRUE(curve_at(t, t * t)) << t;
    EXPECT_FALSE(curve_at(t, 2 * t)) << t;  // the second curve is in the second picture only
  }
  cairo_surface_destroy(png);
}

TEST(ProgramPlots, NoPlotOrNoDrawingIsReported) {
  const test_support::ScratchDirectory dir("jcalc-run-plot");
  std::ostringstream err;
  // An empty report counts as a failure, because the user asked for a picture and gets none.
  EXPECT_EQ(write_program_plots(package::Report{}, (dir.path() / "a.png").string(), 7, {}, err), 1);
  EXPECT_EQ(err.str(), "jcalc: this run of the program draws no plot; nothing was written for --plot\n");
  // All abscissas 0: nothing to draw.
  package::Report flat;
  // Two points with the same abscissa leave the horizontal axis without any width. The message
  // names the plot by its number and its expression text, u, and no file may be left behind.
  flat.add_plot(package::PlotCurve{'t', "u", {{0, 0}, {0, 0}}, {{1, 0}, {2, 0}}});
  std::ostringstream flat_err;
  EXPECT_EQ(write_program_plots(flat, (dir.path() / "f.svg").string(), 7, {}, flat_err), 1);
  EXPECT_EQ(flat_err.str(), "jcalc: plot 1 (u): nevar uzzīmēt grafiku !\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "f.svg"));
}

TEST(ProgramPlots, RunsWriteTheirPlotsBesideTheListing) {
  const std::string binary = testing::jcalc_binary();
  ASSERT_FALSE(binary.empty()) << "JCALC_BINARY names the jcalc program (CTest sets it)";
  const test_support::ScratchDirectory dir("jcalc-run-plot");
  const std::string input = (dir.path() / "rc.txt").string();
  std::ofstream(input) << "# R = 1 ohm and C = 1 F, 1 V DC in branch 1\n"
                          "branches = 2\nnodes = 2\n0 1 1 0 1\n1 0\nbranch = 1\nsource branches = 1\n"
                          "Eo = 1\nt_max = 5\n";
  const std::vector<std::string> env = {"LSAN_OPTIONS=print_suppressions=0", "JCALC_ADAPTER="};
  // This run without --plot is the reference: the plotted run must print the same listing to the
  // byte.
  const ProcessResult plain = run_process(binary, {"run", "transient", input}, env);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string pictures = (dir.path() / "rc.png").string();
  // Here --plot stands before run and further down after the input, so both places must be
  // accepted.
  const ProcessResult plotted = run_process(binary, {"--plot", pictures, "run", "transient", input}, env);
  ASSERT_EQ(plotted.status, 0) << plotted.err;
  EXPECT_EQ(plotted.out, plain.out);
  EXPECT_EQ(plotted.err, "");
  // EXPECT lets all three names be tried even if one fails; cairo gives width 0 for a surface in
  // error, so the calls remain valid. The width 1152 is twice the 576 of the unscaled page.
  for (const char* name : {"rc.png", "rc-2.png", "rc-3.png"}) {
    cairo_surface_t* png = cairo_image_surface_create_from_png((dir.path() / name).string().c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << name;
    EXPECT_EQ(cairo_image_surface_get_width(png), 1152) << name;
    cairo_surface_destroy(png);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "rc-4.png"));

  struct Refused {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // Both are refused as usage errors with status 2: a file kind that is not written, and --plot
  // without run.
  const Refused refused[] = {
      {{"run", "transient", input, "--plot", (dir.path() / "rc.gif").string()},
       2,
       "jcalc: --plot names a .png, .pdf or .svg file"},
      {{"-e", "1+1", "--plot", pictures}, 2, "jcalc: '--plot' is an option of 'run'\n"},
  };
  for (const Refused& r : refused) {
    const ProcessResult p = run_process(binary, r.args, env);
    EXPECT_EQ(p.status, r.status) << r.message;
    EXPECT_EQ(p.err.rfind(r.message, 0), 0u) << p.err;
  }
  // The expansion theorem plots f(t) of 1/(p + 1): one picture.
  const std::string image = (dir.path() / "image.txt").string();
  std::ofstream(image) << "1\n1 1\n";
  const std::string decay = (dir.path() / "decay.svg").string();
  const ProcessResult expansion = run_process(binary, {"run", "expansion", image, "--plot", decay}, env);
  EXPECT_EQ(expansion.status, 0) << expansion.err;
  EXPECT_TRUE(std::filesystem::exists(decay));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "decay-2.svg"));
  // A program that draws nothing: the listing, then the message and status 1.
  const std::string roots = (dir.path() / "roots.txt").string();
  // The coefficients start with the constant term: 2 - 3p + p^2 is zero at p = 1 and p = 2, the
  // roots expected below.
  std::ofstream(roots) << "2 -3 1\n";
  const ProcessResult none = run_process(binary, {"run", "roots", roots, "--plot", pictures}, env);
  EXPECT_EQ(none.status, 1);
  // The listing must be printed although the status is 1, so a missing plot does not cost the user
  // the results.
  EXPECT_NE(none.out.find(" p1=1.000 p2=2.000"), std::string::npos) << none.out;
  EXPECT_EQ(none.err, "jcalc: this run of the program draws no plot; nothing was written for --plot\n");
}

// --size and --screen shape the pictures of run --plot as they do jcalc plot's:
// the size asked for, and the plot screen's key menu only with --screen.
TEST(ProgramPlots, SizeAndScreenShapeThePictures) {
  const std::string binary = testing::jcalc_binary();
  ASSERT_FALSE(binary.empty()) << "JCALC_BINARY names the jcalc program (CTest sets it)";
  const test_support::ScratchDirectory dir("jcalc-run-plot");
  const std::string image = (dir.path() / "image.txt").string();
  std::ofstream(image) << "1\n1 1\n";
  const std::vector<std::string> env = {"LSAN_OPTIONS=print_suppressions=0", "JCALC_ADAPTER="};

  const std::string sized = (dir.path() / "sized.png").string();
  const ProcessResult p =
      run_process(binary, {"run", "expansion", image, "--plot", sized, "--size", "640x480"}, env);
  ASSERT_EQ(p.status, 0) << p.err;
  cairo_surface_t* png = cairo_image_surface_create_from_png(sized.c_str());
  EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // The PNG must have exactly the size asked for, without the factor that makes the default
  // picture 1152 wide.
  EXPECT_EQ(cairo_image_surface_get_width(png), 640);
  EXPECT_EQ(cairo_image_surface_get_height(png), 480);
  cairo_surface_destroy(png);

  const std::string figure = (dir.path() / "figure.svg").string();
  const std::string screen = (dir.path() / "screen.svg").string();
  // The two runs differ only in --screen and the file name, so the key menu in one and not in the
  // other comes from that option.
  ASSERT_EQ(run_process(binary, {"run", "expansion", image, "--plot", figure}, env).status, 0);
  ASSERT_EQ(run_process(binary, {"run", "expansion", image, "--plot", screen, "--screen"}, env).status, 0);
  const std::string figure_text = testing::read_whole(figure);
  const std::string screen_text = testing::read_whole(screen);
  EXPECT_EQ(figure_text.find(">ESC<"), std::string::npos);
  EXPECT_NE(screen_text.find("ESC"), std::string::npos) << "the key menu of the plot screen";
  EXPECT_EQ(figure_text.find("ESC"), std::string::npos);

  struct Refused {
    std::vector<std::string> args;
    std::string message;
  };
  // --size needs --plot beside run, while --min is refused even with it, as the run's own data
  // fixes the range. Only the start of each message is compared.
  const Refused refused[] = {
      {{"run", "expansion", image, "--plot", sized, "--size", "0x480"}, "jcalc: --size takes WIDTHxHEIGHT"},
      {{"run", "expansion", image, "--size", "640x480"},
       "jcalc: '--size' is an option of 'plot' and of 'run --plot'"},
      {{"run", "expansion", image, "--plot", sized, "--min", "1"}, "jcalc: '--min' is an option of 'plot'"},
  };
  for (const Refused& r : refused) {
    const ProcessResult q = run_process(binary, r.args, env);
    EXPECT_EQ(q.status, 2) << r.message;
    EXPECT_EQ(q.err.rfind(r.message, 0), 0u) << q.err;
  }
}

}  // namespace
}  // namespace jcalc::cli
