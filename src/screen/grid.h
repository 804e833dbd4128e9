#pragma once
// The system's "screen memory": a plain 80 x 25 grid of cells, each a Unicode
// scalar value and an attribute byte (background x 16 + foreground, the 16
// standard text colours), plus the hardware cursor. The window layer is the only
// writer; a Terminal backend turns the grid into output. No terminal type here.

#include <array>
#include <cstdint>
#include <string>

namespace jcalc::screen {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;

// attribute = background * 16 + foreground
constexpr std::uint8_t make_attr(int fg, int bg) {
  return static_cast<std::uint8_t>(((bg & 15) << 4) | (fg & 15));
}
constexpr int attr_fg(std::uint8_t a) { return a & 15; }
constexpr int attr_bg(std::uint8_t a) { return (a >> 4) & 15; }

struct Cell {
  char32_t ch = 0;  // 0 shows as a blank
  std::uint8_t attr = make_attr(7, 0);
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape { kNormal, kBlock };

struct CursorState {
  int column = 1;  // 1-based screen position
  int row = 1;
  bool visible = true;
  CursorShape shape = CursorShape::kNormal;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Grid {
 public:
  // 1-based column and row; callers stay inside 1..80, 1..25.
  Cell& at(int column, int row) { return m_cells[index(column, row)]; }
  const Cell& at(int column, int row) const { return m_cells[index(column, row)]; }

  // One row as UTF-8, character 0 shown as a blank, trailing blanks kept.
  std::string row_text(int row) const;
  // All 25 rows joined by '\n' (no final newline), trailing blanks of each row removed.
  std::string text() const;

  friend bool operator==(const Grid&, const Grid&) = default;

 private:
  static std::size_t index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kScreenCols + (column - 1));
  }
  std::array<Cell, kScreenCols * kScreenRows> m_cells{};
};

}  // namespace jcalc::screen
