/*
 * Turns the curves of a program's report into picture files. write_program_plots settles the
 * picture kind from the extension, then takes the curves in order: put_curve fills a fresh
 * workspace, the views are converted and drawn into a new kit, and write_picture exports the
 * result under the name numbered_picture gives. The first failure ends the loop with its message,
 * and pictures written before it stay on disk.
 */
#include "cli/program_plots.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>

#include "cli/failure.h"
#include "expr/expression_workspace.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "text/blanks.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::cli {
namespace {

// The dot that starts the extension of the file's last path component.
std::string::size_type extension_dot(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: in "a.b/c" the dot is at 1 and the slash
  // at 3, so the path has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  if (dot == (slash == std::string::npos ? 0 : slash + 1)) return std::string::npos;  // ".png" is a name
  return dot;
}

// The curve as the function plot's data, as the package's plots put it.
void put_curve(expr::ExpressionWorkspace& ws, const package::PlotCurve& curve) {
  expr::set_text(ws, curve.label.substr(0, expr::kTextCapacity));
  ws.function_argument =
      static_cast<std::int16_t>(expr::variable_index(static_cast<unsigned char>(curve.argument)));
  // The shorter column, capped at kSampleCount, sets the count, so every abscissa copied has its
  // ordinate and neither copy reads past its source. Points beyond that are dropped.
  const std::size_t n =
      std::min({curve.abscissa.size(), curve.ordinate.size(), static_cast<std::size_t>(expr::kSampleCount)});
  ws.point_count = static_cast<std::int16_t>(n);
  std::copy_n(curve.abscissa.begin(), n, ws.sample_arguments.begin());
  std::copy_n(curve.ordinate.begin(), n, ws.sample_values.begin());
}

}  // namespace

bool write_picture(const plot::GraphicsKit& kit, const std::string& path, PictureKind kind,
                   std::string& error, int width, int height) {
  plot::ExportOptions options;
  options.width = width;
  options.height = height;
  switch (kind) {
    case PictureKind::kPng:
      return kit.write_png(path, &error, options);
    case PictureKind::kPdf:
      return kit.write_pdf(path, &error, options);
    case PictureKind::kSvg:
      return kit.write_svg(path, &error, options);
  }
  // Reached only with a value outside the three kinds. error is left as it was, and
  // write_program_plots puts its own "cannot write" text in place of an empty one.
  return false;
}

std::optional<PictureKind> picture_kind(const std::string& path) {
  const auto dot = extension_dot(path);
  if (dot == std::string::npos) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  // std::tolower is undefined for negative values other than EOF, so a byte above 127 has to pass
  // through unsigned char first.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return PictureKind::kPng;
  if (ext == "pdf") return PictureKind::kPdf;
  if (ext == "svg") return PictureKind::kSvg;
  return std::nullopt;
}

std::string numbered_picture(const std::string& file, int n) {
  if (n <= 1) return file;
  const auto dot = extension_dot(file);
  std::string suffix = "-";  // appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string
  suffix += std::to_string(n);
  // Dots in directory names don't count: "out.d/plot" with n = 2 becomes "out.d/plot-2".
  if (dot == std::string::npos) return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

int write_program_plots(const package::Report& report, const std::string& file, int graphics_code,
                        const ProgramPictures& pictures, std::ostream& err) {
  // Settled once, before anything is drawn: numbered_picture keeps the extension, so the kind of
  // FILE holds for every later picture too.
  const std::optional<PictureKind> kind = picture_kind(file);
  if (!kind) {
    return write_failure(err, failure("--plot names a .png, .pdf or .svg file, not '" + file + "'"));
  }
  if (report.plots().empty()) {
    return write_failure(err,
                         failure("this run of the program draws no plot; nothing was written for --plot"));
  }
  int n = 0;
  for (const package::PlotCurve& curve : report.plots()) {
    ++n;
    // The workspace and the plot state are large (the samples); off the stack.
    auto ws = std::make_unique<expr::ExpressionWorkspace>();
    put_curve(*ws, curve);
    auto state = std::make_unique<plot::PlotState>();
    state->view_x = plot::AxisView::kRealUnnamed;
    state->view_y = plot::AxisView::kRealUnnamed;
    state->point_count = ws->point_count;
    const std::string name = numbered_picture(file, n);
    plot::GraphicsKit kit(graphics_code);
    plot::DrawRequest request;
    request.graphics_code = graphics_code;
    request.layout = pictures.screen ? plot::Layout::kScreen : plot::Layout::kFigure;
    request.settings = plot::PlotSettings{plot::Background::kBlack, 1, 1};
    request.expression_text = expr::expression_text(*ws);
    request.argument_letter = curve.argument;
    // The order matters: convert_views fills the state from the workspace, and draw_sequence draws
    // from that state. When the conversion fails, the drawing is not attempted and both failures
    // give the same message.
    if (!plot::convert_views(*state, *ws) ||
        plot::draw_sequence(kit, *state, request) != plot::DrawStatus::kDrawn) {
      return write_failure(err, failure("plot " + std::to_string(n) + " (" + text::utf8(curve.label) + "): " +
                                        std::string(text::trim(text::tr(plot::kDrawFailureMessage)))));
    }
    std::string error;
    if (!write_picture(kit, name, *kind, error, pictures.width, pictures.height)) {
      // The kit's message names the file.
      return write_failure(err, failure(error.empty() ? "cannot write " + name : error));
    }
  }
  return kExitSuccess;
}

}  // namespace jcalc::cli
