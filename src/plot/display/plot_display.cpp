/*
 * Decides when a plot picture must be presented again, and translates between display means and
 * their names. A display remembers the kit and picture version it last showed, and reading a key
 * presents first if that record is out of date. Whatever disturbs the screen has to clear the
 * record, or the old picture would count as still shown.
 */
#include "plot/display/plot_display.h"

#include <array>
#include <cctype>

namespace jcalc::plot {
namespace {

struct MeansName {
  DisplayMeans means;
  std::string_view name;
};
constexpr std::array<MeansName, 3> kMeansNames{{
    {DisplayMeans::kSixel, "sixel"},
    {DisplayMeans::kKitty, "kitty"},
    {DisplayMeans::kSymbols, "symbols"},
}};

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::optional<DisplayMeans> display_means_from_name(std::string_view name) {
  for (const MeansName& m : kMeansNames) {
    if (same_word(name, m.name)) return m.means;
  }
  return std::nullopt;
}

std::string_view display_means_name(DisplayMeans means) {
  for (const MeansName& m : kMeansNames) {
    if (m.means == means) return m.name;
  }
  return "symbols";
}

void PlotDisplay::present_if_changed(GraphicsKit& kit) {
  if (m_shown_kit == &kit && m_shown_version == kit.picture_version() && !picture_lost()) return;
  present(kit);
  m_shown_kit = &kit;
  // The version is read after presenting, so a change made to the kit by present itself counts as
  // shown.
  m_shown_version = kit.picture_version();
}

screen::KeyEvent PlotDisplay::read_key(screen::Keyboard& keyboard, GraphicsKit& kit) {
  // Keys already waiting are taken without drawing between them; the picture catches up at the
  // first read that finds none pending.
  if (!keyboard.source().key_pending()) present_if_changed(kit);
  return keyboard.kbchr();
}

// A null kit matches no real one, so the stale version number does not matter.
void PlotDisplay::forget_shown() { m_shown_kit = nullptr; }

void PlotDisplay::note_shown(const GraphicsKit& kit) {
  m_shown_kit = &kit;
  m_shown_version = kit.picture_version();
}

void PlotDisplay::show_text_lines(std::span<const std::string>, int, int) { forget_shown(); }

void HeadlessPlotDisplay::show_text_lines(std::span<const std::string> lines, int, int) {
  m_text_pages.emplace_back(lines.begin(), lines.end());
  forget_shown();
}

void HeadlessPlotDisplay::enter() {
  m_active = true;
  ++m_enters;
  forget_shown();
}

void HeadlessPlotDisplay::present(GraphicsKit& kit) {
  m_frame = kit.composed_frame();
  m_texts = kit.texts();
  ++m_presents;
}

void HeadlessPlotDisplay::leave() {
  m_active = false;
  ++m_leaves;
}

}  // namespace jcalc::plot
