/*
 * Keeps the package's menu on screen and starts the chosen program or shows its help, until the
 * menu is left or a program asks for the main loop. One selection value carries the state between
 * rounds: the menu's result is stored in the caller's variable, then decoded to an item number
 * that indexes the program table and also picks the item the menu next opens on. Scope objects
 * hold the window and the reentry flag, so an early return undoes both.
 */
#include "package/package_menu.h"

#include <algorithm>
#include <cstdlib>

#include "package/package_window.h"
#include "package/program_help.h"
#include "screen/dialogs/dialog_frame.h"
#include "screen/dialogs/menu_window.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::package {
namespace {

constexpr screen::DialogColours kMenuColours{kDialogColours.fg, kDialogColours.bg, kDialogHighlight};

// The menu window for one use of the package, deleted when the package is left.
class MenuWindow {
 public:
  MenuWindow(screen::WindowLayer& layer, std::span<const std::string> items) : m_layer(layer) {
    const std::string title = text::cp(text::tr(kMenuTitle));
    const std::string label = text::cp(text::tr(kMenuLabel));
    const screen::DialogLayout layout{kMenuColumn, kMenuRow, kMenuColours, title, label};
    m_handle = screen::menu_window_create(layer, items, layout);
  }
  ~MenuWindow() {
    if (m_handle >= 0) screen::WindowWriter(m_layer, m_handle).remove();
  }
  // A copy would hold the same handle, and the window would be removed twice.
  MenuWindow(const MenuWindow&) = delete;
  MenuWindow& operator=(const MenuWindow&) = delete;
  int handle() const { return m_handle; }

 private:
  screen::WindowLayer& m_layer;
  int m_handle = -1;
};

// The ReentryFlag is cleared whenever the package is left, however it is left.
class PackageVisit {
 public:
  explicit PackageVisit(PackageState& state) : m_state(state) { m_state.start_package(); }
  ~PackageVisit() { m_state.reentry = 0; }
  PackageVisit(const PackageVisit&) = delete;
  PackageVisit& operator=(const PackageVisit&) = delete;

 private:
  PackageState& m_state;
};

}  // namespace

std::array<std::string, kProgramCount> build_program_menu() {
  std::array<std::string, kProgramCount> entries;
  for (std::size_t k = 0; k < kProgramTitles.size(); ++k) {
    std::string entry = text::cp(text::tr(kProgramTitles[k]));
    // The NUL goes in before the padding, so the text ends at the title while the entry is brought
    // to exactly kMenuEntryLength characters.
    entry.push_back('\0');
    entry.resize(static_cast<std::size_t>(kMenuEntryLength), ' ');
    entries[k] = std::move(entry);
  }
  return entries;
}

// Takes the help offset off a help selection and the sign off a negative one, so -3 gives item 3.
// The clamp turns 0 into 1 and keeps a stale or oversized value within the program table.
int menu_item_of(std::int16_t menu_selection) {
  int item =
      menu_selection >= kMenuHelp ? menu_selection - kMenuHelp : std::abs(static_cast<int>(menu_selection));
  return std::clamp(item, 1, kProgramCount);
}

void show_help_text(screen::WindowLayer& layer, screen::Keyboard& keyboard,
                    std::span<const std::string_view> lines) {
  PackageWindow window(layer, kHelpRows, kHelpColumns, kHelpColumn, kHelpRow, kHelpColours);
  const screen::WindowWriter out = window.writer();
  out.move_cursor(1, 1);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.push_back('\n');
    text += text::cp(text::trc(kProgramHelpContext, lines[i]));
  }
  // The cut counts code page bytes, since the lines are converted before they are joined.
  text.resize(std::min(text.size(), kHelpBufferLength));
  out.write(text);
  window.open();
  keyboard.kbchr();
}

void run_package(PackageContext& context, std::int16_t& menu_selection, const ProgramTable& programs) {
  // Declared before the menu, so on leaving the window is removed first and the flag cleared last,
  // also when the menu could not be created.
  const PackageVisit visit(context.state);
  const std::array<std::string, kProgramCount> items = build_program_menu();
  const MenuWindow menu(context.layer, items);
  if (menu.handle() < 0) return;
  for (;;) {
    const int result =
        screen::menu_window_run(context.layer, context.keyboard, menu.handle(), menu_item_of(menu_selection),
                                kMenuColumn, kMenuRow, kProgramCount, screen::KeepOpen::kNo, kMenuColours);
    // Stored before the ESC test, so the caller keeps the last selection for the next visit.
    menu_selection = static_cast<std::int16_t>(result);
    if (result < 0) return;  // ESC
    if (result >= kMenuHelp) {
      const PackageProgram& program = programs[static_cast<std::size_t>(menu_item_of(menu_selection) - 1)];
      if (!program.help.empty()) show_help_text(context.layer, context.keyboard, program.help);
      // The selection still holds the help value, which decodes to the same item, so the menu
      // comes back where help was asked for.
      continue;
    }
    const PackageProgram& program = programs[static_cast<std::size_t>(menu_item_of(menu_selection) - 1)];
    if (!program.run) continue;
    // Each program starts with the flag at 0, whatever the previous one left in it.
    context.state.reentry = 0;
    if (program.run(context) == ProgramEnd::kMainLoop) return;
  }
}

}  // namespace jcalc::package
