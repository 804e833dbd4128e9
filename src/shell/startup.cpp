#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/system_exit.h"
#include "screen/dialogs/menu_window.h"
#include "screen/grid.h"
#include "screen/keys.h"
#include "screen/window_writer.h"
#include "shell/help_texts.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

// The adapter fields that have a screen driver of their own; every other field
// (VGA among them) names no driver and leaves graphicsCode at 0.
struct DriverEntry {
  int adapter_code;
  GraphicsDriver driver;
};
constexpr std::array<DriverEntry, 4> kDrivers = {{
    {2, {"/haloibm.dev/", 1}},
    {4, {"/haloibme.dev/", 4}},
    {8, {"/haloibmv.dev/", 7}},
    {32, {"/haloherc.dev/", 0}},
}};

// What start-up leaves in a fixed window.
enum class Content {
  kNothing,        // created only; its owner fills it when it is used
  kClearAndOpen,   // cleared to the text colours and opened
  kClearWithText,  // cleared to the text colours, text written while closed
  kColourAndOpen,  // the whole text area coloured, then opened
  kClear,          // cleared to the text colours, left closed
};

enum class Kind { kWindow, kMenu };

// One fixed window: where the shell keeps its handle, the handle the window
// layer gives it (the lowest free one, so the order of this table fixes them),
// the text area, the requested frame position, the frame texts and the content.
struct FixedWindow {
  Kind kind;
  WindowSlot slot;
  int handle;
  int rows;
  int cols;
  int column;
  int row;
  std::string_view title;  // UTF-8 source texts, translated when shown; empty: none
  std::string_view label;
  Content content;
  int fg;
  int bg;
  std::string_view text;
};

constexpr std::string_view kResultTitle =
    text::tr_mark(" =, ALT=, ALT0 - solve  F1 Help  F2 Edit  F3 file  F4 program  F5 save ");
constexpr std::string_view kResultLabel =
    text::tr_mark(" F6 load  F7 data  F8 calculator  F9, ALTF9 plot  F10 util  ALTQ clrs ");
constexpr std::string_view kErrorFrame = text::tr_mark(" Error ! ");

// The four views a plot axis can show, as the plot-type menu lists them.
constexpr std::array<std::string_view, 4> kPlotTypeItems = {"real(", "imag(", " mod(", " arg("};

constexpr std::array<FixedWindow, 11> kFixedWindows = {{
    {Kind::kWindow, WindowSlot::kEditWindow, 0, 2, 78, 1, 1,
     text::tr_mark(" Edit       F1 help             ◄─┘  "),
     text::tr_mark(" ↑ ↓ <- -> END HOME BS INS DEL ENTER ESC  "), Content::kClearAndOpen, 7, 1, ""},
    {Kind::kWindow, WindowSlot::kConfirmWindow, 1, 1, 51, 10, 2, "", "", Content::kClearWithText, 15, 5,
     kConfirmQuestion},
    {Kind::kWindow, WindowSlot::kCalcErrorWindow, 2, 1, 58, 1, 1, kErrorFrame, kErrorFrame, Content::kNothing,
     15, 13, ""},
    {Kind::kWindow, WindowSlot::kCalculatorMark, 3, 1, 12, 67, 1, "", text::tr_mark("◄─┘ ESC F1"),
     Content::kClearWithText, 15, 5, text::tr_mark(" Calculator")},
    {Kind::kWindow, WindowSlot::kResultWindow, 4, 19, 78, 1, 6, kResultTitle, kResultLabel,
     Content::kColourAndOpen, 7, 1, ""},
    {Kind::kWindow, WindowSlot::kEditorHelpWindow, 5, 19, 78, 2, 7, "", "", Content::kNothing, 7, 1, ""},
    // The two help windows receive their help texts while closed
    // (kHelpWindowTexts).
    {Kind::kWindow, WindowSlot::kKeyHelpWindow, 6, 19, 78, 1, 6, kResultTitle, kResultLabel,
     Content::kClearWithText, 7, 1, ""},
    {Kind::kWindow, WindowSlot::kGeneralHelpWindow, 7, 19, 78, 1, 6, "", "", Content::kClearWithText, 7, 1,
     ""},
    {Kind::kMenu, WindowSlot::kPlotTypeMenu, 8, 4, 0, 35, 13, "", "", Content::kNothing, 15, 2, ""},
    {Kind::kWindow, WindowSlot::kErrorWindow, 9, 1, 58, 10, 7, kErrorFrame, kErrorFrame, Content::kNothing,
     15, 13, ""},
    {Kind::kWindow, WindowSlot::kMessageWindow, 10, 1, 40, 10, 4, "", "", Content::kClear, 15, 5, ""},
}};

