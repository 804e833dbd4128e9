/*
 * Makes the start texts of the settings and plot form lines, turns edited settings lines back into
 * values, and derives the printer state and printer texts from them. The lines are the source:
 * read_settings_form parses fixed columns of them into the SettingsTable and writes corrected
 * characters back, so text and value agree for the fields it corrects. The background is left to
 * take_background, which also rebuilds both printer texts. The printer step works on the value
 * already read, so it has to follow a read that returned 0.
 */
#include "shell/settings_table.h"

#include <optional>

#include "expr/number_text.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

// The start texts of the nine settings lines (UTF-8), translated when a line is
// made: a translation keeps every field at its position. Lines 8 and 9 are not
// shown and not read; they are kept because the table has always held them.
constexpr std::array<std::string_view, kSettingsLineCount> kSettingsStartTexts = {
    text::tr_mark(" Skaitļu formats   4  zīmes "),
    text::tr_mark(" Precizitāte    1e-5      "),
    text::tr_mark(" Vienādojuma   F(x) = 0  arguments "),
    text::tr_mark(" Printeris 0 0-nav,1-Epson,2-Laser "),
    text::tr_mark(" Grafiku fons 0  0-Melns,1-Balts   "),
    text::tr_mark(" Grafika līknes biezums 1          "),
    text::tr_mark(" Grafika tips 1                    "),
    " 870 480 0 0 1 1 0 0 0 0 0 0 0 0 0 0 0",
    " 1200 900 0 0 1 0 0 2 0 0 0 0 -1 -1 -1 -1 0",
};

// The start texts of the plot form's lines 1 to 5, translated as the settings
// lines are; lines 6 to 11 start blank.
constexpr std::array<std::string_view, 5> kPlotStartTexts = {
    "",
    text::tr_mark("Funkcijas arguments        "),
    text::tr_mark("   min= -10                        "),
    text::tr_mark("   max= 20                         "),
    text::tr_mark("Funkcijas dalījumu skaits   100  "),
};

// The fields the reading rules look at (1-based positions in their lines).
constexpr int kDigitsLine = 1;
constexpr int kDigitsPosition = 20;
constexpr int kPrecisionLine = 2;
constexpr int kPrecisionFirst = 17;
constexpr int kPrecisionLast = 25;
constexpr int kArgumentLine = 3;
constexpr int kArgumentPosition = 18;
constexpr int kPrinterLine = 4;
constexpr int kPrinterPosition = 12;
constexpr int kBackgroundLine = 5;
constexpr int kBackgroundPosition = 15;
constexpr int kThicknessLine = 6;
constexpr int kThicknessPosition = 25;
constexpr int kGraphTypeLine = 7;
constexpr int kGraphTypePosition = 15;
// The one-character field can hold 8 or 9, so this limit is applied after reading.
constexpr int kMaxDigits = 7;

// The reader and the form editor each have their own table of columns. These checks stop the build
// when a field is moved in only one of them, which would make the reader look at a character the
// user cannot edit.
static_assert(kSettingsFormRanges[kDigitsLine - 1].first == kDigitsPosition);
static_assert(kSettingsFormRanges[kPrecisionLine - 1].first == kPrecisionFirst &&
              kSettingsFormRanges[kPrecisionLine - 1].last == kPrecisionLast);
static_assert(kSettingsFormRanges[kArgumentLine - 1].first == kArgumentPosition);
static_assert(kSettingsFormRanges[kPrinterLine - 1].first == kPrinterPosition);
static_assert(kSettingsFormRanges[kBackgroundLine - 1].first == kBackgroundPosition);
static_assert(kSettingsFormRanges[kThicknessLine - 1].first == kThicknessPosition);
static_assert(kSettingsFormRanges[kGraphTypeLine - 1].first == kGraphTypePosition);

// A text in code page bytes, padded with blanks to width (cut when longer).
std::string padded(std::string_view utf8_text, int width) {
  // The conversion comes before the resize because width counts code page bytes. In UTF-8 a letter
  // such as ā takes two bytes, so padding first would leave the line short.
  std::string line = text::cp(utf8_text);
  line.resize(static_cast<std::size_t>(width), ' ');
  return line;
}

// Position 1 is index 0. There is no range check: position must lie within 1 and the length of the
// line.
char& at(std::string& line, int position) { return line[static_cast<std::size_t>(position - 1)]; }

// A one-character integer field: its digit, 0 when blank, nothing otherwise.
std::optional<int> read_digit(char c) {
  if (c == ' ') return 0;
  if (c >= '0' && c <= '9') return c - '0';
  return std::nullopt;
}

// The precision field: blank reads 0; otherwise one real number, with blanks
// allowed around it and nothing else.
std::optional<float> read_precision(std::string_view field) {
  const auto first = field.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0.0f;
  // find_first_not_of counts from 0 and read_real from 1, hence the + 1. For "1e-5" followed by
  // five blanks, first is 0 and reading starts at position 1.
  const expr::RealRead r = expr::read_real(field, static_cast<int>(first) + 1, expr::ReadVariant::kForm);
  if (r.status != expr::ReadStatus::kOk) return std::nullopt;
  // Back to counting from 0: rest is the index just after the number, 4 for "1e-5". Only blanks
  // may follow, so "1e-5 7" is refused although its first number reads well.
  const std::size_t rest = static_cast<std::size_t>(r.next - 1);
  if (rest < field.size() && field.find_first_not_of(' ', rest) != std::string_view::npos) {
    return std::nullopt;
  }
  return r.value;
}

}  // namespace

