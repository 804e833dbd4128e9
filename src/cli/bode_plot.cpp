/*
 * Turns a frequency sweep into two stacked panels over one logarithmic frequency axis, decibels
 * above and degrees below. write_bode_plot first reduces the table to plain vectors of log10
 * frequency, dB and phase, and refuses what cannot be scaled before a graphics kit is created.
 * BodePicture then maps those values through a Panel to pixel rows counted downwards, and flips
 * them to the kit's upward world coordinates as the last step. Panels, curves and legend share the
 * kit's current colour and position, so the drawing methods set these themselves before they draw.
 */
#include "cli/bode_plot.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "cli/failure.h"
#include "cli/program_plots.h"
#include "plot/graphics_kit.h"
#include "plot/nice_scale.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

constexpr std::array<int, 6> kCurveColours = {14, 11, 10, 12, 13, 9};
constexpr int kAxisColour = 15;
constexpr int kGridColour = 8;

// A panel of the picture, in mode pixels (y downwards).
struct Panel {
  // Rows grow downwards, so top is the smaller number. high and low must differ, because y_of
  // divides by their difference.
  double left, top, right, bottom;
  double low, high;  // the value range drawn
};

// The exponent splits into a group of three and a remainder: 4 gives group 1 and remainder 1, so
// "10" and "k" make "10k". Exponents below 0 or above 14 take the other form, such as "1e-3".
std::string decade_label(int exponent) {
  static const std::array<std::string_view, 7> kPrefix = {"", "k", "M", "G", "T", "m", "u"};
  if (exponent >= 0 && exponent <= 14) {
    const int group = exponent / 3;
    std::string digits = "1" + std::string(static_cast<std::size_t>(exponent % 3), '0');
    return digits + std::string(kPrefix[static_cast<std::size_t>(group)]);
  }
  return "1e" + std::to_string(exponent);
}

std::string short_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

class BodePicture {
 public:
  // Keeps a reference to the kit, so the kit must outlive the picture. The two logarithms must
  // differ, since x_of divides by their difference; write_bode_plot checks this beforehand.
  BodePicture(plot::GraphicsKit& kit, double log_low, double log_high)
      : m_kit(kit), m_log_low(log_low), m_log_high(log_high) {
    const plot::ModeGeometry& g = kit.geometry();
    m_width = g.width;
    m_height = g.height;
    // World coordinates are mode pixels with y upwards.
    kit.set_world_window(0.0, 0.0, m_width, m_height);
  }

  // Linear in the logarithm: with logs 1 to 3 over columns 72 to 472, log 2 falls on column 272.
  double x_of(double log_f, const Panel& p) const {
    return p.left + (log_f - m_log_low) / (m_log_high - m_log_low) * (p.right - p.left);
  }
  // The low value lands on the bottom row and the high one on the top row: for -40 to 0 over rows
  // 40 to 240, -20 gives 240 - 0.5 * 200 = 140.
  double y_of(double v, const Panel& p) const {
    return p.bottom - (v - p.low) / (p.high - p.low) * (p.bottom - p.top);
  }
  // World y of a pixel row.
  double world_y(double pixel_row) const { return m_height - pixel_row; }

  void text(double x, double pixel_row, std::string_view s, int colour) {
    m_kit.text_colours(0, colour);
    m_kit.move_text_position(x, world_y(pixel_row));
    m_kit.draw_text(text::cp(s));
  }

  void segment(double x1, double r1, double x2, double r2, int colour) {
    m_kit.set_colour(colour);
    m_kit.move_to(x1, world_y(r1));
    m_kit.line_to(x2, world_y(r2));
  }

