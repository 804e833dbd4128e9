#pragma once
// The handlers of the workbench: the main loop's own actions plus every
// feature's, each feature binding its actions with one bind_* call here.

#include "shell/main_loop.h"

namespace jcalc::shell {

HandlerTable workbench_handlers();

}  // namespace jcalc::shell
