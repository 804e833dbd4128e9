#include "plot/display/terminal_display.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "screen/pty_harness.h"
#include "screen/terminal_session.h"
#include "text/code_page.h"

namespace jcalc::plot {
namespace {

using screen::testing::Pty;

// The real terminal backend on a pty, the window 80 x 25 cells of 10 x 20 pixels.
class DisplayOnPty {
 public:
  explicit DisplayOnPty(unsigned short width = 1600, unsigned short height = 1000) : m_pty(25, 80) {
    if (!m_pty.ok() || !screen::use_utf8_locale()) return;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ws.ws_xpixel = width;
    ws.ws_ypixel = height;
    ::ioctl(m_pty.master(), TIOCSWINSZ, &ws);
    m_out = ::fdopen(::dup(m_pty.slave()), "w");
    m_in = ::fdopen(::dup(m_pty.slave()), "r");
    std::string error;
    m_terminal = screen::NcursesTerminal::open(m_out, m_in, "xterm-256color", error);
    // A picture can be larger than the pty's buffer: its output is read as it
    // comes, as a terminal does, so that a write never waits for drain().
    m_reader = std::thread([this] {
      while (!m_stop) {
        const std::string got = m_pty.drain();
        if (got.empty()) continue;
        const std::lock_guard lock(m_mutex);
        m_collected += got;
      }
    });
  }
  ~DisplayOnPty() {
    m_terminal.reset();
    m_stop = true;
    if (m_reader.joinable()) m_reader.join();
    if (m_out != nullptr) std::fclose(m_out);
    if (m_in != nullptr) std::fclose(m_in);
  }
  bool ok() const { return m_terminal != nullptr; }
  screen::NcursesTerminal& terminal() { return *m_terminal; }
  // Everything written so far, once nothing more has come for a moment.
  std::string drain() {
    std::size_t seen = ~std::size_t{0};
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      const std::lock_guard lock(m_mutex);
      if (m_collected.size() == seen) return std::exchange(m_collected, std::string());
      seen = m_collected.size();
    }
  }

