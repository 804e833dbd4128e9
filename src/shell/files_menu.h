#pragma once
// F3, the Files menu: Load, Save as ... and Delete of ALG files in one directory
// (the current directory in the workbench; a parameter so that the flows can be
// run anywhere).
//
// Every action lists the directory afresh into the FileNameTable: the regular
// files whose names end in ".ALG" in any letter case, sorted by name. The table
// has 76 entries; Load and Delete list the first 76 names, Save as the first 75
// and its blank entry, and further names are left out of the lists (Save as can
// still name them). Names are listed and opened whole, however long; a name typed
// in Save as has 12 positions, and a listed name chosen there is taken whole
// unless it was edited, when its 12 positions are the name.
//
//   Load     picks a name, clears evaluatingAll, reads and checks the whole file
//            and replaces slots 1 to 16, then hands F6 to the main loop.
//   Save as  edits a name in a NameListEditor (the listed names and a blank
//            entry) and writes slots 1 to 16 to it, through a temporary file.
//   Delete   renames the chosen file to its name without the last character
//            (PROG.ALG becomes PROG.AL), never over an existing file; a rename
//            that cannot be made changes nothing and says nothing.
//
// A file that cannot be read, does not follow the format or holds an invalid
// slot, and a save that fails, are shown in the ErrorWindow (the operation, the
// file and the reason); after one key the main loop goes on with the memory as it
// was.

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "shell/main_loop.h"
#include "shell/shell_context.h"

namespace jcalc::shell {

// The names of one listing: as the lists show them (code page, padded to 12
// with blanks) and as the file system spells them.
class FileNameTable {
 public:
  static constexpr int kCapacity = 76;
  static constexpr int kNameLength = 12;

  // Lists directory, keeping at most limit (<= 76) names.
  static FileNameTable list(const std::filesystem::path& directory, int limit = kCapacity);

  int count() const { return m_count; }
  // Entry i (1-based): the listed text, and the file's own name.
  const std::string& shown(int i) const { return m_shown[static_cast<std::size_t>(i - 1)]; }
  const std::string& name(int i) const { return m_names[static_cast<std::size_t>(i - 1)]; }
  // The listed texts, for the pickers.
  std::span<const std::string> entries() const {
    return std::span<const std::string>(m_shown.data(), static_cast<std::size_t>(m_count));
  }

 private:
  std::array<std::string, kCapacity> m_shown{};
  std::array<std::string, kCapacity> m_names{};
  int m_count = 0;
};

// The file name a Save-as entry stands for (UTF-8), empty when it is all blanks.
// listed_name is the file's own name when the entry came from the listing (empty
// for the blank entry); original is the entry's text before editing.
std::string save_as_name(std::string_view edited, std::string_view original, std::string_view listed_name);

// The name Delete renames a file to: the name without its last character.
std::string deleted_name(std::string_view name);

// The longest message the one-row ErrorWindow shows without wrapping.
inline constexpr int kFileErrorWidth = 57;

// The message of a failed file operation in code page bytes, at most 57 of
// them, the file name shortened with "..." when the whole does not fit:
// " Load PROG.ALG: file ends inside a block (5000 bytes)". The arguments are UTF-8.
std::string file_error_message(std::string_view operation, std::string_view file_name,
                               std::string_view reason);

// Shows message (code page) in the ErrorWindow 15 on 13, waits for one key,
// closes the ErrorWindow and opens the ResultWindow.
void show_file_error(ShellContext& context, std::string_view message);

// The F3 action on directory.
Outcome files_menu(ShellContext& context, const std::filesystem::path& directory);

// Binds F3 (on directory), F5 and F6.
void bind_memory_and_files(HandlerTable& table, std::filesystem::path directory = ".");

}  // namespace jcalc::shell
