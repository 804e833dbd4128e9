/*
 * Runs NcursesTerminal against a pseudo-terminal and checks the bytes it writes. A test usually
 * presents a Grid, drains the output to get a known starting point, makes one change and looks for
 * escape sequences in the next drain. This works because drain hands over only what was written
 * since the drain before it, so leaving one out mixes the output of two steps. The last test
 * replays the bytes in tmux and compares the resulting screen with the grid.
 */
#include "screen/ncurses_terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "screen/pty_harness.h"
#include "screen/terminal_session.h"

namespace jcalc::screen {
namespace {

using testing::Pty;

// An NcursesTerminal writing to a pty's slave side, as on a real terminal.
class OnPty {
 public:
  OnPty(int lines, int columns, const char* type = "xterm-256color") : m_pty(lines, columns) {
    // Without a pty or a UTF-8 locale the terminal stays null and the error text stays empty, so
    // ok() is the only sign of failure.
    if (!m_pty.ok() || !use_utf8_locale()) return;
    // Each stream gets its own duplicate of the slave descriptor, so fclose in the destructor
    // closes the copy and leaves the descriptor held by m_pty open.
    m_out = ::fdopen(::dup(m_pty.slave()), "w");
    m_in = ::fdopen(::dup(m_pty.slave()), "r");
    m_terminal = NcursesTerminal::open(m_out, m_in, type, m_error);
  }
  ~OnPty() {
    // The terminal goes first because it still uses both streams; left to member destruction, it
    // would be destroyed after they were closed.
    m_terminal.reset();
    if (m_out != nullptr) std::fclose(m_out);
    if (m_in != nullptr) std::fclose(m_in);
  }
  bool ok() const { return m_terminal != nullptr; }
  // Valid only when ok() is true, which is why the tests assert that before they call it.
  NcursesTerminal& terminal() { return *m_terminal; }
  const Pty& pty() const { return m_pty; }
  std::string drain() const { return m_pty.drain(); }
  const std::string& error() const { return m_error; }

