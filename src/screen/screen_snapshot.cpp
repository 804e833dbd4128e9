#include "screen/screen_snapshot.h"

#include <array>

#include "text/code_page.h"

namespace jcalc::screen {
namespace {

// The ANSI colour number (30 + n foreground, 40 + n background) of each of the
// 8 base text colours: the PC order is black, blue, green, cyan, red, magenta,
// brown, grey; ANSI's is black, red, green, yellow, blue, magenta, cyan, white.
constexpr std::array<int, 8> kAnsiOf = {0, 4, 2, 6, 1, 5, 3, 7};
static_assert(kAnsiOf[1] == 4 && kAnsiOf[4] == 1 && kAnsiOf[6] == 3);

void append_sgr(std::string& out, std::uint8_t attr, TerminalColours colours) {
  const int fg = attr_fg(attr);
  const int bg = attr_bg(attr);
  out += "\x1b[0";
  switch (colours) {
    case TerminalColours::kSixteen:
      out += ';' + std::to_string((fg >= 8 ? 90 : 30) + kAnsiOf[static_cast<std::size_t>(fg & 7)]);
      out += ';' + std::to_string((bg >= 8 ? 100 : 40) + kAnsiOf[static_cast<std::size_t>(bg & 7)]);
      break;
    case TerminalColours::kEight:
      if (fg >= 8) out += ";1";
      out += ';' + std::to_string(30 + kAnsiOf[static_cast<std::size_t>(fg & 7)]);
      out += ';' + std::to_string(40 + kAnsiOf[static_cast<std::size_t>(bg & 7)]);
      break;
    case TerminalColours::kNone:
      if (fg >= 8) out += ";1";
      if ((bg & 7) == 7) out += ";7";
      break;
  }
  out += 'm';
}

}  // namespace

std::string screen_snapshot(const Grid& grid, TerminalColours colours) {
  std::string out;
  out.reserve(static_cast<std::size_t>(kScreenRows * (kScreenCols + 16)));
  for (int r = 1; r <= kScreenRows; ++r) {
    int current = -1;
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = grid.at(c, r);
      if (cell.attr != current) {
        append_sgr(out, cell.attr, colours);
        current = cell.attr;
      }
      const char32_t ch = cell.ch;
      text::append_utf8(out, ch < 0x20 || (ch >= 0x7F && ch < 0xA0) ? U' ' : ch);
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace jcalc::screen
