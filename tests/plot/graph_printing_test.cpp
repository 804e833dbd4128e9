// Graph printing: the parameter block, the printer driver's page (checked with
// poppler's pdfinfo and pdftoppm), the file and command destinations, and the
// "p" key on the plot screen.

#include "plot/graph_printing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plot/printer_echo.h"
#include "plot/store_rig.h"

namespace jcalc::plot {
namespace {

namespace key = screen::key;
using expr::ComplexValue;
using testing::StoreRig;
using testing::TempDir;

// The Epson and LaserJet texts as the settings build them, padded to 60.
std::string epson_text(char background) {
  std::string t = std::string(" 870 480 0 ") + background + " 1 1 0 0 0 0 0 0  0  0  0  0 0";
  t.resize(60, ' ');
  return t;
}
std::string laserjet_text(char background) {
  std::string t = std::string("1200 900 0 ") + background + " 1 0 0 2 0 0 0 0 -1 -1 -1 -1 0";
  t.resize(60, ' ');
  return t;
}

TEST(PrinterParameters, IntegerListReading) {
  struct Case {
    const char* text;
    std::vector<std::int16_t> values;
  };
  const Case cases[] = {
      {" 870 480 0 0 1", {870, 480, 0, 0, 1}},
      {"-1  -2   +3", {-1, -2, 3}},
      {"5 x 7", {5}},  // stops at the first token that is not a number
      {"5 7x 9", {5}},
      {"70000 1", {}},  // not a 16-bit integer
      {"-32768 32767", {-32768, 32767}},
      {"", {}},
      {"     ", {}},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {"+ 4", {}},
      {"--4", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_integer_list(c.text, 17), c.values) << '"' << c.text << '"';
}

TEST(PrinterParameters, BlockFromStartValuesAndTheSettingsText) {
  using Block = PrinterParameterBlock;
  struct Case {
    int type;
    std::string text;
    std::optional<Block> block;
  };
  const Case cases[] = {
      // The Epson block with a black background starts 870, 480, 0, 0.
      {1, epson_text('0'), Block{870, 480, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, epson_text('1'), Block{870, 480, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {2, laserjet_text('0'), Block{1200, 900, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, -1, -1, -1, -1, 0}},
      // Before the first F10 the text is blank: the start values stand.
      {1, std::string(60, ' '), kEpsonStartValues},
      {2, std::string(60, ' '), kLaserJetStartValues},
      {2, "100 200 x 5", Block{100, 200, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0}},
      {0, epson_text('0'), std::nullopt},
      {3, epson_text('0'), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(printer_parameter_block(c.type, c.text), c.block) << c.type << c.text;
}

// The output of a command, or nullopt when it could not run.
std::optional<std::string> command_output(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

bool have_poppler() { return std::system("pdfinfo -v >/dev/null 2>&1") == 0; }

// pdfinfo's page count and size line of a PDF file.
struct PdfInfo {
  int pages = 0;
  std::string page_size;
};
std::optional<PdfInfo> pdf_info(const std::filesystem::path& file) {
  const std::optional<std::string> out = command_output("pdfinfo '" + file.string() + "'");
  if (!out) return std::nullopt;
  PdfInfo info;
  std::istringstream lines(*out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Pages:", 0) == 0) info.pages = std::stoi(line.substr(6));
    if (line.rfind("Page size:", 0) == 0) info.page_size = line.substr(line.find_first_not_of(' ', 10));
  }
  return info;
}

// The page rendered at 72 dots per inch (one pixel per point): RGB rows.
struct Page {
  int width = 0;
  int height = 0;
  std::string rgb;
  std::array<int, 3> at(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
            static_cast<unsigned char>(rgb[i + 2])};
  }
};
std::optional<Page> render_page(const std::filesystem::path& pdf) {
  const std::filesystem::path prefix = pdf.parent_path() / "page";
  if (std::system(("pdftoppm -r 72 -singlefile '" + pdf.string() + "' '" + prefix.string() + "' 2>/dev/null")
                      .c_str()) != 0) {
    return std::nullopt;
  }
  std::ifstream in(prefix.string() + ".ppm", std::ios::binary);
  std::string magic;
  Page page;
  int max = 0;
  in >> magic >> page.width >> page.height >> max;
  in.get();
  if (magic != "P6" || max != 255) return std::nullopt;
  page.rgb.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) * 3);
  in.read(page.rgb.data(), static_cast<std::streamsize>(page.rgb.size()));
  if (!in) return std::nullopt;
  return page;
}

std::string file_bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A drawn plot of sin(x) on the black background, ready for "p".
struct PrintRig {
  TempDir dir{"jcalc-print"};
  StoreRig rig{"sin(x)=y", 0.0f, 6.0f, 101, [](float x) { return ComplexValue{std::sin(x), 0}; }};
  std::string epson = epson_text('0');
  std::string laserjet = laserjet_text('0');
  PlotScreen screen{rig.context, rig.ws, rig.request};

  explicit PrintRig(int printer_type, const std::string& destination = "printer.txt") {
    const std::string target = destination.front() == '|' ? destination : (dir.path / destination).string();
    rig.printer.set_destination(platform::PrinterDestination::parse(target));
    rig.context.print = PrintSettings{printer_type, epson, laserjet, 4};
    EXPECT_EQ(screen.start(), DrawStatus::kDrawn);
  }
  float menu_y() const { return rig.state.y_scale.lower - 6.0f * rig.state.uy; }
  std::vector<DrawnText> menu_texts() const {
    std::vector<DrawnText> out;
    for (const DrawnText& t : rig.kit.texts()) {
      if (std::fabs(t.world_y - menu_y()) < 0.1 * rig.state.uy) out.push_back(t);
    }
    return out;
  }
};

TEST(GraphPrinting, FileDestinationGetsNumberedOnePagePdfsBesideIt) {
  if (!have_poppler()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  PrintRig p(1);
  ASSERT_EQ(p.screen.handle(plot_key_of(key::for_char('p'))), PlotScreen::Next::kContinue);
  EXPECT_EQ(p.rig.kit.printer_driver(), kEpsonDriver);
  const std::vector<std::int16_t>& words = p.rig.kit.printer_parameters();
  ASSERT_EQ(words.size(), 17u);
  EXPECT_EQ(std::vector<std::int16_t>(words.begin(), words.begin() + 4),
            (std::vector<std::int16_t>{870, 480, 0, 0}));
  // The menu is blanked: one text of 75 blanks on its line, and it stays so.
  const std::vector<DrawnText> menu = p.menu_texts();
  ASSERT_EQ(menu.size(), 1u);
  EXPECT_EQ(menu[0].text, std::string(75, ' '));
  EXPECT_FALSE(p.rig.printer.is_open());

  const std::filesystem::path first = p.dir.path / "printer.txt-1.pdf";
  ASSERT_TRUE(std::filesystem::exists(first));
  const std::optional<PdfInfo> info = pdf_info(first);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->pages, 1);
  EXPECT_NE(info->page_size.find("595.276 x 841.89"), std::string::npos) << info->page_size;
  // The destination itself holds no picture; the next print counts up.
  EXPECT_EQ(std::filesystem::file_size(p.dir.path / "printer.txt"), 0u);
  ASSERT_EQ(p.screen.handle(PlotKey::kPrint), PlotScreen::Next::kContinue);
  EXPECT_TRUE(std::filesystem::exists(p.dir.path / "printer.txt-2.pdf"));
  // A redraw brings the menu back.
  ASSERT_EQ(p.screen.handle(PlotKey::kHome), PlotScreen::Next::kContinue);
  EXPECT_GT(p.menu_texts().size(), 1u);
}

TEST(GraphPrinting, NoPrinterNoPrintAndTheMenuStays) {
  struct Case {
    int type;
    std::string destination;
  };
  for (const Case& c : {Case{0, "printer.txt"}, Case{1, ""}}) {
    PrintRig p(c.type, c.destination.empty() ? "printer.txt" : c.destination);
    if (c.destination.empty()) p.rig.printer.set_destination({});
    const std::size_t menu_before = p.menu_texts().size();
    ASSERT_EQ(print_graph(p.rig.kit, p.rig.state, plot_colours(Background::kBlack), p.rig.printer,
                          p.rig.context.print),
              GraphPrintResult::kNotPrinted);
    EXPECT_EQ(p.menu_texts().size(), menu_before);
    EXPECT_TRUE(p.rig.kit.printer_driver().empty());
    EXPECT_FALSE(std::filesystem::exists(p.dir.path / "printer.txt-1.pdf"));
    EXPECT_FALSE(std::filesystem::exists(p.dir.path / "printer.txt"));
  }
}

TEST(GraphPrinting, CommandDestinationGetsOnePdfDocumentAsAFreshJob) {
  if (!have_poppler()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  TempDir out_dir("jcalc-lp");
  // Each job lands whole in a file of its own, named after the command's
  // process: the commands run on their own, side by side.
  const std::string d = "'" + out_dir.path.string() + "'";
  PrintRig p(2, "|cat > " + d + "/part-$$ && mv " + d + "/part-$$ " + d + "/job-$$");
  // The settings left the channel open with the LaserJet's start sequence in
  // it: that job is sent first, the picture is a job of its own.
  ASSERT_TRUE(p.rig.printer.open());
  ASSERT_TRUE(p.rig.printer.write_line("start"));
  ASSERT_EQ(print_graph(p.rig.kit, p.rig.state, plot_colours(Background::kBlack), p.rig.printer,
                        p.rig.context.print),
            GraphPrintResult::kPrinted);
  EXPECT_EQ(p.rig.kit.printer_driver(), kLaserJetDriver);
  std::vector<std::filesystem::path> jobs;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (jobs.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    jobs.clear();
    for (const auto& e : std::filesystem::directory_iterator(out_dir.path)) {
      if (e.path().filename().string().rfind("job-", 0) == 0) jobs.push_back(e.path());
    }
  }
  ASSERT_EQ(jobs.size(), 2u);
  if (file_bytes(jobs[0]) != "start\n") std::swap(jobs[0], jobs[1]);
  EXPECT_EQ(file_bytes(jobs[0]), "start\n");
  const std::filesystem::path out = jobs[1];
  const std::string bytes = file_bytes(out);
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_NE(bytes.rfind("%%EOF"), std::string::npos);
  const std::optional<PdfInfo> info = pdf_info(out);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->pages, 1);
}

bool near_colour(std::array<int, 3> c, int r, int g, int b) {
  return std::abs(c[0] - r) < 40 && std::abs(c[1] - g) < 40 && std::abs(c[2] - b) < 40;
}

TEST(GraphPrinting, ParameterWordsPlaceTheBoxAndChooseTheColours) {
  if (std::system("pdftoppm -v >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  // Epson, 120 dots per inch: a box of 870 x 480 dots is 522 x 288 points;
  // the 576 x 436 picture fitted into it is 380.5 x 288 points, at the margin
  // of 36 points.
  struct Case {
    char background_word;  // word 4
    bool exchanged;        // the black background printed white
  };
  for (const Case c : {Case{'0', true}, Case{'1', false}}) {
    PrintRig p(1);
    p.epson = epson_text(c.background_word);
    p.rig.context.print.epson_parameters = p.epson;
    ASSERT_EQ(print_graph(p.rig.kit, p.rig.state, plot_colours(Background::kBlack), p.rig.printer,
                          p.rig.context.print),
              GraphPrintResult::kPrinted);
    const std::optional<Page> page = render_page(p.dir.path / "printer.txt-1.pdf");
    ASSERT_TRUE(page.has_value());
    ASSERT_NEAR(page->width, 595, 1);
    // Inside the picture, in the top-left corner above the title: background.
    const std::array<int, 3> inside = page->at(38, 38);
    if (c.exchanged) {
      EXPECT_TRUE(near_colour(inside, 255, 255, 255)) << inside[0];
      // The x tick labels, grey on the screen, print black on white: their
      // cells hold black and white only.
      const double fit = 288.0 / 436.0;
      const TextCell cell = p.rig.kit.text_cell();
      const float label_y = p.rig.state.y_scale.lower - 4.0f * p.rig.state.uy;
      // (The page is rendered at 72 dpi from finer dots: edges come out grey,
      // but the strokes of black glyphs reach black, grey ones never do.)
      int labels = 0;
      int darkest = 255;
      for (const DrawnText& t : p.rig.kit.texts()) {
        if (std::fabs(t.world_y - label_y) > 0.1 * p.rig.state.uy) continue;
        ++labels;
        const int x0 = static_cast<int>(std::ceil(36 + t.left * fit));
        const int x1 =
            static_cast<int>(36 + (t.left + cell.width * static_cast<double>(t.text.size())) * fit);
        const int y0 = static_cast<int>(std::ceil(36 + (t.bottom - cell.height) * fit));
        const int y1 = static_cast<int>(36 + t.bottom * fit);
        for (int y = y0; y < y1; ++y) {
          for (int x = x0; x < x1; ++x) {
            const std::array<int, 3> v = page->at(x, y);
            darkest = std::min(darkest, std::max({v[0], v[1], v[2]}));
          }
        }
      }
      EXPECT_GT(labels, 2);
      EXPECT_LT(darkest, 60);
    } else {
      EXPECT_TRUE(near_colour(inside, 0, 0, 0)) << inside[0];
    }
    if (!c.exchanged) {
      // The black picture's corners: it ends at 36 + 380.5 across and 36 + 288 down.
      EXPECT_TRUE(near_colour(page->at(36 + 378, 36 + 286), 0, 0, 0));
      EXPECT_TRUE(near_colour(page->at(36 + 384, 100), 255, 255, 255));
      EXPECT_TRUE(near_colour(page->at(100, 36 + 291), 255, 255, 255));
      EXPECT_TRUE(near_colour(page->at(33, 100), 255, 255, 255));
    }
  }
}

TEST(PrinterEchoUnit, OpensOnlyForAPrinterTypeAndClosesAtTheEnd) {
  TempDir dir("jcalc-echo");
  const std::string target = (dir.path / "p.txt").string();
  platform::PrinterChannel channel{platform::PrinterDestination::parse(target)};
  {
    PrinterEcho none(channel, 0);
    EXPECT_FALSE(none.ready());
    EXPECT_FALSE(channel.is_open());
  }
  EXPECT_FALSE(std::filesystem::exists(target));
  {
    PrinterEcho echo(channel, 1);
    EXPECT_TRUE(echo.ready());
    EXPECT_TRUE(channel.is_open());
    EXPECT_TRUE(echo.channel().write_line("one"));
  }
  EXPECT_FALSE(channel.is_open());
  EXPECT_EQ(file_bytes(target), "one\n");
  // A channel left open is kept for text and closed first for a fresh job.
  ASSERT_TRUE(channel.open());
  {
    PrinterEcho echo(channel, 2, EchoJob::kContinue);
    EXPECT_TRUE(echo.ready());
  }
  EXPECT_FALSE(channel.is_open());
  platform::PrinterChannel nowhere{platform::PrinterDestination{}};
  PrinterEcho failed(nowhere, 1);
  EXPECT_FALSE(failed.ready());
}

}  // namespace
}  // namespace jcalc::plot
