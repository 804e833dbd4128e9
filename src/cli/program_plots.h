#pragma once
// `jcalc run PROGRAM [FILE] --plot FILE.png|.pdf|.svg`: the plots a package
// program would draw, written as pictures with the function plot's drawing
// sequence - each curve as its plot screen shows it (both axes the real part
// without a name, the curve's label as the title, graph type 1), as figures:
// without the crosshair, the bottom key menu and the readouts. The first picture is FILE itself, the next
// ones NAME-2.EXT, NAME-3.EXT ... beside it.

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "package/core/report.h"

namespace jcalc::plot {
class GraphicsKit;
}

namespace jcalc::cli {

// The picture kinds by the file's extension (either case); nullopt for others.
enum class PictureKind { kPng, kPdf, kSvg };
std::optional<PictureKind> picture_kind(const std::string& path);

// Writes what the kit drew to path as a picture of that kind; on failure false
// with the reason in error.
bool write_picture(const plot::GraphicsKit& kit, const std::string& path, PictureKind kind,
                   std::string& error, int width = 0, int height = 0);

// FILE for n = 1, NAME-n.EXT for n > 1 ("out/i.png", 3 → "out/i-3.png"; a
// name without an extension gets "-n" at its end).
std::string numbered_picture(const std::string& file, int n);

// Draws and writes every plot of the report. 0 when all were written; 1 (with
// a message on err) when the program draws no plot, a curve cannot be drawn
// or a file cannot be written.
// pictures: their size, and figures or the plot screen as it shows them.
int write_program_plots(const package::Report& report, const std::string& file, int graphics_code,
                        const ProgramPictures& pictures, std::ostream& err);

}  // namespace jcalc::cli
