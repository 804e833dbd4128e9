// The cost of showing a plot: rendering the picture of a 101-point plot (grid,
// about 40 texts, the menu, the readouts, the curve) on the graphics kit at
// scale 2, encoding it per display means, and one crosshair key (the cursor a
// pixel on, its readout written again, the picture sent again), measured side
// by side with gnuplot drawing the same 101 points to its sixelgd and dumb
// terminals (the whole process, through popen).
//
//   Render             the picture on the kit's raster (no terminal)
//   Enter/sixel        render + sixel of the frame (1152 x 872)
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
//   Gnuplot/<term>     gnuplot drawing the 101 points (processor time of the
//                      child process)
//
// bench/plot_export.sh times `jcalc plot ... -o x.png` as a whole process
// beside gnuplot's pngcairo terminal.
//
// Goals: entering under 15 ms of processor time at scale 2 (sampling is
// bench_plot_sampling's); one key under 5 ms and 25 KB in sixel, under 1 ms and
// 1.5 KB in symbols; faster than gnuplot on the same picture. The ratios to
// gnuplot are printed after the table. On a shared machine run it with
// repetitions, e.g. --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "plot/display/kitty_graphics.h"
#include "plot/display/palette_png.h"
#include "plot/display/sixel_encoder.h"
#include "plot/display/symbol_screen.h"
#include "plot/display/terminal_display.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "screen/ncurses_terminal.h"
#include "screen/terminal_session.h"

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
    m_display = std::make_unique<TerminalPlotDisplay>(*m_terminal, DisplaySetup{means, PixelSize{1000, 1000}});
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

void BM_Key(benchmark::State& st, DisplayMeans means) {
  warm_up();
  PtyDisplay pty(means);
  Plot plot;
  GraphicsKit kit(7, 2);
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
  st.counters["scale"] = kit.scale();
  pty.display().leave();
}
BENCHMARK_CAPTURE(BM_Key, sixel, DisplayMeans::kSixel)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Key, kitty, DisplayMeans::kKitty)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_Key, symbols, DisplayMeans::kSymbols)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The plot screen entered as F9 enters it: the kit the display keeps for the
// session, the picture drawn and shown through the real display, and left
// again, on a terminal of the given size in pixels (xterm's 12 x 24 font with
// its 2-pixel border: 964 x 604).
void BM_Entry(benchmark::State& st, DisplayMeans means, int width, int height) {
  PtyDisplay pty(means, width, height);
  Plot plot;
  GraphicsKit& kit = *pty.display().kept_kit();
  for (auto _ : st) {
    pty.display().enter();
    plot.draw(kit);
    pty.display().present(kit);
    pty.display().leave();
  }
  st.counters["symbols"] = pty.display().text_rows() > 0 ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_Entry, sixel_800x500, DisplayMeans::kSixel, 804, 504)
    ->Name("Entry/sixel/800x500")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Entry, sixel_1600x1000, DisplayMeans::kSixel, 1604, 1004)
    ->Name("Entry/sixel/1600x1000")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Entry, symbols_800x500, DisplayMeans::kSymbols, 804, 504)
    ->Name("Entry/symbols/800x500")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Entry, symbols_1600x1000, DisplayMeans::kSymbols, 1604, 1004)
    ->Name("Entry/symbols/1600x1000")->Unit(benchmark::kMillisecond)->UseRealTime();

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
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  pty.display().leave();
  std::printf("%.6f\n", ms);
  return 0;
}

std::string g_self;  // this program's path, for the child processes

void BM_FirstEntry(benchmark::State& st, const char* means, int width, int height) {
  const std::string command =
      g_self + " " + kFirstEntryFlag + " " + means + " " + std::to_string(width) + " " + std::to_string(height);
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
    ->Name("FirstEntry/sixel/800x500")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstEntry, sixel_1600x1000, "sixel", 1604, 1004)
    ->Name("FirstEntry/sixel/1600x1000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_FirstEntry, symbols_1600x1000, "symbols", 1604, 1004)
    ->Name("FirstEntry/symbols/1600x1000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One Right key in xterm's geometry with a 12 x 24 font: 964 x 604 reported
// (its border included), the picture at 1.32 times the mode, only the changed
// bands sent.
void BM_KeyXterm(benchmark::State& st) {
  PtyDisplay pty(DisplayMeans::kSixel, 964, 604);
  Plot plot;
  GraphicsKit& kit = *pty.display().kept_kit();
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
BENCHMARK(BM_KeyXterm)->Name("Key/sixel/xterm-964x604")->Unit(benchmark::kMillisecond)->UseRealTime();

// gnuplot drawing the same 101 points to a terminal, output thrown away. The
// time is the processor time of the child process (user + system).
double child_cpu_seconds() {
  rusage ru{};
  ::getrusage(RUSAGE_CHILDREN, &ru);
  return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

void BM_Gnuplot(benchmark::State& st, const char* terminal) {
  std::string script = std::string("set terminal ") + terminal + "\nset output '/dev/null'\nset grid\n" +
                       "set title 'real sin(x)'\nset xlabel 'real x'\nplot '-' with lines notitle\n";
  for (int k = 0; k < kPoints; ++k) script += std::to_string(sample_x(k)) + " " + std::to_string(sample_y(k)) + "\n";
  script += "e\n";
  double cpu = 0;
  for (auto _ : st) {
    const double start = child_cpu_seconds();
    std::FILE* p = ::popen("gnuplot 2>/dev/null", "w");
    if (p == nullptr) {
      st.SkipWithError("gnuplot cannot be started");
      return;
    }
    std::fwrite(script.data(), 1, script.size(), p);
    if (::pclose(p) != 0) {
      st.SkipWithError("gnuplot failed (Debian: gnuplot-nox)");
      return;
    }
    const double used = child_cpu_seconds() - start;
    cpu += used;
    st.SetIterationTime(used);
  }
  st.counters["child_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(st.iterations()));
}
BENCHMARK_CAPTURE(BM_Gnuplot, sixelgd, "sixelgd size 1152,872")
    ->Name("Gnuplot/sixelgd")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(BM_Gnuplot, dumb, "dumb size 80,25")
    ->Name("Gnuplot/dumb")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Prints our time per means against gnuplot's for the same kind of output.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "mean") {
        m_times[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
            r.GetAdjustedCPUTime();
        if (r.run_name.function_name.rfind("Gnuplot", 0) == 0) {
          m_times[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto ratio = [&](const char* ours, const char* theirs) {
      const auto a = m_times.find(ours);
      const auto b = m_times.find(theirs);
      if (a == m_times.end() || b == m_times.end() || a->second <= 0) return;
      std::printf("%-16s %8.3f ms   %-16s %8.3f ms   %6.1f times faster\n", ours, a->second, theirs, b->second,
                  b->second / a->second);
    };
    ratio("Enter/sixel", "Gnuplot/sixelgd");
    ratio("Enter/symbols", "Gnuplot/dumb");
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == kFirstEntryFlag) {
    return first_entry_child(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  }
  g_self = argv[0];
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
