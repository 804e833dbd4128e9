/*
 * Offers Load, Save as and Delete for the .ALG files of one directory and runs the chosen action
 * with a dialog of its own. files_menu owns the menu window and lends it to the action, which
 * removes it once its dialog ends; the destructor covers the earlier returns. An action lists the
 * directory afresh and uses that one table both for the dialog and for finding the file. Load
 * fills only ExpressionMemory and then hands over F6, which brings a slot into the workspace. A
 * failed load or save is shown until a key is pressed.
 */
#include "shell/files_menu.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/files.h"
#include "screen/dialogs/list_picker.h"
#include "screen/dialogs/menu_window.h"
#include "screen/dialogs/name_list_editor.h"
#include "screen/window_writer.h"
#include "shell/alg_file.h"
#include "shell/expression_memory_keys.h"
#include "text/catalogue.h"
#include "text/code_page.h"

namespace jcalc::shell {
namespace {

// The order must agree with the item numbers below: the menu's result is compared with them,
// counting from 1.
constexpr std::array<std::string_view, 3> kMenuItems = {
    text::tr_mark("Load       "), text::tr_mark("Save as ..."), text::tr_mark("Delete     ")};
static_assert(kMenuItems[0].size() == 11 && kMenuItems[1].size() == 11 && kMenuItems[2].size() == 11);
constexpr int kLoadItem = 1;
constexpr int kSaveAsItem = 2;
constexpr int kDeleteItem = 3;

constexpr std::string_view kMenuTitle = text::tr_mark(" Files ");
constexpr std::string_view kDialogLabel = text::tr_mark(" ◄─┘ or  ESC ");
constexpr std::string_view kLoadTitle = text::tr_mark("  Load   ");
constexpr std::string_view kSaveAsTitle = text::tr_mark(" Save as ... ");
constexpr std::string_view kDeleteTitle = text::tr_mark("  Delete   ");

constexpr int kMenuColumn = 9;
constexpr int kMenuRow = 8;
constexpr int kListColumn = 30;
constexpr int kListRow = 5;
constexpr screen::DialogColours kColours{};  // the dialog colours

constexpr std::string_view kAlgExtension = ".ALG";

// The Files menu window, created for one F3 and deleted when the action no
// longer needs it (also when a key source runs dry in a test). Its handle is in
// the WindowTable while it exists.
class FilesMenuWindow {
 public:
  // A failed creation leaves a negative handle, which files_menu tests before it runs the menu.
  explicit FilesMenuWindow(ShellContext& context) : m_context(&context) {
    std::array<std::string, kMenuItems.size()> items;
    std::transform(kMenuItems.begin(), kMenuItems.end(), items.begin(),
                   [](std::string_view item) { return text::cp(text::tr(item)); });
    const std::string title = text::cp(text::tr(kMenuTitle));
    const std::string label = text::cp(text::tr(kDialogLabel));
    screen::DialogLayout layout;
    layout.column = kMenuColumn;
    layout.row = kMenuRow;
    layout.colours = kColours;
    layout.title = title;
    layout.label = label;
    m_handle = screen::menu_window_create(context.layer, items, layout);
    context.workbench.windows.set(WindowSlot::kFilesMenu, m_handle);
  }
  ~FilesMenuWindow() { remove(); }
  // A copy would hold the same handle and remove the window a second time.
  FilesMenuWindow(const FilesMenuWindow&) = delete;
  FilesMenuWindow& operator=(const FilesMenuWindow&) = delete;

  int handle() const { return m_handle; }

  // Closes and deletes the menu (once).
  void remove() {
    // An action removes the menu early and the destructor calls this again, so a second call must
    // do nothing.
    if (m_handle < 0) return;
    screen::WindowWriter(m_context->layer, m_handle).remove();
    // The table entry is reset together with the window, so that no stale handle stays behind for
    // other users of the table.
    m_context->workbench.windows.set(WindowSlot::kFilesMenu, -1);
    m_handle = -1;
  }

 private:
  ShellContext* m_context;
  int m_handle = -1;
};

// A picker's layout at row 5, column 30, with its frame texts kept alive.
struct ListLayout {
  // The layout refers to these two strings, so they live in the same object and are built before
  // the constructor body links them.
  std::string title;
  std::string label;
  screen::DialogLayout layout;