// The fixed windows that hold a help text from start-up on.
struct HelpWindowText {
  WindowSlot slot;
  HelpText text;
};
constexpr std::array<HelpWindowText, 2> kHelpWindowTexts = {{
    {WindowSlot::kKeyHelpWindow, HelpText::kKeys},
    {WindowSlot::kGeneralHelpWindow, HelpText::kGeneral},
}};

// Writes the help text that belongs to a fixed window, if one does.
void write_fixed_help_text(ShellContext& context, const FixedWindow& w, int h) {
  for (const HelpWindowText& help : kHelpWindowTexts) {
    if (help.slot == w.slot) write_help_text(context.layer, h, help.text, w.fg, w.bg);
  }
}

constexpr bool handles_follow_order() {
  for (std::size_t i = 0; i < kFixedWindows.size(); ++i) {
    if (kFixedWindows[i].handle != static_cast<int>(i)) return false;
  }
  return true;
}
static_assert(handles_follow_order(), "the layer hands out handles 0, 1, 2 ... in creation order");

// The frame colour highlight the dialogs get, over their background.
constexpr int kFrameHighlight = 14;

// The plot-type menu is a MenuWindow (double-line frame, items at column 3)
// created once here and run by the plot form; its texts stay in the window.
int create_plot_type_menu(ShellContext& context, const FixedWindow& w) {
  std::array<std::string, kPlotTypeItems.size()> items;
  std::transform(kPlotTypeItems.begin(), kPlotTypeItems.end(), items.begin(),
                 [](std::string_view item) { return text::cp(item); });
  screen::DialogLayout layout;
  layout.column = w.column;
  layout.row = w.row;
  layout.colours = screen::DialogColours{w.fg, w.bg, kFrameHighlight};
  return screen::menu_window_create(context.layer, items, layout);
}

// A frame text or content of the table as the screen shows it: in the
// interface's language, in code page bytes (an empty text stays empty).
std::string shown(std::string_view utf8_text) {
  return utf8_text.empty() ? std::string() : text::cp(text::tr(utf8_text));
}

int create_window(ShellContext& context, const FixedWindow& w) {
  const std::string title = shown(w.title);
  const std::string label = shown(w.label);
  return screen::create_window(
      context.layer,
      {.rows = w.rows, .columns = w.cols, .column = w.column, .row = w.row, .title = title, .label = label});
}

}  // namespace

std::optional<AdapterKind> adapter_kind_from_name(std::string_view name) {
  for (const AdapterInfo& a : kAdapters) {
    const bool same = std::equal(a.name.begin(), a.name.end(), name.begin(), name.end(), [](char x, char y) {
      return x == std::tolower(static_cast<unsigned char>(y));
    });
    if (same) return a.kind;
  }
  return std::nullopt;
}

int adapter_code(AdapterKind kind) {
  for (const AdapterInfo& a : kAdapters) {
    if (a.kind == kind) return a.adapter_code;
  }
  return 0;
}

GraphicsDriver graphics_driver_for(int code) {
  for (const DriverEntry& d : kDrivers) {
    if (d.adapter_code == code) return d.driver;
  }
  return GraphicsDriver{};
}

