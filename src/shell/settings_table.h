#pragma once
// The SettingsTable: the user's parameters kept twice, as the text lines the
// F10 form edits and as the numeric values the rest of the system reads (the
// digits of every number written, the equation solver's precision and argument,
// the printer type, the plots' background, line thickness and graph type). It
// also holds the PrinterParameters handed to graph printing and the plot form's
// lines and start values, which are filled at start-up beside the settings.
//
// This unit knows the texts, the start values, the form's column ranges and the
// rules that read the edited lines back; running the form is the F10 flow's.
// After the form ends the flow calls read_settings_form until it returns 0
// (reopening the form on settingsRow while it does not), then
// apply_printer_setting and take_background.
//
// Texts are code page bytes. Every line keeps its length: a settings line is 61
// bytes (the shown text, a terminator byte 0, blanks), a plot form line 36 bytes
// (text and blanks to position 35, the terminator in position 36). Positions
// are 1-based.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "expr/complex_value.h"
#include "platform/printer_channel.h"
#include "screen/dialogs/dialog_frame.h"
#include "screen/dialogs/form_editor.h"
#include "text/catalogue.h"

namespace jcalc::shell {

inline constexpr int kSettingsLineLength = 61;
inline constexpr int kSettingsLineCount = 9;
inline constexpr int kSettingsFormLineCount = 7;  // lines 1 to 7 are shown in the form
inline constexpr int kPrinterParameterLength = 60;
inline constexpr int kPlotLineLength = 36;
inline constexpr int kPlotLineCount = 11;

// The printer types of settings line 4 ("0-nav,1-Epson,2-Laser").
inline constexpr std::int16_t kPrinterNone = 0;
inline constexpr std::int16_t kPrinterEpson = 1;
inline constexpr std::int16_t kPrinterLaserJet = 2;

// The F10 form: where it goes, its colours and its frame texts (UTF-8; the flow
// converts them with text::cp for the DialogLayout).
inline constexpr int kSettingsFormColumn = 10;
inline constexpr int kSettingsFormRow = 8;
inline constexpr screen::DialogColours kSettingsFormColours{15, 5, 14};
inline constexpr std::string_view kSettingsFormTitle = text::tr_mark(" Utilities ");
inline constexpr std::string_view kSettingsFormLabel = text::tr_mark("   ◄─┘  or   ESC   ");
// settingsRow when ALT-0 sends the user to the equation argument.
inline constexpr int kEquationArgumentLine = 3;

// The editable positions of lines 1 to 7 (first = last for one-character fields).
inline constexpr std::array<screen::ColumnRange, kSettingsFormLineCount> kSettingsFormRanges = {{
    {20, 20},  // digits
    {17, 25},  // precision
    {18, 18},  // equation argument
    {12, 12},  // printer type
    {15, 15},  // plot background
    {25, 25},  // line thickness
    {15, 15},  // graph type
}};

// The plot form's editable positions, lines 1 to 11 (negative first: read-only).
inline constexpr std::array<screen::ColumnRange, kPlotLineCount> kPlotFormRanges = {{
    {-1, 35},
    {22, 22},
    {9, 30},
    {9, 30},
    {29, 31},
    {-19, 30},
    {-19, 30},
    {1, 35},
    {1, 35},
    {1, 35},
    {1, 35},
}};

// The two 60-character texts for the graphics kit's printer drivers and the
// background character they were built with. Blank until the first F10.
struct PrinterParameters {
  std::string epson = std::string(kPrinterParameterLength, ' ');
  std::string laserjet = std::string(kPrinterParameterLength, ' ');
  char background = ' ';
};

// The plot form's lines and the plot parameters they start with.
struct PlotParameters {
  std::array<std::string, kPlotLineCount> lines;
  std::int16_t subdivisions = 100;
  expr::ComplexValue minimum{-10.0f, 0.0f};
  expr::ComplexValue maximum{20.0f, 0.0f};

  PlotParameters();
};

struct SettingsTable {
  std::array<std::string, kSettingsLineCount> lines;
  std::int16_t digits = 4;
  float precision = 1e-5f;
  char equation_argument = 'x';
  std::int16_t printer_type = kPrinterNone;
  char background = '0';  // the character itself: '0' black, '1' white
  std::int16_t line_thickness = 1;
  // 1, as line 7 of the form shows it.
  std::int32_t graph_type = 1;
  PrinterParameters printer_parameters;
  PlotParameters plot;

  SettingsTable();

  // The lines the F10 form shows and edits (lines 1 to 7).
  std::span<std::string, kSettingsFormLineCount> form_lines() {
    return std::span<std::string, kSettingsFormLineCount>(lines.data(), kSettingsFormLineCount);
  }
  std::span<const std::string, kSettingsFormLineCount> form_lines() const {
    return std::span<const std::string, kSettingsFormLineCount>(lines.data(), kSettingsFormLineCount);
  }
};

// The start texts: a settings line (1..9) padded to 61 bytes, a plot form line
// (1..11) padded to 36. Code page bytes.
std::string settings_start_line(int line);
std::string plot_start_line(int line);

// The form's layout with the given code page title and label (views into them).
screen::DialogLayout settings_form_layout(std::string_view title_cp, std::string_view label_cp);

// Reads the form's lines back into the values, in the order digits, precision,
// equation argument, line thickness, graph type, printer type. Each value is
// taken as soon as it reads; at the first field that does not read, the later
// ones keep their old values and the number of its line is returned (1, 2, 4,
// 6 or 7). 0 when every field read. A digit count above 7 becomes 7 and a
// printer type above 2 becomes 0, both also written back into their line.
//
// A one-character integer field reads as its digit, or 0 when it is blank; any
// other character fails. The precision field (positions 17 to 25) reads as 0
// when blank, else as a real number by the form reader that may have blanks
// before and after it and nothing else.
int read_settings_form(SettingsTable& settings);

// The background character from line 5 position 15, and the PrinterParameters
// rebuilt with it (the last step of F10).
void take_background(SettingsTable& settings);

// The PrinterParameters texts for a background character.
PrinterParameters printer_parameters_for(char background);

// The 39 bytes that put a LaserJet into the state graph printing expects.
inline constexpr std::array<std::uint8_t, 39> kLaserJetStartSequence = {
    0x1B, '&', 'l', '0', 'o',  '2', '6', 'a', '6', 'd', '1', 'l', '1', 'E', 0x1B, '(', '&', 'a', '0', 'L',
    0x1B, '(', '1', 'L', 0x1B, '(', 's', '1', '0', 'h', '1', '2', 'v', '0', 's',  '0', 'b', '1', 'Q',
};

enum class PrinterState {
  kNotUsed,   // printer type 0: the channel is left as it is
  kReady,     // opened (or already open) and the test write went through
  kNotReady,  // no destination, or it failed to open or to take the test write
};

// The printer step of F10: for a printer type other than 0 the channel is
// opened with its empty test write; a ready LaserJet then receives the start
// sequence as one record. A printer that is not ready is not reported.
PrinterState apply_printer_setting(platform::PrinterChannel& channel, int printer_type);

}  // namespace jcalc::shell
