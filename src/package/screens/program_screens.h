#pragma once
// The package programs on the screen, items 1 to 5 and 8 of the menu. Each
// runs the entry protocol (the count prompt where the program has one, on a
// fresh start only), the line editor on its typed text, its parser and
// computation (the same ones `jcalc run` calls), and on success writes its
// listing into the ResultWindow, echoes it to the printer and draws its plot.
// A bad number or a failed computation takes the error exit and re-enters the
// program with the cursor on the fault; ESC in a prompt or the editor leaves
// for the main key loop.

#include <string>
#include <string_view>

#include "package/package_context.h"
#include "package/program_frame.h"
#include "package/program_screen.h"
#include "package/prompts.h"
#include "text/catalogue.h"

namespace jcalc::package {

// The prompts and editor titles (UTF-8 source texts, translated where shown).
inline constexpr std::string_view kEquationCountPrompt = text::tr_mark("Ievadiet vienādojumu skaitu     ");
inline constexpr std::string_view kTrapezoidCountPrompt = text::tr_mark(" Ievadiet trapeču skaitu          ");
inline constexpr std::string_view kExpansionTmaxPrompt = text::tr_mark("Ievadiet tmax = ");
inline constexpr PromptField kExpansionTmaxField{17, 26};
inline constexpr std::string_view kTrapezoidTmaxPrompt = text::tr_mark(" Ievadiet  tmax= ");
inline constexpr PromptField kTrapezoidTmaxField{18, 27};

// {1}: the count of equations.
inline constexpr std::string_view kLinearTitle =
    text::tr_mark(" Ievadiet paplašināto {1}   vienādojumu koeficientu matricu ");
inline constexpr std::string_view kHarmonicTitle =
    text::tr_mark(" Ievadiet grafika dalījuma posmu sākuma punktu oordinatas ");
inline constexpr std::string_view kRootsTitle =
    text::tr_mark(" Ievadiet visus  polinoma koefficientus sākot ar brīvo locekli  ");
inline constexpr std::string_view kExpansionTitle =
    text::tr_mark(" Ievadiet polinomu  F1(p) un F2(p)  koeficientus sākot ar brīvo locekli  ");
inline constexpr std::string_view kTrapezoidTitle =
    text::tr_mark(" Ievadiet trapeču parametrus  g0  w0   dw0  ");
inline constexpr std::string_view kPlotPointsTitle = text::tr_mark(" Ievadiet grafika x un y koordinatas ");

// The prompt text of the expansion theorem's end time: "Ievadiet tmax = ",
// the offered value in 4 significant digits and five blanks (code page bytes).
std::string expansion_tmax_prompt(float offered);

ProgramEnd run_linear_systems(PackageContext& context);     // item 1
ProgramEnd run_harmonic_analysis(PackageContext& context);  // item 2
ProgramEnd run_polynomial_roots(PackageContext& context);   // item 3
ProgramEnd run_expansion_theorem(PackageContext& context);  // item 4
ProgramEnd run_trapezoid_method(PackageContext& context);   // item 5
ProgramEnd run_plot_points(PackageContext& context);        // item 8, " Grafiks "

}  // namespace jcalc::package