 private:
  Pty m_pty;
  std::mutex m_mutex;
  std::string m_collected;
  std::atomic<bool> m_stop{false};
  std::thread m_reader;
  std::FILE* m_out = nullptr;
  std::FILE* m_in = nullptr;
  std::unique_ptr<screen::NcursesTerminal> m_terminal;
};

screen::Grid text_screen() {
  screen::Grid g;
  const char32_t* text = U"Kalkulators ā";
  for (int i = 0; text[i] != 0; ++i) g.at(3 + i, 2) = screen::Cell{text[i], screen::make_attr(15, 1)};
  return g;
}

void draw_sample(GraphicsKit& kit) {
  kit.initialise_graphics(7);
  kit.set_world_window(0, 0, 80, 25);
  kit.set_colour(0);
  kit.clear_screen();
  kit.set_colour(12);
  kit.move_to(0, 12);
  kit.line_to(80, 12);
  kit.text_colours(0, 15);
  kit.move_text_position(10, 24);
  kit.draw_text(text::cp("Virsraksts"));
  kit.define_cursor(13, 2, 2);
  kit.move_cursor(40, 5);
}

bool contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(TerminalPlotDisplay, EachMeansShowsThePictureAndLeavesNoTrace) {
  struct Case {
    DisplayMeans means;
    std::string_view image_start;  // what the picture is sent as
  };
  for (const Case c :
       {Case{DisplayMeans::kSixel,
             "\x1b"
             "7\x1b[H\x1bP"},
        Case{DisplayMeans::kKitty, "\x1b_Ga=T,f=100"}, Case{DisplayMeans::kSymbols, "Virsraksts"}}) {
    SCOPED_TRACE(display_means_name(c.means));
    DisplayOnPty rig;
    ASSERT_TRUE(rig.ok());
    rig.terminal().present(text_screen(), screen::CursorState{});
    EXPECT_TRUE(contains(rig.drain(), "Kalkulators"));

    TerminalPlotDisplay display(rig.terminal(), DisplaySetup{c.means, std::nullopt});
    GraphicsKit kit(7, 2);
    draw_sample(kit);
    display.enter();
    display.present_if_changed(kit);
    // The text screen is held: presenting it draws nothing over the picture.
    rig.terminal().present(text_screen(), screen::CursorState{});
    const std::string shown = rig.drain();
    EXPECT_TRUE(contains(shown, c.image_start));
    EXPECT_FALSE(contains(shown, "Kalkulators"));
    if (c.means == DisplayMeans::kSymbols) {
      EXPECT_TRUE(contains(shown, "┼"));
      EXPECT_FALSE(contains(shown, "\x1bP"));
    }

    // Nothing changed: nothing is sent again.
    display.present_if_changed(kit);
    EXPECT_EQ(rig.drain(), "");
    // One cursor step sends the picture again.
    kit.move_cursor(41, 5);
    display.present_if_changed(kit);
    const std::string step = rig.drain();
    EXPECT_FALSE(step.empty());
    if (c.means == DisplayMeans::kSymbols) {
      EXPECT_LT(step.size(), 200U);  // only the changed cells
    }

    display.leave();
    const std::string after = rig.drain();
    EXPECT_TRUE(contains(after, "\x1b[2J") ||
                contains(after, "\x1b[H\x1b[J"));  // the full clear removes images
    EXPECT_TRUE(contains(after, "Kalkulators"));
    EXPECT_FALSE(contains(after, "Virsraksts"));
    EXPECT_EQ(contains(after, "\x1b_Ga=d,d=A"), c.means == DisplayMeans::kKitty);
  }
}

TEST(TerminalPlotDisplay, SixelImageFitsTheTextAreaAboveTheLastRow) {
  // xterm with a 12 x 24 font reports 964 x 604: 960 x 600 and its border. The
  // room is 960 x 576; the picture 1.32 times the mode's, 760 x 576.
  DisplayOnPty rig(964, 604);
  ASSERT_TRUE(rig.ok());
  TerminalPlotDisplay display(rig.terminal(), DisplaySetup{DisplayMeans::kSixel, PixelSize{1000, 1000}});
  GraphicsKit kit(7, 2);
  draw_sample(kit);
  display.enter();
  display.present(kit);
  const std::string shown = rig.drain();
  EXPECT_TRUE(contains(shown, "\"1;1;760;576")) << shown.substr(0, 40);
  EXPECT_EQ(display.text_rows(), 0);

  // A cursor step sends only the cells around the old and the new crosshair,
  // each part placed at its cell (12 x 24 pixels a cell, the border left out).
  kit.move_cursor(41, 5);
  display.present(kit);
  const std::string step = rig.drain();
  EXPECT_LT(step.size() * 3, shown.size());
  const auto at = step.find("\x1b[");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(step.substr(0, 2),
            "\x1b"
            "7");
  EXPECT_EQ(step.substr(step.size() - 2),
            "\x1b"
            "8");
  EXPECT_EQ(step.find("\x1b[H"), std::string::npos);  // not the whole picture from the corner
  display.leave();
}

TEST(TerminalPlotDisplay, AResizeDrawsThePictureAgainAtOnce) {
  // The resize clears the terminal; the picture comes back without a key, and
  // after leaving a resize no longer draws it.
  DisplayOnPty rig;
  ASSERT_TRUE(rig.ok());
  TerminalPlotDisplay display(rig.terminal(), DisplaySetup{DisplayMeans::kSixel, PixelSize{1000, 1000}});
  GraphicsKit kit(7, 2);
  draw_sample(kit);
  display.enter();
  display.present_if_changed(kit);
  EXPECT_TRUE(contains(rig.drain(), "\x1bP"));
  rig.terminal().resize(25, 80);
  EXPECT_TRUE(contains(rig.drain(), "\x1bP"));
  // Shown already: the next wait for a key sends nothing more.
  display.present_if_changed(kit);
  EXPECT_EQ(rig.drain(), "");
  display.leave();
  rig.drain();
  rig.terminal().resize(25, 80);
  EXPECT_FALSE(contains(rig.drain(), "\x1bP"));
}

TEST(TerminalPlotDisplay, TooSmallForLegibleTextsShowsSymbols) {
  // Stock xterm's 6 x 13 font (484 x 329 with the border) and 800 x 500: the
  // picture's characters would be 5.2 and 8.1 pixels high. The picture comes
  // as symbols, its texts as the terminal's characters, and the value table
  // as text lines.
  for (const auto& [w, h] : {std::pair<unsigned short, unsigned short>{484, 329}, {800, 500}}) {
    SCOPED_TRACE(w);
    DisplayOnPty rig(w, h);
    ASSERT_TRUE(rig.ok());
    TerminalPlotDisplay display(rig.terminal(), DisplaySetup{DisplayMeans::kSixel, PixelSize{1000, 1000}});
    GraphicsKit kit(7, 2);
    draw_sample(kit);
    display.enter();
    display.present(kit);
    const std::string shown = rig.drain();
    EXPECT_TRUE(contains(shown, "Virsraksts"));
    EXPECT_FALSE(contains(shown, "\x1bP"));
    EXPECT_EQ(display.text_rows(), 25);
    display.leave();
  }
}

TEST(TerminalPlotDisplay, ChangedPartsAreWholeCellsAndSixelBands) {
  IndexedRaster before;
  before.width = 100;
  before.height = 50;
  before.pixels.assign(5000, 0);
  IndexedRaster after = before;
  const auto set = [&](int x, int y) { after.pixels[static_cast<std::size_t>(y * 100 + x)] = 12; };
  EXPECT_TRUE(changed_parts(before, after, 10, 20).empty());
  set(23, 3);
  set(37, 9);   // the same run: rows 3..9, columns 23..37
  set(55, 48);  // far below: a part of its own, cut at the bottom of the image
  const std::vector<ImageRect> parts = changed_parts(before, after, 10, 20);
  ASSERT_EQ(parts.size(), 2U);
  EXPECT_EQ(parts[0], (ImageRect{20, 0, 20, 12}));  // from the cell corner, two sixel bands
  EXPECT_EQ(parts[1], (ImageRect{50, 40, 10, 10}));
  // Every change lies in a part, and a part is the image's own pixels.
  const IndexedRaster piece = image_part(after, parts[0]);
  EXPECT_EQ(piece.at(3, 3), 12);
  EXPECT_EQ(piece.at(17, 9), 12);
  EXPECT_EQ(piece.at(0, 0), 0);
  // A change in the last rows of the image still gets a whole band of six
  // rows: the part starts a cell higher.
  IndexedRaster low = before;
  low.pixels[static_cast<std::size_t>(49 * 100 + 5)] = 9;
  EXPECT_EQ(changed_parts(before, low, 10, 48), (std::vector<ImageRect>{{0, 0, 10, 50}}));
  EXPECT_EQ(changed_parts(before, low, 10, 2), (std::vector<ImageRect>{{0, 44, 10, 6}}));
  // Different sizes: no parts (the whole image is sent).
  IndexedRaster other = after;
  other.width = 50;
  other.height = 100;
  EXPECT_TRUE(changed_parts(before, other, 10, 20).empty());
}

TEST(PlotDisplay, QueuedKeysAreReadBeforeThePictureIsShown) {
  screen::Screen screen;
  screen::HeadlessTerminal terminal;
  screen.attach(&terminal);
  screen::ScriptedKeySource keys({'a', 'b', 'c'});
  screen::Keyboard keyboard(keys, screen);
  HeadlessPlotDisplay display;
  GraphicsKit kit(7, 1);
  draw_sample(kit);
  display.enter();
  for (const char want : {'a', 'b', 'c'}) {
    EXPECT_EQ(display.read_key(keyboard, kit).key, static_cast<screen::key::Word>(want));
  }
  EXPECT_EQ(display.presents(), 0);  // every key was already queued
  EXPECT_THROW(display.read_key(keyboard, kit), screen::InputEnded);
  EXPECT_EQ(display.presents(), 1);  // shown once before the wait
  EXPECT_EQ(display.last_texts().size(), 1U);
  EXPECT_EQ(display.last_frame(), kit.composed_frame());
  display.present_if_changed(kit);
  EXPECT_EQ(display.presents(), 1);
  kit.move_cursor(10, 10);
  display.present_if_changed(kit);
  EXPECT_EQ(display.presents(), 2);
  display.leave();
  EXPECT_FALSE(display.active());
}

}  // namespace
}  // namespace jcalc::plot