void reset_selections(ShellState& state) {
  state.load_pick = 1;
  state.delete_pick = 1;
  // The graph type, line thickness and printer type start values belong to the
  // settings, the keystroke-recording flags to keystroke recording.
}

void choose_graphics_driver(ShellState& state, AdapterKind adapter) {
  const GraphicsDriver d = graphics_driver_for(adapter_code(adapter));
  state.graphics_driver = d.driver;
  // An adapter without a driver keeps graphicsCode at its start value.
  if (!d.driver.empty()) state.graphics_code = d.graphics_code;
}

void reset_shell_flags(ShellState& state) {
  state.error_window_shown = false;
  state.calc_error_shown = false;
  state.evaluating_all = false;
  state.valid_samples = false;
}

void reset_dialog_selections(ShellState& state) {
  state.current_slot = 1;
  state.slot_menu_item = 1;
  state.settings_row = 1;
  state.package_menu_selection = 1;
  state.plot_type_item = 1;
  state.files_menu_item = 1;
  // The settings and plot form texts are filled by the settings and the plot.
}

void configure_window_layer(ShellContext& context) {
  screen::WindowLayer& layer = context.layer;
  const std::uint8_t active = screen::make_attr(14, 1);
  layer.set_active_frame_attr(active);
  layer.set_inactive_frame_attr(screen::make_attr(7, 0));
  // Bottom labels are drawn in the active-frame pair on every window.
  layer.set_active_label_attr(active);
  layer.set_inactive_label_attr(active);
  layer.wn_init();
  layer.set_default_frame(screen::FrameSet::kSingle);
  // The layer's error report waits for one key; CTRL-C there ends the system.
  screen::Keyboard& keyboard = context.keyboard;
  layer.set_error_wait([&keyboard] {
    const int ch = screen::key::char_code(keyboard.raw_read());
    if (ch == screen::key::ch::kCtrlC) throw platform::stop_program();
  });
}

void create_fixed_windows(ShellContext& context) {
  screen::WindowLayer& layer = context.layer;
  for (const FixedWindow& w : kFixedWindows) {
    int h = -1;
    if (w.kind == Kind::kMenu) {
      h = create_plot_type_menu(context, w);
    } else {
      h = create_window(context, w);
    }
    context.workbench.windows.set(w.slot, h);
    if (h < 0) continue;  // the layer has reported it; start-up goes on regardless
    const screen::WindowWriter window(layer, h, {w.fg, w.bg});
    switch (w.content) {
      case Content::kNothing:
        break;
      case Content::kClearAndOpen:
        window.clear();
        window.open();
        break;
      case Content::kClearWithText:
        window.clear();
        if (!w.text.empty()) window.write(shown(w.text));
        write_fixed_help_text(context, w, h);
        break;
      case Content::kColourAndOpen:
        window.paint(1, 1, w.cols, w.rows);
        window.open();
        break;
      case Content::kClear:
        window.clear();
        break;
    }
  }
}

void clear_expression(ShellContext& context) {
  expr::ExpressionWorkspace& ws = context.workbench.workspace;
  ws.variables.fill(expr::ComplexValue{0.0f, 0.0f});
  std::fill(ws.text.begin(), ws.text.begin() + expr::kTextCapacity, ' ');
  ws.text[expr::kTextCapacity] = '\0';
  ws.text_length = 0;
  context.state().edit_cursor = 0;
}

std::int16_t run_startup(ShellContext& context, const StartupOptions& options) {
  ShellState& state = context.state();
  reset_selections(state);
  choose_graphics_driver(state, options.adapter);
  reset_shell_flags(state);
  reset_dialog_selections(state);
  configure_window_layer(context);
  create_fixed_windows(context);
  clear_expression(context);
  state.key = code::kF8;
  return state.key;
}

}  // namespace jcalc::shell