  void frame(const Panel& p, const plot::NiceScale& scale, std::string_view title) {
    const double cell = m_kit.text_cell().width;
    // Decade grid lines and their labels under the panel.
    for (int e = static_cast<int>(std::ceil(m_log_low - 1e-9)); e <= m_log_high + 1e-9; ++e) {
      // The 1e-9 slack in the loop keeps a decade that lies on the panel's edge when rounding in
      // log10 puts it a hair outside. A sweep from 20 to 2000 Hz (logs 1.30 to 3.30) gets lines at
      // decades 2 and 3.
      const double x = x_of(e, p);
      segment(x, p.top, x, p.bottom, kGridColour);
      segment(x, p.bottom, x, p.bottom + 4, kAxisColour);
      const std::string label = decade_label(e);
      text(x - cell * static_cast<double>(label.size()) / 2.0, p.bottom + 16, label, kAxisColour);
    }
    // Value grid lines at the scale's ticks.
    for (float v = scale.lower; v <= scale.upper + scale.step * 0.01f; v += scale.step) {
      const double y = y_of(v, p);
      segment(p.left, y, p.right, y, kGridColour);
      // Adding the step repeatedly in float can leave a tiny remainder where the tick should be 0;
      // it is snapped to 0 so that the label does not read like 1e-07.
      const std::string label = short_number(std::fabs(v) < scale.step * 1e-3f ? 0.0 : v);
      // Right-aligned: whatever its length, the label ends one character cell before the panel's
      // left edge.
      text(p.left - cell * (static_cast<double>(label.size()) + 1.0), y + 4, label, kAxisColour);
    }
    segment(p.left, p.top, p.right, p.top, kAxisColour);
    segment(p.right, p.top, p.right, p.bottom, kAxisColour);
    segment(p.right, p.bottom, p.left, p.bottom, kAxisColour);
    segment(p.left, p.bottom, p.left, p.top, kAxisColour);
    text(p.left, p.top - 4, title, kAxisColour);
  }

  // Needs at least one point, because front() is taken without a check, and one value per
  // frequency. write_bode_plot guarantees two or more points and fills both vectors from the same
  // rows.
  void curve(const std::vector<double>& log_f, const std::vector<double>& values, const Panel& p,
             int colour) {
    std::vector<float> xs;
    std::vector<float> ys;
    for (std::size_t i = 0; i < log_f.size(); ++i) {
      xs.push_back(static_cast<float>(x_of(log_f[i], p)));
      ys.push_back(static_cast<float>(world_y(y_of(values[i], p))));
    }
    m_kit.set_colour(colour);
    m_kit.move_to(xs.front(), ys.front());
    m_kit.polyline(xs, ys);
  }

  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  plot::GraphicsKit& m_kit;
  double m_log_low;
  double m_log_high;
  int m_width = 0;
  int m_height = 0;
};