  explicit ListLayout(std::string_view title_utf8)
      : title(text::cp(text::tr(title_utf8))), label(text::cp(text::tr(kDialogLabel))) {
    layout.column = kListColumn;
    layout.row = kListRow;
    layout.colours = kColours;
    layout.title = title;
    layout.label = label;
  }
  // The layout of a copy would still refer to the title and label of the object it was copied
  // from.
  ListLayout(const ListLayout&) = delete;
  ListLayout& operator=(const ListLayout&) = delete;
};

// Picks a name of the table with a ListPicker starting on pick (written back);
// 0 after ESC.
int pick_name(ShellContext& context, const FileNameTable& table, std::string_view title, std::int16_t& pick) {
  const ListLayout list(title);
  int entry = pick;
  const int result =
      screen::list_picker(context.layer, context.keyboard, table.entries(), entry, list.layout);
  // Written back after ESC too, so the next list starts where this one was left; only the returned
  // number tells a choice from a cancel.
  pick = static_cast<std::int16_t>(entry);
  return result == screen::kDialogEnter ? entry : 0;
}

Outcome load(ShellContext& context, FilesMenuWindow& menu, const std::filesystem::path& directory) {
  const FileNameTable table = FileNameTable::list(directory);
  // Without files no dialog opens, and the menu disappears when files_menu returns.
  if (table.count() == 0) return Outcome::wait();
  ShellState& state = context.state();
  const int k = pick_name(context, table, kLoadTitle, state.load_pick);
  // The menu stays visible behind the picker and has to go before an error message or the slot
  // list of F6 appears.
  menu.remove();
  if (k == 0) return Outcome::wait();
  // Cleared before the file is read, hence also when reading fails. From here on recall_slot can
  // mark a slot's samples valid again.
  state.evaluating_all = false;
  const AlgResult result = load_alg_file(directory / table.name(k), context.workbench.memory);
  if (!result.ok()) {
    show_file_error(context, file_error_message("Load", table.name(k), result.reason));
    return Outcome::wait();
  }
  // The user chooses which of the loaded expressions becomes the current one.
  return Outcome::dispatch(code::kF6);
}

Outcome save_as(ShellContext& context, FilesMenuWindow& menu, const std::filesystem::path& directory) {
  // One place less than the capacity, which leaves room for the blank entry added below.
  const FileNameTable table = FileNameTable::list(directory, FileNameTable::kCapacity - 1);
  const int n = table.count();
  std::vector<std::string> entries(table.entries().begin(), table.entries().end());
  entries.emplace_back(FileNameTable::kNameLength, ' ');
  // The editor changes the entries in place; this copy shows afterwards whether the chosen one was
  // altered.
  const std::vector<std::string> originals = entries;
  const ListLayout list(kSaveAsTitle);
  // Starts on the blank entry for a new name: with 3 files listed that is entry 4.
  int entry = n + 1;
  const int result = screen::name_list_editor(context.layer, context.keyboard, entries, 1,
                                              FileNameTable::kNameLength, entry, list.layout);
  menu.remove();
  if (result != screen::kDialogEnter) return Outcome::wait();
  const auto i = static_cast<std::size_t>(entry - 1);
  // The blank entry has no listed name, and table.name(n + 1) would ask for a name past the count,
  // hence the empty string.
  const std::string name = save_as_name(entries[i], originals[i], entry <= n ? table.name(entry) : "");
  // An entry left blank gives an empty name, and nothing is saved.
  if (name.empty()) return Outcome::wait();
  const AlgResult saved = save_alg_file(directory / name, context.workbench.memory);
  if (!saved.ok()) show_file_error(context, file_error_message("Save as", name, saved.reason));
  return Outcome::wait();
}

Outcome remove_from_list(ShellContext& context, FilesMenuWindow& menu,
                         const std::filesystem::path& directory) {
  const FileNameTable table = FileNameTable::list(directory);
  if (table.count() == 0) return Outcome::wait();
  const int k = pick_name(context, table, kDeleteTitle, context.state().delete_pick);
  menu.remove();
  if (k == 0) return Outcome::wait();
  // The content stays on the disk under a name no list shows. A rename that
  // cannot be made (the shorter name exists, say) is not reported.
  platform::rename_no_replace(directory / table.name(k), directory / deleted_name(table.name(k)));
  return Outcome::wait();
}

// Blanks and bytes 0 count as blank in an edited entry.
bool blank(char c) { return c == ' ' || c == '\0'; }

}  // namespace

// Keeps two forms of a name under one index: the name as found, for opening the file, and a code
// page form for the list. Names beyond the limit or the capacity are dropped.
FileNameTable FileNameTable::list(const std::filesystem::path& directory, int limit) {
  FileNameTable table;
  const std::vector<std::string> names = platform::list_files_with_extension(directory, kAlgExtension);
  const int n = std::min({static_cast<int>(names.size()), limit, kCapacity});
  for (int i = 0; i < n; ++i) {
    const auto at = static_cast<std::size_t>(i);
    table.m_names[at] = names[at];
    std::string shown = text::cp(names[at]);
    // Only pads: a name longer than kNameLength keeps its full length here.
    if (shown.size() < static_cast<std::size_t>(kNameLength)) shown.resize(kNameLength, ' ');
    table.m_shown[at] = std::move(shown);
  }
  // A negative limit makes n negative; the loop is then skipped and the count becomes 0.
  table.m_count = std::max(n, 0);
  return table;
}

// An untouched entry returns the listed name itself, with no way back through the padded code page
// form, so the save goes to exactly that file. Otherwise the typed field is cut to kNameLength and
// trimmed at both ends, while blanks inside stay: "  A B  " gives "A B".
std::string save_as_name(std::string_view edited, std::string_view original, std::string_view listed_name) {
  if (!listed_name.empty() && edited == original) return std::string(listed_name);
  std::string_view field = edited.substr(0, std::min<std::size_t>(edited.size(), FileNameTable::kNameLength));
  while (!field.empty() && blank(field.back())) field.remove_suffix(1);
  while (!field.empty() && blank(field.front())) field.remove_prefix(1);
  return text::utf8(field);
}

// The loop drops the continuation bytes (10xxxxxx) and the last step the byte before them, so a
// two-byte character goes as a whole. PLAN.ALG becomes PLAN.AL, which lacks the listed extension;
// an empty name stays empty.
std::string deleted_name(std::string_view name) {
  std::string out(name);
  // The last character, however many bytes its UTF-8 form has.
  while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
  if (!out.empty()) out.pop_back();
  return out;
}

// Joins operation, file name and reason into one line of at most kFileErrorWidth bytes. The name
// gives way first, so that operation and reason stay readable.
std::string file_error_message(std::string_view operation, std::string_view file_name,
                               std::string_view reason) {
  // Appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
  std::string head_text = " ";
  head_text += operation;
  head_text += ' ';
  std::string tail_text = ": ";
  tail_text += reason;
  // Converted before measuring, because the width is compared with code page bytes, not with UTF-8
  // bytes.
  const std::string head = text::cp(head_text);
  const std::string tail = text::cp(tail_text);
  std::string name = text::cp(file_name);
  const int room = kFileErrorWidth - static_cast<int>(head.size() + tail.size());
  if (static_cast<int>(name.size()) > room) {
    constexpr std::string_view kCut = "...";
    // With room for 10, a name of 14 characters keeps 7 and gets "...". At least one character is
    // asked for even when room is negative.
    const int keep = std::max(room - static_cast<int>(kCut.size()), 1);
    name = name.substr(0, static_cast<std::size_t>(keep)) + std::string(kCut);
  }
  std::string message = head + name + tail;
  // With room below 4 the shortened name can still take 4 characters, so the sum may pass the
  // width; the cut then falls on the end of the reason.
  if (message.size() > static_cast<std::size_t>(kFileErrorWidth)) message.resize(kFileErrorWidth);
  return message;
}

void show_file_error(ShellContext& context, std::string_view message) {
  screen::WindowLayer& layer = context.layer;
  const screen::WindowWriter error(layer, context.window(WindowSlot::kErrorWindow), screen::colour::kError);
  error.open();
  error.clear();
  error.move_cursor(1, 1);
  error.write(message);
  // Holds the message on the screen until a key comes; the key itself is dropped. As the window
  // closes again here, error_window_shown is not touched.
  context.keyboard.kbchr();
  error.close();
  screen::WindowWriter(layer, context.window(WindowSlot::kResultWindow)).open();
}

Outcome files_menu(ShellContext& context, const std::filesystem::path& directory) {
  ShellState& state = context.state();
  FilesMenuWindow menu(context);
  if (menu.handle() < 0) return Outcome::wait();  // the layer has reported it
  // The stored item may be negative, so abs turns it into a start position: -2 starts on item 2.
  // KeepOpen::kYes leaves the menu standing for the action, which removes it later.
  const int result = screen::menu_window_run(context.layer, context.keyboard, menu.handle(),
                                             std::abs(int{state.files_menu_item}), kMenuColumn, kMenuRow,
                                             kDeleteItem, screen::KeepOpen::kYes, kColours);
  // Results above kMenuHelpBase carry the item number on top of that base, so subtracting it gives
  // the item back.
  if (result > screen::kMenuHelpBase) {
    // F1: the menu has no help of its own; the item is remembered as after ESC.
    state.files_menu_item = static_cast<std::int16_t>(result - screen::kMenuHelpBase);
    return Outcome::wait();
  }
  state.files_menu_item = static_cast<std::int16_t>(result);
  switch (result) {
    case kLoadItem:
      return load(context, menu, directory);
    case kSaveAsItem:
      return save_as(context, menu, directory);
    case kDeleteItem:
      return remove_from_list(context, menu, directory);
    default:
      return Outcome::wait();  // ESC
  }
}

void bind_memory_and_files(HandlerTable& table, std::filesystem::path directory) {
  // Load in the menu ends by dispatching F6, so the slot keys are bound along with it.
  bind_expression_memory_keys(table);
  // The handler outlives this call and therefore owns its copy of the directory.
  bind_handler(table, Action::kFilesMenu, [directory = std::move(directory)](ShellContext& context) {
    return files_menu(context, directory);
  });
}

}  // namespace jcalc::shell
