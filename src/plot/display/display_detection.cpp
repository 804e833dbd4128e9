#include "plot/display/display_detection.h"

#include <algorithm>

namespace jcalc::plot {
namespace {

bool set(const char* v) { return v != nullptr && *v != '\0'; }

// The parameters of a control sequence "ESC [ ? p1 ; p2 ... final" found in
// bytes, for the first such sequence with that final byte.
std::optional<std::vector<int>> private_sequence(std::string_view bytes, char final_byte) {
  std::size_t from = 0;
  while ((from = bytes.find("\x1b[?", from)) != std::string_view::npos) {
    std::vector<int> params;
    int value = 0;
    bool digits = false;
    std::size_t i = from + 3;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        value = std::min(value * 10 + (c - '0'), 1 << 20);
        digits = true;
      } else if (c == ';') {
        params.push_back(digits ? value : 0);
        value = 0;
        digits = false;
      } else {
        break;
      }
    }
    if (i < bytes.size() && bytes[i] == final_byte) {
      params.push_back(digits ? value : 0);
      return params;
    }
    from += 3;
  }
  return std::nullopt;
}

}  // namespace

TerminalEnvironment terminal_environment(const char* term, const char* kitty_window_id, const char* tmux) {
  TerminalEnvironment env;
  env.term = term != nullptr ? term : "";
  env.kitty_window = set(kitty_window_id);
  env.tmux = set(tmux);
  return env;
}

bool environment_decides(const TerminalEnvironment& env) {
  return env.tmux || env.kitty_window || env.term == "xterm-kitty";
}

DisplayMeans detect_means(const TerminalEnvironment& env, const std::optional<std::string>& da_reply) {
  // tmux first: a tmux started inside kitty inherits kitty's variables, but
  // its panes do not pass the images on.
  if (env.tmux) return DisplayMeans::kSymbols;
  if (env.kitty_window || env.term == "xterm-kitty") return DisplayMeans::kKitty;
  if (da_reply) {
    const auto params = device_attributes(*da_reply);
    // The first parameter is the terminal's class; the rest are its features.
    if (params && params->size() > 1 && std::find(params->begin() + 1, params->end(), 4) != params->end()) {
      return DisplayMeans::kSixel;
    }
  }
  return DisplayMeans::kSymbols;
}

std::optional<std::vector<int>> device_attributes(std::string_view bytes) {
  return private_sequence(bytes, 'c');
}

std::optional<PixelSize> sixel_geometry(std::string_view bytes) {
  const auto params = private_sequence(bytes, 'S');
  // Item 2 (sixel geometry), status 0 (success), width, height.
  if (!params || params->size() < 4 || (*params)[0] != 2 || (*params)[1] != 0) return std::nullopt;
  if ((*params)[2] <= 0 || (*params)[3] <= 0) return std::nullopt;
  return PixelSize{(*params)[2], (*params)[3]};
}

std::variant<std::optional<DisplayMeans>, GraphicsChoiceError> graphics_choice(
    const std::optional<std::string>& option, const char* env_value) {
  const auto bad = [](std::string_view where, std::string_view value) {
    return GraphicsChoiceError{std::string(where) + ": unknown graphics means '" + std::string(value) +
                               "' (one of sixel, kitty, symbols)"};
  };
  if (option) {
    const auto means = display_means_from_name(*option);
    if (!means) return bad("--graphics", *option);
    return means;
  }
  if (!set(env_value)) return std::optional<DisplayMeans>{};
  const auto means = display_means_from_name(env_value);
  if (!means) return bad("JCALC_GRAPHICS", env_value);
  return means;
}

}  // namespace jcalc::plot
