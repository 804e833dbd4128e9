// The cost of showing a plot: rendering the picture of a 101-point plot (grid,
// about 40 texts, the menu, the readouts, the curve) on the graphics kit at
// scale 2, encoding it per display means, and one crosshair key (the cursor a
// pixel on, its readout written again, the picture sent again), measured side
// by side with gnuplot drawing the same 101 points.
//
//   Render             the picture on the kit's raster (no terminal)
//   Enter/sixel        render + sixel of the frame (1152 x 872)
//   Encode/sixel/1600x1000  the sixel encoder alone on the antialiased frame
//                      at 1600 x 1000 pixels (counters: bytes, colours)
//   Enter/kitty        render + PNG data + the kitty chunks
//   Enter/symbols      render at 2 x 4 dots per cell + braille + texts (80 x 25)
//   Key/<means>        one Right key through the real display on a pseudo-
//                      terminal: compose, encode, write (counter: bytes)
//   Entry/<means>/<size>       the plot screen entered through the real display
//                      with the kit it keeps, on a terminal of 800 x 500 or
//                      1600 x 1000 pixels (xterm's border added); wall time
//   FirstEntry/<means>/<size>  the same as the first entry of a fresh process,
//                      200 ms after the display was made (the kit's font and
//                      surface are prepared in the background meanwhile)
//   Key/sixel/xterm-964x604    one Right key in xterm's geometry with a 12 x 24
//                      font (its border included): only changed bands sent
//   PerPicture/<means> one more picture, ours against a running gnuplot's
//   WholeProcess/png   jcalc plot against gnuplot, exec to exit (see below)
//
// Goals: entering under 15 ms of processor time at scale 2 (sampling is
// bench_plot_sampling's); one key under 5 ms and 25 KB in sixel, under 1 ms and
// 1.5 KB in symbols; the encoding of a 1600 x 1000 frame
// well under 2 ms; faster than gnuplot on the same picture. The ratios to
// gnuplot (gnuplot's time over ours: above 1 is ours faster) are the counters
// of the paired rows and are printed again after the table.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "paired_timing.h"
#include "plot/display/kitty_graphics.h"
#include "plot/display/palette_png.h"
#include "plot/display/sixel_encoder.h"
#include "plot/display/symbol_screen.h"
#include "plot/display/terminal_display.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "processes.h"
#include "screen/ncurses_terminal.h"
#include "screen/terminal_session.h"

extern char** environ;

