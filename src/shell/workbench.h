#pragma once
// The Workbench: the one object that holds the system's tables for the whole
// run. Every table is a fixed-size typed member, created once at start-up and
// passed by reference to whoever works on it; nothing here is global. The
// window layer, the keyboard and the screen are services, not tables, and are
// handed to the flows beside the Workbench (shell/shell_context.h).
//
// This unit holds the WindowTable (the handles of the shell's windows) and the
// ShellState (the main loop's globals) and the ExpressionWorkspace; the memory,
// the settings and the plot state join here as the features that own them are
// written.

#include <array>
#include <cstdint>
#include <string_view>

#include "expr/expression_workspace.h"
#include "package/package_state.h"
#include "platform/printer_channel.h"
#include "plot/curve_store.h"
#include "plot/plot_state.h"
#include "plot/segment_store.h"
#include "shell/expression_memory.h"
#include "shell/settings_table.h"

namespace jcalc::shell {

// The 20 slots of the WindowTable, numbered 1 to 20 as the package sees them.
enum class WindowSlot : int {
  kEditWindow = 1,
  kResultWindow = 2,
  kErrorWindow = 3,
  kKeyHelpWindow = 4,
  // 5 is not used by the shell.
  kSettingsForm = 6,
  kPlotTypeMenu = 7,
  kConfirmWindow = 8,
  kMessageWindow = 9,
  kFilesMenu = 10,
  kGeneralHelpWindow = 11,
  kCalcErrorWindow = 12,
  kPlotForm = 13,
  // 14 to 18 are not used by the shell.
  kCalculatorMark = 19,
  kEditorHelpWindow = 20,
};

// The handles of the shell's windows: 20 signed 16-bit slots kept for the whole
// run. The engineering package receives the whole table.
class WindowTable {
 public:
  static constexpr int kSlots = 20;

  std::int16_t handle(WindowSlot slot) const { return m_slots[index(slot)]; }
  void set(WindowSlot slot, int handle) { m_slots[index(slot)] = static_cast<std::int16_t>(handle); }
  // Slot by its number 1..20 (the package's view of the table).
  std::int16_t at(int slot_number) const { return m_slots[static_cast<std::size_t>(slot_number - 1)]; }
  const std::array<std::int16_t, kSlots>& slots() const { return m_slots; }

 private:
  static std::size_t index(WindowSlot slot) { return static_cast<std::size_t>(slot) - 1; }
  std::array<std::int16_t, kSlots> m_slots{};
};

// The KeyCodes the main loop dispatches on (signed 16-bit): 1 to 51 a variable
// letter, 52 "=", ENTER the key word itself, every other key minus its scan code.
namespace code {
inline constexpr std::int16_t kFirstLetter = 1;
inline constexpr std::int16_t kLastLetter = 51;
inline constexpr std::int16_t kEquals = 52;
inline constexpr std::int16_t kEnter = 7181;
inline constexpr std::int16_t kEsc = -283;
inline constexpr std::int16_t kAltQ = -16;
inline constexpr std::int16_t kF1 = -59;
inline constexpr std::int16_t kF2 = -60;
inline constexpr std::int16_t kF3 = -61;
inline constexpr std::int16_t kF4 = -62;
inline constexpr std::int16_t kF5 = -63;
inline constexpr std::int16_t kF6 = -64;
inline constexpr std::int16_t kF7 = -65;
inline constexpr std::int16_t kF8 = -66;
inline constexpr std::int16_t kF9 = -67;
inline constexpr std::int16_t kF10 = -68;
inline constexpr std::int16_t kShiftF5 = -88;
inline constexpr std::int16_t kShiftF6 = -89;
inline constexpr std::int16_t kShiftF7 = -90;
inline constexpr std::int16_t kAltF9 = -112;
inline constexpr std::int16_t kAlt0 = -129;
inline constexpr std::int16_t kAltEquals = -131;
}  // namespace code

// The globals of the main loop, with their start values.
struct ShellState {
  std::int16_t key = code::kF8;   // last KeyCode; also written by action chains
  char typed_char = ' ';          // the character (code page byte) behind codes 1 to 52
  std::int16_t current_slot = 1;  // ExpressionMemory slot last loaded with F6
  bool evaluating_all = false;    // set while ALT= runs
  bool error_window_shown = false;
  bool calc_error_shown = false;
  // Whether the workspace holds a program the checker accepted: by F2 ENTER, or
  // brought in from a filled slot by F6 or by a failed ALT= run. Start-up and
  // F6 on an empty slot leave none; "=" then has nothing to run. A text edited
  // after the last acceptance keeps that program in force.
  bool accepted_program = false;
  std::int16_t edit_cursor = 0;  // cursor position handed to the expression editor
  // Last selections of the dialogs.
  std::int16_t files_menu_item = 1;
  std::int16_t slot_menu_item = 1;
  std::int16_t load_pick = 1;
  std::int16_t delete_pick = 1;
  std::int16_t settings_row = 1;
  std::int16_t package_menu_selection = 1;
  std::int16_t plot_type_item = 1;
  // Display adapter code handed to plotting and the package, and the graphics
  // kit's screen driver name ("/name.dev/", empty when no driver is named).
  std::int16_t graphics_code = 0;
  std::string_view graphics_driver;  // refers to a constant table entry
  // The plot's valid-samples flag: the workspace's samples belong to its
  // current expression and variables and can be drawn again without sampling.
  bool valid_samples = false;
};

struct Workbench {
  WindowTable windows;
  ShellState state;
  expr::ExpressionWorkspace workspace;  // the current expression and the VariableTable
  ExpressionMemory memory;              // the 16 saved expressions and the calculator's backup
  SettingsTable settings;               // digits, precision, printer, plot parameters
  // Where printed output goes (settings, value tables, graph printing, the
  // package's echo): not ready until a destination is given and F10 opens it.
  platform::PrinterChannel printer{platform::PrinterDestination{}};
  plot::PlotState plot;  // views, XP/YP, cursor, anchors, scales of the plot screen
  // The engineering package's typed texts, visited flags, re-entry flag,
  // editor cursor, counts and end time, kept between uses of F4.
  package::PackageState package;
  plot::CurveStore curves;      // the ten curves the plot screens keep (ALT-F1..F10)
  plot::SegmentStore segments;  // the parts of sampled curves kept per expression ("1".."3")
};

}  // namespace jcalc::shell
