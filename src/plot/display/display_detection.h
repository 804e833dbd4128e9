#pragma once
// Which means shows a picture in this terminal, decided before the text screen
// starts: inside tmux braille symbols (its panes pass no images through by
// default); in kitty (its window id in the environment, or TERM=xterm-kitty)
// the kitty graphics protocol; a terminal whose primary device attributes
// reply carries parameter 4 sixel; everything else symbols. The user's choice
// (--graphics or JCALC_GRAPHICS) overrides it. The replies are parsed here; the
// talk with the terminal is terminal_probe's.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "plot/display/plot_display.h"

namespace jcalc::plot {

// What the environment says about the terminal.
struct TerminalEnvironment {
  std::string term;           // TERM
  bool kitty_window = false;  // KITTY_WINDOW_ID set and not empty
  bool tmux = false;          // TMUX set and not empty
};

// From the variables' values (null when not set).
TerminalEnvironment terminal_environment(const char* term, const char* kitty_window_id, const char* tmux);

// True when the environment alone settles the means (tmux, kitty), so the
// terminal need not be asked.
bool environment_decides(const TerminalEnvironment& env);

// The means for the environment and the primary device attributes reply (the
// bytes "ESC [ ? 6 2 ; 4 ; ... c", nullopt when none came).
DisplayMeans detect_means(const TerminalEnvironment& env, const std::optional<std::string>& da_reply);

// The parameters of a primary device attributes reply, nullopt when the bytes
// hold none.
std::optional<std::vector<int>> device_attributes(std::string_view bytes);

// The largest sixel image the terminal can show, from its reply to the
// graphics-attributes query "CSI ? 2 ; 1 ; 0 S" ("CSI ? 2 ; 0 ; W ; H S"),
// nullopt when the bytes hold no successful reply.
struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
std::optional<PixelSize> sixel_geometry(std::string_view bytes);

// The user's choice: the option's when given, else JCALC_GRAPHICS's (null when
// not set; empty means no choice). A name that is not a means is an error.
struct GraphicsChoiceError {
  std::string message;
};
std::variant<std::optional<DisplayMeans>, GraphicsChoiceError> graphics_choice(
    const std::optional<std::string>& option, const char* env_value);

}  // namespace jcalc::plot
