#include "shell/handlers.h"

#include "shell/calculator_mode.h"
#include "shell/complex_plot_key.h"
#include "shell/expression_editing.h"
#include "shell/files_menu.h"
#include "shell/help.h"
#include "shell/package_key.h"
#include "shell/plot_key.h"

namespace jcalc::shell {

HandlerTable workbench_handlers() {
  HandlerTable table = default_handlers();
  // Each feature binds its actions here, one call per feature.
  bind_settings_solver_help(table);
  bind_expression_editing(table);
  bind_calculator(table);
  bind_memory_and_files(table);
  bind_plot_key(table);
  bind_complex_plot_key(table);
  bind_package_key(table);
  return table;
}

}  // namespace jcalc::shell
