#pragma once
// The talk with the terminal that settles the display means, held before the
// text screen starts (once the screen runs, the replies would be mixed with
// typed keys). The terminal is put into raw mode for the few milliseconds of
// the queries and its modes are restored afterwards. The primary device
// attributes query goes last every time: every terminal answers it, so its
// reply ends the wait; a terminal that answers nothing costs the timeout once.

#include <chrono>
#include <optional>
#include <string>

#include "plot/display/display_detection.h"

namespace jcalc::plot {

struct DisplaySetup {
  DisplayMeans means = DisplayMeans::kSymbols;
  std::optional<PixelSize> sixel_limit;  // the largest sixel image, when the terminal said
};

inline constexpr std::chrono::milliseconds kProbeTimeout{300};

// Writes `queries` to out_fd and reads in_fd until a primary device
// attributes reply has come or the timeout has passed; returns the bytes
// read. in_fd must be a terminal; its modes are restored before returning.
std::string ask_terminal(int in_fd, int out_fd, const std::string& queries,
                         std::chrono::milliseconds timeout = kProbeTimeout);

// The means for this terminal: the user's choice when there is one, else the
// environment's or the terminal's answer (detect_means); for sixel also the
// largest image the terminal can show.
DisplaySetup prepare_display(int in_fd, int out_fd, const TerminalEnvironment& env,
                             std::optional<DisplayMeans> choice,
                             std::chrono::milliseconds timeout = kProbeTimeout);

}  // namespace jcalc::plot
