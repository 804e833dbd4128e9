#include <algorithm>
#include <array>
#include <cstdint>

#include "pictures/pictures.h"

namespace jcalc::pictures {
namespace {

using plot::IndexedRaster;
using plot::kBrailleDotsAcross;
using plot::kBrailleDotsDown;
using plot::kColourCount;
using plot::SymbolScreen;

constexpr char32_t kBrailleBlank = 0x2800;

// The bit of each dot in a braille symbol, by the dot's column and row in its
// cell: dots 1-3 and 4-6 are the two columns' upper three, 7 and 8 the
// bottom row.
constexpr std::array<std::array<std::uint8_t, kBrailleDotsDown>, kBrailleDotsAcross> kDotBit = {{
    {0x01, 0x02, 0x04, 0x40},
    {0x08, 0x10, 0x20, 0x80},
}};

// Each cell shows its 2 x 4 dots as they are: every dot that is not the
// background is raised, in the colour most of those dots have (the lowest
// colour number where two colours have as many), so a curve keeps every
// dot where it crosses another. The dots come in on the symbols' own grid,
// so nothing is matched or resampled.
class BrailleCells final : public plot::BrailleCanvas {
 public:
  void render(const IndexedRaster& dots, int columns, int rows, int background, SymbolScreen& out) override {
    const int across = std::min(columns, dots.width / kBrailleDotsAcross);
    const int down = std::min(rows, dots.height / kBrailleDotsDown);
    for (int r = 0; r < down; ++r) {
      for (int c = 0; c < across; ++c) {
        std::array<int, kColourCount> count{};
        std::uint8_t bits = 0;
        for (int dx = 0; dx < kBrailleDotsAcross; ++dx) {
          for (int dy = 0; dy < kBrailleDotsDown; ++dy) {
            const int colour = dots.at(c * kBrailleDotsAcross + dx, r * kBrailleDotsDown + dy) & 15;
            if (colour == background) continue;
            ++count[static_cast<std::size_t>(colour)];
            bits |= kDotBit[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)];
          }
        }
        if (bits == 0) continue;  // no dots: stays blank
        const int colour = static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin());
        out.at(c, r) = screen::Cell{kBrailleBlank + bits, screen::make_attr(colour, background)};
      }
    }
  }
};

}  // namespace

std::unique_ptr<plot::BrailleCanvas> make_braille_canvas() { return std::make_unique<BrailleCells>(); }

}  // namespace jcalc::pictures
