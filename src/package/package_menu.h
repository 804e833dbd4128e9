#pragma once
// The engineering package as the main loop enters it on F4: the package's
// start (the ReentryFlag cleared, the texts of the programs not yet entered
// filled as on first use), the menu of the eight programs at row 8, column 30,
// and what its keys lead to. ENTER runs the highlighted program; F1 shows the
// program's help text, when it has one, and shows the menu again on the same
// item; ESC leaves. MenuSelection is the main program's: the menu opens on the
// program used last, and the result of the last menu run is written back
// (the item after ENTER, minus the item after ESC, 3B00h plus the item after F1).
//
// Which program an item runs and which help text it shows is a table
// (PackageProgram per item), so the circuit programs join with their screens
// and help texts without changing the menu; an item with no program yet
// shows the menu again, as F1 does on an item without a help text.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "package/package_context.h"
#include "package/program_frame.h"
#include "text/catalogue.h"

namespace jcalc::package {

// The menu's items, title and bottom line (UTF-8 source texts; the menu shows
// them translated, each as long as its source, so the window keeps its size).
// The bottom line starts with three blanks and the left-pointing triangle 11h,
// so that with the next two characters it draws the ENTER symbol.
inline constexpr std::array<std::string_view, kProgramCount> kProgramTitles = {
    text::tr_mark(" Vienādojumu sistēmas atrisinājums "),
    text::tr_mark(" Harmoniskā analīze "),
    text::tr_mark(" Polinoma saknes "),
    text::tr_mark(" Izvēršanas teorēma "),
    text::tr_mark(" Trapeču metode "),
    text::tr_mark(" Stacionāra elektriskā ķēde "),
    text::tr_mark(" Pārejas process sazarotā ķēdē "),
    text::tr_mark(" Grafiks "),
};
// TRANSLATORS: width: any (the title on the frame; the window is as wide as its items)
inline constexpr std::string_view kMenuTitle = text::tr_mark(" Programas ");
inline constexpr std::string_view kMenuLabel = text::tr_mark("   ◄─┘  or   ESC  or  F1  ");
inline constexpr int kMenuColumn = 30;
inline constexpr int kMenuRow = 8;
inline constexpr int kMenuEntryLength = 50;
inline constexpr int kMenuHelp = 0x3B00;  // MenuSelection of F1 on item k: 3B00h + k

// The help screen: a window of 20 rows of 78 columns (the 1560 characters of
// the help buffer) at column 1, row 4.
inline constexpr int kHelpRows = 20;
inline constexpr int kHelpColumns = 78;
inline constexpr int kHelpColumn = 1;
inline constexpr int kHelpRow = 4;

struct PackageProgram {
  std::function<ProgramEnd(PackageContext&)> run;  // empty: not available yet
  std::span<const std::string_view> help;          // empty: no help text
};
using ProgramTable = std::array<PackageProgram, kProgramCount>;

// ProgramMenu: the eight titles, each as a 50-byte entry (the code page title,
// a terminator, blanks).
std::array<std::string, kProgramCount> build_program_menu();

// The item MenuSelection highlights (its absolute value, F1's base taken off),
// kept within 1..8.
int menu_item_of(std::int16_t menu_selection);

// The help screen: the text from the first row and column of the help
// window, one key, the window gone.
void show_help_text(screen::WindowLayer& layer, screen::Keyboard& keyboard,
                    std::span<const std::string_view> lines);

// The package, from its start to the return to the main key loop, with the
// programs the table gives (screens/package_programs.h has the package's own).
void run_package(PackageContext& context, std::int16_t& menu_selection, const ProgramTable& programs);

}  // namespace jcalc::package
