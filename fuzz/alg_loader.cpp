// Feeds arbitrary file images to the ALG loader's decoder and checker. An
// accepted image must be one the rest of the system can live with: every slot
// taken into a workspace has a program the evaluator runs within its tables
// (a failed run leaves the variables and the result as they were, a good one
// gives a number), and the stored samples of a slot draw off screen as the
// plot screen draws them, without recomputing them. A refused image must say
// why. The image is also encoded back: what was accepted is what is saved.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "expr/evaluator.h"
#include "expr/expression_workspace.h"
#include "plot/draw_plot.h"
#include "plot/graphics_kit.h"
#include "plot/plot_state.h"
#include "shell/alg_file.h"

namespace {

using jcalc::expr::ComplexValue;
using jcalc::expr::ExpressionWorkspace;

void require(bool condition) {
  if (!condition) std::abort();
}

bool finite(ComplexValue v) { return std::isfinite(v.re) && std::isfinite(v.im); }

void evaluate_slot(ExpressionWorkspace& ws) {
  if (ws.program[0] == 0) return;  // a slot never filled
  require(jcalc::expr::program_fault(ws) == 0);
  const jcalc::expr::VariableTable variables = ws.variables;
  const ComplexValue result = ws.result;
  if (jcalc::expr::evaluate(ws).failed()) {
    require(ws.variables == variables);
    require(ws.result == result);
  } else {
    require(finite(ws.result) || ws.program[0] == 1);
  }
}

// The slot's samples as F9 draws them when they are still valid: each view
// pair the plot form offers, converted and drawn on a kit of its own.
void draw_samples(const ExpressionWorkspace& ws, std::uint8_t choice) {
  if (ws.point_count <= 0) return;
  using jcalc::plot::AxisView;
  constexpr std::array<AxisView, 4> kViews = {AxisView::kReal, AxisView::kImaginary, AxisView::kModulus,
                                              AxisView::kAngle};
  jcalc::plot::PlotState state;
  state.view_x = kViews[choice & 3u];
  state.view_y = kViews[(choice >> 2) & 3u];
  state.complex_plane = (choice & 0x10u) != 0;
  state.point_count = ws.point_count;
  if (!jcalc::plot::convert_views(state, ws)) return;
  jcalc::plot::GraphicsKit kit(7, 1);
  jcalc::plot::DrawRequest request;
  request.settings.graph_type = (choice >> 5) & 1u;
  request.settings.line_thickness = 1 + ((choice >> 6) & 1u);
  request.expression_text = jcalc::expr::expression_text(ws);
  request.argument_letter = 'x';
  (void)jcalc::plot::draw_sequence(kit, state, request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 2 * jcalc::shell::kAlgFileSize) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  static jcalc::shell::AlgImage image;
  const jcalc::shell::AlgResult result = jcalc::shell::decode_alg_file(bytes, image);
  if (!result.ok()) return 0;

  jcalc::shell::ExpressionMemory memory;
  std::copy(image.begin(), image.end(), memory.slots.begin());
  // Saving what was loaded gives a file that loads to the same slots.
  static jcalc::shell::AlgImage again;
  require(jcalc::shell::decode_alg_file(jcalc::shell::encode_alg_file(memory), again).ok());
  require(again == image);

  // The last byte chooses the slot drawn (drawing all sixteen would be slow).
  const std::size_t drawn = data[size - 1] % image.size();
  for (std::size_t k = 0; k < image.size(); ++k) {
    static ExpressionWorkspace ws;
    ws = ExpressionWorkspace{};
    jcalc::expr::read_saved_prefix(image[k], ws);
    if (k == drawn) draw_samples(ws, data[size / 2]);
    evaluate_slot(ws);
  }
  return 0;
}
