#include "shell/handlers.h"

namespace jcalc::shell {

HandlerTable workbench_handlers() {
  HandlerTable table = default_handlers();
  // Each feature binds its actions here, one call per feature.
  return table;
}

}  // namespace jcalc::shell