// One range for all curves of a panel, so that they can be compared. With no curves or an infinite
// value the bounds stay or become infinite and the result is empty. A flat curve at 20 is scaled
// from 19 to 21, which keeps y_of from dividing by zero.
std::optional<plot::NiceScale> scale_of(const std::vector<std::vector<double>>& curves) {
  double low = HUGE_VAL;
  double high = -HUGE_VAL;
  for (const auto& c : curves) {
    for (const double v : c) {
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  if (!std::isfinite(low) || !std::isfinite(high)) return std::nullopt;
  if (high - low < 1e-3) {  // a flat curve gets a range around it
    low -= 1.0;
    high += 1.0;
  }
  return plot::nice_scale(static_cast<float>(high), static_cast<float>(low));
}

}  // namespace

int write_bode_plot(const package::circuits::SweepTable& table, const std::string& file, int graphics_code,
                    std::ostream& err) {
  const std::optional<PictureKind> kind = picture_kind(file);
  if (!kind) {
    return write_failure(err, failure("--plot names a .png, .pdf or .svg file, not '" + file + "'"));
  }
  // The points with a frequency above 0.
  std::vector<std::size_t> used;
  // Runs parallel to used: entry n is the logarithm of the frequency in row used[n].
  std::vector<double> log_f;
  for (std::size_t i = 0; i < table.rows.size(); ++i) {
    if (table.rows[i].front() > 0.0f) {
      used.push_back(i);
      log_f.push_back(std::log10(static_cast<double>(table.rows[i].front())));
    }
  }
  // The first and last logarithms become the ends of the axis, so the last must be the greater
  // one. Equal ends would make x_of divide by zero.
  if (used.size() < 2 || log_f.back() <= log_f.front()) {
    return write_failure(err, failure("the Bode plot needs at least two frequencies above 0"));
  }
  std::vector<std::vector<double>> magnitudes;
  std::vector<std::vector<double>> phases;
  const double degrees = 180.0 / std::acos(-1.0);
  for (const package::circuits::BodeSeries& s : table.series) {
    std::vector<double> m;
    std::vector<double> p;
    for (const std::size_t i : used) {
      const std::complex<double> v(s.values[i].real(), s.values[i].imag());
      // A zero magnitude is drawn at the bottom of a 400 dB range.
      m.push_back(std::abs(v) > 0.0 ? 20.0 * std::log10(std::abs(v)) : -400.0);
      // std::arg gives the principal value, so the phase stays within -180 to 180 degrees and a
      // curve that passes 180 jumps to the other end.
      p.push_back(std::arg(v) * degrees);
    }
    magnitudes.push_back(std::move(m));
    phases.push_back(std::move(p));
  }
  const auto magnitude_scale = scale_of(magnitudes);
  const auto phase_scale = scale_of(phases);
  if (!magnitude_scale || !phase_scale) {
    return write_failure(err, failure("the Bode plot cannot be scaled (a value out of range)"));
  }

  plot::GraphicsKit kit(graphics_code);
  kit.initialise_graphics(graphics_code);
  kit.set_colour(0);
  kit.clear_screen();
  // Constructed after the kit is initialised and before anything is drawn, because the constructor
  // sets the world window that the drawing coordinates rely on.
  BodePicture picture(kit, log_f.front(), log_f.back());
  const double w = picture.width();
  const double h = picture.height();
  const double left = 72;
  const double right = w - 16;
  // Four legend entries share a row of 16 pixels, rounded up: 5 series give (5 + 3) / 4 = 2 rows,
  // so 32 pixels.
  const double legend = 16.0 * static_cast<double>((table.series.size() + 3) / 4);
  const double top = 24 + legend;
  const double gap = 40;
  // The 28 rows at the bottom hold the lower panel's decade labels and the axis name; the gap
  // holds the upper panel's labels and the lower one's title.
  const double panel_height = (h - top - 28 - gap) / 2.0;
  Panel upper{left, top, right, top + panel_height, magnitude_scale->lower, magnitude_scale->upper};
  Panel lower{left, top + panel_height + gap, right, h - 28, phase_scale->lower, phase_scale->upper};
  // The frames come first so that the curves are drawn over the grid lines.
  picture.frame(upper, *magnitude_scale, "dB");
  picture.frame(lower, *phase_scale, "deg");
  const double cell = kit.text_cell().width;
  for (std::size_t k = 0; k < table.series.size(); ++k) {
    // The colours repeat from the seventh series on.
    const int colour = kCurveColours[k % kCurveColours.size()];
    picture.curve(log_f, magnitudes[k], upper, colour);
    picture.curve(log_f, phases[k], lower, colour);
    // Series 5 goes to column 5 % 4 = 1 and, through 5 / 4 = 1, to the second legend row at pixel
    // row 32.
    const double x = left + static_cast<double>(k % 4) * (right - left) / 4.0;
    const double row = 16 + 16.0 * static_cast<double>(k / 4);
    picture.segment(x, row - 4, x + 2 * cell, row - 4, colour);
    picture.text(x + 3 * cell, row, table.series[k].label, colour);
  }
  picture.text(right - 5 * cell, h - 4, "f/Hz", kAxisColour);
  std::string error;
  if (!write_picture(kit, file, *kind, error)) {
    return write_failure(err, failure(error.empty() ? "cannot write " + file : error));
  }
  return kExitSuccess;
}

}  // namespace jcalc::cli
