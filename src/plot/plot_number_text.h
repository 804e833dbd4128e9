#pragma once
// The number texts a plot draws: tick labels by the axis exponent, the scale
// note's exponent, the cursor readouts and the mean/RMS line. The general and
// fixed formats are expr's field writers (expr/fields.h) in their plot variant.
// A value too wide for its field is written as asterisks, as a formatted-output
// field shows it.

#include <string>

namespace jcalc::plot {

// Gw.d: format_real with d significant digits right-aligned in w characters,
// the four blanks of the fixed form included. A negative value in exponent form
// gives up its leading zero when the field is one too narrow for it.
std::string general_format(float value, int width, int digits);

// Fw.d: fixed point with d decimals right-aligned in w characters.
std::string fixed_format(double value, int width, int decimals);

// The text of the tick label of index k at value x, for an axis of step
// mantissa s and exponent e: 1 <= e <= 3: x in G9.4 (x > 0) or G9.3; e = 0:
// k*s*0.1 in F5.2; otherwise k*s in F5.1. The label is at most 4 characters from
// the first non-blank one.
std::string tick_label(float x, int k, float s, int e);

// Whether the axis of exponent e carries the scale note (",10" or "*10" with an
// exponent), and the note's exponent text: e - 1 without leading blanks.
bool has_scale_note(int e);
std::string scale_note_exponent(int e);

// "x=" or "y=" and the value in G12.4 (14 characters).
std::string readout_text(char axis, float value);

// "I=", the RMS in G12.4, " Io=", the mean in G12.4, blank-filled to 32.
std::string mean_rms_text(float rms, float mean);

}  // namespace jcalc::plot
