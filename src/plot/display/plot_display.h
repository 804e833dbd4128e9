#pragma once
// The terminal side of the plot screen: what the plot flow uses to switch to
// the graphics screen, show the kit's picture (frame, texts, crosshair), read
// the plot-screen keys and go back to the text screen with no trace of the
// picture. The real displays (sixel, kitty graphics, braille symbols) live in
// terminal_display.h; HeadlessPlotDisplay keeps what it was shown, for tests
// and for runs without a terminal.
//
// Use in the plot flow:
//   display.enter();
//   ... draw on the kit ...
//   for (;;) {
//     const screen::KeyEvent k = display.read_key(keyboard, kit);  // shows the picture first
//     if (k.key == key::kEsc) break;
//     ... handle the key, drawing on the kit ...
//   }
//   display.leave();

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plot/graphics_kit.h"
#include "screen/keyboard.h"

namespace jcalc::plot {

// How the terminal shows a picture.
enum class DisplayMeans {
  kSixel,    // sixel graphics, the exact 16-colour palette
  kKitty,    // the kitty graphics protocol with PNG data
  kSymbols,  // coloured braille symbols, the texts as real characters
};

// "sixel", "kitty", "symbols" (either case) → the means; nullopt otherwise.
std::optional<DisplayMeans> display_means_from_name(std::string_view name);
std::string_view display_means_name(DisplayMeans means);

class PlotDisplay {
 public:
  virtual ~PlotDisplay() = default;

  // The graphics screen on: the text screen is kept (not drawn over) until leave().
  virtual void enter() = 0;
  // Shows the kit's picture as it is now: the frame, the texts, the crosshair.
  // A display may change the kit's raster scale to what the terminal can show.
  virtual void present(GraphicsKit& kit) = 0;
  // The text screen back as it was, with no trace of the picture.
  virtual void leave() = 0;
  virtual DisplayMeans means() const = 0;

  // The next plot-screen key. Keys already queued are read first without
  // showing the picture, so a held arrow key never lags behind; before a wait
  // the picture is shown when it changed since it was last shown.
  screen::KeyEvent read_key(screen::Keyboard& keyboard, GraphicsKit& kit);
  // Shows the picture unless this kit's picture was the last one shown.
  void present_if_changed(GraphicsKit& kit);

  // A kit the display keeps ready for the plots of the whole session (its
  // font and surface prepared while the text screen runs); nullptr: the plot
  // makes a kit of its own.
  virtual GraphicsKit* kept_kit() { return nullptr; }

  // The rows on which the display shows lines of text in place of the picture
  // (the symbols display: every row of the terminal, so a table of values
  // reads line by line); 0 for a display that shows pictures only.
  virtual int text_rows() const { return 0; }
  // Shows the lines (code page bytes), one to a row from the top, in the
  // colours given, in place of the picture; the next read_key shows the
  // picture again. Only for a display with text rows.
  virtual void show_text_lines(std::span<const std::string> lines, int foreground, int background);

 protected:
  // The next present_if_changed shows the picture whatever it is (the screen
  // was cleared, or the graphics screen entered again).
  void forget_shown();
  // The kit's picture as it is now was shown (by the display on its own).
  void note_shown(const GraphicsKit& kit);
  // True when the terminal lost the picture on its own (cleared after a resize).
  virtual bool picture_lost() const { return false; }

 private:
  const GraphicsKit* m_shown_kit = nullptr;
  std::uint64_t m_shown_version = 0;
};

// Keeps what it was shown, for tests and runs without a terminal.
class HeadlessPlotDisplay final : public PlotDisplay {
 public:
  explicit HeadlessPlotDisplay(DisplayMeans means = DisplayMeans::kSymbols, int text_rows = 0)
      : m_means(means), m_text_rows(text_rows) {}

  int text_rows() const override { return m_text_rows; }
  void show_text_lines(std::span<const std::string> lines, int foreground, int background) override;
  // Every page of text lines shown, in order.
  const std::vector<std::vector<std::string>>& text_pages() const { return m_text_pages; }

  void enter() override;
  void present(GraphicsKit& kit) override;
  void leave() override;
  DisplayMeans means() const override { return m_means; }

  bool active() const { return m_active; }
  int enters() const { return m_enters; }
  int leaves() const { return m_leaves; }
  int presents() const { return m_presents; }
  // The last picture shown: the frame with the crosshair, and the texts.
  const IndexedRaster& last_frame() const { return m_frame; }
  const std::vector<DrawnText>& last_texts() const { return m_texts; }

 private:
  DisplayMeans m_means;
  int m_text_rows = 0;
  std::vector<std::vector<std::string>> m_text_pages;
  bool m_active = false;
  int m_enters = 0;
  int m_leaves = 0;
  int m_presents = 0;
  IndexedRaster m_frame;
  std::vector<DrawnText> m_texts;
};

}  // namespace jcalc::plot
