#pragma once
// The help texts of the package menu's F1: one text per program that has one,
// as lines (UTF-8; the screen converts them to the code page). The help screen
// writes them from its first row and column, each line on a row of its own and
// a line longer than the window continuing on the next row.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace jcalc::package {

// Item 1, linear equation systems: 436 characters with its line breaks.
inline constexpr std::array<std::string_view, 12> kLinearSystemsHelp = {
    "     Lai atrisinātu algebrisku vienādojumu sistēmu ar reāliem vai kompleksiem  koefficientiem jāievada vienādojumu skaits un paplašināto koefficientu matri-cu.            ",
    "   Piemēram, 3 vienādojumu sistēmai ",
    "",
    "        2x1 +(3-j3)x2 = 100-j50",
    "        -j5x1 -20x2 +3x3 = 0",
    "        x2 -(5+j6)x3 = 30<-150",
    "",
    "paplašinātā koefficientu matrica:",
    "",
    "         2   3-j3    0     100-j50",
    "         -j5  -20    3     0",
    "         0     1   -5-j6   30<-150",
};

// The number of characters of a help text, its line breaks included.
constexpr std::size_t help_text_length(std::span<const std::string_view> lines) {
  std::size_t n = lines.empty() ? 0 : lines.size() - 1;
  for (const std::string_view line : lines) {
    for (const char ch : line) {
      // Count characters, not UTF-8 continuation bytes.
      if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    }
  }
  return n;
}
static_assert(help_text_length(kLinearSystemsHelp) == 436);

// Room for a help text: 20 rows of 78 columns.
inline constexpr std::size_t kHelpBufferLength = 1560;

}  // namespace jcalc::package
