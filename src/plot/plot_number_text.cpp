/*
 * Lets the two field writers do the rounding and padding, then joins, trims or fills their fields
 * into the plot's texts.
 */
#include "plot/plot_number_text.h"

#include "expr/fields.h"

namespace jcalc::plot {

std::string general_format(float value, int width, int digits) {
  return expr::g_field(value, width, digits, expr::FieldVariant::kPlot);
}

std::string fixed_format(double value, int width, int decimals) {
  return expr::f_field(value, width, decimals, expr::FieldVariant::kPlot);
}

std::string tick_label(float x, int k, float s, int e) {
  std::string field;
  if (e >= 1 && e <= 3) {
    // Zero takes the second branch with the negative values.
    field = x > 0.0f ? general_format(x, 9, 4) : general_format(x, 9, 3);
  } else if (e == 0) {
    // k * s and the tenth are single-precision products, as the labels were.
    const float value = static_cast<float>(k) * s * 0.1f;
    // With e = 0 the step is s * 10^-1, so k = 3 and s = 0.5 give 0.15.
    field = fixed_format(value, 5, 2);
  } else {
    // The power of ten is left to the scale note: k = 3 and s = 0.5 give 1.5 for any such e.
    field = fixed_format(static_cast<float>(k) * s, 5, 1);
  }
  const std::size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return field.substr(first, 4);
}

bool has_scale_note(int e) { return e > 3 || e < 0; }

std::string scale_note_exponent(int e) { return std::to_string(e - 1); }

std::string readout_text(char axis, float value) {
  return std::string(1, axis) + "=" + general_format(value, 12, 4);
}

std::string mean_rms_text(float rms, float mean) {
  std::string text = "I=" + general_format(rms, 12, 4) + " Io=" + general_format(mean, 12, 4);
  text.resize(32, ' ');
  return text;
}

}  // namespace jcalc::plot
