/*
 * Draws the function values against themselves by lending the ordinary plot screen a changed
 * workspace. The form step calls the drawing function, where a scope guard saves the workspace
 * before the sample tables are altered and restores it before control returns to the form step.
 */
#include "shell/complex_plot_key.h"

#include "expr/expression_workspace.h"
#include "plot/plot_screen.h"
#include "shell/expression_memory.h"
#include "shell/plot_key.h"
#include "shell/plot_screen_services.h"

namespace jcalc::shell {
namespace {

// Gives the workspace its backed-up prefix back when the drawing ends, however
// it ends.
class WorkspaceFromBackup {
 public:
  explicit WorkspaceFromBackup(Workbench& workbench) : m_workbench(workbench) {
    expr::write_saved_prefix(m_workbench.workspace, m_workbench.memory.slot(kBackupSlot));
  }
  ~WorkspaceFromBackup() {
    expr::read_saved_prefix(m_workbench.memory.slot(kBackupSlot), m_workbench.workspace);
  }
  // A copy would have a destructor of its own and restore the workspace a second time.
  WorkspaceFromBackup(const WorkspaceFromBackup&) = delete;
  WorkspaceFromBackup& operator=(const WorkspaceFromBackup&) = delete;

 private:
  Workbench& m_workbench;
};

plot::PlotResult draw_complex_plane(ShellContext& context) {
  Workbench& workbench = context.workbench;
  // It has to stand before the assignment to sample_arguments, or the backup would hold the
  // replaced arguments; the name keeps it alive until the plot screen has returned.
  const WorkspaceFromBackup backup(workbench);
  expr::ExpressionWorkspace& ws = workbench.workspace;
  // For a sample with argument 2 and value 3+4i both tables now hold 3+4i, so the real view across
  // gives 3 and the imaginary view up gives 4.
  ws.sample_arguments = ws.sample_values;
  plot::DrawPlotRequest request;
  request.view_x = plot::AxisView::kReal;
  request.view_y = plot::AxisView::kImaginary;
  request.graphics_code = workbench.state.graphics_code;
  request.complex_plane = true;
  request.x_marker = 0.0f;
  request.settings = plot_settings_of(workbench.settings);
  return run_plot_screen(context, request);
}

}  // namespace

Outcome plot_complex(ShellContext& context) {
  // The workspace is whole again before a failure is shown.
  return plot_with_form(context, Resample::kAlways, draw_complex_plane);
}

void bind_complex_plot_key(HandlerTable& table) { bind_handler(table, Action::kPlotComplex, plot_complex); }

}  // namespace jcalc::shell
