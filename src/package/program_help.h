#pragma once
// The help texts of the package menu's F1: one text per program that has one,
// as lines (UTF-8; the screen converts them to the code page). The help screen
// writes them from its first row and column, each line on a row of its own and
// a line longer than the window continuing on the next row.
//
// The lines in words are marked for the catalogue under kProgramHelpContext
// (the help screen translates every line under it); the formulas and the
// drawings stay as they are in every language. A translated line may differ in
// length from its source, but the text keeps to the rows its source takes.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "text/catalogue.h"

namespace jcalc::package {

// The context of the help texts' lines in the catalogue; the marks below
// repeat it as the literal xgettext reads.
inline constexpr std::string_view kProgramHelpContext = "help program";

// Item 1, linear equation systems: 436 characters with its line breaks.
inline constexpr std::array<std::string_view, 12> kLinearSystemsHelp = {
    text::trc_mark("help program",
                   "     Lai atrisinātu algebrisku vienādojumu sistēmu ar reāliem vai kompleksiem  "
                   "koefficientiem jāievada "
                   "vienādojumu skaits un paplašināto koefficientu matri-cu.            ")
        .source,
    text::trc_mark("help program", "   Piemēram, 3 vienādojumu sistēmai ").source,
    "",
    "        2x1 +(3-j3)x2 = 100-j50",
    "        -j5x1 -20x2 +3x3 = 0",
    "        x2 -(5+j6)x3 = 30<-150",
    "",
    text::trc_mark("help program", "paplašinātā koefficientu matrica:").source,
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

// Item 6, the steady-state circuit: 944 characters with its line breaks.
inline constexpr std::array<std::string_view, 13> kSteadyStateHelp = {
    text::trc_mark("help program",
                   "   Sazarotas līdzstrāvas vai sinusoiālas maiņstrāvas ķēdes aprēķins.          ")
        .source,
    text::trc_mark("help program", "Ja zaru parametri nesatur kompleksus lielumus - līdzstrāvas ķēde.")
        .source,
    text::trc_mark(
        "help program",
        "  Elektriskas ķēdes aprēķinam izvēlamies bāzes mezglu, kura potenciāls vienādsar 0. Šim mezglam "
        "piešķiram numuru 0, bet pārējie mezgli tiek numurēti pēc kārtas augošā secībā. ")
        .source,
    text::trc_mark(
        "help program",
        "     Zaru strāvu numerācija sākas ar 1 un beidzas ar zaru skatu. Zaru virzienssakrīt ar strāvu "
        "virzienu: zars sākas mezglā no kura strāva iziet.   Piemēram, 1.zara parametri ar  R=10 Om,  Xc=20 "
        "Om "
        "un    e=141sin(wt+30) V")
        .source,
    "                   R      C    e",
    "        1   i1   _____       ┌───┐      2    ",
    "        o────>──┤_____├──┤├──┼─<─┼──────o",
    "                             └───┘",
    text::trc_mark("help program", "tiek ievadīti sekojoši:        1 2 10-j30 -100<30").source,
    text::trc_mark("help program", "   Strāvas avots J=.707cos(wt) A  ieslēgts starp mezgliem 3 и 5").source,
    "        3         ┌───┐ J        5",
    text::trc_mark("help program", "        o─────────┤>> ├──────────o  tiek ievadīts sekojoši       3 5 j.5")
        .source,
    "                  └───┘ ",
};

// Item 7, the transient process: 1170 characters with its line breaks.
inline constexpr std::array<std::string_view, 11> kTransientHelp = {
    text::trc_mark("help program", "            Pārejas procesa aprēķins sazarotā ķēdē.            ").source,
    text::trc_mark(
        "help program",
        "   Lai veiktu pārejas procesa aprēķinu izvēlamies ķēdes bāzes mezgls, kuram   piešķir numuru 0. "
        "Atlikušos mezglus numurē pēc kārtas. Zaru strāvas numerācijasākas ar 1 un beidzas ar zaru skaitu. "
        "Zaru "
        "virzieni sakrīt ar strāvu virzienu:zars sākas mezglā no kura strāva iziet.       ")
        .source,
    text::trc_mark("help program",
                   "   Pēc tam kad ievadīti mezglu un zaru skaits jāievada zaru parametri sekojošāsecībā:    "
                   "               "
                   "        ")
        .source,
    text::trc_mark("help program",
                   "zara sākuma mezgla numurs, zara gala mezgla numurs, pretestība R, induktivitā-te L,  "
                   "kapacitāte C.  ")
        .source,
    text::trc_mark("help program", "  Piemēram, 1.zara parametri    R=10 Om, С=1e-6 F ").source,
    "                             R        C      ",
    "                  0   i1   _____             1",
    "                  o────>──┤_____├─────┤├─────o",
    "",
    text::trc_mark("help program", "   tiek ievadīti sekojoši: 0 1 10 0 1e-6").source,
    text::trc_mark(
        "help program",
        "   Pēc visu zaru parametru ievadīšanas jāievada aprēķina zara numurs, zara(u) numurs(i), kur ir "
        "ieslēgts(i) EDS avots(i). EDS avoti var būt uzdoti 3.veidos:līdzstrāvas Eo; maiņstrāvas -uzdodot "
        "amplitūdu Em, periodu T sec, sākuma nobī-di to sec; operātoru formā ievadot koefficientus pie pk  "
        "sākot "
        "ar brīvo locek-li.  Beidzot jāievada neatkarīgie sākuma nosacījumi iL(0) и uC(0).")
        .source,
};

static_assert(help_text_length(kSteadyStateHelp) == 944);
static_assert(help_text_length(kTransientHelp) == 1170);

// Room for a help text: 20 rows of 78 columns.
inline constexpr std::size_t kHelpBufferLength = 1560;

}  // namespace jcalc::package