namespace {

using namespace jcalc::plot;

constexpr int kPoints = 101;

float sample_x(int k) { return -10.0f + 0.3f * static_cast<float>(k); }
float sample_y(int k) { return std::sin(sample_x(k)); }

// The picture of sin(x) over -10 .. 20, as F9 draws it.
struct Plot {
  PlotState state;
  DrawRequest request;
  std::string expression = "sin(x)=y";
  Plot() {
    for (int k = 0; k < kPoints; ++k) {
      state.xp[static_cast<std::size_t>(k)] = sample_x(k);
      state.yp[static_cast<std::size_t>(k)] = sample_y(k);
    }
    state.point_count = kPoints;
    request.argument_letter = 'x';
    request.expression_text = expression;
  }
  void draw(GraphicsKit& kit) {
    if (draw_sequence(kit, state, request) != DrawStatus::kDrawn) std::abort();
  }
  // A Right key: the cursor one pixel on and its readout written again.
  void right_key(GraphicsKit& kit) {
    state.cursor_x += state.ux / 4;
    if (state.cursor_x > state.x_scale.upper) state.cursor_x = state.x_scale.lower;
    draw_readout_x(kit, state, plot_colours(Background::kBlack));
    kit.move_cursor(state.cursor_x, state.cursor_y);
  }
};

// The first render of a process loads the font; keep it out of the figures.
void warm_up() {
  GraphicsKit kit(7, 2);
  Plot plot;
  plot.draw(kit);
  kit.frame();
}

void BM_Render(benchmark::State& st) {
  warm_up();
  Plot plot;
  for (auto _ : st) {
    GraphicsKit kit(7, 2);
    plot.draw(kit);
    benchmark::DoNotOptimize(kit.frame().pixels.data());
  }
  st.counters["texts"] = 0;
  GraphicsKit kit(7, 2);
  plot.draw(kit);
  st.counters["texts"] = static_cast<double>(kit.texts().size());
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_EnterSixel(benchmark::State& st) {
  warm_up();
  Plot plot;
  SixelEncoder encoder;
  std::size_t bytes = 0;
  for (auto _ : st) {
    GraphicsKit kit(7, 2);
    plot.draw(kit);
    const std::string out = encoder.encode(kit.composed_frame());
    bytes = out.size();
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EnterSixel)->Name("Enter/sixel")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The encoder alone, on the antialiased frame of the plot drawn at 1600 x 1000
// pixels (the kit's sized frame, as a display of that size gets it); counters:
// the bytes of the image and the colours it defines.
void BM_EncodeSixel(benchmark::State& st) {
  warm_up();
  Plot plot;
  GraphicsKit kit(7, 2);
  plot.draw(kit);
  const IndexedRaster& frame = kit.sized_frame(1600, 1000);
  SixelEncoder encoder;
  std::string out;
  for (auto _ : st) {
    out = encoder.encode(frame);
    benchmark::DoNotOptimize(out.data());
  }
  st.counters["bytes"] = static_cast<double>(out.size());
  std::size_t colours = 0;
  for (std::size_t at = out.find(";2;"); at != std::string::npos; at = out.find(";2;", at + 1)) ++colours;
  st.counters["colours"] = static_cast<double>(colours);
}
BENCHMARK(BM_EncodeSixel)->Name("Encode/sixel/1600x1000")->Unit(benchmark::kMillisecond);

void BM_EnterKitty(benchmark::State& st) {
  warm_up();
  Plot plot;
  std::size_t bytes = 0;
  for (auto _ : st) {
    GraphicsKit kit(7, 2);
    plot.draw(kit);
    const std::string out = kitty_show_png(palette_png(kit.composed_frame()), 1);
    bytes = out.size();
  }
  st.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EnterKitty)->Name("Enter/kitty")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_EnterSymbols(benchmark::State& st) {
  warm_up();
  Plot plot;
  for (auto _ : st) {
    GraphicsKit kit(7, 2);
    plot.draw(kit);
    SymbolPicture picture;
    benchmark::DoNotOptimize(picture.compose(kit, 80, 25).cells.data());
  }
}
BENCHMARK(BM_EnterSymbols)->Name("Enter/symbols")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The real display on a pseudo-terminal whose output a thread reads and counts.
class PtyDisplay {
 public:
  // 1200 x 1000 pixels by default: room for scale 2 (1152 x 872) above the last row.
  explicit PtyDisplay(DisplayMeans means, int width = 1200, int height = 1000) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ws.ws_xpixel = static_cast<unsigned short>(width);
    ws.ws_ypixel = static_cast<unsigned short>(height);
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, &ws) != 0) std::abort();
    m_reader = std::thread([this] {
      char buf[65536];
      for (;;) {
        pollfd p{m_master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) {
          if (m_stop) return;
          continue;
        }
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) return;
        m_bytes += static_cast<std::size_t>(n);
      }
    });
    jcalc::screen::use_utf8_locale();
    m_out = ::fdopen(::dup(m_slave), "w");
    m_in = ::fdopen(::dup(m_slave), "r");
    std::string error;
    m_terminal = jcalc::screen::NcursesTerminal::open(m_out, m_in, "xterm-256color", error);
    if (!m_terminal) std::abort();
    m_display =
        std::make_unique<TerminalPlotDisplay>(*m_terminal, DisplaySetup{means, PixelSize{1000, 1000}});
  }
  ~PtyDisplay() {
    m_display.reset();
    m_terminal.reset();
    std::fclose(m_out);
    std::fclose(m_in);
    m_stop = true;
    m_reader.join();
    ::close(m_master);
    ::close(m_slave);
  }
  TerminalPlotDisplay& display() { return *m_display; }
  // Waits until the reader has taken everything written so far.
  std::size_t settled_bytes() {
    std::size_t last = ~std::size_t{0};
    while (last != m_bytes) {
      last = m_bytes;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_bytes;
  }

 private:
  int m_master = -1;
  int m_slave = -1;
  std::FILE* m_out = nullptr;
  std::FILE* m_in = nullptr;
  std::atomic<std::size_t> m_bytes{0};
  std::atomic<bool> m_stop{false};
  std::thread m_reader;
  std::unique_ptr<jcalc::screen::NcursesTerminal> m_terminal;
  std::unique_ptr<TerminalPlotDisplay> m_display;
};

// The plot shown, then one Right key an iteration; counter bytes: the output
// of one key.
void time_right_keys(benchmark::State& st, PtyDisplay& pty, GraphicsKit& kit) {
  Plot plot;
  plot.draw(kit);
  pty.display().enter();
  pty.display().present(kit);
  const std::size_t before = pty.settled_bytes();
  std::int64_t keys = 0;
  for (auto _ : st) {
    plot.right_key(kit);
    pty.display().present(kit);
    ++keys;
  }
  const std::size_t after = pty.settled_bytes();
  st.counters["bytes"] = static_cast<double>(after - before) / static_cast<double>(keys);
  pty.display().leave();
}

