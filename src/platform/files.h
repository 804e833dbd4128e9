#pragma once
// File services the old PC's operating system gave: read a whole file, save one
// so that a failed save leaves the old file whole, list the names of the current
// directory that match an extension, and rename without ever replacing a file.
// Errors are returned as texts for the caller's message window (the system's
// reason, as strerror gives it, where the system gave one).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace jcalc::platform {

struct FileError {
  std::string reason;  // e.g. "No such file or directory"
};

// The whole content of a file, or the reason it could not be read.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path,
                                                   FileError* error = nullptr);

// The content of a regular file of at most max_bytes, read without ever
// blocking on the open: a FIFO, a device or a directory put where a file was
// listed is refused ("not a regular file", "Is a directory"), and so is a file
// that is or grows larger ("too large (N bytes)"), before it costs memory.
std::optional<std::vector<std::uint8_t>> read_regular_file(const std::filesystem::path& path,
                                                           std::uintmax_t max_bytes,
                                                           FileError* error = nullptr);

// Writes a temporary file in the same directory and renames it over path, so
// the old file stays whole when anything fails; the temporary is removed on
// any failure. A symbolic link is saved through: the file it leads to is
// replaced (the temporary is made beside it) and the link stays. An existing
// target whose mode does not let the user write it is refused with
// "Permission denied" (for the superuser: a file with no write bit at all),
// as it could not have been written in place; so is anything but a regular
// file ("Is a directory", "not a regular file"). True on success.
bool save_file_atomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                          FileError* error = nullptr);
inline bool save_file_atomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                                 FileError* error = nullptr) {
  return save_file_atomically(path, std::span<const std::uint8_t>(bytes), error);
}

// The order of the file lists: by name without regard to the case of the
// letters A-Z, then, for names that differ only in case, by byte value
// ("A.ALG", "a.alg", "b.ALG", "C.Alg").
bool name_before(std::string_view a, std::string_view b);

// Regular files of dir whose names end in extension (".ALG") in any letter
// case, in name_before's order.
std::vector<std::string> list_files_with_extension(const std::filesystem::path& dir,
                                                   std::string_view extension);

// Renames from to to unless to already exists; false (and nothing changed)
// when to exists or the rename fails.
bool rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace jcalc::platform
