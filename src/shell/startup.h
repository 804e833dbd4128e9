#pragma once
// Start-up of the workbench: sets the shell's globals to their start values,
// names the graphics driver for the display adapter, configures the window layer
// and creates the fixed windows with their frames, titles, labels and texts, and
// returns the key the main loop dispatches first (F8). Reading the command line
// is the caller's (cli/); the keystroke recording it may switch on, the tables of
// the expression engine and the settings are set up by the units that own them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/shell_context.h"
#include "text/catalogue.h"

namespace jcalc::shell {

// The display adapter kinds the video configuration query can report here. There
// is no such query on a terminal, so the kind comes from a setting (--adapter or
// JCALC_ADAPTER); mcga is the default.
enum class AdapterKind { kCga, kEga, kMcga, kHercules, kVga };

struct AdapterInfo {
  std::string_view name;  // as given on the command line
  AdapterKind kind;
  int adapter_code;  // the query's adapter field: 2 CGA, 4 EGA, 8 MCGA, 16 VGA, 32 Hercules
};

inline constexpr std::array<AdapterInfo, 5> kAdapters = {{
    {"cga", AdapterKind::kCga, 2},
    {"ega", AdapterKind::kEga, 4},
    {"mcga", AdapterKind::kMcga, 8},
    {"hercules", AdapterKind::kHercules, 32},
    {"vga", AdapterKind::kVga, 16},
}};
inline constexpr AdapterKind kDefaultAdapter = AdapterKind::kMcga;

// The kind named by text, in either case; nullopt for an unknown name.
std::optional<AdapterKind> adapter_kind_from_name(std::string_view name);
// The query's adapter field for a kind.
int adapter_code(AdapterKind kind);

// The graphics kit's screen driver for an adapter field, and the graphicsCode
// handed to plotting. An adapter without a driver of its own (VGA, monochrome,
// anything unknown) names none and keeps graphicsCode 0.
struct GraphicsDriver {
  std::string_view driver;  // "/name.dev/" (the slashes delimit it for the kit), or empty
  std::int16_t graphics_code = 0;
};
GraphicsDriver graphics_driver_for(int adapter_code);

struct StartupOptions {
  AdapterKind adapter = kDefaultAdapter;
};

// Runs the start-up steps in order on a fresh Workbench and window layer. Returns
// the KeyCode the main loop dispatches before it waits for the first key.
std::int16_t run_startup(ShellContext& context, const StartupOptions& options);

// The steps run_startup is made of, in the order it runs them.
void reset_selections(ShellState& state);                             // file-list picks
void choose_graphics_driver(ShellState& state, AdapterKind adapter);  // driver and code
void reset_shell_flags(ShellState& state);                            // window-shown flags
void reset_dialog_selections(ShellState& state);                      // last menu/form picks
void configure_window_layer(ShellContext& context);                   // colours, frames, init
void create_fixed_windows(ShellContext& context);                     // the fixed windows
void clear_expression(ShellContext& context);                         // variables, text

// The question of the end-of-work confirmation (UTF-8). The answers that end
// the work are the language's own (yes_answer in main_loop.h).
inline constexpr std::string_view kConfirmQuestion =
    text::tr_mark(" Jūs tiešām vēlaties pārtraukt darbu ?  j/n  ");

}  // namespace jcalc::shell
