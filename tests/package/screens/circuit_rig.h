#pragma once
// What the circuit programs' screen tests add to the package rig: a plot
// display that keeps, for every plot drawn, its texts (the title names the
// curve) and its ordinates, so a series of plots can be checked one by one;
// the keys that fill a count form field by field and that type the branch
// lines; and a scratch directory for the printer's file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "package/screens/package_rig.h"
#include "plot/display/plot_display.h"
#include "plot/plot_state.h"
#include "scratch_directory.h"
#include "text/code_page.h"

namespace jcalc::package::testing {

struct DrawnPlot {
  std::string texts;  // UTF-8, the texts of the picture run together
  std::vector<float> x;
  std::vector<float> y;
};

class PlotLog final : public plot::PlotDisplay {
 public:
  PlotLog(const plot::PlotState& plot, plot::GraphicsKit& kit) : m_plot(plot), m_kit(kit) {}
  void enter() override { plots.emplace_back(); }
  // Scripted keys are always queued, so the plot screen never waits to show
  // its picture: the kit is read when the plot is left.
  void present(plot::GraphicsKit&) override {}
  void leave() override { record(); }
  plot::DisplayMeans means() const override { return plot::DisplayMeans::kSymbols; }

  std::vector<DrawnPlot> plots;

 private:
  void record() {
    if (plots.empty()) return;
    DrawnPlot& p = plots.back();
    p.texts.clear();
    for (const plot::DrawnText& t : m_kit.texts()) p.texts += text::utf8(t.text) + "|";
    const auto n = static_cast<std::size_t>(m_plot.point_count);
    p.x.assign(m_plot.xp.begin(), m_plot.xp.begin() + static_cast<std::ptrdiff_t>(n));
    p.y.assign(m_plot.yp.begin(), m_plot.yp.begin() + static_cast<std::ptrdiff_t>(n));
  }

  const plot::PlotState& m_plot;
  plot::GraphicsKit& m_kit;
};

class CircuitRig : public PackageRig {
 public:
  PlotLog plots{plot, kit};
  explicit CircuitRig(int item) {
    context.plot_display = &plots;
    selection = static_cast<std::int16_t>(item);
  }
};

// The keys that type each field of a form (from its first line, cursor at
// the field's start) and move down after each, ending back on line 1 when
// the fields fill every line.
inline void fill_form(screen::ScriptedKeySource& keys, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) keys.type(field).add({screen::key::kDown});
}

// From the menu: ENTER opens the program's count form, its fields are typed
// one by one and ENTER reads them.
inline void type_count_form(screen::ScriptedKeySource& keys, const std::vector<std::string>& fields) {
  keys.add({screen::key::kEnter});
  fill_form(keys, fields);
  keys.add({screen::key::kEnter});
}

// The branch lines typed into the editor, one below the other, and ENTER.
inline void type_branch_lines(screen::ScriptedKeySource& keys, const std::vector<std::string>& lines) {
  type_lines(keys, lines);
  keys.add({screen::key::kEnter});
}

class ScratchDirectory : public test_support::ScratchDirectory {
 public:
  ScratchDirectory() : test_support::ScratchDirectory("jcalc-circuits") {}
};

}  // namespace jcalc::package::testing