std::string settings_start_line(int line) {
  // The shown text, its terminator, then blanks to the full length.
  std::string text = text::cp(text::tr(kSettingsStartTexts[static_cast<std::size_t>(line - 1)]));
  // The terminator directly follows the text, so its place varies from line to line: a text of 28
  // bytes has it at position 29, with blanks from 30 to 61. The line number must be 1 to 9, as it
  // indexes the table unchecked.
  text.push_back('\0');
  text.resize(kSettingsLineLength, ' ');
  return text;
}

std::string plot_start_line(int line) {
  const std::string_view start = line <= static_cast<int>(kPlotStartTexts.size())
                                     ? kPlotStartTexts[static_cast<std::size_t>(line - 1)]
                                     : std::string_view();
  std::string text = padded(start.empty() ? start : text::tr(start), kPlotLineLength - 1);
  text.push_back('\0');
  return text;
}

PlotParameters::PlotParameters() {
  for (int i = 1; i <= kPlotLineCount; ++i) lines[static_cast<std::size_t>(i - 1)] = plot_start_line(i);
}

SettingsTable::SettingsTable() {
  for (int i = 1; i <= kSettingsLineCount; ++i)
    lines[static_cast<std::size_t>(i - 1)] = settings_start_line(i);
}

screen::DialogLayout settings_form_layout(std::string_view title_cp, std::string_view label_cp) {
  return screen::DialogLayout{kSettingsFormColumn, kSettingsFormRow, kSettingsFormColours, title_cp,
                              label_cp};
}

int read_settings_form(SettingsTable& settings) {
  auto line = [&settings](int n) -> std::string& { return settings.lines[static_cast<std::size_t>(n - 1)]; };

  const std::optional<int> digits = read_digit(at(line(kDigitsLine), kDigitsPosition));
  if (!digits) return kDigitsLine;
  settings.digits = static_cast<std::int16_t>(*digits);
  if (settings.digits > kMaxDigits) {
    // An entry of 9 is replaced by 7 in the line too, so the form shows the value in use when it
    // next opens.
    at(line(kDigitsLine), kDigitsPosition) = static_cast<char>('0' + kMaxDigits);
    settings.digits = kMaxDigits;
  }

  // This is a view of nine characters inside the line itself, so the line must not be changed
  // until the precision has been read.
  const std::string_view precision_field =
      std::string_view(line(kPrecisionLine))
          .substr(kPrecisionFirst - 1, kPrecisionLast - kPrecisionFirst + 1);
  const std::optional<float> precision = read_precision(precision_field);
  if (!precision) return kPrecisionLine;
  settings.precision = *precision;

  settings.equation_argument = at(line(kArgumentLine), kArgumentPosition);

  const std::optional<int> thickness = read_digit(at(line(kThicknessLine), kThicknessPosition));
  if (!thickness) return kThicknessLine;
  settings.line_thickness = static_cast<std::int16_t>(*thickness);

  const std::optional<int> graph_type = read_digit(at(line(kGraphTypeLine), kGraphTypePosition));
  if (!graph_type) return kGraphTypeLine;
  settings.graph_type = *graph_type;

  const std::optional<int> printer = read_digit(at(line(kPrinterLine), kPrinterPosition));
  if (!printer) return kPrinterLine;
  settings.printer_type = static_cast<std::int16_t>(*printer);
  if (settings.printer_type > kPrinterLaserJet) {
    // Unlike the digit count, a printer type that is too high does not fall to the nearest valid
    // one: 5 becomes 0, and the printer step then leaves the channel alone.
    at(line(kPrinterLine), kPrinterPosition) = '0';
    settings.printer_type = kPrinterNone;
  }
  return 0;
}

PrinterParameters printer_parameters_for(char background) {
  PrinterParameters p;
  p.background = background;
  // Both texts must come to exactly 60 characters: 11 before the background, the background at
  // position 12, 30 after it and 18 blanks. The background is a single char, so its value cannot
  // shift the rest.
  p.epson = std::string(" 870 480 0 ") + background + " 1 1 0 0 0 0 0 0  0  0  0  0 0" + std::string(18, ' ');
  p.laserjet =
      std::string("1200 900 0 ") + background + " 1 0 0 2 0 0 0 0 -1 -1 -1 -1 0" + std::string(18, ' ');
  return p;
}

void take_background(SettingsTable& settings) {
  settings.background = at(settings.lines[kBackgroundLine - 1], kBackgroundPosition);
  settings.printer_parameters = printer_parameters_for(settings.background);
}

PrinterState apply_printer_setting(platform::PrinterChannel& channel, int printer_type) {
  if (printer_type == kPrinterNone) return PrinterState::kNotUsed;
  if (!channel.open()) return PrinterState::kNotReady;
  // Type 1 needs no start sequence and is ready once the channel opens. A failed open and a
  // refused start sequence give the same result, so the caller cannot tell them apart.
  if (printer_type == kPrinterLaserJet && !channel.write_record(kLaserJetStartSequence)) {
    return PrinterState::kNotReady;
  }
  return PrinterState::kReady;
}

}  // namespace jcalc::shell