 private:
  Pty m_pty;
  std::FILE* m_out = nullptr;
  std::FILE* m_in = nullptr;
  std::string m_error;
  std::unique_ptr<NcursesTerminal> m_terminal;
};

// Puts one code point in each cell, moving right from column. Nothing wraps or clips here, so the
// caller must keep the text within the row.
void put_text(Grid& g, int column, int row, std::u32string_view text, std::uint8_t attr) {
  for (const char32_t ch : text) g.at(column++, row) = Cell{ch, attr};
}

// A screen like the workbench's: a framed window in 7 on 1 with a yellow
// frame, Latvian letters, box drawing and symbols, black elsewhere.
Grid sample_screen() {
  Grid g;
  const std::uint8_t text = make_attr(7, 1);
  const std::uint8_t frame = make_attr(14, 1);
  // The blank fill has to come first, as the frame and the texts below overwrite parts of it. Rows
  // 1 to 4 keep the default cells, apart from the word put in row 1.
  for (int r = 5; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) g.at(c, r) = Cell{U' ', text};
  }
  for (int c = 2; c < 80; ++c) {
    g.at(c, 5) = Cell{U'─', frame};
    g.at(c, 25) = Cell{U'─', frame};
  }
  for (int r = 6; r < 25; ++r) {
    g.at(1, r) = Cell{U'│', frame};
    g.at(80, r) = Cell{U'│', frame};
  }
  g.at(1, 5) = Cell{U'┌', frame};
  g.at(80, 5) = Cell{U'┐', frame};
  g.at(1, 25) = Cell{U'└', frame};
  g.at(80, 25) = Cell{U'┘', frame};
  put_text(g, 3, 5, U" F1 Help  F2 Edit ", frame);
  put_text(g, 2, 6, U"Jūs tiešām vēlaties pārtraukt darbu ?  j/n", text);
  put_text(g, 2, 7, U"√(x²) = |x|   45°   Жя", text);
  put_text(g, 1, 1, U"Calculator", make_attr(15, 5));
  return g;
}

bool contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

TEST(NcursesTerminal, StartsInFullScreenAndKeypadModeWithThePcPalette) {
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  t.terminal().present(sample_screen(), CursorState{});
  const std::string out = t.drain();
  // Palette numbers follow the terminal's order and not that of the PC attributes: blue is 4 here
  // but 1 in an attribute, brown is 3 here but 6 there.
  struct {
    const char* what;
    const char* bytes;
  } expected[] = {
      {"alternate screen", "\x1b[?1049h"},           {"keypad transmit mode", "\x1b[?1h\x1b="},
      {"blue 0000AA", "\x1b]4;4;rgb:00/00/AA"},      {"brown AA5500", "\x1b]4;3;rgb:AA/55/00"},
      {"dark grey 555555", "\x1b]4;8;rgb:55/55/55"}, {"light cyan 55FFFF", "\x1b]4;14;rgb:55/FF/FF"},
  };
  for (const auto& e : expected) EXPECT_TRUE(contains(out, e.bytes)) << e.what;
  EXPECT_EQ(t.terminal().colours(), TerminalColours::kSixteen);
}

TEST(NcursesTerminal, UnknownTerminalTypeIsAClearError) {
  OnPty t(25, 80, "no-such-terminal-type");
  EXPECT_FALSE(t.ok());
  EXPECT_TRUE(contains(t.error(), "no-such-terminal-type")) << t.error();
}

TEST(NcursesTerminal, OnlyWhatChangedIsSent) {
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  Grid g = sample_screen();
  const CursorState cursor{10, 6, true, CursorShape::kNormal};
  t.terminal().present(g, cursor);
  const std::string full = t.drain();
  EXPECT_TRUE(contains(full, "Calculator"));

  t.terminal().present(g, cursor);
  EXPECT_EQ(t.drain(), "") << "an unchanged screen sends nothing";

  // Column 10 of row 6 held the ā of "tiešām", so exactly one cell differs, and the cursor moves
  // one column on.
  g.at(10, 6) = Cell{U'ž', make_attr(7, 1)};
  t.terminal().present(g, CursorState{11, 6, true, CursorShape::kNormal});
  const std::string one = t.drain();
  EXPECT_TRUE(contains(one, "\xC5\xBE")) << "the new character";
  EXPECT_FALSE(contains(one, "\x1b[2J")) << "no clearing";
  EXPECT_FALSE(contains(one, "Calculator")) << "no unchanged text";
  // The limit leaves room for the character's two bytes and some colour and cursor codes, but not
  // for a whole row of 80 cells.
  EXPECT_LT(one.size(), 64u);
}

TEST(NcursesTerminal, AttributesBecomeTheSixteenTextColours) {
  // Bright colours use the 90 and 100 ranges. For attribute (14, 12), 14 is 8 + 6 and PC colour 6
  // is terminal colour 3, giving 93; 12 is 8 + 4 and PC colour 4 is terminal colour 1, giving 101.
  struct Case {
    std::uint8_t attr;
    const char* fg;
    const char* bg;
  } cases[] = {
      {make_attr(7, 1), "\x1b[37m", "\x1b[44m"},
      {make_attr(14, 12), "\x1b[93m", "\x1b[101m"},
      {make_attr(0, 7), "\x1b[30m", "\x1b[47m"},
      {make_attr(6, 0), "\x1b[33m", "\x1b[40m"},  // brown is the terminal's yellow
      {make_attr(9, 8), "\x1b[94m", "\x1b[100m"},
      {make_attr(15, 13), "\x1b[97m", "\x1b[105m"},
      {make_attr(15, 15), "\x1b[97m", "\x1b[107m"},  // the 256th pair
      {make_attr(0, 0), "\x1b[30m", "\x1b[40m"},
  };
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  Grid g;
  t.terminal().present(g, CursorState{});
  t.drain();
  int column = 1;
  for (const Case& c : cases) {
    // Each case changes one cell that no earlier case used, so the drained output holds the
    // colours of this case and not a redraw of the others.
    g.at(column, 3) = Cell{U'x', c.attr};
    t.terminal().present(g, CursorState{});
    const std::string out = t.drain();
    EXPECT_TRUE(contains(out, c.fg)) << "attribute " << int{c.attr};
    EXPECT_TRUE(contains(out, c.bg)) << "attribute " << int{c.attr};
    column += 2;
  }
}

TEST(NcursesTerminal, AnEightColourTerminalShowsBrightForegroundsAsBold) {
  // Only eight colours exist here, so 14 becomes 33 plus bold, and background 12 drops to plain
  // red, 41. Foreground 15 without its bright bit would be 7, the same as its background, so
  // black, 30, is expected in its place.
  struct Case {
    std::uint8_t attr;
    std::vector<std::string> bytes;
  } cases[] = {
      {make_attr(14, 1), {"\x1b[33m", "\x1b[44m", ";1m"}},
      {make_attr(7, 12), {"\x1b[37m", "\x1b[41m"}},  // no bright backgrounds here
      {make_attr(15, 7), {"\x1b[30m", "\x1b[47m"}},  // the pair it lacks: dark on the same background
  };
  OnPty t(25, 80, "xterm");
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_EQ(t.terminal().colours(), TerminalColours::kEight);
  Grid g;
  t.terminal().present(g, CursorState{});
  t.drain();
  int column = 1;
  for (const Case& c : cases) {
    g.at(column, 3) = Cell{U'x', c.attr};
    t.terminal().present(g, CursorState{});
    const std::string out = t.drain();
    for (const std::string& b : c.bytes)
      EXPECT_TRUE(contains(out, b)) << "attribute " << int{c.attr} << ": " << out;
    EXPECT_TRUE(contains(out, "x"));
    column += 2;
  }
}

TEST(NcursesTerminal, CursorPositionVisibilityAndShape) {
  // The order matters, because each case must differ from the state left by the one before: hide,
  // show, block, back to normal, then move. A repeated state would send nothing and the search
  // would fail. The position sequence names the row first, so column 20, row 7 is 7;20.
  struct Case {
    CursorState cursor;
    const char* bytes;
  } cases[] = {
      {{5, 3, false, CursorShape::kNormal}, "\x1b[?25l"}, {{5, 3, true, CursorShape::kNormal}, "\x1b[?25h"},
      {{5, 3, true, CursorShape::kBlock}, "\x1b[2 q"},    {{5, 3, true, CursorShape::kNormal}, "\x1b[4 q"},
      {{20, 7, true, CursorShape::kBlock}, "\x1b[7;20H"},
  };
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  const Grid g = sample_screen();
  t.terminal().present(g, CursorState{1, 1, true, CursorShape::kNormal});
  t.drain();
  for (const Case& c : cases) {
    t.terminal().present(g, c.cursor);
    EXPECT_TRUE(contains(t.drain(), c.bytes)) << c.cursor.column << "," << c.cursor.row;
  }
}

TEST(NcursesTerminal, ASmallTerminalAsksToBeEnlargedUntilItIs) {
  OnPty t(20, 70);
  ASSERT_TRUE(t.ok()) << t.error();
  EXPECT_TRUE(t.terminal().too_small());
  // The grid is handed over while it cannot be shown; the terminal has to keep it, as the test
  // never presents it again.
  t.terminal().present(sample_screen(), CursorState{});
  const std::string small = t.drain();
  EXPECT_TRUE(contains(small, "Please enlarge the terminal to 80 × 25")) << small;
  EXPECT_TRUE(contains(small, "(now 70 × 20)"));
  EXPECT_FALSE(contains(small, "Calculator"));

  // set_size changes only the pty; update_size is what makes the terminal take up the new size and
  // redraw.
  t.pty().set_size(25, 80);
  t.terminal().update_size();
  EXPECT_FALSE(t.terminal().too_small());
  const std::string large = t.drain();
  EXPECT_TRUE(contains(large, "Calculator")) << "the screen presented meanwhile is shown";
}

TEST(NcursesTerminal, AResizeRedrawsEverything) {
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  t.terminal().present(sample_screen(), CursorState{});
  t.drain();
  // No present follows the resize, so the full redraw must come from the grid the terminal kept.
  t.pty().set_size(30, 100);
  t.terminal().update_size();
  EXPECT_EQ(t.terminal().lines(), 30);
  EXPECT_EQ(t.terminal().columns(), 100);
  const std::string out = t.drain();
  EXPECT_TRUE(contains(out, "\x1b[2J"));
  EXPECT_TRUE(contains(out, "Calculator"));
  EXPECT_TRUE(contains(out, "Jūs tiešām"));
}

TEST(NcursesTerminal, SuspendGivesTheTerminalBackAndResumeRedraws) {
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  t.terminal().present(sample_screen(), CursorState{3, 3, true, CursorShape::kBlock});
  t.drain();
  // The block shape was already sent and drained above, so the shape sequence found below comes
  // from suspend itself.
  t.terminal().suspend();
  const std::string suspended = t.drain();
  EXPECT_TRUE(contains(suspended, "\x1b[?1049l")) << "normal screen";
  EXPECT_TRUE(contains(suspended, "\x1b[?1l\x1b>")) << "keypad transmit off";
  EXPECT_TRUE(contains(suspended, "\x1b[2 q")) << "the terminal's cursor shape";

  Grid changed = sample_screen();
  // Row 2 is empty in the sample screen, so finding this text after resume proves that the latest
  // grid is drawn, not the one shown before suspending.
  put_text(changed, 1, 2, U"drawn while stopped", make_attr(7, 0));
  t.terminal().present(changed, CursorState{3, 3, true, CursorShape::kBlock});
  t.terminal().bell();
  EXPECT_EQ(t.drain(), "") << "nothing is written while suspended";

  t.terminal().resume();
  const std::string resumed = t.drain();
  EXPECT_TRUE(contains(resumed, "\x1b[?1049h"));
  EXPECT_TRUE(contains(resumed, "\x1b[?1h\x1b="));
  EXPECT_TRUE(contains(resumed, "Calculator"));
  EXPECT_TRUE(contains(resumed, "drawn while stopped"));
}

TEST(NcursesTerminal, RestoreSequenceUndoesEveryModeTheDisplaySet) {
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  // Nothing has been presented yet, so the sequence must be complete as soon as the terminal is
  // open.
  const std::string restore = t.terminal().restore_sequence();
  struct {
    const char* what;
    const char* bytes;
  } expected[] = {
      {"attributes off", "\x1b[m"},         {"original colours", "\x1b[39;49m"},
      {"original palette", "\x1b]104\x07"}, {"cursor visible", "\x1b[?25h"},
      {"cursor shape", "\x1b[2 q"},         {"keypad transmit off", "\x1b[?1l\x1b>"},
      {"normal screen", "\x1b[?1049l"},
  };
  for (const auto& e : expected) EXPECT_TRUE(contains(restore, e.bytes)) << e.what;
}

TEST(NcursesTerminal, BellAndClose) {
  OnPty t(25, 80);
  ASSERT_TRUE(t.ok()) << t.error();
  t.terminal().present(sample_screen(), CursorState{});
  t.drain();
  t.terminal().bell();
  EXPECT_EQ(t.drain(), "\x07");
  t.terminal().close();
  EXPECT_TRUE(contains(t.drain(), "\x1b[?1049l"));
  // Presenting and closing again after close must both be harmless, and silent.
  t.terminal().present(Grid{}, CursorState{});
  t.terminal().close();
  EXPECT_EQ(t.drain(), "") << "a closed terminal writes nothing";
}

// Feeds what the backend wrote to a real terminal emulator (tmux) and reads
// the screen back: the characters must be the grid's, at the top-left.
std::string run(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  // A command that could not be started gives the same empty string as one that printed nothing,
  // and the exit status is dropped, so callers can judge only by the text.
  if (p == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Pads the grid's text to the height of the pane: with 25 screen rows, a 30-line pane gets five
// more newlines and a 25-line pane none. The final newline ends the last line.
std::string expected_pane(const Grid& g, int lines) {
  std::string text = g.text();
  for (int r = kScreenRows; r < lines; ++r) text += '\n';
  return text + '\n';
}

TEST(NcursesTerminal, ATerminalEmulatorShowsTheGridAtTheTopLeft) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  // The first size fits the grid exactly; the second leaves spare lines and columns, which shows
  // that the grid stays at the top-left.
  const struct { int lines, columns; } sizes[] = {{25, 80}, {30, 100}};
  for (const auto& size : sizes) {
    OnPty t(size.lines, size.columns);
    ASSERT_TRUE(t.ok()) << t.error();
    Grid g = sample_screen();
    // Three presents put a first draw, a large change and a small one into the same byte stream,
    // so the emulator also checks the partial updates.
    t.terminal().present(Grid{}, CursorState{});
    t.terminal().present(g, CursorState{});
    put_text(g, 30, 12, U"ļoti labi", make_attr(14, 4));  // a change on top
    t.terminal().present(g, CursorState{});
    const std::string bytes = t.drain();

    const std::string dir = ::testing::TempDir();
    const std::string file = dir + "/ncurses_terminal_" + std::to_string(::getpid()) + ".out";
    std::ofstream(file, std::ios::binary) << bytes;
    const std::string socket = "jcalc-nt-" + std::to_string(::getpid());
    // A separate server with an empty configuration keeps the user's own tmux session and settings
    // out of the test. The sleep keeps the pane alive after cat has finished, so that it can still
    // be captured.
    run("tmux -L " + socket + " -f /dev/null new-session -d -x " + std::to_string(size.columns) + " -y " +
        std::to_string(size.lines) + " 'cat " + file + "; sleep 60'");
    // The server's socket stays in the temporary folder after kill-server.
    std::string socket_path = run("tmux -L " + socket + " display-message -p '#{socket_path}'");
    while (!socket_path.empty() && socket_path.back() == '\n') socket_path.pop_back();
    std::string pane;
    const std::string want = expected_pane(g, size.lines);
    // tmux draws in its own time, so the pane is polled until it matches, with at most 200 waits
    // of 25 ms, or 5 seconds of sleeping. After that the last capture is compared as it stands.
    for (int attempt = 0; attempt < 200 && pane != want; ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      pane = run("tmux -L " + socket + " capture-pane -p");
    }
    // The -e option keeps the colour sequences in the capture; this has to happen before the
    // server is killed.
    const std::string coloured = run("tmux -L " + socket + " capture-pane -p -e");
    run("tmux -L " + socket + " kill-server");
    if (!socket_path.empty()) std::remove(socket_path.c_str());
    std::remove(file.c_str());
    EXPECT_EQ(pane, want) << size.columns << " x " << size.lines;
    // Looks for the frame's yellow on blue, attribute (14, 1), and accepts the two codes either
    // apart or joined in one sequence.
    EXPECT_TRUE(contains(coloured, "\x1b[93m\x1b[44m") || contains(coloured, "\x1b[93;44m")) << coloured;
  }
}

}  // namespace
}  // namespace jcalc::screen
