#pragma once
// ALT-F9, the complex-plane plot: the image of the argument's path under the
// current expression, the imaginary part of f over its real part. It runs the
// F9 form with its checks (the two view lines are shown but not used), always
// samples, keeps the workspace in the backup slot of the ExpressionMemory,
// puts the function values in place of the arguments (X = Y) and draws with
// the real part across, the imaginary part up and the complex-plane flag on.
// The workspace comes back from the backup slot on every way out of
// the plot screen, a failure while drawing and the end of the key source
// included, so the next F9 never draws f against f.

#include "shell/main_loop.h"
#include "shell/shell_context.h"

namespace jcalc::shell {

Outcome plot_complex(ShellContext& context);
void bind_complex_plot_key(HandlerTable& table);

}  // namespace jcalc::shell