void BM_Key(benchmark::State& st, DisplayMeans means) {
  warm_up();
  PtyDisplay pty(means);
  GraphicsKit kit(7, 2);
  time_right_keys(st, pty, kit);
  st.counters["scale"] = kit.scale();
}
BENCHMARK_CAPTURE(BM_Key, sixel, DisplayMeans::kSixel)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Key, kitty, DisplayMeans::kKitty)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Key, symbols, DisplayMeans::kSymbols)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The plot screen entered as F9 enters it: the kit the display keeps for the
// session, the picture drawn and shown through the real display, and left
// again, on a terminal of the given size in pixels (xterm's 12 x 24 font with
// its 2-pixel border: 964 x 604).
void BM_Entry(benchmark::State& st, DisplayMeans means, int width, int height) {
  PtyDisplay pty(means, width, height);
  Plot plot;
  GraphicsKit& kit = *pty.display().kept_kit();
  bool symbols = false;  // whether the plot showed as symbols (text too small for a picture)
  for (auto _ : st) {
    pty.display().enter();
    plot.draw(kit);
    pty.display().present(kit);
    symbols = pty.display().text_rows() > 0;
    pty.display().leave();
  }
  st.counters["symbols"] = symbols ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_Entry, sixel_800x500, DisplayMeans::kSixel, 804, 504)
    ->Name("Entry/sixel/800x500")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Entry, sixel_1600x1000, DisplayMeans::kSixel, 1604, 1004)
    ->Name("Entry/sixel/1600x1000")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Entry, symbols_800x500, DisplayMeans::kSymbols, 804, 504)
    ->Name("Entry/symbols/800x500")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Entry, symbols_1600x1000, DisplayMeans::kSymbols, 1604, 1004)
    ->Name("Entry/symbols/1600x1000")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first entry of a process: a fresh process of this program (nothing of
// the font machinery loaded) makes the display, stays at the "text screen"
// for 200 ms as a user does before F9 and ENTER, then enters the plot; the
// time from ENTER to the last byte comes back through a pipe.
constexpr const char* kFirstEntryFlag = "--first-entry-child";

int first_entry_child(const char* means_name, int width, int height) {
  const std::optional<DisplayMeans> means = display_means_from_name(means_name);
  if (!means) return 2;
  PtyDisplay pty(*means, width, height);
  Plot plot;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto start = std::chrono::steady_clock::now();
  GraphicsKit& kit = *pty.display().kept_kit();
  pty.display().enter();
  plot.draw(kit);
  pty.display().present(kit);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  pty.display().leave();
  std::printf("%.6f\n", ms);
  return 0;
}

std::string g_self;  // this program's path, for the child processes

void BM_FirstEntry(benchmark::State& st, const char* means, int width, int height) {
  const std::string command = g_self + " " + kFirstEntryFlag + " " + means + " " + std::to_string(width) +
                              " " + std::to_string(height);
  for (auto _ : st) {
    std::FILE* p = ::popen(command.c_str(), "r");
    double ms = -1;
    if (p == nullptr || std::fscanf(p, "%lf", &ms) != 1 || ::pclose(p) != 0 || ms < 0) {
      st.SkipWithError("the child process failed");
      return;
    }
    st.SetIterationTime(ms / 1e3);
  }
}
BENCHMARK_CAPTURE(BM_FirstEntry, sixel_800x500, "sixel", 804, 504)
    ->Name("FirstEntry/sixel/800x500")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstEntry, sixel_1600x1000, "sixel", 1604, 1004)
    ->Name("FirstEntry/sixel/1600x1000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstEntry, symbols_1600x1000, "symbols", 1604, 1004)
    ->Name("FirstEntry/symbols/1600x1000")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// One Right key in xterm's geometry with a 12 x 24 font: 964 x 604 reported
// (its border included), the picture at 1.32 times the mode, only the changed
// bands sent.
void BM_KeyXterm(benchmark::State& st) {
  PtyDisplay pty(DisplayMeans::kSixel, 964, 604);
  time_right_keys(st, pty, *pty.display().kept_kit());
}
BENCHMARK(BM_KeyXterm)->Name("Key/sixel/xterm-964x604")->Unit(benchmark::kMillisecond)->UseRealTime();

// --- beside gnuplot ------------------------------------------------------------
//
// Like is compared with like, in paired rounds (see paired_timing.h):
//  - per additional picture: our render and encoding of one more picture
//    (as Enter/sixel and Enter/symbols) against one more picture from a
//    gnuplot that keeps running, fed by a pipe: the 101 points are given to it
//    once as a data block, and each picture is one plot command whose output
//    is read back up to a marker it prints after the picture. The times are
//    wall-clock from the command to the end of the picture; our sixel is set
//    against its sixelgd terminal (the same 1152 x 872 pixels), our symbols
//    (braille and texts, 80 x 25) against its dumb terminal (80 x 25).
//  - whole process against whole process: `jcalc plot` writing the PNG of
//    sin(x) over -10 .. 20 (101 points) against gnuplot writing the same
//    function and points to a PNG of the same size with its cairo terminal,
//    each from exec to exit, the file checked to be a PNG of that size.
// Every picture is checked (a sixel image begins with DCS and ends with ST;
// a text picture has its 25 rows); a missing or broken one fails the row.

constexpr const char* kPictureDone = "<% picture done %>";  // no sixel or dumb output contains "<%"
constexpr int kPicturesPerSample = 3;
constexpr int kGnuplotRounds = 15;

// A gnuplot process that keeps running; its standard input and output are
// pipes of ours, its errors go to /dev/null.
class GnuplotSession {
 public:
  explicit GnuplotSession(const std::string& terminal) {
    int in[2];
    int out[2];
    // Close-on-exec: only gnuplot gets them, as its standard input and output.
    if (::pipe2(in, O_CLOEXEC) != 0) return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char name[] = "gnuplot";
    char* argv[] = {name, nullptr};
    if (::posix_spawnp(&m_pid, name, &actions, nullptr, argv, environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    m_in = in[1];
    m_out = out[0];
    if (m_pid < 0) return;
    std::string setup = "$points << EOD\n";
    for (int k = 0; k < kPoints; ++k)
      setup += std::to_string(sample_x(k)) + " " + std::to_string(sample_y(k)) + "\n";
    setup += "EOD\nset terminal " + terminal + "\nset print '-'\nset grid\nset title 'real sin(x)'\n" +
             "set xlabel 'real x'\n";
    m_ok = send(setup);
  }
  ~GnuplotSession() {
    if (m_in >= 0) ::close(m_in);  // gnuplot ends at the end of its input
    if (m_out >= 0) ::close(m_out);
    if (m_pid > 0) {
      int status = 0;
      ::waitpid(m_pid, &status, 0);
    }
  }
  GnuplotSession(const GnuplotSession&) = delete;
  GnuplotSession& operator=(const GnuplotSession&) = delete;

  // One more picture: its bytes, or empty when gnuplot failed or took more
  // than five seconds.
  std::string picture() {
    if (!m_ok) return {};
    if (!send("plot $points with lines notitle\nprint '" + std::string(kPictureDone) + "'\n")) return {};
    std::string seen;
    char buffer[65536];
    for (;;) {
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = ::read(m_out, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
      const std::size_t done = seen.find(kPictureDone);
      if (done != std::string::npos) return seen.substr(0, done);
    }
    m_ok = false;
    return {};
  }

 private:
  bool send(const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
      const ssize_t n = ::write(m_in, text.data() + sent, text.size() - sent);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  pid_t m_pid = -1;
  int m_in = -1;
  int m_out = -1;
  bool m_ok = false;
};

bool is_sixel(const std::string& bytes) {
  return bytes.find("\x1bP") != std::string::npos && bytes.rfind("\x1b\\") != std::string::npos &&
         bytes.find("\x1bP") < bytes.rfind("\x1b\\");
}

bool is_text_picture(const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\n') >= 24; }

bool has_braille(const SymbolScreen& screen) {
  return screen.cells.size() == 80u * 25u &&
         std::any_of(screen.cells.begin(), screen.cells.end(),
                     [](const jcalc::screen::Cell& c) { return c.ch >= 0x2801 && c.ch <= 0x28FF; });
}

// Seconds per picture over kPicturesPerSample pictures, or -1 when a picture
// failed its check.
template <class Picture>
double per_picture(Picture&& picture) {
  bool good = true;
  const double seconds = jcalc_bench::seconds_per_call(kPicturesPerSample, [&] { good = picture() && good; });
  return good ? seconds : -1.0;
}

void BM_PerPicture(benchmark::State& st, DisplayMeans means) {
  warm_up();
  const bool sixel = means == DisplayMeans::kSixel;
  auto gnuplot = std::make_shared<GnuplotSession>(sixel ? "sixelgd size 1152,872" : "dumb size 80,25");
  auto plot = std::make_shared<Plot>();
  auto encoder = std::make_shared<SixelEncoder>();
  jcalc_bench::Sample ours = [=] {
    return per_picture([&] {
      GraphicsKit kit(7, 2);
      plot->draw(kit);
      if (sixel) return is_sixel(encoder->encode(kit.composed_frame()));
      // A picture of its own each time, as on entering: a SymbolPicture kept
      // from the last kit would hand back its braille unchanged.
      SymbolPicture symbols;
      return has_braille(symbols.compose(kit, 80, 25));
    });
  };
  jcalc_bench::Sample theirs = [=] {
    return per_picture([&] {
      const std::string picture = gnuplot->picture();
      return sixel ? is_sixel(picture) : is_text_picture(picture);
    });
  };
  jcalc_bench::PairedRounds rounds({{sixel ? "jcalc_sixel" : "jcalc_symbols", ours},
                                    {sixel ? "gnuplot_sixelgd" : "gnuplot_dumb", theirs}});
  jcalc_bench::run_rounds(st, rounds,
                          std::string("one more picture, ") +
                              (sixel ? "sixel 1152 x 872 against a running gnuplot's sixelgd"
                                     : "symbols 80 x 25 against a running gnuplot's dumb terminal"),
                          {{1, 0}});
}
BENCHMARK_CAPTURE(BM_PerPicture, sixel, DisplayMeans::kSixel)
    ->Name("PerPicture/sixel")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kGnuplotRounds);
BENCHMARK_CAPTURE(BM_PerPicture, symbols, DisplayMeans::kSymbols)
    ->Name("PerPicture/symbols")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kGnuplotRounds);

// The width and height in a PNG file's header, {0, 0} when it is not a PNG.
std::pair<unsigned, unsigned> png_size(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
  if (std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return {0, 0};
  const auto word = [&](int at) {
    return (unsigned{h[at]} << 24) | (unsigned{h[at + 1]} << 16) | (unsigned{h[at + 2]} << 8) |
           unsigned{h[at + 3]};
  };
  return {word(16), word(20)};
}

void BM_WholeProcessPng(benchmark::State& st) {
  const std::string jcalc = jcalc_bench::jcalc_path();
  if (!jcalc_bench::executable_or_skip(st, jcalc, "jcalc not found (set JCALC_BINARY)")) return;
  auto dir = std::make_shared<jcalc_bench::TemporaryDirectory>("jcalc-bench-plot");
  if (dir->path().empty()) {
    st.SkipWithError("no temporary directory");
    return;
  }
  const std::filesystem::path ours = dir->path() / "jcalc.png";
  const std::filesystem::path theirs = dir->path() / "gnuplot.png";
  // jcalc's picture at its default scale is 1152 x 872; gnuplot is asked for
  // the same size, the same 101 samples over the same range.
  const std::pair<unsigned, unsigned> size{1152, 872};
  const std::string script = "set terminal pngcairo size 1152,872; set output '" + theirs.string() +
                             "'; set grid; set samples 101; set xrange [-10:20]; set title 'real sin(x)'; "
                             "set xlabel 'real x'; plot sin(x) with lines notitle";
  // A run counts when it exits with 0 and leaves a PNG of the right size,
  // which is removed before the next run.
  const auto checked = [size](double seconds, const std::filesystem::path& file) {
    const bool good = seconds >= 0 && png_size(file) == size;
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return good ? seconds : -1.0;
  };
  jcalc_bench::PairedRounds rounds({
      {"jcalc_plot_png",
       [=] {
         return checked(jcalc_bench::process_seconds(jcalc_bench::Process(
                            {jcalc, "plot", "sin(x)", "--arg", "x", "-o", ours.string()})),
                        ours);
       }},
      {"gnuplot_pngcairo",
       [=] {
         return checked(jcalc_bench::process_seconds(jcalc_bench::Process({"gnuplot", "-e", script})),
                        theirs);
       }},
  });
  jcalc_bench::run_rounds(st, rounds, "whole process: PNG of sin(x), 101 points, 1152 x 872", {{1, 0}});
}
BENCHMARK(BM_WholeProcessPng)
    ->Name("WholeProcess/png")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kGnuplotRounds);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == kFirstEntryFlag) {
    return first_entry_child(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::signal(SIGPIPE, SIG_IGN);  // a gnuplot that ended is a failed row, not the end of the program
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  jcalc_bench::print_paired_summary();
  return 0;
}
